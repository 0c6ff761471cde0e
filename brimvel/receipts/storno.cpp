/*
 * Lists the till's receipts that can still be cancelled, shows the lines of the current one and
 * hands the confirmed choice to the opener. The constructor builds filters, grids and options;
 * Create puts them on screen and OnFormLoad sets the defaults and runs the first Search. Search
 * copies the filters into QryDok, reloads the receipts and calls Detalji, which binds QryStv to
 * the current receipt and reloads its lines. Odaberi copies that receipt's columns and the two
 * options into OutParam and ends the dialog with 1, the result Choice requires.
 */
#include "brimvel/receipts/storno.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/fiscal/receiptstate.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using didizev::Date;
using didizev::Decimal;
using didizev::Value;

constexpr const char* kBold8 = "8.MS Sans Serif Bold";
constexpr const char* kPlain8 = "8.MS Sans Serif";
constexpr const char* kDayStart = "00:00:00";
constexpr const char* kDayEnd = "23:59:59";

// Shared by the four check boxes, those of the filters and those of the options.
const gui::PresParams kCheckLook{{gui::Pp::Font, std::string(kBold8)}, {gui::Pp::Background, gui::Colour::PaleGrey}};

// The explanation under an option: red, broken into lines.
std::unique_ptr<gui::Static> Explanation(gui::Window* parent, gui::Point pos, gui::Size size, const char* text) {
  return ReceiptLabel(parent, pos, size, text, kPlain8, gui::StaticOption::WordBreak,
                      {{gui::Pp::Foreground, gui::Colour::Red}});
}

}  // namespace

TStorno::TStorno(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Storno dokumenta");
  drawingArea()->KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2L);
  };
  MakeFilters();
  MakeGrids();
  MakeOptions();
}

// Trimmed because it serves both as a key into the cashier list, whose keys are trimmed codes, and
// as the Kasir member of the receipt query.
std::string TStorno::UserCode() { return didizev::AllTrim(didizev::Var2Char(SysUsr().Get("Sifra"))); }

void TStorno::MakeFilters() {
  gui::Window* area = drawingArea();
  ChkMoji = ReceiptCheck(area, {4, 416}, {160, 44}, "Samo moji računi", kCheckLook);
  // State 1 means ticked. The handler only locks or frees the list; the receipts stay as they are
  // until Search runs.
  ChkMoji->Selected = [this](int state) { SamoMoji(state == 1); };
  // The entry field stands at the top of the area its list drops into.
  LstKasiri = std::make_unique<vistel::TDsListBox>(
      area, nullptr, gui::Point{172, 428}, gui::Size{200, 20},
      gui::PresParams{{gui::Pp::Font, std::string("8.Courier New CE")}, {gui::Pp::Background, gui::Colour::EntryField}});
  LstKasiri->Set("Query", kStornoKasiri);
  ChkDanasnji = ReceiptCheck(area, {388, 416}, {160, 44}, "Samo današnji dan", kCheckLook);
  ChkDanasnji->Selected = [this](int state) { SamoDanasnji(state == 1); };
  EdtDatumOd = ReceiptPicker(area, {556, 440}, "date");
  EdtVremeOd = ReceiptPicker(area, {556, 416}, "time");
  EdtDatumDo = ReceiptPicker(area, {640, 440}, "date");
  EdtVremeDo = ReceiptPicker(area, {640, 416}, "time");
  IcoSearch = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{740, 420}, gui::Size{32, 32});
  IcoSearch->SetCaption(143L);
  IcoSearch->Activate = [this](gui::Point, vistel::TIcon&) { Search(); };
}

void TStorno::MakeGrids() {
  gui::Window* area = drawingArea();
  // The query starts with the same cashier and period that the ticked filters stand for, so even a
  // load before the first Search stays within them.
  const Date today = Date::Today();
  QryDok = CompanyQuery(kStornoDok);
  // The till is set once here and Search leaves it alone, so every search stays on this till.
  QryDok->Set("Objekat", SysPos().Get("Pos_Sifra"));
  QryDok->Set("Kasir", Value(UserCode()));
  QryDok->Set("StampOd", Value(StampText(today, kDayStart)));
  QryDok->Set("StampDo", Value(StampText(today, kDayEnd)));
  const Value amount("999,999.99");
  MakeQueryGrid(area, {4, 188}, {788, 220}, QryDok,
                {.schema = "RED",
                 .fntSize = 11,
                 .colNames = {"tip", "broj", "datum", "iznos", "got", "cek", "kre", "ost", "fp"},
                 .colPictures = {Value(Decimal(1)), Value(Decimal(6)), Value(Decimal(19)), amount, amount, amount,
                                 amount, amount, Value(Decimal(4))},
                 .footer = false,
                 .hScroll = false,
                 .sizeCols = false},
                DsDok, BrwDok);
  // Keeps the line grid in step with the cursor: each newly marked receipt makes Detalji read its
  // lines again.
  BrwDok->ItemMarked = [this] { Detalji(); };

  QryStv = CompanyQuery(kStornoStv);
  // Gives both members a value before the grid is made; Detalji replaces them as soon as the first
  // Search has run.
  QryStv->Set("DokId", Value(""));
  QryStv->Set("Sema", Value(""));
  MakeQueryGrid(area, {4, 4}, {544, 180}, QryStv,
                {.schema = "BLUE",
                 .colNames = {"rbroj", "sifra", "naziv", "kol", "cena", "iznos"},
                 .colPictures = {Value("999"), Value(Decimal(6)), Value(Decimal(30)), Value("999.999"), amount,
                                 amount},
                 .hScroll = false,
                 .sizeCols = false},
                DsStv, BrwStv);
}

void TStorno::MakeOptions() {
  gui::Window* area = drawingArea();
  ChkCopy = ReceiptCheck(area, {552, 160}, {232, 24}, "Kopiraj stavke u račun", kCheckLook);
  Inf1 = Explanation(area, {552, 108}, {232, 52},
                     "Ako je ova opcija odabrana, sve stavke sa dokumenta koji se stornira se kopiraju u novi račun. "
                     "Moguće je izvršiti potrebne izmene i odštampati novi izmenjeni račun.");
  ChkNfDok = ReceiptCheck(area, {552, 80}, {232, 24}, "Napravi nefiskalni dokument", kCheckLook);
  Inf2 = Explanation(area, {552, 36}, {232, 40},
                     "Ako je ova opcija odabrana, na fiskalnom printeru se štampa nefiskalni dokument kao dokaz o "
                     "izvršenom storniranju prometa.");
  BtnOk = ReceiptButton(area, {552, 8}, {100, 24}, "Ok", kBold8);
  BtnOk->Activate = [this] { Odaberi(); };
  BtnCancel = ReceiptButton(area, {684, 8}, {100, 24}, "Odustani", kPlain8);
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

bool TStorno::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{
           ChkMoji.get(), LstKasiri.get(), ChkDanasnji.get(), EdtDatumOd.get(), EdtVremeOd.get(), EdtDatumDo.get(),
           EdtVremeDo.get(), IcoSearch.get(), BrwDok.get(), BrwStv.get(), ChkCopy.get(), Inf1.get(), ChkNfDok.get(),
           Inf2.get(), BtnOk.get(), BtnCancel.get()})
    w->Create();
  // Runs after every control is created, since it fills the fields and reloads both grids.
  OnFormLoad();
  return true;
}

void TStorno::OnFormLoad() {
  // The list is preset to the user's own code, so unticking "Samo moji računi" starts from the
  // same cashier rather than from another choice.
  LstKasiri->SetData(Value(UserCode()));
  const Date today = Date::Today();
  EdtDatumOd->SetData(Value(today));
  EdtDatumDo->SetData(Value(today));
  EdtVremeOd->SetData(Value(kDayStart));
  EdtVremeDo->SetData(Value(kDayEnd));
  // The boxes start ticked, so the fields they govern are disabled here to match.
  SamoMoji(true);
  SamoDanasnji(true);
  Search();
}

void TStorno::SamoMoji(bool on) { on ? LstKasiri->Disable() : LstKasiri->Enable(); }

// Disabling leaves the pickers' values alone. Search ignores them while the box is ticked and uses
// them again once it is not.
void TStorno::SamoDanasnji(bool on) {
  for (vistel::TDatePicker* p : {EdtDatumOd.get(), EdtVremeOd.get(), EdtDatumDo.get(), EdtVremeDo.get()})
    on ? p->Disable() : p->Enable();
}

// Turns the filters into query members, then reloads receipts and lines in that order, because the
// lines depend on which receipt is current.
void TStorno::Search() {
  const bool mine = ChkMoji->GetData() == 1;
  // The qualified call bypasses the list box's own GetData and takes the entry's text, from which
  // CashierCode cuts the code. An entry beginning "017 " gives "017".
  QryDok->Set("Kasir", Value(mine ? UserCode() : CashierCode(LstKasiri->gui::ComboBox::GetData())));
  if (ChkDanasnji->GetData() == 1) {
    // Read afresh at each search, so a dialog left open past midnight moves on to the new day.
    const Date today = Date::Today();
    QryDok->Set("StampOd", Value(StampText(today, kDayStart)));
    QryDok->Set("StampDo", Value(StampText(today, kDayEnd)));
  } else {
    QryDok->Set("StampOd", Value(StampText(EdtDatumOd->GetData().AsDate(), EdtVremeOd->GetData().Text())));
    QryDok->Set("StampDo", Value(StampText(EdtDatumDo->GetData().AsDate(), EdtVremeDo->GetData().Text())));
  }
  ReloadGrid(*DsDok, *BrwDok);
  // Called directly so that the lines match the new result even when it is empty and there is no
  // row to mark.
  Detalji();
}

void TStorno::Detalji() {
  // With no receipt listed no lines are shown either, so "Ok" has nothing to
  // hand back.
  QryStv->Set("DokId", Value(DsDok->Empty() ? std::string() : DsDok->Get(Value("dokid")).Text()));
  // Ids start again each year, so the id alone could name receipts of two years; the schema picks
  // the right one.
  QryStv->Set("Sema", Value(DsDok->Empty() ? std::string() : didizev::AllTrim(DsDok->Get(Value("sema")).Text())));
  ReloadGrid(*DsStv, *BrwStv);
  // The footer total is summed from the rows just loaded, so it has to follow the reload.
  BrwStv->SetCaption("F", "iznos", Value(ColumnSum(*DsStv, "iznos")));
}

// Each refusal returns before OutParam is touched and leaves the dialog open, so the cashier can
// pick another receipt.
void TStorno::Odaberi() {
  if (DsDok->Empty() || DsStv->Empty()) return;
  const auto column = [this](const char* name) { return DsDok->Get(Value(name)); };
  // The state is recognised by its caption in the fp column, so the text that StateSql yields for
  // a pending receipt and kPendingCaption must stay the same.
  if (didizev::AllTrim(column("fp").Text()) == kPendingCaption) {
    MYMSGBOX(this, kBoxWarning, StornoPendingText(column("dokid").Text()));
    return;
  }
  // These names are the ones StornoChoiceOf reads back; a field added or renamed here must change
  // there too. The record is complete before the modal result is set.
  OutParam.Set("DokId", Value(column("dokid").Text()));
  OutParam.Set("Sema", Value(didizev::AllTrim(column("sema").Text())));
  OutParam.Set("Partner", Value(column("partner").Text()));
  OutParam.Set("Izn", Value(column("iznos").Number()));
  OutParam.Set("Got", Value(column("got").Number()));
  OutParam.Set("Cek", Value(column("cek").Number()));
  OutParam.Set("Kre", Value(column("kre").Number()));
  OutParam.Set("Ost", Value(column("ost").Number()));
  OutParam.Set("NfCopy", Value(ChkCopy->GetData() == 1));
  OutParam.Set("NfDok", Value(ChkNfDok->GetData() == 1));
  SetModalResult(1L);
}

// Tests the modal result first, so a dialog that was cancelled or is still open yields nothing
// whatever OutParam holds.
std::optional<StornoChoice> TStorno::Choice() const {
  if (ModalResult() != gui::ModalValue(1L)) return std::nullopt;
  return StornoChoiceOf(OutParam);
}

}  // namespace brimvel
