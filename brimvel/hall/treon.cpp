/*
 * Runs the hall window: zone pages with table buttons, a panel for the touched table, a grid of
 * its open orders and a grid of the lines of the current order. A touch flows from the page's hook
 * to StoSelect, on to ListOrders and then PorSelect, each step feeding the next grid. The chosen
 * table lives in StoInfo's Cargo, and the records behind the buttons are shared and changed in
 * place. The constructor makes the controls and wires them; Create makes the windows and then
 * loads the zones. The fiscal driver is owned here and may be absent.
 */
#include "brimvel/hall/treon.h"

#include "brimvel/hall/orderlist.h"
#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/busybox.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {

namespace {

using didizev::Value;
using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

constexpr long kErrorBox = 152;
constexpr long kWarningBox = 151;
constexpr int kCheckColumn = 1;  // "sel" in the open-orders grid

gui::PresParams WithLook(gui::PresParams pp) {
  pp.push_back({Background, gui::Colour::White});
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

// Needs at least three elements in Ident and uses the second and third: "Sala" and "2.1" give
// "Sala Verzija:2.1". A shorter or missing Ident gives an empty title.
std::string Title() {
  const Value ident = SysApp().Get("Ident");
  if (!ident.IsArray() || ident.AsArray()->size() < 3) return "";
  const auto& a = *ident.AsArray();
  return a[1].Text() + " Verzija:" + a[2].Text();
}

// Presets the client code that both order queries share; the caller sets the other parameters.
std::shared_ptr<didizev::TQuery> MakeQuery(const std::string& text) {
  auto q = didizev::TQuery::New();
  q->Query = text;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  return q;
}

// NULL and text count as 0, so a table without an order count shows as having none.
long Whole(const Value& v) { return v.IsNumber() ? static_cast<long>(v.Number().ToInt64()) : 0; }

// Shared by both grids, so a change here alters the orders and the lines alike.
const gui::PresParams kGridAttrib{{111, 1L}, {112, 1L}, {113, 0L}, {114, 2L}, {115, 2L}, {127, 2L}};

}  // namespace

TReon::TReon(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos, std::optional<gui::Size> size,
             gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{314, 66}),
                  size.value_or(gui::Size{800, 600}), WithLook(std::move(pp)), visible) {
  TaskList = true;
  SysMenu = false;
  TitleBar = false;
  MinButton = false;
  MaxButton = false;
  // The qualified name is needed: inside the class, Title alone means the dialog's member.
  Title = brimvel::Title();
  Icon = 118;
  drawingArea()->Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(AnchorTable); };

  // A driver that cannot be made is reported and the hall still opens, so every use of Fp here
  // tests it first.
  MadeDriver made = MakeDriver(SysPos());
  Fp = std::move(made.driver);
  if (made.error) vistel::MYMSGBOX(nullptr, kErrorBox, made.error->description + "\r\n" + made.error->operation);

  MnuAkc = std::make_unique<gui::Menu>("Lista");
  MnuSme = std::make_unique<gui::Menu>("Smena");
  // The controls must exist before WireEvents, which sets hooks on them through their pointers.
  MakeControls();
  WireEvents();
}

// Covers a hall that was never destroyed by hand; after an earlier Destroy the second call finds
// nothing left to do.
TReon::~TReon() { Destroy(); }

std::unique_ptr<gui::Static> TReon::InfoText(const std::string& caption, gui::Point pos, int options) {
  // The x position tells a label from a value: a label at 4 is 60 wide and ends at 64, a value at
  // 68 is 76 wide and ends at 144, inside the box of 148. StoInfo is the parent and must be made
  // first.
  auto s = std::make_unique<gui::Static>(StoInfo.get(), nullptr, pos, gui::Size{pos.x < 60 ? 60.0 : 76.0, 20},
                                         gui::PresParams{{Background, gui::Colour::PaleGrey},
                                                         {Font, std::string("10.MS Sans Serif Bold")}});
  s->Type = gui::StaticType::Text;
  s->Options = options | gui::StaticOption::VCentre;
  s->SetCaption(caption);
  return s;
}

std::unique_ptr<gui::PushButton> TReon::RowButton(const std::string& caption, gui::Point pos, gui::Size size,
                                                  const std::string& font) {
  auto b = std::make_unique<gui::PushButton>(
      drawingArea(), nullptr, pos, size,
      gui::PresParams{{Background, gui::Colour::ButtonFace}, {Foreground, gui::Colour::ButtonText}, {Font, font}});
  b->SetCaption(caption);
  return b;
}

// Makes objects, not windows, so nothing here may rely on a window handle. Within each group the
// order counts: StoInfo before its texts, and a query before its table before its grid.
void TReon::MakeControls() {
  gui::Window* area = drawingArea();

  LblKonobar = std::make_unique<gui::Static>(
      area, nullptr, gui::Point{4, 544}, gui::Size{260, 26},
      gui::PresParams{{Background, 8L}, {Foreground, 7L}, {Font, std::string("12.Ms Sans Serif Bold")}});
  LblKonobar->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre;
  Anchor.push_back({LblKonobar.get(), {"XF", "YR"}, {"XF", "YF"}});

  BtnAdd = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{4, 480}, gui::Size{48, 48});
  BtnAdd->SetCaption(140L);
  BtnAdd->SetToolTipText("Nova porudžbina");
  Anchor.push_back({BtnAdd.get(), {"XF", "YR"}, {"XF", "YF"}});

  StoInfo = std::make_unique<gui::Static>(area, nullptr, gui::Point{60, 464}, gui::Size{148, 76});
  StoInfo->Type = gui::StaticType::RaisedBox;
  Anchor.push_back({StoInfo.get(), {"XF", "YR"}, {"XF", "YF"}});
  LblReon = InfoText("Reon", {4, 52}, 0);
  InfReon = InfoText("", {68, 52}, gui::StaticOption::Right);
  LblSto = InfoText("Sto", {4, 28}, 0);
  InfSto = InfoText("", {68, 28}, gui::StaticOption::Right);
  LblIznos = InfoText("Iznos", {4, 4}, 0);
  InfIznos = InfoText("", {68, 4}, gui::StaticOption::Right);

  BtnPay = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{216, 480}, gui::Size{48, 48});
  BtnPay->SetCaption(118L);
  BtnPay->SetToolTipText("Naplata");
  Anchor.push_back({BtnPay.get(), {"XF", "YR"}, {"XF", "YF"}});

  // The table and this class share the query object: ListOrders changes the parameters here and
  // the table's refresh then reads by them. The zeros name no table, so the grid starts without
  // orders.
  QryPor = MakeQuery(kOpenOrdersQuery);
  QryPor->Set("Konobar", Value(""));
  QryPor->Set("Reon", Value(didizev::Decimal(0)));
  QryPor->Set("Sto", Value(didizev::Decimal(0)));
  DsPor = std::make_shared<sqlgate::TPgTable>(nullptr, Value(QryPor));
  BrwPor = std::make_unique<vistel::TDsBrowse>(area, nullptr, gui::Point{4, 244}, gui::Size{260, 216});
  BrwPor->ColorSchema = "BLUE";
  BrwPor->DataSet = DsPor;
  BrwPor->FntSize = 10;
  BrwPor->Footter = false;
  // "sel" must stay first, because kCheckColumn finds the check box by its column number.
  BrwPor->ColNames = {"sel", "broj", "vreme", "iznos"};
  BrwPor->ColPictures = {Value(), Value(didizev::Decimal(6)), Value(didizev::Decimal(8)), Value("999,999.99")};
  BrwPor->ColAttrib = kGridAttrib;
  BrwPor->SetTabStop(true);
  Anchor.push_back({BrwPor.get(), {"XF", "YF"}, {"XF", "YR"}});

  const std::string bold = "8.MS Sans Serif Bold";
  BtnPrenesi = RowButton("Prenos", {4, 204}, {56, 32}, bold);
  BtnRk = RowButton("RK", {64, 204}, {56, 32}, bold);
  BtnStorno = RowButton("Storno", {124, 204}, {56, 32}, bold);
  for (auto* b : {BtnPrenesi.get(), BtnRk.get(), BtnStorno.get()}) b->SetTabStop(true);

  BmpChkOn = std::make_unique<gui::Static>(area, nullptr, gui::Point{192, 204}, gui::Size{32, 32});
  BmpChkOn->Type = gui::StaticType::Bitmap;
  BmpChkOn->SetCaption(21L);
  BmpChkOff = std::make_unique<gui::Static>(area, nullptr, gui::Point{232, 204}, gui::Size{32, 32});
  BmpChkOff->Type = gui::StaticType::Bitmap;
  BmpChkOff->SetCaption(20L);

  oFrame = std::make_unique<gui::Static>(area, nullptr, gui::Point{4, 152}, gui::Size{212, 44});
  MakePlayer();
  BtnLoad = RowButton("Učitaj", {220, 152}, {44, 44}, "8.MS Sans Serif");
  BtnLoad->SetTabStop(false);

  // Works as the orders' query does, with PorSelect setting the parameters.
  QryStv = MakeQuery(kOrderLinesQuery);
  QryStv->Set("DokId", Value(""));
  QryStv->Set("Sema", Value(""));
  DsStv = std::make_shared<sqlgate::TPgTable>(nullptr, Value(QryStv));
  BrwStv = std::make_unique<vistel::TDsBrowse>(area, nullptr, gui::Point{4, 4}, gui::Size{532, 144});
  BrwStv->ColorSchema = "RED";
  BrwStv->DataSet = DsStv;
  BrwStv->FntSize = 10;
  BrwStv->Footter = false;
  // Names and pictures match by position, so a column added or moved here needs the same change in
  // ColPictures.
  BrwStv->ColNames = {"rbroj", "naziv", "kol", "cena", "iznos"};
  BrwStv->ColPictures = {Value("999"), Value(didizev::Decimal(30)), Value("99.999"), Value("9,999.99"),
                         Value("9,999,999.99")};
  BrwStv->ColAttrib = kGridAttrib;
  BrwStv->SetTabStop(true);

  IcoCfg = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{548, 100}, gui::Size{48, 48});
  IcoCfg->SetCaption(133L);
  IcoCfg->SetToolTipText("Opcije");
  IcoIzlaz = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{548, 4}, gui::Size{48, 48});
  IcoIzlaz->SetCaption(115L);
  IcoIzlaz->SetToolTipText("Izlaz");

  oImg = std::make_unique<gui::Static>(area, nullptr, gui::Point{608, 4}, gui::Size{180, 144});
  oImg->Type = gui::StaticType::Bitmap;
  oImg->Options = gui::StaticOption::Scaled;
  Anchor.push_back({oImg.get(), {"XF", "YF"}, {"XR", "YF"}});
}

void TReon::WireEvents() {
  LblKonobar->LbDblClick = [this](gui::Point pos) { SmePrenesi(LblKonobar.get(), pos); };
  BtnAdd->Activate = [this](gui::Point, vistel::TIcon& icon) {
    // Disabled while the sale runs, so another touch on the icon does not start a second one from
    // within the first.
    icon.Disable();
    Prodaja();
    icon.Enable();
  };
  BtnPay->Activate = [this](gui::Point, vistel::TIcon& icon) {
    icon.Disable();
    Naplata();
    icon.Enable();
  };
  // A touch on a row's check box ticks it; each touch there counts, so the
  // double click of two quick touches adds nothing more.
  BrwPor->ItemClicked = [this](int column) {
    if (column == kCheckColumn) PorKey(gui::Key::Space);
  };
  BrwPor->ItemSelected = [this] {
    // On the other columns a selection toggles the mark. The check column is left out because
    // ItemClicked has already toggled it, and a further toggle would turn the mark round again.
    if (BrwPor->ColPos() != kCheckColumn) PorKey(gui::Key::Space);
  };
  BrwPor->ItemRbDown = [this](gui::Point) { PorKey(9); };
  // Moving to another order reloads the lines grid, which would otherwise show the lines of the
  // row just left.
  BrwPor->ItemMarked = [this] { PorSelect(); };
  BrwPor->KeyBoard = [this](long key) { PorKey(key); };
  BtnPrenesi->Activate = [this] { PorPrenesi(BtnPrenesi.get()); };
  BtnRk->Activate = [this] { PorRk(); };
  BtnStorno->Activate = [this] { PorStorno(); };
  // The check boxes reach the grid as typed keys: 1 marks all, 4 unmarks all.
  BmpChkOn->LbClick = [this](gui::Point) {
    // Posted to the grid, the key comes back through its KeyBoard hook to PorKey, so marking by
    // touch and by key share one path.
    gui::SetAppFocus(BrwPor.get());
    gui::PostAppEvent(gui::Event::Keyboard, 1L, std::monostate{}, BrwPor.get());
  };
  BmpChkOff->LbClick = [this](gui::Point) {
    gui::SetAppFocus(BrwPor.get());
    gui::PostAppEvent(gui::Event::Keyboard, 4L, std::monostate{}, BrwPor.get());
  };
  BtnLoad->Activate = [this] { MnuAkc->PopUp(BtnLoad.get(), {22, 22}); };
  IcoCfg->Activate = [this](gui::Point, vistel::TIcon&) { Opcije(); };
  IcoIzlaz->Activate = [this](gui::Point, vistel::TIcon&) {
    // Posted rather than called, so the icon's handler has returned before the dialog starts to
    // close.
    gui::PostAppEvent(gui::Event::Close, std::monostate{}, std::monostate{}, this);
  };
}

bool TReon::Create() {
  const Value logo = sqlgate::PGGET(nullptr, "select encode(logo,'hex') as logo from postavka_img where logo is not null;");
  if (!gui::Dialog::Create()) return false;
  // StoInfo stands before the six texts that are its children, as a parent's window must exist
  // first.
  for (gui::Window* w : std::vector<gui::Window*>{LblKonobar.get(), BtnAdd.get(), StoInfo.get(), LblReon.get(),
                                                  InfReon.get(), LblSto.get(), InfSto.get(), LblIznos.get(),
                                                  InfIznos.get(), BtnPay.get(), BrwPor.get(), BtnRk.get(),
                                                  BtnStorno.get(), BtnPrenesi.get(), BmpChkOn.get(),
                                                  BmpChkOff.get(), oFrame.get()}) {
    w->Create();
    vistel::BusyStep();
  }
  // A player that cannot start is reported and dropped, and the rest of the hall is still built.
  // Later code must allow for a null oMedia.
  if (oMedia && !oMedia->Create()) {
    vistel::MYMSGBOX(Parent(), kErrorBox, "Media player\r\nCreate");
    oMedia.reset();
  }
  for (gui::Window* w : std::vector<gui::Window*>{BtnLoad.get(), BrwStv.get(), IcoCfg.get(), IcoIzlaz.get()}) {
    w->Create();
    vistel::BusyStep();
  }
  // The answer may be an array of columns or a single value; either way one value is passed on,
  // and LoadLogo takes anything but text as no logo.
  LoadLogo(logo.IsArray() && !logo.AsArray()->empty() ? (*logo.AsArray())[0] : logo);
  oImg->Create();
  vistel::BusyStep();
  // Must come before ANCHORING, because it appends the zone pages to Anchor; the other way round
  // the pages would not follow a resize.
  OnFormLoad();
  AnchorTable = didizev::ANCHORING(Anchor);
  return true;
}

void TReon::LoadLogo(const Value& hexLogo) {
  const std::string hex = hexLogo.IsText() ? hexLogo.Text() : std::string();
  if (!hex.empty()) {
    // The stored logo is a whole picture file; the bitmap reads it with its header.
    const std::string bytes = sqlgate::PGDECODE(hex);
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The stored format is not recorded, so BMP is tried first and PNG only when that fails.
    if (!oBmp.SetBuffer(data, gui::BitmapFormat::Bmp)) oBmp.SetBuffer(data, gui::BitmapFormat::Png);
  }
  oImg->SetCaption(oBmp);
}

void TReon::OnFormLoad() {
  PlayLista();

  auto zones = didizev::TQuery::New();
  // Must sort by zone code as HallTablesQuery does, since the pages take their tables from one
  // forward pass over that result.
  zones->Query = "select sifra, naziv, slika\r\nfrom reoni\r\norder by sifra;\r\n";
  const sqlgate::ResultRef rows = sqlgate::PGUSE(nullptr, zones);
  // A failed query counts as no zones: the loop below does not run and the hall opens without
  // pages.
  const int count = rows ? rows->rows() : 0;
  // The tables of every zone come in one statement; each page takes its own.
  const sqlgate::ResultRef tables = count > 0 ? sqlgate::PGUSE(nullptr, HallTablesQuery()) : nullptr;
  if (tables) tables->GoTop();
  // The tabs share the width equally in percent: four zones give 25 each. The test avoids a
  // division by zero.
  const double width = count > 0 ? 100.0 / count : 0;
  if (rows) rows->GoTop();
  for (int i = 1; i <= count; ++i, rows->Skip()) {
    auto page = std::make_unique<TProdajaTab>(drawingArea());
    TProdajaTab* p = page.get();
    // The plain pointer stays good after the page moves into aTab, since only the owner changes.
    // nTab is set first because TabSelect minimizes the pages whose index differs from it.
    p->TabActivate = [this, p] {
      nTab = p->Index;
      TabSelect(p);
    };
    // Both hooks are set before Load, which copies them into each button; set later, they would
    // not reach the tables. The record is used without a null test because Load gives every button
    // one.
    p->bActivate = [this](TMyTable& button) {
      StoSelect(button.Record());
      // A table that stays unchosen says why, or the touch seems lost.
      if (const std::string why = RefusalText(*button.Record()); !why.empty())
        vistel::MYMSGBOX(this, kWarningBox, why);
    };
    // The first touch of the pair has already been handled as a choice, so this only has to press
    // the new-order icon. Posting the click sends it through the icon's own Activate.
    p->bDblClick = [this](TMyTable&) {
      gui::PostAppEvent(gui::Event::LbClick, gui::Point{0, 0}, std::monostate{}, BtnAdd.get());
    };
    p->Load(*rows, i, width, tables.get());
    aTab.push_back(std::move(page));
    vistel::BusyStep();
  }
  // Can be closed here because the pages keep their own records and read no more from the result.
  sqlgate::PGCLOSE(tables);
  sqlgate::PGCLOSE(rows);

  for (auto& page : aTab) Anchor.push_back({page.get(), {"XF", "YF"}, {"XR", "YR"}});
  // Pages are made hidden; inside the hall they show whenever the hall does.
  for (auto& page : aTab) {
    page->Create();
    page->Show();
    vistel::BusyStep();
  }
  if (!aTab.empty()) TabSelect(aTab.front().get());
  // Left until the windows and pages stand, so the hall is built whatever the device answers.
  if (Fp) Fp->Open();
}

// Can be called more than once: each member is emptied as it goes, and the dialog is destroyed
// only while it is created. The driver is closed before it is destroyed and freed.
void TReon::Destroy() {
  playFetch_.reset();
  oProdaja.reset();
  if (Fp) {
    Fp->Close();
    Fp->Destroy();
    Fp.reset();
  }
  if (IsCreated()) gui::Dialog::Destroy();
}

// Null when nothing is chosen, whether Cargo is empty or holds a null TableRef. Callers must test
// for it.
TableRef TReon::Chosen() const {
  const auto* ref = StoInfo ? std::any_cast<TableRef>(&StoInfo->Cargo) : nullptr;
  return ref ? *ref : nullptr;
}

// Finds the zone's page first and searches only there; an unknown zone or table gives null. A
// button without a record is passed over, so a button returned here has one.
TMyTable* TReon::FindTable(long reon, long sto) const {
  for (const auto& page : aTab) {
    if (page->Reon != reon) continue;
    for (const auto& button : page->aTbl) {
      const TableRef t = button->Record();
      if (t && t->reon == reon && t->sto == sto) return button.get();
    }
    return nullptr;
  }
  return nullptr;
}

// Reads the state of all tables again, one query per zone page, and writes it into the shared
// records. It ends with no table chosen and both grids empty, so a table must be touched again
// afterwards.
void TReon::PanelRefresh() {
  auto q = didizev::TQuery::New();
  // The outer join keeps a table whose waiter code has no row in korisnik; an inner join would
  // drop it, and it would then be marked as missing below.
  q->Query =
      "select s.sifra, s.porudzbina, s.konobar, s.iznos, k.ime||' '||k.prezime as naziv\r\n"
      "from (select sifra, porudzbina, konobar, iznos\r\n"
      "from stolovi\r\n"
      "where reon=$REON) s\r\n"
      "left outer join korisnik k on k.sifra=s.konobar\r\n"
      "order by s.sifra;\r\n";
  const std::string user = SysUsr().Get("Sifra").Text();
  for (const auto& page : aTab) {
    q->Set("Reon", Value(didizev::Decimal(page->Reon)));
    sqlgate::TPgTable ds(nullptr, Value(q));
    ds.Create();
    // Seek below searches by this index, so the key must be the table code.
    ds.IndexOn(Value("sifra"));
    // The columns by number, looked up once per zone rather than by name per table.
    const Value porudzbina(ds.ColPos("porudzbina")), iznos(ds.ColPos("iznos")), naziv(ds.ColPos("naziv")),
        konobar(ds.ColPos("konobar"));
    // Every table of a page may change: the page is repainted once, as one
    // area. Table by table, Qt spent more on merging a thousand small areas
    // than on painting them.
    bool changed = false;
    for (const auto& button : page->aTbl) {
      const TableRef t = button->Record();
      if (!t) continue;
      // A copy, since the record is changed in place and the old figures are needed for the
      // comparison.
      const TableRecord before = *t;
      if (ds.Seek(Value(didizev::Decimal(t->sto)))) {
        t->porudzbina = Whole(ds.Get(porudzbina));
        t->iznos = ds.Get(iznos).Number();
        // The record's konobar takes the waiter's full name, while the status on the next line is
        // worked out from the waiter's code. Swapping the two would show a code on the button and
        // break the comparison with the user.
        t->konobar = ds.Get(naziv).Text();
        t->status = TableStatus(ds.Get(konobar).Text(), user);
      } else {
        // The table is no longer in the zone's rows: its button stays, but without order, amount
        // or waiter.
        t->porudzbina = 0;
        t->iznos = didizev::Decimal(0);
        t->status = Status::Missing;
        t->konobar.clear();
      }
      const long fill = StatusColour(t->status);  // painted with the page
      // The status is not compared itself; it counts through its colour. If only the order count
      // goes from 0 to 1, that alone marks the page for repainting.
      changed = changed || button->ColorSchema[2] != fill || t->porudzbina != before.porudzbina ||
                t->iznos != before.iznos || t->konobar != before.konobar;
      // Written straight into the array, because SetColorBg would redraw each button by itself.
      button->ColorSchema[2] = fill;
    }
    if (changed && page->oImg) page->oImg->InvalidateRect();
    ds.Destroy();
  }

  // The old choice is dropped because its status may have changed and it might no longer be open
  // to this waiter.
  StoInfo->Cargo = TableRef();
  for (auto* info : {InfReon.get(), InfSto.get(), InfIznos.get()}) {
    info->SetColorBg(gui::Colour::PaleGrey);
    info->SetCaption(std::string());
  }
  ListOrders(0, 0);
  // The grids follow: no order listed, so no lines of the previous waiter's.
  if (BrwPor->IsCreated()) BrwPor->RefreshAll();
  PorSelect();
}

void TReon::ListOrders(long reon, long sto) {
  QryPor->Set("Reon", Value(didizev::Decimal(reon)));
  QryPor->Set("Sto", Value(didizev::Decimal(sto)));
  // Zone 0, table 0 is no table: it holds no order, and the server is not asked.
  if (reon == 0 && sto == 0)
    DsPor->ReFreshEmpty();
  else
    DsPor->ReFresh();
}

// Which pages go down depends on nTab and which comes up on the argument, so nTab must already
// hold that page's index. A null page only minimizes the others.
TProdajaTab* TReon::TabSelect(TProdajaTab* page) {
  for (const auto& p : aTab) {
    if (p->Index != nTab) p->Minimize();
  }
  if (page) page->Maximize();
  return page;
}

// The panel describes the touched table even when it may not be chosen, but only a table that
// passes CanBeChosen goes into Cargo and has its orders listed. After a refused touch no table is
// chosen, not even the previous one. A null table clears the panel's texts.
void TReon::StoSelect(const TableRef& table) {
  const TableRecord shown = table ? *table : TableRecord{};
  const long bg = StatusColour(shown.status);
  const long fg = StatusTextColour(shown.status);
  for (auto* info : {InfReon.get(), InfSto.get(), InfIznos.get()}) {
    info->SetColorBg(bg);
    info->SetColorFg(fg);
  }
  InfReon->SetCaption(table ? didizev::NTRIM(didizev::Decimal(shown.reon)) : std::string());
  InfSto->SetCaption(shown.naziv);
  InfIznos->SetCaption(table ? didizev::Transform(shown.iznos, "999,999.99") : std::string());

  const bool chosen = table && CanBeChosen(*table);
  StoInfo->Cargo = chosen ? table : TableRef();
  ListOrders(chosen ? shown.reon : 0, chosen ? shown.sto : 0);
  PorSelect();
}

// Passes the order under the cursor on to the lines grid. It must run after every reload of the
// orders, or the lines would still belong to the earlier order. Fields are read only when there is
// a row.
void TReon::PorSelect() {
  const std::string dokId = DsPor->Empty() ? std::string() : DsPor->Get(Value("dokid")).Text();
  QryStv->Set("DokId", Value(dokId));
  QryStv->Set("Sema", Value(DsPor->Empty() ? std::string() : didizev::AllTrim(DsPor->Get(Value("sema")).Text())));
  // No order under the cursor: no lines, and the server is not asked.
  if (dokId.empty())
    DsStv->ReFreshEmpty();
  else
    DsStv->ReFresh();
  if (BrwStv->IsCreated()) BrwStv->RefreshAll();
}

// Space toggles the current row; 1 marks all, 4 unmarks all and 9 turns each mark round. Other
// keys and an empty list are ignored.
void TReon::PorKey(long key) {
  if (DsPor->Empty() || (key != gui::Key::Space && key != 1 && key != 4 && key != 9)) return;
  // The loop below runs the cursor to the end; going back to this row keeps the current order in
  // step with the lines shown.
  const long row = DsPor->RecNo();
  if (key == gui::Key::Space) {
    DsPor->SetNoIVar("sel", Value(!DsPor->Get(Value("sel")).Logical()));
  } else {
    for (DsPor->GoTop(); !DsPor->Eof(); DsPor->Skip()) {
      // With marks yes, no, no, key 9 gives no, yes, yes.
      const bool mark = key == 1 ? true : key == 4 ? false : !DsPor->Get(Value("sel")).Logical();
      DsPor->SetNoIVar("sel", Value(mark));
    }
    DsPor->GoTo(row);
  }
  if (BrwPor->IsCreated()) BrwPor->RefreshAll();
}

// Brings one table up to date from the caller's values, without a query. The record is shared, so
// the new figures also reach whoever holds it as the chosen table.
void TReon::StoProperty(long reon, long sto, long porudzbina, const didizev::Decimal& iznos,
                        const std::string& status, const std::string& konobar) {
  TMyTable* button = FindTable(reon, sto);
  if (!button) return;
  // Not null, as FindTable returns only buttons that hold a record.
  const TableRef t = button->Record();
  if (status == Status::Own) {
    button->SetColorBg(StatusColour(Status::Own));
    t->konobar = konobar;
  } else if (status == Status::Free) {
    button->SetColorBg(StatusColour(Status::Free));
    t->konobar.clear();
  } else if (status == Status::Other) {
    button->SetColorBg(StatusColour(Status::Other));
  }
  t->porudzbina = porudzbina;
  t->iznos = iznos;
  t->status = status;
  // Needed even after SetColorBg: that call draws nothing when the colour is unchanged, and when
  // it does draw, the new figures are not yet in the record.
  button->ReDraw();
}

}  // namespace brimvel
