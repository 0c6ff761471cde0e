#include "brimvel/fiscal/receiptroad.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/foreignslip.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptflow.h"
#include "brimvel/fiscal/reportrequest.h"
#include "brimvel/fiscal/slipclass.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/yearschema.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "sqlgate/ui_hooks.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::TType;
using didizev::Value;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kWaitsText = "Račun čeka proveru uređaja pre sledeće prodaje.";
// The server's code for a lock not had within lock_timeout.
constexpr const char* kLockNotAvailable = "55P03";

// A statement on this till's receipts: $KLIJENT, $OBJEKAT and $DOKID set.
std::shared_ptr<didizev::TQuery> TillQuery(const std::string& dokId, std::initializer_list<std::string> lines) {
  auto q = didizev::TQuery::New();
  for (const std::string& line : lines) q->Query += line + kCrLf;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("DokId", dokId);
  return q;
}

// The payment the device billed, as a receipt stores it (cash net of the
// change).
constexpr const char* kBilledPayment = "pl_got=$GOT, pl_cek=$CEK, pl_kre=$KRE, pl_ost=$OST";

void SetPayment(didizev::TQuery& q, const ReceiptPayment& p) {
  q.Set("Got", p.got);
  q.Set("Cek", p.cek);
  q.Set("Kre", p.kre);
  q.Set("Ost", p.ost);
}

// Figures as one array value; none when there are none.
Value Figures(const std::vector<Decimal>& figures) {
  if (figures.empty()) return Value();
  didizev::Array a;
  for (const Decimal& f : figures) a.emplace_back(f);
  return Value::MakeArray(std::move(a));
}

// The device's day before a receipt went out, into $PROMET, $IZVESTAJ,
// $PLACANJA and $GRUPE. What was not read stays null: no evidence, never a
// zero; a sum past its column is not given (StorableDay).
void SetDay(didizev::TQuery& q, const std::optional<DeviceDay>& day) {
  q.Set("Promet", day && AmountFits(day->takings) ? Value(day->takings) : Value());
  q.Set("Izvestaj", day && day->report ? Value(Decimal(*day->report)) : Value());
  q.Set("Placanja", day && day->kinds ? Figures({day->kinds->cash, day->kinds->card, day->kinds->cheque}) : Value());
  q.Set("Grupe", day ? Figures(day->groups) : Value());
}

// The step, written before the device is asked to take it; with Sent also
// the device's takings before the receipt went out (and no payment part:
// nothing of it went out before), with Closing the payment the device is to
// bill (cash net of the change, as stored).
bool WriteStep(const std::string& dokId, PendingStep step, const ReceiptPayment& p,
               const std::optional<DeviceDay>& day = std::nullopt) {
  if (step == PendingStep::Sent) {
    auto q = TillQuery(dokId, {"update kasa_dok set fp_ceka=2, fp_promet=$PROMET, fp_izvestaj=$IZVESTAJ, "
                               "fp_placanja=$PLACANJA::numeric(14,2)[], fp_grupe=$GRUPE::numeric(14,2)[], fp_delovi=null "
                               "where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0;"});
    SetDay(*q, day);
    return sqlgate::PGEXEC(nullptr, q);
  }
  if (!PaymentSent(step)) {
    auto q = TillQuery(dokId, {"update kasa_dok set fp_ceka=$STEP where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0;"});
    q->Set("Step", static_cast<long>(step));
    return sqlgate::PGEXEC(nullptr, q);
  }
  auto q = TillQuery(dokId, {std::string("update kasa_dok set fp_ceka=$STEP, ") + kBilledPayment,
                             "where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0;"});
  q->Set("Step", static_cast<long>(step));
  SetPayment(*q, p);
  return sqlgate::PGEXEC(nullptr, q);
}

// A payment part as kasa_dok.fp_delovi keeps it: the amount with two
// decimals, whatever form it came in, then "+" taken, "-" refused, "?" not
// known.
std::string PartText(const PaymentPart& part) {
  const char* mark = part.answer == PartAnswer::Taken ? "+" : part.answer == PartAnswer::Refused ? "-" : "?";
  return part.amount.Round(2).ToString() + " " + mark;
}

std::optional<PaymentPart> PartOf(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto amount = Decimal::Parse(text.substr(0, blank));
  const std::string_view mark = text.substr(blank + 1);
  if (!amount || (mark != "+" && mark != "-" && mark != "?")) return std::nullopt;
  return PaymentPart{*amount, mark == "+" ? PartAnswer::Taken : mark == "-" ? PartAnswer::Refused : PartAnswer::Unknown};
}

// A payment part about to go out is added not known, before it goes; the
// device's answer then replaces the last part's.
bool WritePart(const std::string& dokId, const PaymentPart& part) {
  auto q = TillQuery(dokId, {part.answer == PartAnswer::Unknown
                                 ? "update kasa_dok set fp_delovi=coalesce(fp_delovi,'{}')||$DEO::text"
                                 : "update kasa_dok set fp_delovi[cardinality(fp_delovi)]=$DEO",
                             "where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0;"});
  q->Set("Deo", PartText(part));
  return sqlgate::PGEXEC(nullptr, q);
}

// While it lives, every payment part the driver sends of receipt `dokId` is
// written down with the device's answer, and kept in `parts` as written.
class PartsWritten {
 public:
  PartsWritten(TFpDriver& fp, const std::string& dokId, std::vector<PaymentPart>& parts) : fp_(fp) {
    fp_.OnPaymentPart = [dokId, &parts](const PaymentPart& part) {
      if (!WritePart(dokId, part)) return false;
      if (part.answer == PartAnswer::Unknown || parts.empty())
        parts.push_back(part);
      else
        parts.back().answer = part.answer;
      return true;
    };
  }
  ~PartsWritten() { fp_.OnPaymentPart = nullptr; }
  PartsWritten(const PartsWritten&) = delete;
  PartsWritten& operator=(const PartsWritten&) = delete;

 private:
  TFpDriver& fp_;
};

enum class Written { Yes, NotPending, Failed };

// The statement of pending receipt `dokId`'s end, whoever tells it (the
// device or the administrator): fiscal or not, and no longer pending, with
// the payment the device took where it is given (`billed`, cash net of the
// change: a stranger's slip told by the device's day, a settle by hand).
// Only a receipt still pending takes it, returning its id: one settled
// meanwhile keeps that verdict with its payment. A fiscal receipt is stored
// as printed: its amount is what its payment, as the device billed and took
// it, comes to, which is the slip's own total also where the device billed
// its own prices; so the day's stored fiscal total is the device's. Its
// lines keep the prices the program sold them at.
std::shared_ptr<didizev::TQuery> VerdictQuery(const std::string& dokId, bool fiscal,
                                              const std::optional<ReceiptPayment>& billed, bool slipUnseen = false) {
  // What the device said while the receipt waited is no longer its state.
  // The set list reads the row as it was: the amount of a billed payment is
  // summed from the payment given, not from the columns it replaces.
  std::string set = "update kasa_dok set stt_fp=$FISCAL, fp_ceka=0, fp_stanje=''";
  if (billed) set += std::string(", ") + kBilledPayment;
  if (fiscal) set += billed ? ", iznos=$GOT+$CEK+$KRE+$OST" : ", iznos=pl_got+pl_cek+pl_kre+pl_ost";
  // Settled by hand while the device told nothing of its slip: its step is
  // kept for a later check that finds the slip open (one never sent has none).
  if (slipUnseen) set += ", fp_rucno=nullif(fp_ceka, 1)";
  auto q = TillQuery(dokId, {set,
                             "where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0 returning dokid;"});
  q->Set("Fiscal", fiscal);
  if (billed) SetPayment(*q, *billed);
  return q;
}

Written WriteVerdict(const std::string& dokId, bool fiscal, const std::optional<ReceiptPayment>& billed) {
  const Value written = sqlgate::PGGET(nullptr, VerdictQuery(dokId, fiscal, billed));
  if (written.IsNil()) return Written::Failed;  // the error is shown
  return didizev::Var2Char(written).empty() ? Written::NotPending : Written::Yes;
}

// The device's verdict on pending receipt `dokId`. False when it came
// second (settled by hand meanwhile): nothing is written and the cashier is
// told.
bool Conclude(gui::Window* parent, const std::string& dokId, bool fiscal,
              const std::optional<ReceiptPayment>& billed = std::nullopt) {
  if (WriteVerdict(dokId, fiscal, billed) != Written::NotPending) return true;
  MYMSGBOX(parent, kBoxWarning, SettledMeanwhileText(dokId));
  return false;
}

// The verdict a receipt no longer pending holds.
FiscalResult StoredVerdict(const std::string& dokId) {
  auto q = TillQuery(dokId, {"select stt_fp from kasa_dok where kid=$KLIJENT and dokid=$DOKID;"});
  return sqlgate::PGGET(nullptr, q).Logical() ? FiscalResult::Issued : FiscalResult::NotIssued;
}

// What the device last said of a receipt that stays pending.
void KeepReport(const std::string& dokId, const std::string& report) {
  auto q = TillQuery(dokId, {"update kasa_dok set fp_stanje=$STANJE where kid=$KLIJENT and dokid=$DOKID and fp_ceka>0;"});
  q->Set("Stanje", report);
  sqlgate::PGEXEC(nullptr, q);
}

struct Pending {
  std::string dokId;
  std::string sema;  // the year schema that holds it
  PendingStep step = PendingStep::None;
  Decimal iznos;
  ReceiptPayment payment;
  std::optional<DeviceDay> day;  // the device's day before it went out
  std::vector<PaymentPart> parts;  // every payment part sent, with its answer
  bool stranger = false;  // the record of a stranger's slip the check closed: no lines
  // Settled by hand while the device told nothing of its slip (kasa_dok.fp_rucno):
  // `step` is the one it was settled at.
  bool byHand = false;
};

// A numeric cell that may be null: nothing for null, never 0.
std::optional<Decimal> NumberOrNothing(const sqlgate::TResult& rows, const char* column, int row) {
  if (rows.getIsNULL(row - 1, rows.fnumber(column))) return std::nullopt;
  return rows.Get(column, row).Number();
}

// The figures of an array cell (as array_to_string gives them, one space
// between), or none for null; a figure that does not read makes them none.
std::optional<std::vector<Decimal>> FiguresOrNothing(const sqlgate::TResult& rows, const char* column, int row) {
  if (rows.getIsNULL(row - 1, rows.fnumber(column))) return std::nullopt;
  std::vector<Decimal> figures;
  const std::string text = didizev::AllTrim(didizev::Var2Char(rows.Get(column, row)));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const auto figure = Decimal::Parse(std::string_view(text).substr(at, end - at));
    if (!figure) return std::nullopt;
    figures.push_back(*figure);
    at = end + 1;
  }
  return figures;
}

// The device's day stored with a receipt; kinds only where all three were
// read. A sum not stored (past its column) is that of the kinds or the tax
// groups stored, as the device's is; with neither the day is nothing.
std::optional<DeviceDay> StoredDay(const sqlgate::TResult& rows, int n) {
  DeviceDay day{Decimal(), std::nullopt};
  if (const auto report = NumberOrNothing(rows, "fp_izvestaj", n)) day.report = report->ToInt64();
  if (const auto kinds = FiguresOrNothing(rows, "fp_placanja", n); kinds && kinds->size() == 3)
    day.kinds = DayKinds{(*kinds)[0], (*kinds)[1], (*kinds)[2]};
  if (const auto groups = FiguresOrNothing(rows, "fp_grupe", n)) day.groups = *groups;
  if (const auto takings = NumberOrNothing(rows, "fp_promet", n))
    day.takings = *takings;
  else if (day.kinds)
    day.takings = day.kinds->cash + day.kinds->card + day.kinds->cheque;
  else if (!day.groups.empty())
    for (const Decimal& g : day.groups) day.takings += g;
  else
    return std::nullopt;
  return day;
}

// The payment parts stored with a receipt (as array_to_string gives them,
// "|" between); a part that does not read is taken as not known.
std::vector<PaymentPart> StoredParts(const sqlgate::TResult& rows, int n) {
  std::vector<PaymentPart> parts;
  const std::string text = didizev::Var2Char(rows.Get("fp_delovi", n));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('|', at), text.size());
    parts.push_back(PartOf(std::string_view(text).substr(at, end - at)).value_or(PaymentPart{}));
    at = end + 1;
  }
  return parts;
}

// This outlet's pending receipts of every year, with those settled by hand
// while the device told nothing of their slip, the oldest first; or the
// pending one named, which this session has just stored in the year on its
// path.
std::vector<Pending> PendingReceipts(const std::string& only = "") {
  auto q = TillQuery(only, {"select sema, dokid, greatest(fp_ceka, coalesce(fp_rucno, 0)) as fp_ceka, "
                            "fp_ceka=0 as rucno, iznos, pl_got, pl_cek, pl_kre, pl_ost, fp_promet, "
                            "fp_izvestaj, array_to_string(fp_placanja, ' ') as fp_placanja, "
                            "array_to_string(fp_grupe, ' ') as fp_grupe, "
                            "coalesce(array_to_string(fp_delovi, '|'), '') as fp_delovi, not exists (select 1 "
                            "from kasa_stav_godine s where s.sema=d.sema and s.kid=d.kid and s.dokid=d.dokid) "
                            "as bez_stavki from kasa_dok_godine d",
                            "where kid=$KLIJENT and objekat=$OBJEKAT and vd='255'",
                            only.empty() ? "and (fp_ceka>0 or fp_rucno is not null) order by sema, oid;"
                                         : "and fp_ceka>0 and sema=$SEMA and dokid=$DOKID;"});
  q->Set("Sema", PathYearSchema());
  auto rows = sqlgate::PGUSE(nullptr, q);
  std::vector<Pending> out;
  if (!rows) return out;
  for (int n = 1; n <= rows->rows(); ++n) {
    Pending p;
    p.dokId = didizev::AllTrim(didizev::Var2Char(rows->Get("dokid", n)));
    p.sema = didizev::AllTrim(didizev::Var2Char(rows->Get("sema", n)));
    p.step = static_cast<PendingStep>(rows->Get("fp_ceka", n).Number().ToInt64());
    p.iznos = rows->Get("iznos", n).Number();
    p.payment = {rows->Get("pl_got", n).Number(), rows->Get("pl_cek", n).Number(), rows->Get("pl_kre", n).Number(),
                 rows->Get("pl_ost", n).Number()};
    p.day = StoredDay(*rows, n);
    p.parts = StoredParts(*rows, n);
    p.stranger = rows->Get("bez_stavki", n).Logical();
    p.byHand = rows->Get("rucno", n).Logical();
    out.push_back(std::move(p));
  }
  sqlgate::PGCLOSE(rows);
  return out;
}

// A receipt on its way to a verdict: the takings it is judged by, what
// the device last said of it, whether the device told its slip at all, and
// whether the check held that slip (one that what was sent cannot explain:
// only the device's own keys end it).
struct Settling {
  DayTakings takings;
  std::string report;
  bool seen = true;
  bool held = false;
};

// Where the device counts its day by tax group, the receipt's part of each
// is what its lines bring to it.
Settling SettlingOf(const TFpDriver& fp, const Pending& p) {
  Settling s{{p.day, std::nullopt, p.payment}, {}};
  if (p.day && !p.day->groups.empty()) s.takings.groupParts = fp.GroupParts(ReadReceiptLines(p.dokId, false));
  return s;
}

// The device's word on `state` after the step taken (the takings asked for
// when only they can tell): open receipts stay Open. After a close the
// device confirmed (`confirmed`), a day that bears the receipt out is read
// once: only one that does not is read again.
Verdict Weigh(TFpDriver& fp, PendingStep step, const std::optional<FpOpenReceipt>& state, Settling& s,
              bool confirmed = false) {
  s.takings.now.reset();
  s.takings.numbered = fp.ReadsReportNumber();
  if (PaymentSent(step) && state && !state->open && s.takings.before) {
    const auto bearsOut = [&](const DeviceDay& day) {
      DayTakings t = s.takings;
      t.now = day;
      return confirmed && Judge(step, state, t) == Verdict::Issued;
    };
    s.takings.now = fp.AgreedTakings(bearsOut);
  }
  s.report = DeviceReport(step, state, s.takings);
  return Judge(step, state, s.takings);
}

// A slip held: what it shows against what was sent, kept with what the
// device said for whoever settles the receipt.
void KeepWhy(Settling& s, const std::string& why) {
  s.held = true;
  if (!why.empty()) s.report += " " + why;
}

Verdict Ask(TFpDriver& fp, PendingStep step, Settling& s) { return Weigh(fp, step, fp.AgreedReceiptState(), s); }

// What the program sent of pending receipt p (lines `lines`), as its step
// tells: the payments count once the step says they went out, each part as
// the device answered it (one it refused is none, one it took the slip must
// show); where no part was written down, each as the device takes it. Of a
// receipt the program voided, nothing is left: its lines only tell what a
// slip still showing them shows. A slip paid over is paid only as the
// payment check lets the payment's non-cash part pay over the bill.
SentReceipt SentOf(const TFpDriver& fp, const Pending& p, const std::vector<ReceiptLine>& lines) {
  SentReceipt sent = LinesSent(fp, lines, p.iznos);
  sent.voided = p.step == PendingStep::Voided;
  if (sent.voided) return sent;
  if (!PaymentSent(p.step)) return sent;
  sent.nonCash = p.payment.cek + p.payment.kre + p.payment.ost;
  sent.nonCashOver = SysApp().Get("MaxKusurCek").Number();
  if (p.parts.empty()) sent.payments = PaymentParts(p.payment, fp.PaymentOrder(), fp.TellsPaid());
  for (const PaymentPart& part : p.parts) {
    if (part.answer == PartAnswer::Refused) {
      sent.refused = true;
      continue;
    }
    sent.payments.push_back(part.amount);
    if (part.answer == PartAnswer::Taken) sent.taken += part.amount;
  }
  return sent;
}

SlipClass ClassOf(const TFpDriver& fp, const Pending& p, const std::vector<ReceiptLine>& lines,
                  const FpOpenReceipt& open) {
  return ClassSlip(open, SentOf(fp, p, lines)).cls;
}

// Moves pending receipt p to `step` (with `payment` where a payment went
// out): what the device took of the check's own steps is part of what was
// sent from now on.
bool MoveTo(Pending& p, PendingStep step, const ReceiptPayment& payment) {
  if (!WriteStep(p.dokId, step, payment)) return false;
  p.step = step;
  p.payment = payment;
  return true;
}

// A slip emptied by the program is closed as the device check closes a slip
// left open: nothing of the receipt is printed.
Verdict CloseVoided(TFpDriver& fp, Settling& s) {
  fp.RacunPlati(Decimal());
  return Ask(fp, PendingStep::Voided, s) == Verdict::NotIssued ? Verdict::NotIssued : Verdict::Open;
}

// After a void of pending receipt p that the device took. The void is
// written as the receipt's step before the device is read again, so that
// from then on a slip that shows anything of the receipt is held, at this
// check and every later one, with nothing written to it. No slip left: the
// receipt was not issued; its own slip left open with nothing on it: the
// slip is closed. A step that could not be written leaves a slip that still
// holds anything in doubt.
Verdict AfterVoid(TFpDriver& fp, gui::Window* parent, Pending& p, Settling& s) {
  if (!MoveTo(p, PendingStep::Voided, p.payment)) {
    const Verdict v = Ask(fp, PendingStep::Sent, s);
    return v == Verdict::NotIssued ? v : Verdict::Unknown;
  }
  const auto now = fp.AgreedReceiptState();
  const Verdict v = Weigh(fp, PendingStep::Voided, now, s);
  if (v != Verdict::Open || now->paperOut) return v;
  const CheckCell cell =
      CheckFor(PendingStep::Voided, ClassSlip(*now, SentOf(fp, p, ReadReceiptLines(p.dokId, false))));
  if (cell.action == CheckAction::CloseEmpty) return CloseVoided(fp, s);
  MYMSGBOX(parent, kBoxError, SlipHeldText(p.dokId, cell.why));
  return Verdict::Open;
}

// Whether a payment of the check's took nothing: the device took none of
// its parts, and two readings show slip `now` open as it was before it
// (`was`). Then nothing more is written to the device in that check. (A
// part it took is never sent again: the slip, read again, must show it.) A
// finish that took nothing leaves the device holding what it held before,
// not what the finish's step says it holds once the rest is paid: the step
// before it (`stepBefore`, with its payment `before`) stands again, so that no later check holds the slip as one
// whose payment is gone. A payment as stored keeps its step: the slip
// closed after all is judged by the device's day.
bool TookNothing(Pending& p, std::size_t partsBefore, const FpOpenReceipt& was,
                 const std::optional<FpOpenReceipt>& now, PendingStep stepBefore, const ReceiptPayment& before) {
  const auto taken = [](const PaymentPart& part) { return part.answer == PartAnswer::Taken; };
  if (std::any_of(p.parts.begin() + static_cast<std::ptrdiff_t>(partsBefore), p.parts.end(), taken)) return false;
  if (!now || !now->open || now->amount != was.amount || now->paid != was.paid) return false;
  if (p.step == PendingStep::Finishing && stepBefore != PendingStep::Finishing) MoveTo(p, stepBefore, before);
  return true;
}

// A line of pending receipt p refused again under a slip that held nothing
// of it: once the device shows the slip still empty, it is closed as the
// device check closes a slip left open (no receipt is printed), and the
// receipt, never printed, is not fiscal. Its step stays Sent: a close of an
// empty slip that goes unseen still leaves nothing of it printed. The
// cashier is told which line the device would not take, after the device's
// own words, in `box`.
Verdict CloseEmptySlip(TFpDriver& fp, const Pending& p, const std::vector<ReceiptLine>& lines,
                       const ReceiptLine& refused, Settling& s, OneBox& box) {
  const auto now = fp.AgreedReceiptState();
  if (!now || now->paperOut || !now->open || ClassOf(fp, p, lines, *now) != SlipClass::Nothing)
    return Weigh(fp, PendingStep::Sent, now, s);
  fp.RacunPlati(now->amount);
  const Verdict v = Ask(fp, PendingStep::Sent, s);
  if (v == Verdict::NotIssued) box.Add(EmptySlipClosedText(p.dokId, didizev::Var2Char(refused.naziv)), kBoxError);
  return v;
}

// Sells lines `from` on of pending receipt p on its open slip. Nothing when
// the device took them all; else the verdict the device leaves (it refused
// one).
std::optional<Verdict> SellRest(TFpDriver& fp, gui::Window* parent, Pending& p,
                                const std::vector<ReceiptLine>& lines, std::size_t from, Settling& s) {
  // Under an empty slip, the device's refusal and what became of the slip
  // are told in one box.
  std::optional<OneBox> box;
  if (from == 0) box.emplace(parent);
  for (std::size_t n = from; n < lines.size(); ++n)
    if (!fp.SellLine(lines[n]))
      return from == 0 ? CloseEmptySlip(fp, p, lines, lines[n], s, *box) : Ask(fp, PendingStep::Sent, s);
  // The device took every line: a slip that shows less is none of this
  // receipt's, now and at every later check.
  if (!MoveTo(p, PendingStep::Sold, p.payment)) return Verdict::Open;
  return std::nullopt;
}

// A close the device confirmed (`confirmed`) is its word, not its deed: the
// receipt is fiscal once the state after it shows the slip closed and,
// where the device's day was read before it, the day moved by the receipt
// (the verdict `v` the state and the day gave). Where no day was read
// before, or a daily report on the keys restarted it since (the receipt may
// be in that report), the confirmed close with the slip closed is the
// device's word.
Verdict AfterClose(Verdict v, bool confirmed, const std::optional<FpOpenReceipt>& state, const Settling& s) {
  if (confirmed && v == Verdict::Unknown && state && !state->open &&
      (!s.takings.before || s.takings.payment.Total().IsZero() || DayRestarted(s.takings)))
    return Verdict::Issued;
  return v;
}

// The daily report made on the device's own keys that a receipt's verdict
// rests on (AfterClose: `issued` with the day restarted once), stored once
// the verdict is written: under the number the device shows, with what it
// counted as far as its day tells, and the "FD" mark over the receipts it
// counted: `receipt` among them only where the day shows it printed before
// the report; no mark where the day does not tell. The report is the
// session's own document, stored in its year among its reports, also when
// the receipt is one of last year's (a table opened before New Year).
void StoreReportWithin(bool issued, const DayTakings& t, const ReceiptKey& receipt) {
  if (!issued || !DayRestartedOnce(t)) return;
  const ReceiptYear session(SessionYearSchema());
  const ReportPlace place = PlaceOfReport(t);
  StoreDeviceMadeReport(*t.now->report, DayInReport(t),
                        {place != ReportPlace::NotKnown, place == ReportPlace::BeforeReceipt ? receipt : ReceiptKey{}});
}

// The verdict after the sale's own close (`confirmed`: the device confirmed
// it), and the state it rests on. A state and a day that bear out a close
// the device confirmed are read once each: a wrong store still takes the
// close's answer, a state and a day lying alike, and a second reading could
// only refute them. Where they do not bear it out, the verdict rests on
// readings two alike, as every other.
Verdict AfterSaleClose(TFpDriver& fp, PendingStep step, bool confirmed, Settling& s,
                       std::optional<FpOpenReceipt>& state) {
  if (confirmed) {
    state = fp.AgreedReceiptState([](const FpOpenReceipt& r) { return !r.open; });
    const Verdict v = Weigh(fp, step, state, s, true);
    // An open slip, or none, was read two alike already.
    if (v == Verdict::Issued || !state || state->open) return AfterClose(v, confirmed, state, s);
  }
  state = fp.AgreedReceiptState();
  return AfterClose(Weigh(fp, step, state, s), confirmed, state, s);
}

// Takes the step the cell names on slip `open` of pending receipt p: the
// verdict when the device gave one, nothing when the slip is to be read
// again (also after a payment or close it confirmed: `confirmed`). Each
// payment step is written before it goes out, with the payment the device
// is to hold once it is done.
std::optional<Verdict> Act(TFpDriver& fp, gui::Window* parent, Pending& p, const std::vector<ReceiptLine>& lines,
                           CheckAction action, std::size_t onSlip, const FpOpenReceipt& open, Settling& s,
                           bool& confirmed) {
  if (action == CheckAction::SellRest) return SellRest(fp, parent, p, lines, onSlip, s);
  if (action == CheckAction::CloseEmpty) return CloseVoided(fp, s);
  if (action == CheckAction::Pay) {
    // Every line sold, nothing paid: the slip's total is the bill, paid in
    // the receipt's kinds.
    const ReceiptPayment billed = PaymentForBill(p.payment, open.amount);
    if (!MoveTo(p, PendingStep::Closing, billed)) return Verdict::Open;
    s.takings.payment = billed;
    confirmed = fp.PayReceipt(billed);
    return std::nullopt;
  }
  // Only what the device still lacks is paid, and what it took of each kind
  // is what is stored. A finish cut off left the device as it found it and
  // its payment stored: derived anew, the cash it added would count as paid
  // first on a device that takes cash before the other kinds.
  const bool again = p.step == PendingStep::Finishing && p.payment.Total() == open.paid + open.amount;
  const ReceiptPayment billed = again ? p.payment : BilledPayment(p.payment, fp.PaymentOrder(), open.paid, open.amount);
  if (!MoveTo(p, PendingStep::Finishing, billed)) return Verdict::Open;
  s.takings.payment = billed;
  // A slip paid over its bill (cash with change) shows a due below 0: it is
  // paid, and only closed.
  confirmed = fp.RacunPlati(std::max(open.amount, Decimal()));
  return std::nullopt;
}

// Rounds of the check on one slip: sell what it lacks, pay, pay the rest.
constexpr int kCheckRounds = 4;

// The device holds pending receipt p open. The slip is classed against what
// the program sent, and the check does what the table says for the step and
// the class, reading the slip again (two readings that agree) after each
// step, until the device settles the receipt or the table holds. What a step
// wrote and the device took is part of what was sent from then on (its
// step, and each payment part with the device's answer), so a slip that
// does not show it is held. A payment that took nothing ends the check:
// nothing more is written to the device, and the next check pays again. A slip the device can void is voided; elsewhere
// the cashier is asked once, with the document named, to finish it; the
// program's own emptied slip is closed without a question. A cell that
// holds writes nothing to the device: the receipt waits for the
// administrator, and the cashier is told why.
Verdict Finish(TFpDriver& fp, gui::Window* parent, Pending p, FpOpenReceipt open, Settling& s) {
  const std::vector<ReceiptLine> lines = ReadReceiptLines(p.dokId, false);
  const PartsWritten parts(fp, p.dokId, p.parts);
  for (int round = 0; round < kCheckRounds; ++round) {
    // Without paper the device takes nothing: the question would offer what
    // cannot be done, and the paper out has been told.
    if (open.paperOut) return Verdict::Open;
    const SlipReading slip = ClassSlip(open, SentOf(fp, p, lines));
    const CheckCell cell = CheckFor(p.step, slip);
    if (cell.action == CheckAction::Hold) {
      MYMSGBOX(parent, kBoxError, SlipHeldText(p.dokId, cell.why));
      KeepWhy(s, cell.why);
      return Verdict::Open;
    }
    if (round == 0 && cell.action != CheckAction::CloseEmpty) {
      if (fp.VoidReceipt()) {
        // A slip voided at the check prints nothing: the cashier is told,
        // else the receipt would turn not fiscal unseen.
        const Verdict v = AfterVoid(fp, parent, p, s);
        if (v == Verdict::NotIssued) MYMSGBOX(parent, kBoxError, SlipVoidedText(p.dokId));
        return v;
      }
      if (MYMSGALERT(parent, FinishQuestion(p.dokId, open.amount, open.paid), {"Ne", "Da"}) != 2) return Verdict::Open;
    }
    const PendingStep stepBefore = p.step;
    const ReceiptPayment paymentBefore = p.payment;
    const std::size_t partsBefore = p.parts.size();
    bool confirmed = false;
    if (const auto done = Act(fp, parent, p, lines, cell.action, slip.lines, open, s, confirmed)) return *done;
    const auto now = fp.AgreedReceiptState();
    const bool payment = cell.action == CheckAction::Pay || cell.action == CheckAction::PayRest;
    if (payment && TookNothing(p, partsBefore, open, now, stepBefore, paymentBefore)) return Verdict::Open;
    const Verdict v = AfterClose(Weigh(fp, p.step, now, s), confirmed, now, s);
    if (v != Verdict::Open) return v;
    open = *now;
  }
  return Verdict::Open;
}

// The slip a stranger's record p holds: its total, what was paid on it
// before the check (its kind not known, kept as "other") and the check's
// cash (foreignslip.h).
ForeignSlip SlipOf(const Pending& p) { return {p.iznos, p.payment.ost, p.payment.got}; }

// The stranger's record p after the check's close of its slip
// (`confirmed`: the device confirmed it), on `state`, the state read after
// it: the day is read where the slip is closed, and the device's day decides
// (JudgeForeign). A state and a day that bear out a confirmed close are read
// once each, as after a sale's own close.
ForeignVerdict WeighForeign(TFpDriver& fp, const Pending& p, const std::optional<FpOpenReceipt>& state,
                            bool confirmed, Settling& s) {
  const ForeignSlip slip = SlipOf(p);
  s.takings.now.reset();
  s.takings.numbered = fp.ReadsReportNumber();
  if (state && !state->open && s.takings.before) {
    const auto bearsOut = [&](const DeviceDay& day) {
      DayTakings t = s.takings;
      t.now = day;
      return confirmed && ForeignPrinted(slip, true, state, t).has_value();
    };
    s.takings.now = fp.AgreedTakings(bearsOut);
  }
  s.report = DeviceReport(PendingStep::Closing, state, s.takings);
  return JudgeForeign(slip, confirmed, state, s.takings);
}

// Pays `due` in cash on the open slip of stranger's record p and closes it,
// then reads the device (its state after the close into `state`;
// `confirmed`, whether the device confirmed the close).
ForeignVerdict CloseForeign(TFpDriver& fp, const Pending& p, const Decimal& due, Settling& s,
                            std::optional<FpOpenReceipt>& state, bool& confirmed) {
  confirmed = fp.RacunPlati(due);
  state = fp.AgreedReceiptState([confirmed](const FpOpenReceipt& r) { return confirmed && !r.open; });
  return WeighForeign(fp, p, state, confirmed, s);
}

// A stranger's record p at a later check (or a settle by hand): a slip no
// longer open is judged by the device's day. A slip still open of the
// record's total is the record's own, its close lost before the device
// carried it out: asked as the check asks, it is closed again as this record,
// never as a second stranger's. A slip of another total is none the record
// explains: nothing is written to it.
ForeignVerdict SettleForeign(TFpDriver& fp, gui::Window* parent, const Pending& p, Settling& s) {
  std::optional<FpOpenReceipt> state = fp.AgreedReceiptState();
  s.seen = state.has_value();
  if (!state || !state->open) return WeighForeign(fp, p, state, false, s);
  s.report = DeviceReport(p.step, state, s.takings);
  // Without paper it cannot be paid, and the paper out has been told.
  if (state->paperOut) return {Verdict::Open};
  const Decimal total = state->amount + state->paid;
  if (total != p.iznos) {
    MYMSGBOX(parent, kBoxError, SlipHeldText(p.dokId, ForeignOtherSlipText(p.iznos)));
    return {Verdict::Open};
  }
  if (MYMSGALERT(parent, OpenReceiptQuestion(total, state->paid), {"Ne", "Da"}) != 2) return {Verdict::Open};
  bool confirmed = false;
  return CloseForeign(fp, p, std::max(state->amount, Decimal()), s, state, confirmed);
}

// Writes pending receipt p's verdict `v` (with the payment the device took,
// `billed`, where only the device's day tells it), or keeps what the device
// said while it stays in doubt.
void Settle(gui::Window* parent, const Pending& p, Verdict v, const Settling& s,
            const std::optional<ReceiptPayment>& billed = std::nullopt) {
  if (v == Verdict::Issued || v == Verdict::NotIssued)
    Conclude(parent, p.dokId, v == Verdict::Issued, v == Verdict::Issued ? billed : std::nullopt);
  else
    KeepReport(p.dokId, s.report);
}

// The totals the slip of pending receipt p could have held: the receipt's
// amount, and its first lines, one by one up to all of them, at the prices
// the program sold them at and at the device's.
std::vector<Decimal> SlipBills(const TFpDriver& fp, const Pending& p) {
  std::vector<Decimal> bills{p.iznos};
  for (const std::vector<Decimal>& amounts : LinesSent(fp, ReadReceiptLines(p.dokId, false), p.iznos).priced) {
    Decimal sum;
    for (const Decimal& amount : amounts) bills.push_back(sum += amount);
  }
  return bills;
}

// Pending receipt p, whose slip the device shows closed (`state`), judged
// by its steps as `steps` (Weigh). Where they do not settle it (a close sent
// and not borne out, or no close sent at all), the slip may have been
// finished on the device's own keys, and the device's day decides
// (JudgeGoneSlip), with what the device took (`taken`). Where the day cannot
// tell, the administrator decides at a settle by hand (`byHand`: Unknown);
// the check keeps what the steps say (a slip gone that no close was sent for
// printed nothing), unless the day grew by the slip: that only the
// administrator can weigh. What the device said, the day's figures with
// it, goes into `s`.
Verdict JudgeGone(TFpDriver& fp, const Pending& p, const FpOpenReceipt& state, Verdict steps, Settling& s,
                  std::optional<ReceiptPayment>& taken, bool byHand) {
  if (steps == Verdict::Issued || (PaymentSent(p.step) && steps == Verdict::NotIssued)) return steps;
  s.takings.numbered = fp.ReadsReportNumber();
  if (!s.takings.now && s.takings.before) s.takings.now = fp.AgreedTakings();
  s.report = DeviceReport(p.step, state, s.takings);
  const ForeignVerdict gone = JudgeGoneSlip(SlipBills(fp, p), state, s.takings);
  if (gone.verdict == Verdict::Issued) taken = gone.printed;
  return gone.verdict != Verdict::Unknown || gone.unproven || byHand ? gone.verdict : steps;
}

// One pending receipt against the device's state; the verdict is written
// unless the device left it in doubt, and then what it said is kept (and
// put in `out`). A slip gone is judged by the device's day where its steps
// do not settle it (JudgeGone); `byHand`: the administrator settles it by
// hand after this reading, and decides where the day cannot tell.
Verdict SettleOne(TFpDriver& fp, gui::Window* parent, const Pending& p, Settling* out = nullptr,
                  bool byHand = false) {
  Settling s = SettlingOf(fp, p);
  Verdict v = Verdict::NotIssued;
  std::optional<ReceiptPayment> taken;
  if (p.stranger) {
    const ForeignVerdict f = SettleForeign(fp, parent, p, s);
    v = f.verdict;
    taken = f.printed;
  } else if (p.step != PendingStep::Stored) {
    const auto state = fp.AgreedReceiptState();
    s.seen = state.has_value();
    v = Weigh(fp, p.step, state, s);
    if (v == Verdict::Open)
      v = Finish(fp, parent, p, *state, s);
    else if (state)
      v = JudgeGone(fp, p, *state, v, s, taken, byHand);
  }
  Settle(parent, p, v, s, taken);
  if (!p.stranger) StoreReportWithin(v == Verdict::Issued, s.takings, {p.sema, p.dokId});
  if (out) *out = s;
  return v;
}

TType Record(const Value& pairs) {
  TType pay;
  pay.SetData(pairs);
  return pay;
}

Decimal Amount(const TType& pay, const char* name) { return pay.Get(name).Number(); }

// A driver that cannot tell its state: Racun's result alone, as before.
FiscalResult IssueByResult(TFpDriver& fp, gui::Window* parent, const std::string& dokId, TType& copy) {
  WriteStep(dokId, PendingStep::Sent, {});
  const Value back = fp.Racun(parent, dokId, copy);
  if (back.IsNil()) return FiscalResult::NotIssued;
  const TType result = Record(back);
  WriteStep(dokId, PendingStep::Closing, NetOfChange(PaymentOf(result), Amount(result, "Izn")));
  return FiscalResult::Issued;
}

// The device's day as a receipt's columns (numeric(14,2)) hold it: a figure
// past its column is not given (null), as one the device did not tell, and
// the cashier is told once which; the sale goes on. What fits is kept: a sum
// past its column leaves the kinds or the tax groups it is the sum of, and
// the report's number (WriteStep stores such a sum as null).
std::optional<DeviceDay> StorableDay(gui::Window* parent, std::optional<DeviceDay> day) {
  if (!day) return day;
  std::vector<std::string> unfit;
  const auto fit = [](std::initializer_list<Decimal> figures) {
    return std::all_of(figures.begin(), figures.end(), [](const Decimal& f) { return AmountFits(f); });
  };
  if (day->kinds && !fit({day->kinds->cash, day->kinds->card, day->kinds->cheque})) {
    day->kinds.reset();
    unfit.push_back("promet po vrstama plaćanja");
  }
  if (!std::all_of(day->groups.begin(), day->groups.end(), [](const Decimal& g) { return AmountFits(g); })) {
    day->groups.clear();
    unfit.push_back("promet po poreskim grupama");
  }
  if (!AmountFits(day->takings)) unfit.push_back("promet dana");
  if (!unfit.empty()) MYMSGBOX(parent, kBoxWarning, DayUnfitText(unfit));
  return day;
}

// `told`: the cashier has been told why the receipt waits. `takings`: the
// device's day before the receipt and after its verdict, and the receipt's
// part of it.
FiscalResult IssueOnDevice(TFpDriver& fp, gui::Window* parent, const std::string& dokId, TType& copy, bool& told,
                           DayTakings& takings) {
  PendingStep step = PendingStep::Stored;
  // Before anything of the receipt goes out: a close whose reply never comes
  // is told by whether these grew by it.
  const std::optional<DeviceDay> day = StorableDay(parent, fp.AgreedTakings());
  fp.OnReceiptStep = [&](PendingStep s, const ReceiptPayment& p) {
    // By its payment the driver has put the amount the device billed into
    // the record (Izn): the payment is stored as the device takes it.
    if (!WriteStep(dokId, s, PaymentSent(s) ? NetOfChange(p, Amount(copy, "Izn")) : p, day)) return false;
    step = s;
    return true;
  };
  Value back;
  {
    std::vector<PaymentPart> sentParts;
    const PartsWritten parts(fp, dokId, sentParts);
    back = fp.Racun(parent, dokId, copy);
  }
  fp.OnReceiptStep = nullptr;
  // The device said a receipt is open on it before a line went out: nothing
  // of this one was sent, and nothing goes onto that slip; it waits, with
  // what the device said.
  if (!fp.receiptOpenSaid.empty()) {
    WriteStep(dokId, PendingStep::Stored, {});
    KeepReport(dokId, fp.receiptOpenSaid);
    return FiscalResult::Pending;
  }
  // A slip still open after a close the device confirmed waits at its
  // closing step for the check to close it as this receipt's own.
  const bool confirmed = !back.IsNil() && PaymentSent(step);
  std::vector<Pending> stored = PendingReceipts(dokId);
  Settling s = stored.empty() ? Settling{} : SettlingOf(fp, stored.front());
  std::optional<FpOpenReceipt> state;
  Verdict v = AfterSaleClose(fp, step, confirmed, s, state);
  if (v == Verdict::Open && !stored.empty()) {
    Pending& p = stored.front();
    // Voided only when the slip is one its steps explain; one they do not is
    // held, and the cashier told why.
    const CheckCell cell = CheckFor(p.step, ClassSlip(*state, SentOf(fp, p, ReadReceiptLines(dokId, false))));
    if (cell.action == CheckAction::Hold) {
      // Without paper the paper out has been told.
      if (!state->paperOut) MYMSGBOX(parent, kBoxError, SlipHeldText(dokId, cell.why));
      told = !state->paperOut;
      KeepWhy(s, cell.why);
    } else if (fp.VoidReceipt()) {
      v = AfterVoid(fp, parent, p, s);
    }
  }
  takings = s.takings;
  if (v == Verdict::Issued) return FiscalResult::Issued;
  if (v == Verdict::NotIssued) return FiscalResult::NotIssued;
  // The device confirmed the close, and its slip or its day does not bear
  // the receipt out: the cashier is told what it said, never that it did
  // not confirm the close.
  if (confirmed) {
    s.report = "Uređaj je potvrdio zaključenje računa. " + s.report;
    if (!told) MYMSGBOX(parent, kBoxError, CloseUnprovenText(dokId, state, s.takings.now.has_value()));
    told = true;
  }
  KeepReport(dokId, s.report);
  return FiscalResult::Pending;
}

// A receipt settled by hand while the device told nothing of its slip
// (p.byHand). A slip the device now holds open that shows anything of it as
// the program sent it (its lines, with what was paid or without it) is its
// own, never a stranger's: the receipt waits again at the step it was
// settled at, and the check settles it as any pending receipt, its verdict
// by hand corrected by what the device shows (or held, named). A slip
// showing nothing of it is left to the stranger's close; no slip open lets
// the verdict by hand stand. True when it waits again.
bool TakenUpAgain(TFpDriver& fp, const Pending& p) {
  const auto state = fp.AgreedReceiptState();
  if (!state) return false;
  const std::vector<ReceiptLine> lines = ReadReceiptLines(p.dokId, false);
  const auto shows = [&](PendingStep step) {
    Pending as = p;
    as.step = step;
    const SlipClass cls = ClassOf(fp, as, lines, *state);
    return cls != SlipClass::Nothing && cls != SlipClass::NoClass;
  };
  const bool its = state->open && (shows(p.step) || shows(PendingStep::Sent));
  if (state->open && !its) return false;
  auto q = TillQuery(p.dokId, {its ? "update kasa_dok set fp_ceka=fp_rucno, fp_rucno=null, stt_fp=false"
                                   : "update kasa_dok set fp_rucno=null",
                               "where kid=$KLIJENT and dokid=$DOKID and fp_ceka=0 and fp_rucno is not null "
                               "returning dokid;"});
  const Value written = sqlgate::PGGET(nullptr, q);
  return its && !didizev::Var2Char(written).empty();
}

// Settles every pending receipt but `except` (the one about to go out).
bool SettleAllBut(TFpDriver& fp, gui::Window* parent, const std::string& except) {
  const bool asks = fp.AnswersReceiptState();
  for (const Pending& p : PendingReceipts()) {
    if (p.dokId == except && p.sema == PathYearSchema()) continue;
    // A driver that cannot tell its state leaves a receipt that may have
    // gone out as it is: only the device could say.
    if (!asks && p.step != PendingStep::Stored) continue;
    // A receipt of another year is settled in its own year's tables.
    const ReceiptYear year(p.sema);
    if (p.byHand && !TakenUpAgain(fp, p)) continue;
    const Verdict v = SettleOne(fp, parent, p);
    if (v == Verdict::Unknown) {
      MYMSGBOX(parent, kBoxError, PendingText(p.dokId));
      return false;
    }
    if (v == Verdict::Open) {
      MYMSGBOX(parent, kBoxError, kOpenReceiptStopText);
      return false;
    }
  }
  return !asks || CloseForeignSlip(fp, parent);
}

}  // namespace

bool CloseForeignRecord(TFpDriver& fp, gui::Window* parent, const FpOpenReceipt& open) {
  const Decimal due = std::max(open.amount, Decimal());
  const ForeignSlip slip{open.amount + open.paid, open.paid, due};
  // A slip of 0.00 sells nothing the day counts: closed without a record,
  // which no day's figure could ever prove.
  if (slip.total.IsZero()) {
    fp.RacunPlati(due);
    const auto after = fp.AgreedReceiptState();
    if (after && !after->open) return true;
    MYMSGBOX(parent, kBoxError, kOpenReceiptStopText);
    return false;
  }
  // Numbered as the hall numbers the till's receipts: the next number of the
  // session's year under the till's receipt lock, which also orders it among
  // the till's report marks. Written whole, pending at its close, before the
  // close goes out.
  auto q = TillQuery("", {"select pg_advisory_xact_lock(funkcije.izvestaj_kljuc($KLIJENT,$OBJEKAT));",
                          "insert into kasa_dok (kid,objekat,vd,broj,magacin,tip,kasir,iznos,pl_got,pl_cek,pl_kre,"
                          "pl_ost,stt_fp,fp_ceka,fp_promet,fp_izvestaj,fp_placanja,fp_grupe)",
                          "select $KLIJENT,$OBJEKAT,'255',lpad((coalesce(max(broj::integer),0)+1)::text,6,'0'),"
                          "$MAGACIN,'S',$KASIR,$IZNOS,$GOT,0,0,$OST,false,$STEP,$PROMET,$IZVESTAJ,"
                          "$PLACANJA::numeric(14,2)[],$GRUPE::numeric(14,2)[]",
                          "from kasa_dok where kid=$KLIJENT and objekat=$OBJEKAT and vd='255' returning dokid;"});
  q->Set("Magacin", SysPos().Get("Obj_Sifra"));
  q->Set("Kasir", SysUsr().Get("Sifra"));
  q->Set("Iznos", slip.total);
  q->Set("Got", slip.due);
  q->Set("Ost", slip.paidBefore);
  q->Set("Step", static_cast<long>(PendingStep::Closing));
  SetDay(*q, StorableDay(parent, fp.AgreedTakings()));
  const std::string dokId = didizev::AllTrim(didizev::Var2Char(sqlgate::PGGET(nullptr, q)));
  // Not written (the database layer told): the slip is left as it is.
  const std::vector<Pending> stored = dokId.empty() ? std::vector<Pending>{} : PendingReceipts(dokId);
  if (stored.empty()) return false;
  const Pending& p = stored.front();
  Settling s = SettlingOf(fp, p);
  std::optional<FpOpenReceipt> state;
  bool confirmed = false;
  const ForeignVerdict f = CloseForeign(fp, p, due, s, state, confirmed);
  Settle(parent, p, f.verdict, s, f.printed);
  switch (f.verdict) {
    case Verdict::Issued: return true;
    case Verdict::NotIssued:
      MYMSGBOX(parent, kBoxError, ForeignNotPrintedText(dokId, slip.total));
      return true;
    case Verdict::Open: MYMSGBOX(parent, kBoxError, kOpenReceiptStopText); break;
    case Verdict::Unknown:
      MYMSGBOX(parent, kBoxError,
               ForeignUnprovenText(dokId, slip.total, confirmed, state.has_value(),
                                   s.takings.now.has_value()));
      break;
  }
  return false;
}

ReceiptPayment PaymentOf(const TType& pay) {
  return {Amount(pay, "Got"), Amount(pay, "Cek"), Amount(pay, "Kre"), Amount(pay, "Ost") + Amount(pay, "Rac")};
}

std::string PendingText(const std::string& dokId) {
  return "Fiskalni uređaj nije potvrdio račun " + dokId + " !" + kCrLf + kWaitsText + kCrLf + kSettleWhereText;
}

std::string CorrectionLeftText(const std::string& dokId) {
  return "Korektura plaćanja je napuštena: račun " + dokId + " nije plaćen na fiskalnom uređaju !" + kCrLf +
         kWaitsText + kCrLf + kSettleWhereText;
}

std::string CloseUnprovenText(const std::string& dokId, const std::optional<FpOpenReceipt>& state, bool dayRead) {
  const auto money = [](const Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); };
  const std::string confirmed = "Fiskalni uređaj je potvrdio zaključenje računa " + dokId;
  std::string said;
  if (!state)
    said = ", ali stanje isečka posle toga nije moglo da se pročita";
  else if (state->open)
    said = ", ali isečak je i posle toga otvoren (za naplatu " + money(state->amount) + ", plaćeno " +
           money(state->paid) + ")";
  else
    said = std::string(" i isečak je zatvoren, ali ") +
           (dayRead ? "promet dana uređaja ne pokazuje taj račun" : "promet dana uređaja nije mogao da se pročita");
  return confirmed + said + " !" + kCrLf + kWaitsText + kCrLf + kSettleWhereText;
}

std::string ReceiptOpenText(const std::string& dokId, const std::string& said) {
  return "Fiskalni uređaj javlja da je na njemu već otvoren fiskalni račun: " + said + " !" + kCrLf +
         "Na taj isečak se ništa ne šalje. Račun " + dokId + " nije poslat uređaju i čeka proveru uređaja pre " +
         "sledeće prodaje." + kCrLf +
         "Isečak zatvorite na samom fiskalnom uređaju: dok je otvoren, prodaja nije moguća.";
}

std::string SettledMeanwhileText(const std::string& dokId) {
  return "Račun " + dokId + " je u međuvremenu razrešen u \"Pregled računa\"." + kCrLf +
         "Važi to razrešenje, nalaz fiskalnog uređaja nije upisan.";
}

std::string FinishQuestion(const std::string& dokId, const Decimal& due, const Decimal& paid) {
  const auto money = [](const Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); };
  return "Na fiskalnom uređaju je ostao otvoren isečak računa " + dokId + " u iznosu od " + money(due + paid) +
         " Din." + (paid.IsZero() ? "" : ", plaćeno " + money(paid) + " Din.") + kCrLf + kCrLf +
         "Završiti isečak ovim računom kako bi dalji rad bio moguć ?";
}

std::string NotOnDeviceText(const std::string& naziv) {
  return "Artikal \"" + didizev::AllTrim(naziv) + "\" nije upisan u fiskalni uređaj !" + kCrLf +
         "Fiskalni račun nije poslat uređaju.";
}

std::string DevicePriceText(const std::string& dokId, const Decimal& stored, const Decimal& billed) {
  const auto money = [](const Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); };
  return "Fiskalni uređaj naplaćuje račun " + dokId + " po cenama koje sam drži: iznos računa je " + money(stored) +
         " Din., a uređaj naplaćuje " + money(billed) + " Din." + kCrLf +
         "Račun se izdaje i zapisuje onako kako ga uređaj naplati.";
}

std::string EmptySlipClosedText(const std::string& dokId, const std::string& naziv) {
  return "Fiskalni uređaj nije primio stavku \"" + didizev::AllTrim(naziv) + "\" računa " + dokId + " !" + kCrLf +
         "Prazan isečak je zatvoren." + kCrLf + "Račun je zapisan kao nefiskalni.";
}

std::string SlipVoidedText(const std::string& dokId) {
  return "Na fiskalnom uređaju je ostao otvoren isečak računa " + dokId + " !" + kCrLf +
         "Isečak je storniran na uređaju." + kCrLf + "Račun je zapisan kao nefiskalni.";
}

std::string DayUnfitText(const std::vector<std::string>& figures) {
  std::string named;
  for (const std::string& f : figures) named += (named.empty() ? "" : ", ") + f;
  return "Ovi podaci dana fiskalnog uređaja ne mogu da se upišu u bazu: " + named + "." + kCrLf +
         "Upisani su kao nepoznati, račun se izdaje.";
}

std::string SlipHeldText(const std::string& dokId, const std::string& why) {
  return "Otvoreni fiskalni isečak ne odgovara onome što je poslato za račun " + dokId + " !" + kCrLf + why + kCrLf +
         "Uređaju se ništa ne šalje, račun čeka: " + kHeldWayOutText;
}

bool SettlePending(TFpDriver& fp, gui::Window* parent) {
  const TFpDriver::OneWait lostOnce(fp);
  const TellOnce paperOnce;
  // A daily report cut off before its answer is settled first: its mark
  // counts the receipts the device had printed before it.
  SettleReportRequest(fp, parent);
  return SettleAllBut(fp, parent, "");
}

BeforeHand ReadBeforeHand(TFpDriver& fp, gui::Window* parent, const std::string& dokId, const std::string& sema) {
  if (!fp.AnswersReceiptState()) return BeforeHand::Free;
  const TFpDriver::OneWait lostOnce(fp);
  const TellOnce paperOnce;
  // Read and settled in its own year: one of last year keeps its id in the
  // new year's tables too, where another receipt may hold it.
  const ReceiptYear year(sema);
  // A receipt of another outlet is on another device.
  const std::vector<Pending> stored = PendingReceipts(dokId);
  if (stored.empty()) return BeforeHand::Free;
  // A slip still open is finished as the receipt, as the check finishes
  // it; a slip gone is judged by the device's day.
  Settling said;
  const Verdict v = SettleOne(fp, parent, stored.front(), &said, true);
  if (v == Verdict::Open) {
    MYMSGBOX(parent, kBoxError, HandSettleRefusedText(dokId, said.report, said.held));
    return BeforeHand::Refused;
  }
  if (v == Verdict::Unknown) return said.seen ? BeforeHand::Free : BeforeHand::Unread;
  MYMSGBOX(parent, kBoxInfo, SettledByDeviceText(dokId, v == Verdict::Issued));
  return BeforeHand::Settled;
}

std::string HandSettleRefusedText(const std::string& dokId, const std::string& said, bool held) {
  return "Na fiskalnom uređaju je otvoren isečak, a račun " + dokId + " nije završen na njemu !" + kCrLf +
         "Uređaj pokazuje: " + said + kCrLf +
         (held ? std::string("Provera uređaja taj isečak ne završava: ") + kHeldWayOutText
               : "Dok je isečak otvoren, račun se ne razrešava ručno: završite ga proverom uređaja.");
}

std::string SettledByDeviceText(const std::string& dokId, bool fiscal) {
  return "Fiskalni uređaj je razrešio račun " + dokId + ": " +
         (fiscal ? "račun je zapisan kao fiskalni." : "račun je zapisan kao nefiskalni.");
}

std::string& HandSettleLockWait() {
  static std::string wait = kHandSettleLockWait;
  return wait;
}

HandSettled SettleByHand(const std::string& dokId, const std::optional<HandBill>& bill, const std::string& sema,
                         bool slipUnseen) {
  const ReceiptYear year(sema);
  // Payment and verdict in one statement that only a receipt still pending
  // takes: of two settling it at once, the one whose write comes second
  // finds it settled and writes nothing, so the receipt never holds one's
  // payment under the other's verdict. The change is judged by the device's
  // total, not by the amount stored: a device that billed more than the
  // program gave no change for it.
  std::optional<ReceiptPayment> billed;
  if (bill) billed = NetOfChange(bill->paid, bill->total);
  auto q = VerdictQuery(dokId, bill.has_value(), billed, slipUnseen);
  // A receipt another session holds (a till writing its verdict, another
  // administrator, the receipts being sent to the master) is waited for only
  // briefly: the administrator is told at once instead of a window that
  // stops answering.
  auto wait = didizev::TQuery::New();
  wait->Query = "select set_config('lock_timeout', $CEKANJE, false);";
  wait->Set("Cekanje", HandSettleLockWait());
  if (!sqlgate::PGEXEC(nullptr, wait)) return HandSettled::Failed;
  const bool ok = sqlgate::PGEXEC(nullptr, q, false);
  const sqlgate::ConnRef& c = sqlgate::orDefault(nullptr);
  const sqlgate::PgError error = c->LastError;
  const bool written = ok && c->Result && c->Result->rows() == 1;
  sqlgate::PGEXEC(nullptr, "reset lock_timeout;", false);
  if (ok) return written ? HandSettled::Done : HandSettled::NotPending;
  if (error.sqlState == kLockNotAvailable) return HandSettled::Busy;
  sqlgate::showErrorBox(error.message);
  return HandSettled::Failed;
}

FiscalResult IssueConfirmed(TFpDriver& fp, gui::Window* parent, const std::string& dokId, const Value& payData) {
  // A device lost on the way is asked nothing more: the receipt is judged on
  // what went out (pending once anything did) and the next check asks again.
  const TFpDriver::OneWait lostOnce(fp);
  // Paper out is one event of the payment, told once however many replies
  // report it.
  const TellOnce paperOnce;
  TType copy = Record(payData);
  fp.receiptOpenSaid.clear();
  fp.correctionLeft = false;
  FiscalResult result = FiscalResult::NotIssued;
  bool told = false;
  DayTakings takings;
  // Nothing goes out while an earlier receipt is in doubt.
  if (SettleAllBut(fp, parent, dokId))
    result = fp.AnswersReceiptState() ? IssueOnDevice(fp, parent, dokId, copy, told, takings)
                                      : IssueByResult(fp, parent, dokId, copy);
  if (result == FiscalResult::Pending) {
    if (!told)
      MYMSGBOX(parent, kBoxError,
               !fp.receiptOpenSaid.empty() ? ReceiptOpenText(dokId, fp.receiptOpenSaid)
               : fp.correctionLeft         ? CorrectionLeftText(dokId)
                                           : PendingText(dokId));
    return result;
  }
  // Settled by hand meanwhile: that verdict stands, and the sale goes on
  // with it. A report made on the device's keys within the sale is the
  // device's all the same; it is stored after the sale's own writes.
  const bool concluded = Conclude(parent, dokId, result == FiscalResult::Issued);
  StoreReportWithin(result == FiscalResult::Issued, takings, {PathYearSchema(), dokId});
  if (!concluded) return StoredVerdict(dokId);
  if (result == FiscalResult::NotIssued) MYMSGBOX(parent, kBoxError, kNotIssuedText);
  return result;
}

}  // namespace brimvel
