/*
 * Shows a filtered list of receipts with column totals and the lines of the current one, and
 * starts reports and the settling by hand from it. Search puts the filters into QryDok and calls
 * refreshed_, which reloads the list, then the totals, then the lines; settling ends in the same
 * call. Marks are kept in the loaded rows of DsDok, and Print gathers them into a list. The device
 * is reached through WithDevice, which RunRacuni replaces when its caller already holds a driver.
 */
#include "brimvel/admin/tracuni.h"

#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/tgotovinski.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/receipts/storno_model.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/yearschema.h"
#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;

const char* const kSumColumns[] = {"iznos", "got", "cek", "kre", "ost"};
// Control codes follow the letter's place in the alphabet: A is 1, D is 4.
constexpr long kCtrlA = 1;
constexpr long kCtrlD = 4;

// The receipt while it is pending, read again: the list may be older than
// the device check's last verdict.
std::optional<PendingReceipt> ReadPending(const std::string& dokId, const std::string& sema) {
  auto q = CompanyQuery(kPendingReceiptQuery);
  q->Set("DokId", Value(dokId));
  q->Set("Sema", Value(sema));
  const sqlgate::ResultRef rows = sqlgate::PGUSE(nullptr, q);
  std::optional<PendingReceipt> r;
  // Exactly one row counts: a null result, no row or several rows leave r empty. The values are
  // read out before PGCLOSE, which both paths reach.
  if (rows && rows->rows() == 1) {
    const auto n = [&rows](const char* column) { return rows->Get(column, 1).Number(); };
    r = PendingReceipt{dokId, static_cast<PendingStep>(n("fp_ceka").ToInt64()), n("iznos"),
                       {n("pl_got"), n("pl_cek"), n("pl_kre"), n("pl_ost")}, rows->Get("fp_stanje", 1).Text(), sema};
  }
  sqlgate::PGCLOSE(rows);
  return r;
}

}  // namespace

// Writes the mark into the loaded row at the cursor and sends no statement to the database. ColPos
// counts from 1 and the row array from 0, so column 1 is element 0. Without rows, or with a
// position below 1, nothing is done.
void TMarkTable::SetMark(const std::string& column, bool on) {
  const long col = ColPos(column);
  if (Rows == 0 || col < 1) return;
  if (const didizev::ArrayRef* row = RowAt(curTuple); row != nullptr && *row) (**row)[col - 1] = Value(on);
}

TRacuni::TRacuni(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : TJournal(parent, owner, pos, size, std::move(pp), visible, "Pregled računa") {
  gui::Window* area = drawingArea();
  oMnu = std::make_unique<gui::Menu>("Opcije");
  MakeFilters({.top = 444, .bottom = 420, .moji = 4, .kasiri = 128, .danasnji = 316, .od = 448, .doo = 532,
               .fp = 616, .search = 688, .mojiSize = {120, 20}, .danasnjiSize = {124, 44}},
              "Samo moji računi", [this] { Search(); });
  ChkMoji->SetPos({4, 444});
  ChkTip = ReceiptCheck(area, {4, 420}, {120, 20}, "Tip transakcije",
                        {{gui::Pp::Font, std::string("8.Ms Sans Serif Bold")},
                         {gui::Pp::Background, gui::Colour::PaleGrey}});
  LstTip = std::make_unique<vistel::TDsListBox>(
      area, nullptr, gui::Point{128, 420}, gui::Size{180, 20},
      gui::PresParams{{gui::Pp::Font, std::string("8.Courier New CE")}, {gui::Pp::Background, gui::Colour::EntryField}});
  LstTip->SetTabStop(true);
  LstTip->Set("Query", Value(kRacuniTipovi));
  IcoPrint = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{744, 420}, gui::Size{40, 40});
  IcoPrint->SetCaption(145L);
  IcoPrint->SetTabStop(true);
  IcoPrint->Activate = [this](gui::Point at, vistel::TIcon& icon) { oMnu->PopUp(&icon, at); };

  QryDok = didizev::TQuery::New();
  QryDok->Query = kRacuniDok;
  StartQuery(*QryDok);
  QryDok->Set("Tip", Value("S"));
  filterQuery_ = QryDok;
  // The order matters: the totals and the receipt's lines are both taken from DsDok, so its reload
  // comes first.
  refreshed_ = [this] {
    ReloadGrid(*DsDok, *BrwDok);
    Suma();
    Detalji();
  };
  DsDok = std::make_shared<TMarkTable>(nullptr, Value(QryDok));
  std::shared_ptr<sqlgate::TPgTable> dok = DsDok;
  const Value amount("999,999.99");
  MakeQueryGrid(area, {4, 208}, {788, 200}, QryDok,
                {.schema = "RED",
                 .fntSize = 10,
                 .colNames = {"stt", "fp", "broj", "datum", "kasir", "iznos", "got", "cek", "kre", "ost", "tip",
                              "partner"},
                 .colPictures = {Value(""), Value(Decimal(4)), Value(Decimal(6)), Value(Decimal(19)), Value(Decimal(10)),
                                 amount, amount, amount, amount, amount, Value(Decimal(22)), Value(Decimal(60))},
                 .sizeCols = false},
                dok, BrwDok);
  BrwDok->ItemMarked = [this] { Detalji(); };
  BrwDok->KeyBoard = [this](long key) { KeyBrw(key); };

  QryStv = CompanyQuery(kStornoStv);
  QryStv->Set("DokId", Value("*"));
  QryStv->Set("Sema", Value(""));
  MakeQueryGrid(area, {4, 4}, {788, 200}, QryStv,
                {.schema = "BLUE",
                 .fntSize = 10,
                 .colNames = {"rbroj", "sifra", "naziv", "kol", "cena", "iznos"},
                 .colPictures = {Value("999"), Value(Decimal(6)), Value(Decimal(30)), Value("99,999.999"),
                                 Value("9,999,999.99"), Value("999,999,999.99")},
                 .hScroll = false,
                 .sizeCols = false},
                DsStv, BrwStv);
}

TRacuni::~TRacuni() = default;

bool TRacuni::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{
           ChkMoji.get(), LstKasiri.get(), ChkTip.get(), LstTip.get(), ChkDanasnji.get(), EdtDatumOd.get(),
           EdtVremeOd.get(), EdtDatumDo.get(), EdtVremeDo.get(), ChkFp.get(), IcoSearch.get(), IcoPrint.get(),
           BrwDok.get(), BrwStv.get()})
    w->Create();
  OnFormLoad();
  return true;
}

// The type and the dates are set after LoadFilters, so they stand whatever it loaded, and before
// Search, which reads them. The first list therefore opens on today and type S.
void TRacuni::OnFormLoad() {
  oMnu->AddItem("Račun", [this] { Print(); });
  oMnu->AddItem("Rekapitulacija", [this] { Rekap(); });
  oMnu->AddItem("Razreši račun", [this] { Razresi(); });
  LoadFilters();
  ChkTip->Disable();
  LstTip->SetData(Value("S"));
  const Value today(didizev::Date::Today());
  EdtDatumOd->SetData(today);
  EdtDatumDo->SetData(today);
  Search();
}

void TRacuni::Search() {
  ReadFilters(*QryDok);
  // The type is the first character of the trimmed text: " P abc" gives P, and an empty text gives
  // an empty type without an error. Naming gui::ComboBox picks that class's GetData even if
  // TDsListBox has its own.
  QryDok->Set("Tip", Value(didizev::AllTrim(LstTip->gui::ComboBox::GetData()).substr(0, 1)));
  refreshed_();
}

void TRacuni::Suma() {
  for (const char* column : kSumColumns) BrwDok->SetCaption("F", column, Value(ColumnSum(*DsDok, column)));
}

// For an empty list DsDok is not read; the query gets "*" and an empty schema, the values it
// started with. The sum is taken after the reload so that it belongs to the new lines.
void TRacuni::Detalji() {
  QryStv->Set("DokId", Value(DsDok->Empty() ? std::string("*") : DsDok->Get(Value("dokid")).Text()));
  QryStv->Set("Sema", Value(DsDok->Empty() ? std::string() : didizev::AllTrim(DsDok->Get(Value("sema")).Text())));
  ReloadGrid(*DsStv, *BrwStv);
  BrwStv->SetCaption("F", "iznos", Value(ColumnSum(*DsStv, "iznos")));
}

// Space flips the current row, Ctrl+A marks all, Ctrl+D clears all, and Tab inverts each mark: on,
// off, on becomes off, on, off. SetMark works at the table's cursor, so the loop has to move it;
// the remembered row is restored before the redraw.
void TRacuni::KeyBrw(long key) {
  const long row = DsDok->RecNo();
  const auto all = [this](const std::function<bool(bool)>& next) {
    for (DsDok->GoTop(); !DsDok->Eof(); DsDok->Skip()) DsDok->SetMark("stt", next(DsDok->Get(Value("stt")).Logical()));
  };
  if (key == gui::Key::Space && !DsDok->Empty()) DsDok->SetMark("stt", !DsDok->Get(Value("stt")).Logical());
  if (key == kCtrlA) all([](bool) { return true; });
  if (key == kCtrlD) all([](bool) { return false; });
  if (key == gui::Key::Tab) all([](bool on) { return !on; });
  DsDok->GoTo(row);
  if (BrwDok->IsCreated()) BrwDok->RefreshAll();
}

ListedReceipt TRacuni::Current() {
  return {didizev::AllTrim(DsDok->Get(Value("sema")).Text()), didizev::AllTrim(DsDok->Get(Value("dokid")).Text())};
}

// take has no argument because it judges the row at DsDok's cursor as the loop passes. The cursor
// is put back, since Print may call Current afterwards and means the user's row.
ReportList TRacuni::ListOf(const std::function<bool()>& take) {
  const long row = DsDok->RecNo();
  std::vector<ListedReceipt> receipts;
  for (DsDok->GoTop(); !DsDok->Eof(); DsDok->Skip())
    if (take()) receipts.push_back(Current());
  DsDok->GoTo(row);
  return ReportListOf(receipts);
}

void TRacuni::Print() {
  if (DsDok->Empty()) return;
  const std::string dokId = DsDok->Get(Value("dokid")).Text();
  const std::string tip = DsDok->Get(Value("tip")).Text().substr(0, 1);
  const Decimal ost = DsDok->Get(Value("ost")).Number();
  // A receipt of another year is read from its own year's schema.
  const ReceiptYear year(didizev::AllTrim(DsDok->Get(Value("sema")).Text()));
  // Only the sign of ost is passed: -250.00 gives -1, 0 gives 0, 80.00 gives 1. The kind is chosen
  // by the current row even when the marked rows are printed. The object year lives to the end of
  // the method and so spans each report below.
  switch (PrintKindOf(tip, ost.IsZero() ? 0 : ost.IsNegative() ? -1 : 1)) {
    case PrintKind::WithBuyer: {
      TGotovinski buyer(nullptr, this);
      buyer.Create();
      didizev::CENTERTOPARENT(buyer);
      // OutParam belongs to the dialog, so the report is started before Destroy. A result other
      // than 1 prints nothing.
      if (buyer.ShowModal(buyer.ChkTip.get()) == gui::ModalValue(1L)) {
        const auto out = [&buyer](const char* name) { return buyer.OutParam.Get(name); };
        VIEWREPORT("RACUN", "S",
                   {{"DOKID", Value(dokId)}, {"PIB", out("Pib")}, {"NAZIV", out("Naziv")},
                    {"VLASNIK", out("Vlasnik")}, {"ADRESA", out("Adresa")}, {"MESTO", out("Mesto")},
                    {"ISECAK", out("Isecak")}});
      }
      buyer.Destroy();
      return;
    }
    case PrintKind::Transfer: VIEWREPORT("RACUN", "V", {{"DOKID", Value(dokId)}}); return;
    case PrintKind::Marked: {
      ReportList list = ListOf([this] { return DsDok->Get(Value("stt")).Logical(); });
      // With no row marked, the current receipt is printed alone. With two marked, those two are
      // printed, even if the cursor is on a third.
      if (list.empty()) list = ReportListOf({Current()});
      if (list.empty()) {
        MYMSGBOX(this, kBoxWarning, kEmptyDokLista);
        return;
      }
      VIEWREPORT("RACUN", "P", {{"DOKLISTA", Value(list.dokLista)}, {"SEMALISTA", Value(list.semaLista)}});
      return;
    }
    case PrintKind::OwnType: VIEWREPORT("RACUN", tip, {{"DOKID", Value(dokId)}}); return;
  }
}

// Takes each listed receipt, marked or not. The period comes from the parameters in QryDok, not
// from the date fields.
void TRacuni::Rekap() {
  if (DsDok->Empty()) return;
  const ReportList list = ListOf([] { return true; });
  if (list.empty()) {
    MYMSGBOX(this, kBoxWarning, kEmptyDokLista);
    return;
  }
  VIEWREPORT("PAZAR", "1",
             {{"DOKLISTA", Value(list.dokLista)},
              {"STAMPOD", QryDok->Get("StampOd")},
              {"STAMPDO", QryDok->Get("StampDo")},
              {"SEMALISTA", Value(list.semaLista)}});
}

// Goes from the right to settle, through a first read, the device and a second read, to the
// question. A refusal or a cancelled dialog on the way returns before SettleByHand is reached.
void TRacuni::Razresi() {
  if (DsDok->Empty()) return;
  // The access right of the administration: the administrator's own code.
  if (UserCode() != kAdminCode) {
    MYMSGBOX(this, kBoxWarning, kHandSettleAdminOnly);
    return;
  }
  // Copied now because refreshed_ reloads the list, and the cursor may then stand on another
  // receipt.
  const std::string dokId = DsDok->Get(Value("dokid")).Text();
  const std::string sema = didizev::AllTrim(DsDok->Get(Value("sema")).Text());
  // The receipt while it still waits; one settled meanwhile is told.
  const auto pending = [&] {
    std::optional<PendingReceipt> r = ReadPending(dokId, sema);
    if (!r) {
      MYMSGBOX(this, kBoxInfo, kHandSettleNotPending);
      refreshed_();
    }
    return r;
  };
  if (!pending()) return;
  // The device first: while it holds the receipt's slip open, the slip is
  // finished as that receipt, or nothing is settled by hand; a slip gone is
  // judged by the device's day.
  BeforeHand device = BeforeHand::Unread;
  // The callback gets null when no device could be opened. The verdict then stays Unread, which
  // does not stop the work but is passed on to SettleByHand.
  WithDevice([&](TFpDriver* fp) {
    if (fp) device = ReadBeforeHand(*fp, this, dokId, sema);
  });
  if (device != BeforeHand::Free && device != BeforeHand::Unread) {
    refreshed_();
    return;
  }
  // Read again: the question shows what the device has just said of it
  // (where its day could not tell, the day's figures).
  const std::optional<PendingReceipt> r = pending();
  if (!r) return;
  const int answer = ALERTBOX(this, kTitleQuestion, HandSettleText(*r), kHandSettleButtons);
  // Stays empty for the not-fiscal answer; the fiscal one fills it with the total and the payment.
  // Any other answer leaves without settling.
  std::optional<HandBill> bill;
  if (answer == kSettleFiscal) {
    // The device's total first: the payment is judged by it, and its change
    // is only what the payment exceeds it by.
    const std::optional<Decimal> total = AskDeviceTotal(this, r->iznos, RunTotal);
    if (!total) return;
    // The dialog opens on the payment stored with the receipt, kind by kind,
    // made to the device's total as the check makes it.
    const ReceiptPayment stored = PaymentForBill(r->payment, *total);
    didizev::TType pay;
    // Only the first entry names std::pair; the list's element type is deduced from it, so it must
    // stay spelled out.
    for (const auto& [name, value] : {std::pair{"Izn", *total}, {"Got", stored.got}, {"Cek", stored.cek},
                                      {"Kre", stored.kre}, {"Ost", stored.ost}, {"Rac", Decimal(0)}})
      pay.Set(name, Value(value));
    if (!CorrectionDialog(this, pay, kHandSettlePaymentTitle, RunPayment, NaplataStart::GivenKinds)) return;
    bill = HandBill{*total, PaymentOf(pay)};
  } else if (answer != kSettleNotFiscal) {
    return;
  }
  switch (SettleByHand(r->dokId, bill, r->sema, device == BeforeHand::Unread)) {
    case HandSettled::NotPending: MYMSGBOX(this, kBoxInfo, kHandSettleNotPending); break;
    case HandSettled::Busy: MYMSGBOX(this, kBoxWarning, kHandSettleBusy); break;
    case HandSettled::Done:
    case HandSettled::Failed: break;  // a failure has shown its error
  }
  refreshed_();
}

// Calls read once in either case: with an open driver, or with null when none could be made or
// opened. A driver that did not open is destroyed without Close. The pointer is good only inside
// read, as the driver is closed and destroyed right after.
void WithTillDevice(const std::function<void(TFpDriver*)>& read) {
  MadeDriver made = MakeDriver(SysPos());
  if (!made.driver || !made.driver->Open()) {
    if (made.driver) made.driver->Destroy();
    read(nullptr);
    return;
  }
  read(made.driver.get());
  made.driver->Close();
  made.driver->Destroy();
}

// A driver passed in stays the caller's: the replaced WithDevice neither opens nor closes it. With
// a null fp the dialog keeps the WithDevice it was built with.
void RunRacuni(gui::Window* owner, TFpDriver* fp) {
  TRacuni dlg(nullptr, owner);
  // The port is the holder's: a driver of the review's own could not open it.
  if (fp) dlg.WithDevice = [fp](const std::function<void(TFpDriver*)>& read) { read(fp); };
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
