#include "brimvel/fiscal/slipclass.h"

#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptflow.h"

#include <set>

namespace brimvel {
namespace {

using didizev::Decimal;

constexpr const char* kPaidUnsent = "Na isečku je plaćanje, a plaćanje nije poslato uređaju.";
constexpr const char* kNoRunOfLines = "Iznos isečka nije zbir prvih stavki računa.";
constexpr const char* kSeveralRuns = "Iznos isečka je zbir više različitih nizova stavki računa.";
constexpr const char* kPaidAndDue = "Plaćeno i preostalo na isečku ne čine iznos računa.";
constexpr const char* kPaidMore = "Na isečku je plaćeno više nego što je poslato uređaju.";
constexpr const char* kNoRunOfPayments = "Plaćeno na isečku nije zbir celih plaćanja poslatih uređaju.";
constexpr const char* kLinesGone = "Na isečku nema stavke koju je uređaj već primio.";
constexpr const char* kVoidedLines = "Na isečku su stavke računa čije je stavke program već stornirao.";
constexpr const char* kEmptyAfterClose = "Posle zaključenja računa uređaj pokazuje otvoren prazan isečak.";
constexpr const char* kLinesAfterClose = "Posle zaključenja računa na isečku nisu sve stavke računa.";
constexpr const char* kPaymentGone = "Na isečku više nema plaćanja koje je uređaj već primio.";
constexpr const char* kPaidRefused = "Na isečku je plaćanje, a uređaj je odbio svako plaćanje poslato za račun.";
constexpr const char* kChangeNotCash =
    "Na isečku je kusur koji se ne vraća od gotovine: kartica i ček poslati uređaju premašuju iznos računa.";
constexpr const char* kSalesNotLines = "Broj prodaja na isečku nije broj prodaja stavki računa koje čine njegov iznos.";

// How many of the first lines come to `total`, at any of the prices: every
// count that does, each once.
std::set<std::size_t> RunsComingTo(const SentReceipt& sent, const Decimal& total) {
  std::set<std::size_t> counts;
  for (const std::vector<Decimal>& amounts : sent.priced) {
    Decimal sum;
    if (sum == total) counts.insert(0);
    for (std::size_t n = 0; n < amounts.size(); ++n) {
      sum += amounts[n];
      if (sum == total) counts.insert(n + 1);
    }
  }
  return counts;
}

std::size_t LineCount(const SentReceipt& sent) { return sent.priced.empty() ? 0 : sent.priced.front().size(); }

// Whether the slip's count of sales (where the device tells one) is that of
// the receipt's first n lines.
bool Counted(const FpOpenReceipt& slip, const SentReceipt& sent, std::size_t n) {
  if (!slip.sales || sent.sales.size() < n) return true;
  std::int64_t sales = 0;
  for (std::size_t k = 0; k < n; ++k) sales += sent.sales[k];
  return *slip.sales == sales;
}

SlipReading NoClass(const char* why) { return {SlipClass::NoClass, 0, why}; }

Decimal Size(const Decimal& d) { return d.IsNegative() ? -d : d; }

// Whether `paid` is the sum of the first whole payments sent.
bool SumOfFirstPayments(const std::vector<Decimal>& payments, const Decimal& paid) {
  Decimal sum;
  for (const Decimal& p : payments)
    if ((sum += p) == paid) return true;
  return false;
}

// Whether `amount` is all the lines at a price the device may have billed
// them at (once the lines are sold, the slip's own total is the bill).
bool AllLinesComeTo(const SentReceipt& sent, const Decimal& amount) {
  return RunsComingTo(sent, amount).contains(LineCount(sent));
}

// Whether `amount` is a bill of every line: the receipt's total, or all its
// lines at a price the device may have billed them at.
bool BillOfAllLines(const SentReceipt& sent, const Decimal& amount) {
  return amount == sent.total || AllLinesComeTo(sent, amount);
}

// A slip that took a payment: all the lines, paid by the first whole
// payments sent. Paid over its bill, the device shows the change as a due
// below 0: the slip is paid, where the change can come off cash (or a
// non-cash part pays over by no more than the payment check allows).
SlipReading PaidSlip(const FpOpenReceipt& slip, const SentReceipt& sent) {
  if (sent.payments.empty()) return NoClass(sent.refused ? kPaidRefused : kPaidUnsent);
  const Decimal bill = slip.amount + slip.paid;
  if (bill <= Decimal() || !BillOfAllLines(sent, bill) || slip.paid.IsNegative()) return NoClass(kPaidAndDue);
  if (slip.amount.IsNegative() && sent.nonCash - bill > sent.nonCashOver) return NoClass(kChangeNotCash);
  Decimal all;
  for (const Decimal& p : sent.payments) all += p;
  if (slip.paid > all) return NoClass(kPaidMore);
  if (!SumOfFirstPayments(sent.payments, slip.paid)) return NoClass(kNoRunOfPayments);
  if (!Counted(slip, sent, LineCount(sent))) return NoClass(kSalesNotLines);
  return {SlipClass::PaidInPart, LineCount(sent), {}};
}

}  // namespace

SlipReading ClassSlip(const FpOpenReceipt& slip, const SentReceipt& sent) {
  // By size: a return's parts are below 0, and a slip showing 0.00 paid shows
  // none of them.
  if (Size(slip.paid) < Size(sent.taken)) return NoClass(kPaymentGone);
  if (sent.voided && slip.amount.IsZero() && slip.paid.IsZero() && Counted(slip, sent, 0))
    return {SlipClass::Nothing, 0, {}};
  if (!slip.paid.IsZero()) return PaidSlip(slip, sent);
  std::set<std::size_t> runs = RunsComingTo(sent, slip.amount);
  if (runs.empty()) return NoClass(kNoRunOfLines);
  // The count tells the runs of one total apart, and refutes them all on a
  // slip short of a line of 0.00.
  std::erase_if(runs, [&](std::size_t n) { return !Counted(slip, sent, n); });
  if (runs.empty()) return NoClass(kSalesNotLines);
  // A run of lines that comes to nothing leaves two readings of one total:
  // selling from the shorter would print the rest twice.
  if (runs.size() > 1) return NoClass(kSeveralRuns);
  const std::size_t n = *runs.begin();
  if (n == 0) return {SlipClass::Nothing, 0, {}};
  if (n < LineCount(sent)) return {SlipClass::FirstLines, n, {}};
  return {SlipClass::AllUnpaid, n, {}};
}

SentReceipt LinesSent(const TFpDriver& fp, const std::vector<ReceiptLine>& lines, const Decimal& total) {
  SentReceipt sent{{LineAmounts(lines, false), LineAmounts(lines, true)}, total, {}};
  sent.sales = fp.LineSales(lines);
  return sent;
}

bool BillsEveryLine(const FpOpenReceipt& slip, const SentReceipt& sent) {
  return slip.open && slip.paid.IsZero() && AllLinesComeTo(sent, slip.amount) &&
         Counted(slip, sent, LineCount(sent));
}

CheckCell CheckFor(PendingStep step, const SlipReading& reading) {
  using enum CheckAction;
  // Rows: Sent, Closing, Finishing, Sold, Voided. Columns: Nothing,
  // FirstLines, AllUnpaid, PaidInPart. Before a payment went out the slip is
  // finished from the lines it lacks; once the device took every line, or a
  // payment went out, the slip must hold every line, and once the device
  // took part of a payment, that part too. A slip the program voided is
  // closed only while it holds nothing.
  static const CheckCell table[5][4] = {
      {{SellRest, {}}, {SellRest, {}}, {Pay, {}}, {Hold, kPaidUnsent}},
      {{Hold, kEmptyAfterClose}, {Hold, kLinesAfterClose}, {Pay, {}}, {PayRest, {}}},
      {{Hold, kEmptyAfterClose}, {Hold, kLinesAfterClose}, {Hold, kPaymentGone}, {PayRest, {}}},
      {{Hold, kLinesGone}, {Hold, kLinesGone}, {Pay, {}}, {Hold, kPaidUnsent}},
      {{CloseEmpty, {}}, {Hold, kVoidedLines}, {Hold, kVoidedLines}, {Hold, kPaidUnsent}},
  };
  if (reading.cls == SlipClass::NoClass) return {Hold, reading.why};
  const int row = static_cast<int>(step) - static_cast<int>(PendingStep::Sent);
  if (row < 0 || row > 4) return {Hold, {}};
  return table[row][static_cast<int>(reading.cls)];
}

}  // namespace brimvel
