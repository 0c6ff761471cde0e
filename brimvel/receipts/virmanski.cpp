/*
 * Lets the user search the business partners and hands the chosen one back to the caller. The
 * constructor builds the controls and ties the query to the grid, and Create then makes the
 * control windows. A search changes the query's two parameters and reloads the grid. Confirming
 * checks the choice, copies the data set's current row, the receipt field and the check box into
 * OutParam and ends the dialog with 1. Tip is read from InpParam only at that moment.
 */
#include "brimvel/receipts/virmanski.h"

#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/receipts/virmanski_model.h"
#include "didizev/decimal.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;

constexpr long kErrorBox = 152;

}  // namespace

TVirmanski::TVirmanski(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                       bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Odabir kupca");
  gui::Window* area = drawingArea();

  EdtTrazi = std::make_unique<vistel::TEditString>(area, nullptr, gui::Point{8, 176}, gui::Size{164, 20});
  EdtTrazi->Length = 30;
  EdtTrazi->SetTabStop(true);
  EdtTrazi->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) Trazi();
  };
  IcoTrazi = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{180, 176}, gui::Size{24, 24});
  IcoTrazi->SetCaption(143L);
  IcoTrazi->Activate = [this](gui::Point, vistel::TIcon&) { Trazi(); };
  ChkRacun = ReceiptCheck(area, {284, 176}, {100, 20}, "Štampa računa", {});

  Qry = didizev::TQuery::New();
  Qry->Query = kVirmanskiTrazi;
  // In ilike an asterisk is an ordinary character, not a wildcard, so the first query finds only
  // partners whose code, pib, mb or whole name is "*". The grid therefore does not open with the
  // full partner list.
  Qry->Set("Sifra", Value("*"));
  Qry->Set("Naziv", Value("*"));
  // Names and pictures pair up by position, so a column added to one list needs its entry in the
  // other. Ds and Brw are null until this call fills them.
  MakeQueryGrid(area, {8, 40}, {376, 132}, Qry,
                {.schema = "GRAY",
                 .fntSize = 10,
                 .colNames = {"sifra", "pib", "naziv", "vlasnik", "adresa", "mesto"},
                 .colPictures = {Value(Decimal(5)), Value(Decimal(13)), Value(Decimal(100)), Value(Decimal(30)),
                                 Value(Decimal(40)), Value(Decimal(40))}},
                Ds, Brw);

  LblIsecak = ReceiptLabel(area, {8, 8}, {80, 20}, "Fiskalni isečak", "8.Arial",
                           gui::StaticOption::Right | gui::StaticOption::VCentre);
  EdtIsecak = std::make_unique<vistel::TEditString>(area, nullptr, gui::Point{104, 8}, gui::Size{80, 20});
  EdtIsecak->Length = 8;
  EdtIsecak->Picture = "@N";
  EdtIsecak->SetTabStop(true);
  BtnOk = ReceiptButton(area, {200, 8}, {84, 24}, "Odaberi", "8.MS Sans Serif Bold");
  BtnOk->Activate = [this] { Odaberi(); };
  BtnCancel = ReceiptButton(area, {300, 8}, {84, 24}, "Odustani", "8.MS Sans Serif");
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

bool TVirmanski::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{EdtTrazi.get(), IcoTrazi.get(), ChkRacun.get(), Brw.get(),
                                                            LblIsecak.get(), EdtIsecak.get(), BtnOk.get(),
                                                            BtnCancel.get()})
    w->Create();
  return true;
}

void TVirmanski::Trazi() {
  const auto search = PartnerSearchOf(EdtTrazi->GetData());
  // A blank text leaves both parameters as they were. Typing " Ana " sets Sifra to "Ana" and Naziv
  // to "%Ana%".
  if (!search) return;
  Qry->Set("Sifra", Value(search->sifra));
  Qry->Set("Naziv", Value(search->naziv));
  ReloadGrid(*Ds, *Brw);
}

void TVirmanski::Odaberi() {
  const std::string isecak = EdtIsecak->GetData();
  // Either failure returns before OutParam is touched and leaves the dialog open for another try.
  switch (CheckChoice(!Ds->Empty(), InpParam.Get("Tip").Text(), isecak)) {
    case VirmanskiCheck::NoCustomer: vistel::MYMSGBOX(this, kErrorBox, kOdaberiteKupca); return;
    case VirmanskiCheck::NoReceiptNumber: vistel::MYMSGBOX(this, kErrorBox, kUnesiteIsecak); return;
    case VirmanskiCheck::Ok: break;
  }
  OutParam.Set("Sifra", Ds->Get(Value("sifra")));
  OutParam.Set("Isecak", Value(didizev::Val(isecak)));
  OutParam.Set("Stampa", Value(ChkRacun->GetData() == 1));
  // Set last, so that a result of 1 comes with all three values already in OutParam.
  SetModalResult(1L);
}

}  // namespace brimvel
