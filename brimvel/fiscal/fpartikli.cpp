/*
 * Keeps three places in step: the device, reached through the driver in Fp, the list Hs that the
 * grid shows, and the database tables. Reading goes from the device into Hs, and the other actions
 * work from the rows of Hs. Deletes go to the device first and reach the mirror fp_artikli only
 * once the device agrees. The copy to the database runs in one transaction.
 */
#include "brimvel/fiscal/fpartikli.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/placing.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/progbar.h"
#include "vistel/grids/tdsbrowse.h"

namespace brimvel {
namespace {

using didizev::Value;

Value Arr(didizev::Array a) { return Value::MakeArray(std::move(a)); }

constexpr long kButtonBg = -58;  // the system's button colours
constexpr long kButtonFg = -47;

// Either match is enough: deleting PLU 12 "KAFA" also removes a mirror row with PLU 40 of the same
// name. The caller sets both parameters before each run.
std::shared_ptr<didizev::TQuery> DeleteStatement() {
  auto q = didizev::TQuery::New();
  q->Query = "delete from fp_artikli\r\nwhere plu=$PLU or naziv=$NAZIV;\r\n";
  return q;
}

}  // namespace

// Only builds the objects and their settings; the windows of the controls come into being in
// Create. Without a parent the desktop is taken.
TFpArtikli::TFpArtikli(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                       bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  Title = "FP Artikli";
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  Resizable = false;  // fixed dialog frame
  KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2);
  };
  gui::Window* area = drawingArea();
  // The buttons differ only in position, caption and action. Their actions look at Fp when
  // clicked, not here, as the opener sets it after construction.
  auto button = [&](double x, const char* caption, std::function<void()> action) {
    auto b = std::make_unique<gui::PushButton>(
        area, area, gui::Point{x, 412}, gui::Size{100, 24},
        gui::PresParams{{gui::Pp::Font, std::string("8.MS Sans Serif")}, {gui::Pp::Background, kButtonBg},
                        {gui::Pp::Foreground, kButtonFg}});
    b->SetCaption(caption);
    b->SetTabStop(true);
    b->Activate = std::move(action);
    return b;
  };
  BtnUcitaj = button(8, "Učitaj", [this] {
    if (Fp != nullptr) Fp->ArtikleCitaj(this);
  });
  BtnBrisi = button(140, "Obriši", [this] { Brisi(); });
  BtnBrisiSve = button(272, "Obriši sve", [this] { BrisiSve(); });
  BtnTest = button(400, "Dodaj test artikal", [this] { TestArtikal(); });
  BtnIzvezi = button(528, "Kopiraj u bazu", [this] { Kopiraj(); });
  StatLine = std::make_unique<gui::Static>(area, area, gui::Point{8, 400}, gui::Size{616, 4});
  StatLine->Type = gui::StaticType::RaisedBox;
  StatLine->Options = 6;
  ProgBar = std::make_unique<vistel::TProgBar>(area, nullptr, gui::Point{8, 4}, gui::Size{616, 20});
  ProgBar->SetTabStop(true);
  // SIFRA holds the device's PLU, not the local article code. The grid's column names and the
  // GetField calls below rely on these field names, so a rename must be made in all of them.
  Hs = std::make_shared<didizev::THash>(
      Arr({Arr({"SIFRA", "N", 5, 0, 0}), Arr({"NAZIV", "C", 30, 0, ""}), Arr({"TARIFA", "N", 1, 0, 0}),
           Arr({"CENA", "N", 10, 2, 0}), Arr({"STT", "L", 1, 0, false})}));
  Hs->Create();
  Brw = std::make_unique<vistel::TDsBrowse>(area, area, gui::Point{8, 28}, gui::Size{616, 364});
  Brw->FntSize = 12;
  Brw->DataSet = Hs;
  Brw->Footter = false;
  Brw->HScroll = false;
  Brw->SizeCols = false;
  // Names and pictures are matched by position: cena is fourth in both lists, so it takes
  // "999,999.99". A column added to one list needs its entry in the other.
  Brw->ColNames = {"sifra", "naziv", "tarifa", "cena", "stt"};
  Brw->ColPictures = {Value("99999"), Value(30), Value("9"), Value("999,999.99"), Value("")};
  Brw->SetTabStop(true);
}

TFpArtikli::~TFpArtikli() = default;

// The controls are created only after the dialog's own window exists, and not at all if that
// failed.
bool TFpArtikli::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : {static_cast<gui::Window*>(BtnUcitaj.get()), static_cast<gui::Window*>(BtnBrisi.get()),
                         static_cast<gui::Window*>(BtnBrisiSve.get()), static_cast<gui::Window*>(BtnTest.get()),
                         static_cast<gui::Window*>(BtnIzvezi.get()), static_cast<gui::Window*>(StatLine.get()),
                         static_cast<gui::Window*>(Brw.get()), static_cast<gui::Window*>(ProgBar.get())})
    w->Create();
  // The bar is created with the rest but stays out of sight until a long walk over the list shows
  // it.
  ProgBar->Hide();
  return true;
}

void TFpArtikli::Destroy() {
  Brw->Destroy();  // the grid destroys its data set, Hs
  gui::Dialog::Destroy();
}

// Without a driver the click does nothing, not even a message; otherwise the driver's result picks
// the box.
void TFpArtikli::TestArtikal() {
  if (Fp == nullptr) return;
  if (Fp->ArtikalTest())
    MYMSGBOX(this, kBoxInfo, "Test artikal uspešno upisan.");
  else
    MYMSGBOX(this, kBoxWarning, "Neuspešan unos test artikla.");
}

// A device whose driver cannot delete single articles is told plainly,
// instead of the delete being taken as done.
bool TFpArtikli::CanDelete() {
  // A missing driver counts as one that cannot delete, so after true the callers may use Fp
  // without testing it again.
  if (Fp != nullptr && Fp->OffersArtikalBrisi()) return true;
  PlainBox("Fiskalni uređaj ne podržava brisanje artikala.", "Upozorenje");
  return false;
}

void TFpArtikli::Brisi() {
  if (Hs->Empty() || Hs->RowCount() == 0) return;  // no current row
  // PLU and name are read before the row goes, because the question, the device and the mirror all
  // need them.
  const Value plu = Hs->GetField(Value("SIFRA"));
  const Value naziv = Hs->GetField(Value("NAZIV"));
  if (MYMSGALERT(this, "Obrisati artikal " + didizev::AllTrim(naziv.Text()) + " ?", {"Ne", "Da"}) != 2) return;
  if (!CanDelete()) return;
  // Any answer but true ends here, leaving the mirror and the list as they were, so both still
  // show an article the device may hold.
  if (Fp->ArtikalBrisi(plu.Number().ToInt64(), naziv.Text()) != true) return;
  auto q = DeleteStatement();
  q->Set("Plu", plu);
  q->Set("Naziv", naziv);
  sqlgate::PGEXEC(nullptr, q);
  // The list row goes last, after the device and the mirror.
  Hs->Delete();
}

// Deletes article by article and goes on after a failure, so one refusal doesn't keep the others
// in the device. Mirror rows go one at a time as the device confirms each. What happens to the
// rest of the mirror depends on whether every attempted delete succeeded.
void TFpArtikli::BrisiSve() {
  if (Hs->RowCount() == 0) return;
  if (MYMSGALERT(this, "Obrisati sve artikle ?", {"Ne", "Da"}) != 2) return;
  if (!CanDelete()) return;
  auto q = DeleteStatement();
  ProgBar->SetMin(0);
  ProgBar->SetMax(Hs->RowCount());
  ProgBar->SetData(0);
  ProgBar->Show();
  bool allDeleted = true;
  Hs->GoTop();
  // Rows are numbered from 1. None is removed from Hs during the walk, so the row count and the
  // bar's range stay the same.
  for (long n = 1; n <= Hs->RowCount(); ++n) {
    Hs->GoTo(n);
    ProgBar->SetData(n);
    const Value plu = Hs->GetField(Value("SIFRA"));
    const Value naziv = Hs->GetField(Value("NAZIV"));
    // A skipped test article doesn't count as a failure: of three rows with one test article, two
    // confirmed deletes still end in full success.
    if (naziv.Text().find("TEST ARTIKAL") != std::string::npos) continue;  // stays in the device
    if (Fp->ArtikalBrisi(plu.Number().ToInt64(), naziv.Text()) == true) {
      q->Set("Plu", plu);
      q->Set("Naziv", naziv);
      sqlgate::PGEXEC(nullptr, q);
    } else {
      allDeleted = false;
    }
  }
  ProgBar->Hide();
  // Mirror rows without a PLU are removed whatever the outcome.
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli where plu is null;");
  // Full success also clears mirror rows that matched nothing in the list. After a failure the
  // remaining rows stay, as their articles may still be in the device.
  if (allDeleted) {
    sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
    PlainBox("Svi artikli iz FP-a su obrisani.", "Obavestenje");
  } else {
    PlainBox("Operacija brisanja artikala nije uspela.\r\n"
             "Postoji mogucnost kolizije artikala izmedju racunara i printera.\r\n"
             "Pokusajte sa izradom Dnevnog izvesta i ponavljanjem ove operacije.",
             "Upozorenje");
  }
  // The walk left Hs untouched, so the driver is asked to read the device again to show what
  // remains.
  Fp->ArtikleCitaj(this);
}

void TFpArtikli::Kopiraj() {
  // An empty list stops here, before the question, so the local tables are never replaced by
  // nothing.
  if (Hs->RowCount() == 0) return;
  if (MYMSGALERT(this, "Kopirati sve pročitane artikle iz FP-a u lokalnu bazu artikala ?", {"Ne", "Da"}) != 2)
    return;
  auto insert = didizev::TQuery::New();
  insert->Query =
      "insert into fp_artikli (naziv,sifra,plu,tarifa,jm,cena,stt)\r\n"
      "values ($NAZIV,$SIFRA,$PLU,$TARIFA,'Kom',$CENA,true);\r\n";
  ProgBar->SetData(0);
  ProgBar->Show();
  // The three tables are replaced together or not at all.
  bool ok = sqlgate::PGEXEC(nullptr, "begin;") && sqlgate::PGEXEC(nullptr, "delete from artikli;") &&
            sqlgate::PGEXEC(nullptr, "delete from artikli_barkod;") &&
            sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  // The first failed statement clears ok and ends the loop, and the steps after it are then
  // skipped down to the rollback.
  for (long n = 1; ok && n <= Hs->RowCount(); ++n) {
    Hs->GoTo(n);
    ProgBar->SetData(n);
    // The highest code is read again for each row and sees the rows just inserted in this
    // transaction. The table was emptied above, so numbering begins at "000001", then "000002".
    // The zero padding makes the text maximum agree with the numeric one.
    const Value last = sqlgate::PGGET(nullptr, "select max(sifra) as sifra from fp_artikli;");
    const long long next = didizev::Val(last.IsText() ? last.Text() : didizev::Var2Char(last)).ToInt64() + 1;
    insert->Set("Naziv", Hs->GetField(Value("NAZIV")));
    insert->Set("Sifra", didizev::PadL(std::to_string(next), 6, U'0'));
    // The device's number goes into plu, while sifra takes the new running code.
    insert->Set("Plu", Hs->GetField(Value("SIFRA")));
    insert->Set("Tarifa", Hs->GetField(Value("TARIFA")));
    insert->Set("Cena", Hs->GetField(Value("CENA")));
    ok = sqlgate::PGEXEC(nullptr, insert);
  }
  // The loop moved the list's current row, so it is put back to the top whether the copy succeeded
  // or not.
  Hs->GoTop();
  // The article table is filled from the finished mirror: PLU 57 becomes orgsifra "000057". The
  // tax group is the lowest tarife code with the same fp_tarifa, or null where none matches.
  ok = ok && sqlgate::PGEXEC(nullptr,
                             "insert into artikli (sifra,orgsifra,naziv,jm,tarifa,cena,status)\r\n"
                             "select sifra, lpad(plu::text,6,'0') as orgsifra, naziv, jm, (select sifra from tarife "
                             "where fp_tarifa=fp_artikli.tarifa order by sifra limit 1) as tarifa, cena, true as "
                             "status\r\n"
                             "from fp_artikli\r\n"
                             "order by sifra;\r\n");
  ok = ok && sqlgate::PGEXEC(nullptr, "commit;");
  // Covers a failure at any step, the commit included. It runs without the database layer's box,
  // as the message below tells the user.
  if (!ok) sqlgate::PGEXEC(nullptr, "rollback;", false);
  ProgBar->Hide();
  if (ok)
    MYMSGBOX(this, kBoxInfo, "Operacija uspesno izvedena.");
  else
    MYMSGBOX(this, kBoxError, "Artikli nisu kopirani u bazu. Lokalni artikli su ostali nepromenjeni.");
}

}  // namespace brimvel
