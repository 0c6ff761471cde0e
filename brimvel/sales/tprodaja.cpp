/*
 * Runs the sales screen on which a waiter enters one order for a table. A search, typed or sent by
 * the article panel, passes through PretragaKeyClick to StoreLine, which writes a database line at
 * once; quantity changes and voids work on the current row of the same data set, Ds, and adjust
 * the running total iznos_. Racun recomputes the total, stores the order header, prints the slips
 * and ends the dialog with 1, while Kraj ends it with 2 if nothing has been entered. DokId ties
 * lines, header and slips together, and held_ is the reserved number still to be released.
 */
#include "brimvel/sales/tprodaja.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/nfprint.h"
#include "brimvel/sales/artsearch.h"
#include "brimvel/sales/slips.h"
#include "brimvel/sales/tprodajabrw.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tkeybnum.h"
#include "brimvel/shell/utilities.h"
#include "brimvel/sales/tprodajapan.h"
#include "brimvel/sales/tprodajastop.h"
#include "didizev/date.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/edit.h"
#include "platform/gui/static.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpgtable.h"
#include "vistel/dialogs/frames.h"
#include "vistel/pickers/tbrwselect.h"

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;
using gui::Point;
using gui::Size;

constexpr long kEnter = 13;
constexpr long kEsc = 27;
constexpr long kKeyboardEvent = 1048580;

// Icon pictures of the screen's touch icons.
constexpr long kIcoExit = 115, kIcoDel = 116, kIcoDelAll = 117, kIcoRacun = 118, kIcoSearch = 143,
               kIcoKeyBoard = 147, kIcoInkr = 148, kIcoDekr = 149;

constexpr const char* kAmountPicture = "9,999,999.99";

// The fallback also applies when the setting exists but is not a number.
long SysColour(const char* name, long fallback) {
  const Value v = SysApp().Get(name);
  return v.IsNumber() ? static_cast<long>(v.Number().ToInt64()) : fallback;
}

std::string Trimmed(const Value& v) { return didizev::AllTrim(didizev::Var2Char(v)); }

// Values that are not numbers are turned into text and parsed, so a number stored as text works in
// the sums too.
Decimal Num(const Value& v) { return v.IsNumber() ? v.Number() : didizev::Val(didizev::Var2Char(v)); }

gui::PresParams WithScreenLook(gui::PresParams pp) {
  pp.push_back({gui::Pp::Background, SysColour("ClrBGround", gui::Colour::White)});
  pp.push_back({gui::Pp::Font, std::string("8.Arial")});
  return pp;
}

// A group box of the top strip or of the search.
std::unique_ptr<gui::Static> Group(gui::Window* parent, Point pos, Size size, const char* caption,
                                   const char* font = "10.MS Sans Serif Bold") {
  auto g = std::make_unique<gui::Static>(parent, nullptr, pos, size);
  g->Type = gui::StaticType::GroupBox;
  g->SetCaption(std::string(caption));
  g->SetColorBg(SysColour("ClrBGround", gui::Colour::White));
  g->SetColorFg(SysColour("ClrGroup", gui::Colour::Red));
  g->SetFontCompoundName(font);
  return g;
}

// The text inside a group box.
std::unique_ptr<gui::Static> Info(gui::Window* group, Size size, int align = 0) {
  auto t = std::make_unique<gui::Static>(group, nullptr, Point{4, 4}, size);
  t->Options = gui::StaticOption::VCentre | align;
  t->SetColorFg(SysColour("ClrText", gui::Colour::Blue));
  return t;
}

std::unique_ptr<vistel::TIcon> MakeIcon(gui::Window* parent, Point pos, Size size, long picture,
                                        const char* command, std::function<void()> run) {
  auto i = std::make_unique<vistel::TIcon>(parent, nullptr, pos, size);
  i->SetCaption(picture);
  i->SetToolTipText(command);
  i->Activate = [run = std::move(run)](Point, vistel::TIcon&) { run(); };
  return i;
}

}  // namespace

TProdaja::TProdaja(gui::Window* parent, gui::Window* owner, Point pos, Size size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithScreenLook(std::move(pp)), visible) {
  TitleBar = false;
  SysMenu = false;
  MinButton = false;
  MaxButton = false;
  TaskList = true;
  Resizable = false;
  Border = 0;
  drawingArea()->SetSize(ClientSize());
  Icon = kIcoRacun;
  const Value ident = SysApp().Get("Ident");
  // Element 0 is not used; with fewer than three elements the title is left alone.
  if (ident.IsArray() && ident.AsArray()->size() >= 3)
    Title = didizev::Var2Char((*ident.AsArray())[1]) + " Verzija:" + didizev::Var2Char((*ident.AsArray())[2]);
  SetColorBg(SysColour("ClrBGround", gui::Colour::White));

  // The order matters from here on. The number must exist before Qry is given DokId, and the
  // controls before the grid, the panel and Wire use them. MakeRightSide comes last of the three
  // because its anchor table names windows made by the other two.
  Numbering();
  MakeTopStrip();
  MakeLeftSide();
  MakeRightSide();

  Qry = didizev::TQuery::New();
  // The outer join keeps a line whose article is missing from artikli. The cast to char(60) fixes
  // the width of the composed text, the one column the grid displays.
  Qry->Query =
      "select s.dokstav as rb, a.orgsifra as sifra, a.naziv, a.jm, s.kol, s.cena, s.iznos, "
      "(numformat(s.kol,3)||' x '||a.naziv||' = '||s.iznos)::char(60) as transakcija, s.oid\r\n"
      "from (select * from kasa_stav where kid=$KLIJENT and dokid=$DOKID #OID) s\r\n"
      "left outer join artikli a on a.sifra=s.sifra\r\n"
      "order by dokstav;\r\n";
  Qry->Set("Klijent", SysPos().Get("Kli_Sifra"));
  Qry->Set("DokId", DokId);
  Ds = std::make_shared<sqlgate::TPgTable>(nullptr, Value(Qry), "kasa_stav");
  // The template reads kasa_stav once, by its plain name, and gives s.oid: a
  // new line is stored and read back in one statement.
  Ds->ReadOnInsert = true;
  Brw->DataSet = Ds;

  // Asked when a search has several hits. An empty result means that nothing was chosen, and no
  // line is then stored.
  Pick = [this](const std::shared_ptr<sqlgate::TResult>& hits) {
    return vistel::PSELECT(this, EdtSearch.get(), hits, 10, static_cast<long>(EdtSearch->CurrentSize().width),
                           Value::MakeArray({6, 30, 3, "999,999.99", 6, "9", "99"}));
  };
  Alarm = [this] { PRODAJASTOP(this); };
  // A plain pointer to a field this screen owns; the panel writes the touched article into it.
  GrpPanel->EdtSearch = EdtSearch.get();
  Print = [this](const std::string& slip) { NFPRINT(this, slip); };
  Wire();
}

// Covers a screen deleted without Destroy. After a Destroy held_ is empty and this does nothing.
TProdaja::~TProdaja() { LetNumberGo(); }

void TProdaja::MakeTopStrip() {
  gui::Window* area = drawingArea();
  GrpVreme = Group(area, {8, 536}, {100, 48}, "Datum/Vreme");
  InfDateTime = Info(GrpVreme.get(), {92, 28});
  GrpKasir = Group(area, {112, 536}, {100, 48}, "Kasir");
  InfKasir = Info(GrpKasir.get(), {92, 28});
  GrpReon = Group(area, {216, 536}, {52, 48}, "Reon");
  InfReon = Info(GrpReon.get(), {44, 28}, gui::StaticOption::Centre);
  GrpSto = Group(area, {272, 536}, {100, 48}, "Sto  / Iznos");
  InfSto = Info(GrpSto.get(), {92, 28});
  IcoKeyBoard = MakeIcon(area, {384, 536}, {48, 48}, kIcoKeyBoard, "Tastatura na ekranu", [] { OSK(); });
  IcoExit = MakeIcon(area, {448, 536}, {48, 48}, kIcoExit, "Izlaz", [this] { Kraj(); });
}

void TProdaja::MakeLeftSide() {
  gui::Window* area = drawingArea();
  // Made hidden; it appears when the search field gets the focus or when ShowModal shows it.
  GrpPanel = std::make_unique<TProdajaPan>(area, this, Point{4, 260}, Size{492, 272},
                                           gui::PresParams{{gui::Pp::Background, SysColour("ClrPan", -2)}}, false);
  GrpKeyBoard = std::make_unique<gui::Static>(area, nullptr, Point{4, 4}, Size{492, 252});
  GrpKeyBoard->Type = 9;
}

void TProdaja::MakeRightSide() {
  gui::Window* area = drawingArea();
  GrpSearch = Group(area, {500, 536}, {288, 48}, "Pretraga", "10.MS Sans Serif");
  EdtSearch = std::make_unique<gui::Sle>(GrpSearch.get(), nullptr, Point{4, 8}, Size{244, 24});
  EdtSearch->SetFontCompoundName("12.Courier New CE Bold");
  EdtSearch->SetColorFg(gui::Colour::Blue);
  EdtSearch->SetBufferLength(100);
  EdtSearch->SetTabStop(true);
  EdtSearch->SetToolTipText("Odabir artikla: šifra[,naziv][,barkod] ili kol*šifra[,naziv][,barkod]");
  // Same path as Enter in the field, so a touch on the icon and a barcode ending in Enter behave
  // alike.
  IcoSearch = MakeIcon(GrpSearch.get(), {256, 8}, {24, 24}, kIcoSearch, "Pretraga", [this] { PretragaKeyClick(kEnter); });

  Brw = std::make_unique<TProdajaBrw>(area, nullptr, Point{500, 260}, Size{288, 272},
                                      gui::PresParams{{gui::Pp::Background, gui::Colour::Blue}});
  Brw->ColorSchema = {5, gui::MakeRgbColour(200, 200, 200), gui::MakeRgbColour(220, 220, 220)};
  Brw->FntName = "Ms Sans Serif Bold";
  Brw->FntSize = 10;
  Brw->ColNames = {"transakcija"};
  Brw->ColPictures = {Value(60)};
  Brw->HScroll = false;
  Brw->VScroll = true;
  Brw->SetTabStop(true);

  // The icon is disabled while the order is stored and printed, so a second touch cannot start
  // Racun again in the meantime.
  IcoRacun = MakeIcon(area, {504, 204}, {48, 48}, kIcoRacun, "Račun: sačuvaj porudžbinu", [this] {
    IcoRacun->Disable();
    Racun();
    IcoRacun->Enable();
  });
  InfIznos = std::make_unique<gui::Static>(area, nullptr, Point{560, 204}, Size{228, 48});
  InfIznos->SetCaption(std::string("0.00"));
  InfIznos->Options = gui::StaticOption::Right | gui::StaticOption::VCentre;
  InfIznos->SetColorBg(SysColour("ClrBGround", gui::Colour::White));
  InfIznos->SetColorFg(SysColour("ClrIznos", gui::MakeRgbColour(200, 0, 0)));
  InfIznos->SetFontCompoundName("28.Arial Black");

  oKeyb = std::make_unique<TKeybNum>(area, nullptr, Point{504, 4}, Size{180, 180});
  oKeyb->bSend = [this](gui::PushButton& key) { Send(TKeybNum::KeyText(key)); };
  IcoInkr = MakeIcon(area, {700, 152}, {32, 32}, kIcoInkr, "Količina +1", [this] { IncrPlus(); });
  IcoDekr = MakeIcon(area, {752, 152}, {32, 32}, kIcoDekr, "Količina -1", [this] { IncrMinus(); });
  IcoDel = MakeIcon(area, {700, 84}, {32, 32}, kIcoDel, "Storno stavke", [this] { Storno(); });
  IcoDelAll = MakeIcon(area, {752, 84}, {32, 32}, kIcoDelAll, "Storno svih stavki", [this] { StornoSve(); });

  using didizev::AnchorCodes;
  const AnchorCodes XCYR{"XC", "YR"}, XCYF{"XC", "YF"}, XFYF{"XF", "YF"}, XRYF{"XR", "YF"}, XRYR{"XR", "YR"},
      XFYR{"XF", "YR"};
  // Just a table at this point: Create turns it into anchors_ once the windows exist, and the
  // Resize handler works from that.
  Anchor = {{GrpVreme.get(), XCYR, XCYF},   {InfDateTime.get(), XFYF, XRYF}, {GrpKasir.get(), XCYR, XCYF},
            {InfKasir.get(), XFYF, XRYF},   {GrpReon.get(), XCYR, XCYF},     {InfReon.get(), XFYF, XRYF},
            {GrpSto.get(), XCYR, XCYF},     {InfSto.get(), XFYF, XRYF},      {IcoKeyBoard.get(), XRYR, XFYF},
            {IcoExit.get(), XRYR, XFYF},    {GrpPanel.get(), XFYF, XRYR},    {GrpKeyBoard.get(), XFYF, XRYF}, {GrpSearch.get(), XRYR, XFYF},
            {Brw.get(), XRYF, XFYR},        {IcoRacun.get(), XRYF, XFYF},    {InfIznos.get(), XRYF, XFYF},
            {oKeyb.get(), XRYF, XFYF},      {IcoInkr.get(), XRYF, XFYF},     {IcoDekr.get(), XRYF, XFYF},
            {IcoDel.get(), XRYF, XFYF},     {IcoDelAll.get(), XRYF, XFYF}};
}

void TProdaja::Wire() {
  // Focus given to the screen is passed on to the search field, so the next keys typed or scanned
  // land there.
  SetInputFocus = [this] {
    Brw->RefreshAll();
    gui::SetAppFocus(EdtSearch.get());
  };
  drawingArea()->KeyBoard = [this](long key) {
    if (key == kEsc) Kraj();
  };
  // A close request (there is no close box) is a request to leave.
  Close = [this] { Kraj(); };
  drawingArea()->Resize = [this](Size, Size) { didizev::ONRESIZE(anchors_); };
  EdtSearch->SetInputFocus = [this] {
    EdtSearch->SetColorBg(gui::Colour::Background);
    if (GrpPanel && !GrpPanel->IsVisible()) GrpPanel->Show();
  };
  EdtSearch->KillInputFocus = [this] { EdtSearch->SetColorBg(gui::Colour::PaleGrey); };
  EdtSearch->KeyBoard = [this](long key) { PretragaKeyClick(key); };
}

bool TProdaja::Create() {
  if (!gui::Dialog::Create()) return false;
  // Parents stand before their children: a group box has to exist before the text or field inside
  // it is created.
  const std::vector<gui::Window*> order = {
      GrpVreme.get(), InfDateTime.get(), GrpKasir.get(), InfKasir.get(),  GrpReon.get(),   InfReon.get(),
      GrpSto.get(),   InfSto.get(),      IcoKeyBoard.get(), IcoExit.get(), GrpPanel.get(), GrpKeyBoard.get(),
      GrpSearch.get(), EdtSearch.get(),  IcoSearch.get(), Brw.get(),       IcoRacun.get(), InfIznos.get(),
      oKeyb.get(),    IcoInkr.get(),     IcoDekr.get(),   IcoDel.get(),    IcoDelAll.get()};
  for (gui::Window* w : order)
    if (w) w->Create();
  anchors_ = didizev::ANCHORING(Anchor);
  OnFormLoad();
  return true;
}

void TProdaja::Destroy() {
  if (Fp) Fp->Poruka();
  // Empties held_, so the destructor's call releases nothing a second time.
  LetNumberGo();
  gui::Dialog::Destroy();
}

std::string TProdaja::Waiter() const {
  return Trimmed(SysUsr().Get("Ime")) + " " + Trimmed(SysUsr().Get("Prezime"));
}

void TProdaja::ShowTableInfo() {
  InfKasir->SetCaption(Waiter());
  InfReon->SetCaption(didizev::NTRIM(Num(InpParam.Get("Reon"))));
  // This is the amount handed in with the table through InpParam, not the total of the order being
  // entered.
  InfSto->SetCaption(didizev::Var2Char(InpParam.Get("Naziv")) + " / " +
                     didizev::AllTrim(didizev::Transform(Num(InpParam.Get("Iznos")), kAmountPicture)));
}

void TProdaja::Greet() {
  // Fp may be null, and each use is guarded, so the screen also works without the device.
  if (Fp) Fp->Poruka(Waiter(), DokIdText(DokId));
}

void TProdaja::OnFormLoad() {
  ShowTableInfo();
  Greet();
  SetIznos(LinesTotal());
}

// ---- order number ----

void TProdaja::Numbering() {
  // Gives back the number held before, so that one screen holds at most one at a time.
  LetNumberGo();
  auto q = didizev::TQuery::New();
  q->Query = "select porudzbina_broj($KLIJENT,$OBJEKAT);";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  DokId = didizev::Var2Char(sqlgate::PGGET(nullptr, q));
  // Kept apart from DokId, which stays in use for queries and slips, while held_ is emptied as
  // soon as the number no longer has to be released.
  held_ = DokId;
}

void TProdaja::LetNumberGo() {
  // Without a connection the server has let the number go with the session.
  if (held_.empty() || !sqlgate::oPg) return held_.clear();
  auto q = didizev::TQuery::New();
  q->Query = "select porudzbina_pusti($KLIJENT,$DOKID);";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("DokId", held_);
  // Emptied before the statement runs, so the release is not attempted twice even if this one
  // fails.
  held_.clear();
  sqlgate::PGGET(nullptr, q);
}

// Replaces the number taken by the constructor or by the previous showing. The query must get the
// new DokId before ReFresh, or the grid would read the lines of the old number.
void TProdaja::NovaPorudzbina() {
  Numbering();
  Qry->Set("DokId", DokId);
  ShowTableInfo();
  Greet();
  Ds->ReFresh();
  EdtSearch->SetData("");
  SetIznos(LinesIznos());
}

long TProdaja::ShowModal(gui::Window* focus) {
  NovaPorudzbina();
  // The panel comes with the screen: waiting for the search field's focus-in
  // leaves it blank where no window manager activates the screen.
  if (GrpPanel) GrpPanel->Show();
  const gui::ModalValue result = gui::Dialog::ShowModal(focus);
  // A result that is not a long counts as 2, the same as leaving without an order.
  const long* n = std::get_if<long>(&result);
  return n ? *n : 2;
}

// ---- the total ----

const Decimal& TProdaja::SetIznos(const Decimal& amount) {
  // Rounded before it is kept, so the stored total and the caption always agree.
  iznos_ = amount.Round(2);
  if (InfIznos) InfIznos->SetCaption(didizev::Transform(iznos_, kAmountPicture));
  return iznos_;
}

// Rounds each line before adding, so the total equals the sum of the line amounts. Two lines of
// 0.125 x 0.99 = 0.12375 count as 0.12 each and give 0.24, while rounding at the end would give
// 0.25.
Decimal TProdaja::LinesTotal() {
  Decimal total = Decimal::FromUnits(0, 2);
  for (long r = 1; r <= Ds->RowCount(); ++r) {
    Ds->GoTo(r);
    total = total + (Num(Ds->Get(Value("kol"))) * Num(Ds->Get(Value("cena")))).Round(2);
  }
  // The loop moved the current row, so the first line is current afterwards, not the one the user
  // had selected.
  Ds->GoTop();
  return total;
}

// Adds the amounts as the database holds them, where LinesTotal works them out again from quantity
// and price.
Decimal TProdaja::LinesIznos() {
  Decimal total = Decimal::FromUnits(0, 2);
  for (long r = 1; r <= Ds->RowCount(); ++r) {
    Ds->GoTo(r);
    total = total + Num(Ds->Get(Value("iznos")));
  }
  Ds->GoTop();
  return total;
}

void TProdaja::Display(const std::string& line1, const std::string& line2) {
  if (Fp) Fp->Poruka(line1, line2);
}

// ---- line entry ----

void TProdaja::PretragaKeyClick(long key) {
  // With other keys or a blank field nothing happens, and the text is left as it is.
  if (key != kEnter || didizev::EmptyText(EdtSearch->GetData())) return;
  const ArtSearch s = ParseArtSearch(EdtSearch->GetData(), SysPos().Get("Master_Search").Logical());
  // Tested before the database is asked, so a refused quantity costs no query and cannot raise the
  // alarm.
  if (!QuantityAccepted(s.kol)) {
    MYMSGBOX(this, kBoxWarning, "Količina mora biti veća od nule.");
  } else {
    const sqlgate::ResultRef hits = sqlgate::PGUSE(nullptr, ArtSearchQuery(s));
    didizev::TType found;
    bool ok = false;
    // Several hits are offered for choice and a single one is taken directly. No hit and a failed
    // query both end in the alarm.
    if (hits && hits->rows() > 1) {
      // Disabled while the choice is open, so that the Enter which confirms it cannot start
      // another search in the field.
      EdtSearch->Disable();
      if (const auto chosen = Pick(hits)) {
        found.SetData(chosen->GetData());
        ok = chosen->Get("Ok").Logical();
      }
      EdtSearch->Enable();
    } else if (hits && hits->rows() == 1) {
      found.SetData(hits->GetData());
      ok = true;
    } else {
      Alarm();
    }
    // found was filled from the result above, so the result can be closed before the line is
    // stored.
    sqlgate::PGCLOSE(hits);
    if (ok) StoreLine(found, s.kol);
  }
  // Reached after success, refusal, alarm and a cancelled choice alike: the field is ready for the
  // next article.
  EdtSearch->SetData("");
  gui::SetAppFocus(EdtSearch.get());
}

// The amount is worked out from the rounded quantity and price, so the stored figures agree with
// each other: 0.3333 at 450.00 is stored as 0.333 and 149.85.
void TProdaja::StoreLine(const didizev::TType& found, const Decimal& quantity) {
  const Decimal kol = quantity.Round(3);
  const Decimal cena = Num(found.Get("cena")).Round(2);
  const didizev::Names names = {"kid",   "dokid", "magacin", "datum", "sifra", "tarifa",
                                "stopa", "kol",   "cena",    "iznos", "stt_rob"};
  // Matched to names by position, so a column added to one list needs its value at the same place
  // in the other.
  const didizev::Array values = {SysPos().Get("Kli_Sifra"), Value(DokId),         SysPos().Get("Obj_Sifra"),
                                 Value(didizev::Date::Today()), found.Get("id"), found.Get("tarifa"),
                                 found.Get("stopa"),            Value(kol),      Value(cena),
                                 Value((kol * cena).Round(2)),  Value(!SysApp().Get("Popis").Logical())};
  // A line the database refused changes neither the total nor the display.
  if (!Ds->Append(names, values)) return;
  // Append leaves the new line current, so this adds the amount as it was read back.
  SetIznos(iznos_ + Num(Ds->Get(Value("iznos"))));
  Display(didizev::Var2Char(found.Get("naziv")), didizev::NTRIM(quantity) + " X " + didizev::NTRIM(cena));
}

void TProdaja::ChangeQuantity(long delta) {
  if (Ds->Empty()) return;
  const Decimal kol = Num(Ds->Get(Value("kol")));
  // Minus one never brings a line to zero or below: 1.5 goes to 0.5, but 1 and 0.5 stay as they
  // are. Removing a line is left to Storno.
  if (delta < 0 && kol <= Decimal(1)) return;
  // The old amount is taken off first and whatever the row holds after the update is added. With a
  // total of 1000 and a line of 2 x 450, one more gives 100 + 1350 = 1450; if the update fails,
  // 100 + 900 restores 1000.
  SetIznos(iznos_ - Num(Ds->Get(Value("iznos"))));
  const Decimal novo = (kol + Decimal(delta)).Round(3);
  Ds->Update({"kol", "iznos"}, {Value(novo), Value((novo * Num(Ds->Get(Value("cena")))).Round(2))});
  // Read back: after a failed update the row still holds its old values.
  SetIznos(iznos_ + Num(Ds->Get(Value("iznos"))));
  Display(Trimmed(Ds->Get(Value("naziv"))),
          didizev::NTRIM(Num(Ds->Get(Value("kol")))) + " X " + didizev::NTRIM(Num(Ds->Get(Value("cena")))));
}

void TProdaja::IncrPlus() { ChangeQuantity(1); }
void TProdaja::IncrMinus() { ChangeQuantity(-1); }

void TProdaja::Storno() {
  if (!Ds->Empty()) {
    // Amount, name and text are taken before Delete, because afterwards another row is current or
    // none is left.
    const Decimal iznos = Num(Ds->Get(Value("iznos")));
    const std::string naziv = Trimmed(Ds->Get(Value("naziv")));
    const std::string line2 =
        didizev::NTRIM(-Num(Ds->Get(Value("kol")))) + " X " + didizev::NTRIM(Num(Ds->Get(Value("cena"))));
    // A void the database refused leaves the line, its amount and the
    // display as they were; the database layer has reported it.
    if (Ds->Delete()) {
      SetIznos(iznos_ - iznos);
      Display(naziv, line2);
    }
  }
  // With no line left the total is set to zero outright, whatever the subtractions have left in
  // it.
  if (Ds->Empty()) SetIznos(Decimal(0));
}

void TProdaja::StornoSve() {
  // An empty order that still has a total goes on to the question, so it can be reset.
  if (Ds->Empty() && iznos_.IsZero()) {
    SetIznos(Decimal(0));
    return;
  }
  // The answer is the button's position counted from 1, so 2 is "Da"; any other result keeps the
  // order.
  if (MYMSGALERT(this, "Poništiti račun ?", {"Ne", "Da"}) != 2) return;
  if (Ds->Empty() || Ds->Zap()) {
    SetIznos(Decimal(0));
    Display("Storno", "Racuna");
  } else {
    // The lines could not be removed, so the total is taken again from the rows still in the data
    // set.
    SetIznos(LinesIznos());
  }
}

void TProdaja::Send(const std::string& key) {
  // Called without an argument, SetAppFocus returns the window that has the focus; the keypad
  // writes there.
  gui::Window* focus = gui::SetAppFocus();
  // The class name is looked for inside "XBPSLE", so both "Sle" and "XbpSLE" pass. With the focus
  // elsewhere, in the grid for instance, keypad touches are ignored.
  if (!focus || std::string_view("XBPSLE").find(didizev::Upper(focus->ClassName())) == std::string_view::npos)
    return;
  if (key == "C") {
    if (auto* sle = dynamic_cast<gui::Sle*>(focus)) sle->SetData("");
    gui::SetAppFocus(focus);
  } else if (key == "ENT") {
    // Posted as a key event rather than handled here, so it takes the same way as a real Enter
    // through the field's KeyBoard handler.
    gui::PostAppEvent(kKeyboardEvent, kEnter, {}, focus);
  } else if (key == "x") {
    // The multiplication key enters the "*" that separates quantity and code in a search, as in
    // 2*000401.
    gui::PostAppEvent(kKeyboardEvent, long{'*'}, {}, focus);
  } else if (key != "+" && !key.empty()) {
    // One character per touch: just the first one of the key's text is sent. The "+" key sends
    // nothing.
    gui::PostAppEvent(kKeyboardEvent, static_cast<long>(didizev::Utf8At(key, 0).code), {}, focus);
  }
}

// ---- completing and leaving ----

void TProdaja::Racun() {
  // Worked out anew from the lines, so the header does not depend on the running total. An empty
  // order or one without a positive total is not stored.
  SetIznos(LinesTotal());
  if (Ds->Empty() || iznos_ <= Decimal(0)) return;
  auto q = didizev::TQuery::New();
  q->Query =
      "insert into kasa_dok (kid,objekat,vd,broj,magacin,tip,kasir,reon,sto,iznos,pl_got,pl_cek,pl_kre,pl_ost,stt_fp)"
      "\r\nvalues ($KLIJENT,$OBJEKAT,$VD,$BROJ,$MAGACIN,$TIP,$KASIR,$REON,$STO,$IZNOS,$GOT,$CEK,$KRE,$OST,$FP);\r\n";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("Vd", "258");
  // The last six characters of the order number: 001258001234 gives 001234.
  q->Set("Broj", didizev::Right(DokId, 6));
  q->Set("Magacin", SysPos().Get("Obj_Sifra"));
  q->Set("Tip", "S");
  q->Set("Kasir", SysUsr().Get("Sifra"));
  q->Set("Reon", InpParam.Get("Reon"));
  q->Set("Sto", InpParam.Get("Sto"));
  q->Set("Iznos", iznos_);
  // Got, Cek and Kre start at zero and Ost takes the whole total, so the four add up to Iznos.
  q->Set("Got", Decimal(0));
  q->Set("Cek", Decimal(0));
  q->Set("Kre", Decimal(0));
  q->Set("Ost", iznos_);
  q->Set("Fp", false);
  // On failure the screen stays open with its lines and its number, nothing is printed, and the
  // order can be completed later.
  if (!sqlgate::PGEXEC(nullptr, q)) return;
  Display(DokIdText(DokId), "Iznos: " + didizev::Transform(iznos_, kAmountPicture));
  PrnKuh();
  PrnPor();
  LetNumberGo();  // the stored header holds the number from now on
  // Comes last because PrnPor still reads the lines from Ds.
  SetModalResult(1L);
}

void TProdaja::PrnKuh() {
  auto q = didizev::TQuery::New();
  // Lines of the same article are summed, so entries of 1 and 2 appear as one 3.00. The condition
  // on a.tip also drops lines without a matching article, despite the outer join.
  q->Query =
      "select a.naziv, r.kol\r\nfrom (select sifra, sum(kol) as kol\r\nfrom kasa_stav\r\n"
      "where kid=$KLIJENT and dokid=$DOKID\r\ngroup by sifra) r\r\nleft outer join artikli a on a.sifra=r.sifra\r\n"
      "where a.tip='H'\r\norder by a.naziv;\r\n";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("DokId", DokId);
  const sqlgate::ResultRef rows = sqlgate::PGUSE(nullptr, q);
  // An order with no article of tip H prints no kitchen slip at all.
  if (rows && rows->exist()) {
    std::vector<KuhinjaRow> kitchen;
    for (int r = 1; r <= rows->rows(); ++r)
      kitchen.push_back({didizev::Var2Char(rows->FieldGet("naziv", r)), Num(rows->FieldGet("kol", r))});
    Print(KuhinjaSlip(DokId, TimerNow(), kitchen));
  }
  sqlgate::PGCLOSE(rows);
}

// Lists the lines one by one in the order of the data set, without summing. It relies on Racun
// having just set iznos_ from the same lines.
void TProdaja::PrnPor() {
  std::vector<PorudzbinaRow> lines;
  for (long r = 1; r <= Ds->RowCount(); ++r) {
    Ds->GoTo(r);
    lines.push_back({Num(Ds->Get(Value("rb"))).ToInt64(), didizev::Var2Char(Ds->Get(Value("naziv"))),
                     Num(Ds->Get(Value("kol"))), Num(Ds->Get(Value("cena"))), Num(Ds->Get(Value("iznos")))});
  }
  Ds->GoTop();
  Print(PorudzbinaSlip(DokId, Waiter(), TimerNow(), lines, iznos_));
}

void TProdaja::Kraj() {
  // Lines are written to the database as they are entered, so leaving now would strand them under
  // this number. They have to be voided or the order completed first.
  if (Ds->Empty() && iznos_.IsZero()) {
    LetNumberGo();
    SetModalResult(2L);
  } else {
    MYMSGBOX(this, kBoxError, "Započet račun.\r\nIzlaz iz prodaje nije moguć.");
  }
}

}  // namespace brimvel
