#include "brimvel/fiscal/drivers/fp600.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptflow.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/reportrequest.h"
#include "brimvel/fiscal/slipclass.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/numconv.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/progbar.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace brimvel {

using didizev::Decimal;
using didizev::TType;
using didizev::Value;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kNoPaper = "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !";
constexpr const char* kDefaultOperator = "6;6953,9";
constexpr long kKeptPlu = 65000;  // deleting all articles leaves these and above
constexpr std::size_t kMaxArticles = 100000;  // more than any PLU range of the family

std::string Plu(const Decimal& plu) { return didizev::NUMTOSTR(plu, 0); }

Decimal Abs(const Decimal& n) { return n.IsNegative() ? -n : n; }

Decimal Amount(const TType& pay, const char* name) { return pay.Get(name).Number(); }

// A notice that waits for a condition to clear; false when the cashier gives up.
bool WaitOrLeave(gui::Window* oParent, const std::string& text) {
  return ALERTBOX(oParent, "Paznja !", text, {"Ok", "Odustani"}) == 1;
}

}  // namespace

std::string OperatorData(const char* setting, const char* builtIn) {
  const Value v = SysPos().Get(setting);
  return v.IsText() && !didizev::EmptyText(v.Text()) ? didizev::AllTrim(v.Text()) : builtIn;
}

std::string SaleLineData(const Decimal& plu, const Decimal& kol) {
  std::string data = "S";
  if (kol.IsNegative()) data += "-";
  data += didizev::NTRIM(plu);
  if (kol != Decimal(1)) data += "*" + didizev::NUMTOSTR(Abs(kol), 3);
  return data;
}

std::string PaymentData(char letter, const Decimal& amount) {
  return std::string(1, letter) + (amount.IsNegative() ? "-" : "") + didizev::NUMTOSTR(Abs(amount), 2);
}

std::string ReportDate(const didizev::Date& d) {
  const std::string s = didizev::DToS(d);
  return s.substr(6, 2) + s.substr(4, 2) + s.substr(2, 2);
}

TFp600::TFp600(didizev::Clock& clock) : TFp600(clock, DailyLayout{}, kKeptPlu) {}

TFp600::TFp600(didizev::Clock& clock, DailyLayout layout, long testPlu)
    : TFp600(clock, FramedModel{}, layout, testPlu) {}

TFp600::TFp600(didizev::Clock& clock, FramedModel model, DailyLayout layout, long testPlu)
    : TFpFramed(std::move(model), clock), layout_(layout), testPlu_(testPlu) {}

TGpGaleb::TGpGaleb(didizev::Clock& clock) : TFp600(clock, DailyLayout{"110", 1, 2, 3, true}, kKeptPlu) {}

TGpGaleb350::TGpGaleb350(didizev::Clock& clock)
    : TGpGaleb(clock, DailyLayout{"110 GP Galeb 350", 1, 3, 4, true}, 10000) {}

// ---- display, header, drawer, clock and paper ----

// A reply that fails its row, or names no day of the calendar, gives no
// clock: the empty date, as for no answer, with nError 0.
FpClock TFp600::GetClk() {
  const FpClock none{didizev::Date(), "__:__:__"};
  if (!Message("62")) return none;
  const auto clk = Read(framed::kClockReply);
  if (!clk) return none;
  // The date and time from the numbers the row read, never from the text:
  // a year below 100 (also written "0026") is the device's two-digit year,
  // put in the program's century window; a larger one is the year itself.
  const auto field = [&clk](std::size_t i) { return static_cast<int>(clk->Number(i).ToInt64()); };
  const int year = field(2) < 100 ? didizev::FullYear(field(2)) : field(2);
  const auto date = didizev::Date::FromYmd(year, field(1), field(0));
  const auto two = [&clk](std::size_t i) { return didizev::PadL(clk->Number(i).ToString(), 2, U'0'); };
  return date ? FpClock{*date, two(3) + ":" + two(4) + ":" + two(5)} : none;
}

void TFp600::SetAdv(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
    Message("43", std::to_string(i + 6) + PrinterText(lines[i]));
    if (Lost()) return;
  }
}

bool TFp600::DstSet(const std::string& mode) {
  if (mode == "summer") return Message("60", "1");
  if (mode == "winter") return Message("60", "0");
  return false;
}

bool TFp600::OpnDrw() { return Message("106"); }

bool TFp600::DspOut(const std::string& line1, const std::string& line2) {
  if (DeviceSilent()) return false;
  const DisplayLineScope bestEffort(displayLines_);
  const bool empty1 = didizev::EmptyText(line1), empty2 = didizev::EmptyText(line2);
  if (empty1 && empty2) {
    ClearDisplay();
    return true;
  }
  auto show = [this](const char* cmd, const std::string& line) {
    Message(cmd, framed::FitBytes(FormatTxt(line, "CP_852", DisplayCode()), 20));
  };
  if (!empty1) show("47", line1);
  if (!empty2) show("35", line2);
  return true;
}

void TFp600::ClearDisplay() {
  Message("33");
  Message("63");
}

void TFp600::SendHeader(const std::string& cDokId) {
  SetAdv({ReceiptCashier(), didizev::Transform(cDokId, "@R XXX.XXX.XXXXXX")});
}

bool TFp600::LineFeed(int lines) { return Message("44", std::to_string(lines) + ",1"); }

// The status is asked afresh; a reply whose status reports a device error
// still tells the bits.
std::optional<bool> TFp600::ProvPapir() {
  if (!GetStatus() && nError != framed::kDeviceError) return std::nullopt;
  return PaperOutInStatus();
}

std::optional<bool> TFp600::ProvDisplej() {
  if (!GetStatus() && nError != framed::kDeviceError) return std::nullopt;
  return Status(0, 3);
}

// ---- articles ----

bool TFp600::Verdict(const std::string& cmd, const std::string& data) {
  if (!Message(cmd, data) && nError != framed::kDeviceError) return false;
  const auto verdict = Read("107");
  return verdict && verdict->Flag(0);
}

bool TFp600::PluAdd(const Decimal& plu, const std::string& naziv, const std::string& /*jm*/, const Value& tarifa,
                    const Decimal& cena) {
  // A tax group the device has no letter for is not sent.
  const std::string group = didizev::AllTrim(tarifa.IsNumber() ? tarifa.Number().ToString() : tarifa.Text());
  const auto k = didizev::Decimal::Parse(group);
  const auto& letters = TaxList();
  if (!k || *k < Decimal(0) || *k >= Decimal(static_cast<long>(letters.size())) || k->Scale() != 0) return false;
  const std::string data = "P" + std::string(1, static_cast<char>(letters[static_cast<std::size_t>(k->ToInt64())])) +
                           Plu(plu) + "," + didizev::NUMTOSTR(cena, 2) + "," + DeviceName(naziv);
  return Verdict("107", data);
}

std::string TFp600::DeviceName(const std::string& naziv) const {
  return framed::FitBytes(PrinterText(didizev::AllTrim(naziv)), 30);
}

bool TFp600::PluPrc(const Decimal& plu, const Decimal& cena) {
  return Verdict("107", "C" + Plu(plu) + "," + didizev::NUMTOSTR(cena, 2));
}

bool TFp600::PluDel(const Decimal& plu) { return Verdict("107", "D" + Plu(plu)); }

FpArticle TFp600::ArticleFrom(const Decimal& plu, const std::string& letter, const Decimal& cena,
                              const std::string& name) {
  FpArticle a;
  a.plu = plu;
  a.naziv = didizev::PadR(didizev::Left(FormatTxt(name, "CP_FPR", "CP_852", "*"), 30), 30);
  const auto& letters = TaxList();
  for (std::size_t k = 0; letter.size() == 1 && k < letters.size(); ++k)
    if (static_cast<unsigned char>(letter[0]) == letters[k]) {
      a.tarifa = static_cast<int>(k);
      break;
    }
  a.cena = cena;
  return a;
}

std::size_t TFp600::ArticleNameField() const {
  return SchemaOf(framed::ReplySchemas(), ArticleReply()).fields.size() - 1;
}

// A flag, the PLU, the tax letter, the price, numbers the driver does not
// read, and the name last.
std::vector<std::string> TFp600::ArticleRecord() const {
  std::vector<std::string> types = {"L", "N", "C", "N"};
  types.resize(ArticleNameField(), "N");
  types.push_back("C");
  return types;
}

// After a reply that did not come: the device is asked what it holds under
// the PLU, and only an article of that name and price, in a reply that
// passed its row, counts as taken.
bool TFp600::HoldsArticle(const Decimal& plu, const std::string& naziv, const Decimal& cena) {
  const auto held = PluGet(plu);
  return held && held->cena == cena &&
         didizev::AllTrim(held->naziv) ==
             didizev::AllTrim(didizev::Left(FormatTxt(DeviceName(naziv), "CP_FPR", "CP_852", "*"), 30));
}

std::optional<FpArticle> TFp600::PluGet(const Decimal& plu) {
  if (!Message("107", "R" + Plu(plu))) return std::nullopt;
  const auto record = Read(ArticleReply());
  if (!record || !record->Flag(0)) return std::nullopt;
  return ArticleFrom(record->Number(1), record->Text(2), record->Number(3), record->Text(record->Size() - 1));
}

// The walk ends where the device says there are no more; a device that
// keeps answering without moving on (the same or a lower PLU again) or past
// any PLU it can hold ends it as failed.
bool TFp600::ListArticles(std::vector<FpArticle>& articles) {
  for (const char* step = "F";; step = "N") {
    if (!Message("107", step)) return false;
    const auto record = Extract(ArticleRecord());
    if (!FlagAt(record, 0)) return true;
    FpArticle a = ArticleFrom(NumberAt(record, 1), TextAt(record, 2), NumberAt(record, 3),
                              TextAt(record, ArticleNameField()));
    if ((!articles.empty() && a.plu <= articles.back().plu) || articles.size() >= kMaxArticles) return false;
    articles.push_back(std::move(a));
  }
}

bool TFp600::PluDelAll() {
  std::vector<FpArticle> articles;
  // A listing cut short leaves articles nobody listed: the run fails.
  bool ok = Message("107", "I") && ListArticles(articles);
  auto drop = didizev::TQuery::New();
  drop->Query = std::string("delete from fp_artikli") + kCrLf + "where plu=$PLU;\t" + kCrLf;
  for (const FpArticle& a : articles) {
    if (a.plu >= Decimal(kKeptPlu)) continue;
    if (!PluDel(a.plu)) {
      ok = false;
      continue;
    }
    // The mirror loses only what the device deleted.
    drop->Set("Plu", a.plu);
    sqlgate::PGEXEC(nullptr, drop);
  }
  // Once the device holds no article below the kept ones, neither does the
  // mirror, also rows the device never listed.
  sqlgate::PGEXEC(nullptr, ok ? "delete from fp_artikli where plu is null or plu<" + std::to_string(kKeptPlu) + ";"
                              : std::string("delete from fp_artikli where plu is null;"));
  if (ok)
    PlainBox("Svi artikli iz FP-a su obrisani.", "Obavestenje");
  else
    PlainBox(std::string("Operacija brisanja artikala nije uspela.") + kCrLf +
                 "Postoji mogucnost kolizije artikala izmedju racunara i printera." + kCrLf +
                 "Odaberite iz Opcija (FP-artikli) i pokusajte da sredite problem.",
             "Upozorenje");
  return ok;
}

// ---- receipt ----

bool TFp600::WaitWhile(gui::Window* oParent, const std::function<std::optional<bool>()>& condition,
                       const std::string& notice, const std::string& subject) {
  for (;;) {
    const auto holds = condition();
    if (!holds) return false;
    if (!*holds) return true;
    if (!subject.empty()) TellOnce::Telling(subject);
    if (!WaitOrLeave(oParent, notice)) return false;
  }
}

// The wait's notice tells the paper out with the way on: the device's own
// notice of it is not told besides.
bool TFp600::WaitForPaper(gui::Window* oParent) {
  return WaitWhile(oParent, [this] { return ProvPapir(); }, kNoPaper, RollSubject(kPaperRoll));
}

bool TFp600::TrsHdr(gui::Window* oParent) {
  if (!WaitWhile(oParent, [this] { return ProvDisplej(); },
                 std::string("Displej nije povezan !") + kCrLf + kCrLf + "Povezite displej kako bi prodaja bila moguca !") ||
      !WaitForPaper(oParent))
    return false;
  OpnDrw();
  return !Lost() && Message("48", OperatorData("Pos_Operator", kDefaultOperator));
}

bool TFp600::TrsLine(const Decimal& plu, const Decimal& kol) {
  if (plu <= Decimal(0) || kol.IsZero()) return false;
  return Message("52", SaleLineData(plu, kol));
}

// The slip's sales as the state reply counts them. The device does not use
// the field: empty, left out or 0 (also on a slip that holds sales) it
// counts nothing, and the slip's total alone tells what it holds.
namespace {
std::optional<std::int64_t> SalesCount(const CheckedReply& state) {
  const std::optional<Decimal> count = state.Given(1);
  if (!count || count->IsZero()) return std::nullopt;
  return count->ToInt64();
}
}  // namespace

// A valid reply tells the state, also one whose status says the paper is
// out; a refused or missing one tells nothing (read as closed, it would show
// an open receipt as closed). So does one that fails its row: a damaged flag
// read as closed would let the receipt be judged never printed while the
// device holds it, and a damaged amount (a paid amount below 0 too) would
// miscount the lines the device holds and have the slip finished as the
// whole receipt.
std::optional<FpOpenReceipt> TFp600::TrsState() {
  if (!Message("76", "T") && !PaperOut()) return std::nullopt;
  const auto state = Read("76");
  if (!state) return std::nullopt;
  const Decimal paid = state->Amount(3);
  return FpOpenReceipt{state->Flag(0), state->Amount(2) - paid, paid, PaperOut(), SalesCount(*state)};
}

FpOpenReceipt TFp600::TrsInfo() { return TrsState().value_or(FpOpenReceipt{}); }

Decimal TFp600::TrsSub() {
  if (!Message("51", "1")) return Decimal();
  return Hundredths(NumberAt(Extract(std::vector<std::string>(10, "N")), 0));
}

bool TFp600::TrsEnd(const Decimal& cash, const Decimal& cheque, const Decimal& card) {
  const std::pair<char, Decimal> payments[] = {{'D', card}, {'C', cheque}, {'P', cash}};
  // Each payment message is a part of its own: the road keeps the device's
  // answer to it, so that a part the device took is never sent again.
  for (const auto& [letter, amount] : payments) {
    const auto send = [&, letter = letter, amount = amount] {
      const bool done = Message("53", PaymentText(letter, amount));
      return AnswerOf(done, nError);
    };
    if (Pays(amount) && !PayPart(amount, send)) return false;
  }
  return Message("56");
}

FpOpenReceipt TFp600::RacunInfo() { return TrsInfo(); }

bool TFp600::RacunPlati(const Decimal& amount) { return TrsEnd(amount, Decimal(), Decimal()); }

std::optional<FpOpenReceipt> TFp600::ReceiptState() { return TrsState(); }

bool TFp600::SellLine(const ReceiptLine& line) { return TrsLine(line.plu.Number(), line.kol.Number()); }

// Transfer and voucher go as cheque: the device takes card, cheque and cash.
bool TFp600::PayReceipt(const ReceiptPayment& p) { return TrsEnd(p.got, p.cek + p.ost, p.kre); }

bool TFp600::CorrectPayment(gui::Window* oParent, TType& oPay, const Decimal& due) {
  if (KOREKTURA(oParent, oPay, due, "Korektura placanja", RunCorrection)) return true;
  if (Amount(oPay, "Rac").IsZero()) return LeaveCorrection();
  // A transfer takes the whole of the device's total.
  for (const char* name : {"Got", "Cek", "Kre", "Ost"}) oPay.Set(name, Decimal());
  oPay.Set("Rac", due);
  oPay.Set("Upl", due);
  oPay.Set("Pov", Decimal());
  PlainBox("Korektura placanja sa automatskim zatvaranjem.", "Paznja");
  return true;
}

bool TFp600::IssueReceipt(gui::Window* oParent, const std::string& cDokId, const std::vector<ReceiptLine>& lines,
                          ReceiptStep& step, TType& oPay) {
  // A line the device has no article for would be missing from the receipt:
  // nothing is sent then.
  if (Lost() || !EveryLineOnDevice(oParent, lines) || !MarkStep(PendingStep::Sent)) return false;
  SendHeader(cDokId);
  const bool waits = PaperWaits();
  if (Lost() || (waits && !WaitForPaper(oParent)) || !TrsHdr(oParent)) return false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (waits && !WaitForPaper(oParent)) return false;
    step.bar.SetData(static_cast<double>(n + 1));
    // A line the device refused ends the receipt (it stays open, pending);
    // a model that waits for paper took the line that ran the paper out.
    if (!TrsLine(lines[n].plu.Number(), lines[n].kol.Number()) && !(waits && PaperOut())) return false;
  }
  step.closeWindow();
  // The device answered every line: a slip that lacks one is none the check
  // may finish by selling it again.
  if (!MarkStep(PendingStep::Sold)) return false;
  // The payment rests on this state: nothing paid on it, every line the
  // device answered on the slip (as many sales, its total the lines' at the
  // prices the device bills, which the mirror holds, also after a price
  // change the device refused). A line answered but not printed leaves the
  // receipt to the road, which holds it: nothing is paid. A total of the
  // other sign than the receipt's is no bill of its lines (a field that lied
  // within its form). A first reading that shows the slip as the device's
  // answers left it is taken alone; any other is read again, two alike.
  const bool negative = PaymentOf(oPay).Total().IsNegative();
  const SentReceipt sent = LinesSent(*this, lines, {});
  const auto payable = [&](const FpOpenReceipt& r) {
    return BillsEveryLine(r, sent) && r.amount.IsNegative() == negative;
  };
  const auto info = AgreedReceiptState(payable);
  if (!info || !payable(*info)) return false;
  // The cashier corrects the payment knowing that the device bills the
  // lines at prices other than the receipt's.
  const std::vector<Decimal>& own = sent.priced.front();
  if (sent.priced.back() != own)
    MYMSGBOX(oParent, kBoxWarning,
             DevicePriceText(cDokId, std::accumulate(own.begin(), own.end(), Decimal()), info->amount));
  if (!CorrectPayment(oParent, oPay, info->amount)) return false;
  if (waits && !WaitForPaper(oParent)) return false;
  const ReceiptPayment pay = PaymentOf(oPay);
  // Issued only when the device confirms the close of the receipt it held.
  return MarkStep(PendingStep::Closing, pay) && PayReceipt(pay);
}

std::vector<Decimal> TFp600::SaleQuantities(const Decimal& kol) const {
  if (kol.IsZero()) return {};
  return {Abs(kol)};
}

std::vector<std::int64_t> TFp600::LineSales(const std::vector<ReceiptLine>& lines) const {
  std::vector<std::int64_t> sales;
  for (const ReceiptLine& l : lines) sales.push_back(static_cast<std::int64_t>(SaleQuantities(l.kol.Number()).size()));
  return sales;
}

bool TFp600::EveryLineOnDevice(gui::Window* oParent, const std::vector<ReceiptLine>& lines) {
  for (const ReceiptLine& l : lines)
    if (l.plu.Number() <= Decimal(0)) {
      MYMSGBOX(oParent, kBoxError, NotOnDeviceText(l.naziv.IsText() ? l.naziv.Text() : std::string()));
      return false;
    }
  return true;
}

Value TFp600::Racun(gui::Window* oParent, const std::string& cDokId, TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.distinctNumbering = true;
  // Once the device is gone nothing more is sent to it.
  hooks.programArticle = [this](const MirrorRow& a) {
    if (Lost()) return false;
    if (PluAdd(a.plu.Number(), a.naziv.Text(), a.jm.Text(), a.tarifa, a.ncena.Number())) return true;
    return nError == framed::kNoReply && HoldsArticle(a.plu.Number(), a.naziv.Text(), a.ncena.Number());
  };
  hooks.programPrice = [this](const MirrorRow& a) {
    if (Lost()) return false;
    if (PluPrc(a.plu.Number(), a.ncena.Number())) return true;
    return nError == framed::kNoReply && HoldsArticle(a.plu.Number(), a.naziv.Text(), a.ncena.Number());
  };
  hooks.deviceStep = [&](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    step.issued = IssueReceipt(oParent, cDokId, lines, step, oPay);
  };
  nError = 0;
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

// ---- reports ----

bool TFp600::InterSec() { return Message("69", "2"); }

bool TFp600::PerRep(const didizev::Date& from, const didizev::Date& to) {
  return Message("79", ReportDate(from) + "," + ReportDate(to));
}

// A reply that fails its row tells nothing (read as 0 it would be takings or
// a report that never were, and a decimal comma would shift the fields).
std::optional<std::array<Decimal, 3>> TFp600::DayPayments() {
  if (!Message(layout_.paymentsCmd, layout_.paymentsData)) return std::nullopt;
  const auto day = Read(layout_.paymentsReply);
  if (!day) return std::nullopt;
  return std::array<Decimal, 3>{day->Amount(layout_.cash - 1), day->Amount(layout_.card - 1),
                                day->Amount(layout_.cheque - 1)};
}

std::optional<Decimal> TFp600::LastReportNumber() {
  if (!Message("64")) return std::nullopt;
  const auto last = Read("64");
  return last ? std::optional(last->Number(0)) : std::nullopt;
}

std::optional<std::array<Decimal, 3>> TFp600::AgreedPayments() {
  int reads = 0;
  return TwoReadingsAlike<std::array<Decimal, 3>>([this, &reads]() -> std::optional<std::array<Decimal, 3>> {
    // A refusal is told once; a device gone silent is not asked again.
    std::optional<QuietScope> quiet;
    if (reads++ > 0) {
      if (Lost()) return std::nullopt;
      quiet.emplace(quiet_);
    }
    return DayPayments();
  });
}

namespace {

bool NonePaid(const std::array<Decimal, 3>& paid) {
  return std::all_of(paid.begin(), paid.end(), [](const Decimal& d) { return d.IsZero(); });
}

std::string PaidText(const std::optional<std::array<Decimal, 3>>& paid) {
  if (!paid) return "nije pročitan";
  return didizev::NUMTOSTR((*paid)[0] + (*paid)[1] + (*paid)[2], 2);
}

}  // namespace

bool TFp600::DayShowsReport(const std::optional<std::array<Decimal, 3>>& before) {
  std::optional<std::array<Decimal, 3>> after;
  if (before && !NonePaid(*before)) {
    const QuietScope quiet(quiet_);
    after = AgreedPayments();
    if (after && NonePaid(*after)) return true;
  }
  // Only payments that were there before and went unread after can tell
  // more later: the request is left to the next check of the device.
  const bool tellsLater = before && !NonePaid(*before) && !after;
  if (!tellsLater) DropReportRequest();
  MYMSGBOX(nullptr, kBoxError,
           ReportNotShownText("Uređaj nije dao čitljiv odgovor na komandu izveštaja. Promet dana pre izveštaja: " +
                              PaidText(before) + ", posle: " + PaidText(after) + "."));
  return false;
}

namespace {

// The total (field 2) and tax groups 0 to 8 (fields 3 to 11) of the daily
// report's own answer `day` into `totals`, as far as the day's payments
// read before it (`paid`) bear them out (BorneOutByDay; what does not agree
// is told). No answer: they are named in `unread`.
void AnswerFigures(TType& totals, std::vector<std::string>& unread, const std::optional<CheckedReply>& day,
                   const std::optional<DeviceDay>& paid) {
  if (!day) {
    unread.push_back("ukupan iznos");
    for (std::size_t k = 0; k <= 8; ++k) unread.push_back("iznos poreske grupe " + std::to_string(k));
    return;
  }
  std::vector<Decimal> groups;
  for (std::size_t k = 0; k <= 8; ++k) groups.push_back(day->Amount(k + 2));
  const KeptAnswer kept = BorneOutByDay(day->Amount(1), groups, paid ? std::optional(paid->takings) : std::nullopt);
  totals.Set("Iznos", kept.total.value_or(Decimal()));
  for (std::size_t k = 0; k <= 8; ++k)
    totals.Set("T" + std::to_string(k), kept.groups ? (*kept.groups)[k] : Decimal());
  if (!kept.told.empty()) MYMSGBOX(nullptr, kBoxWarning, kept.told);
}

// The day's payments before a report, as the report's request keeps them.
std::optional<DeviceDay> PaidDay(const std::optional<std::array<Decimal, 3>>& paid) {
  if (!paid) return std::nullopt;
  return DeviceDay{(*paid)[0] + (*paid)[1] + (*paid)[2], std::nullopt, DayKinds{(*paid)[0], (*paid)[1], (*paid)[2]}};
}

}  // namespace

std::optional<DeviceDay> TFp600::Takings() {
  const QuietScope quiet(quiet_);
  const auto paid = DayPayments();
  if (!paid) return std::nullopt;
  const DayKinds kinds{(*paid)[0], (*paid)[1], (*paid)[2]};
  DeviceDay day{kinds.cash + kinds.card + kinds.cheque, std::nullopt, kinds};
  // A model whose report number comes only with the report itself tells none.
  if (!layout_.numberFromClose)
    if (const auto n = LastReportNumber()) day.report = n->ToInt64();
  return day;
}

bool TFp600::DayRep() {
  TType totals;
  totals.Set("Datum", didizev::Date());
  totals.Set("Vreme", "00:00:00");
  for (const char* name : {"Broj", "Iznos", "Gotovina", "Cek", "Kartica"}) totals.Set(name, Decimal());
  for (int k = 0; k <= 9; ++k) totals.Set("T" + std::to_string(k), Decimal());

  // A figure the device did not give stays 0, as for a refused read, and is
  // named to the cashier: the row must not pass for the device's word on it.
  std::vector<std::string> unread;
  const FpClock clock = GetClk();
  if (!clock.date.IsEmpty()) {
    totals.Set("Datum", clock.date);
    totals.Set("Vreme", clock.time);
  } else if (nError != 0) {
    return false;  // no answer: no report
  } else {
    // An answer that is no clock stops nothing: date and time stay empty.
    totals.Set("Vreme", didizev::Value());
    unread = {"datum", "vreme"};
  }
  auto figure = [&](const std::string& name, const std::string& told, const std::optional<Decimal>& n) {
    if (n)
      totals.Set(name, *n);
    else
      unread.push_back(told);
  };
  // A reply that fails its row gives none of its figures; one reading
  // that lies is outvoted.
  const auto paid = AgreedPayments();
  const char* const payments[][2] = {{"Gotovina", "gotovina"}, {"Kartica", "kartica"}, {"Cek", "ček"}};
  for (std::size_t i = 0; i < 3; ++i)
    figure(payments[i][0], payments[i][1], paid ? std::optional((*paid)[i]) : std::nullopt);
  std::optional<CheckedReply> day;
  const auto report = [&] {
    const bool done = Message("69", layout_.reportData);
    if (done) day = Read("69");
    return AnswerOf(done, nError);
  };
  // A model that tells its last report's number keeps only a report that
  // moved it; one whose number comes only with the report keeps its answer,
  // and a report left unanswered only when the day's payments show the day
  // started again (DayShowsReport).
  std::optional<Decimal> shown;
  const auto number = [this] {
    const QuietScope quiet(quiet_);
    return LastReportNumber();
  };
  if (!layout_.numberFromClose) {
    if (!(shown = ReportShownMade(number, report, PaidDay(paid)))) return false;
  } else {
    // Written before the report goes out, as ReportShownMade writes it.
    KeepReportRequest(std::nullopt, PaidDay(paid));
    if (const PartAnswer answer = report(); answer == PartAnswer::Refused) {
      DropReportRequest();
      return false;
    } else if (answer == PartAnswer::Unknown && !DayShowsReport(paid)) {
      return false;
    }
  }
  AnswerFigures(totals, unread, day, PaidDay(paid));
  figure("Broj", "broj izveštaja", layout_.numberFromClose && day ? std::optional(day->Number(0)) : shown);
  // A record the database refused is no report kept: the call says so.
  return DBIZVESTAJ(totals.GetData(), unread);
}

// ---- driver operations ----

// A clock reply that said the paper is out carries no date to compare: the
// check tells the paper and the way on instead, in its one box. Any other
// failure is told as the driver tells it.
FpClock TFp600::Vreme(const didizev::Date&, const std::string&) {
  FpClock clock;
  {
    const QuietScope quiet(quiet_);
    clock = GetClk();
  }
  if (!clock.date.IsEmpty()) return clock;
  if (PaperOut())
    clock.noDate = kNoPaper;
  else if (nError != framed::kNoReply)  // silence has been told already
    ErrDisplay("62");
  return clock;
}

bool TFp600::Papir(int lines) { return LineFeed(lines); }

bool TFp600::Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) {
  return DspOut(line1.value_or(""), line2.value_or(""));
}

std::string TFp600::DepositData(const Decimal& amount) const {
  return (amount > Decimal(0) ? "+" : "-") + didizev::NUMTOSTR(Abs(amount), 2);
}

std::vector<Decimal> TFp600::DepozitIznosi(const Decimal& amount) {
  if (!Message("70", DepositData(amount))) return {Decimal(), Decimal(), Decimal()};
  const auto v = Extract({"L", "N", "N", "N"});
  return {Hundredths(NumberAt(v, 1)), Hundredths(NumberAt(v, 2)), Hundredths(NumberAt(v, 3))};
}

bool TFp600::Depozit(const Decimal& amount) {
  DepozitIznosi(amount);
  return nError == 0;
}

bool TFp600::Izvestaj(gui::Window*, const std::string& kind, const didizev::Date& dFrom, const didizev::Date& dTo) {
  if (kind == "D") return DayRep();
  if (kind == "P") return InterSec();
  if (kind == "R") return PerRep(dFrom, dTo);
  if (kind == "A") return Message("111", "0");
  return false;
}

bool TFp600::Letnje() { return DstSet("summer"); }

bool TFp600::Zimsko() { return DstSet("winter"); }

bool TFp600::Fioka() { return OpnDrw(); }

bool TFp600::ArtikalTest() {
  const bool vatPayer = SysPos().Get("Kli_Obveznik").Logical();
  return PluAdd(Decimal(testPlu_), "**** TEST ARTIKAL ****", "KOM", Value(vatPayer ? 3 : 0), Decimal(1));
}

std::optional<bool> TFp600::ArtikalBrisi(long nPlu, const std::string&) { return PluDel(Decimal(nPlu)); }

void TFp600::ArtikleCitaj(TFpArtikli* oForm) {
  if (oForm && oForm->Hs) oForm->Hs->Zap();
  if (!Message("107", "I")) return;
  std::vector<FpArticle> listed;
  ListArticles(listed);
  std::vector<DeviceArticle> articles;
  for (const FpArticle& a : listed) articles.push_back({a.plu, a.naziv, Decimal(a.tarifa), a.cena});
  FillArticleList(oForm, articles, true);
}

bool TFp600::ArtikleBrisi() {
  return PluDelAll();
}

bool TFp600::Tekst(const std::vector<std::string>& aLines) {
  if (aLines.empty()) return true;
  Message("38");
  for (const std::string& line : aLines) Message("42", PrinterText(line));
  Message("39");
  return true;
}

}  // namespace brimvel
