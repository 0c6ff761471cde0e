#include "brimvel/fiscal/receiptevidence.h"

#include "brimvel/fiscal/fpdriver.h"

#include <algorithm>

namespace brimvel {

using didizev::Decimal;

Verdict Judge(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (step == PendingStep::None) return Verdict::Unknown;
  // Nothing was sent: whatever the device holds is not this receipt.
  if (step == PendingStep::Stored) return Verdict::NotIssued;
  if (!state) return Verdict::Unknown;
  if (state->open) return Verdict::Open;
  // No close was sent: the device dropped the receipt unprinted.
  if (!PaymentSent(step)) return Verdict::NotIssued;
  // The close may never have gone out: only the takings tell, and only
  // takings really read on both sides.
  if (!takings.before || !takings.now || takings.amount.IsZero()) return Verdict::Unknown;
  const DeviceDay &before = *takings.before, &now = *takings.now;
  const bool numbered = before.report && now.report;
  // A number the device tells but did not on one side may hide a daily
  // report in between.
  if (takings.numbered && !numbered) return Verdict::Unknown;
  // A daily report in between started the takings again.
  if (numbered && *before.report != *now.report) return Verdict::Unknown;
  const Decimal grown = now.takings - before.takings;
  // Takings that did not move clear the receipt only within one known daily
  // report: across an unseen one they may have gone to 0 and back.
  if (grown.IsZero()) return numbered ? Verdict::NotIssued : Verdict::Unknown;
  return grown == takings.amount ? Verdict::Issued : Verdict::Unknown;
}

namespace {

std::string Money(const Decimal& d) { return d.Round(2).ToString(); }

// The step after which the device said nothing more.
std::string Silence(PendingStep step) {
  switch (step) {
    case PendingStep::Closing:
    case PendingStep::Finishing: return "Uređaj nije odgovorio posle plaćanja i zaključenja računa.";
    case PendingStep::Sent: return "Uređaj nije odgovorio posle slanja stavki računa.";
    default: return "Uređaj nije odgovorio.";
  }
}

std::string Takings(const DayTakings& t) {
  if (!t.before || !t.now) return " Promet dana uređaja nije poznat.";
  std::string text = " Promet dana pre računa " + Money(t.before->takings) + ", sada " + Money(t.now->takings) + ".";
  if (t.before->report && t.now->report && *t.before->report != *t.now->report)
    text += " Na uređaju je u međuvremenu rađen dnevni izveštaj.";
  return text;
}

}  // namespace

std::string DeviceReport(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (!state) return Silence(step);
  if (state->open) return "Otvoren isečak: za naplatu " + Money(state->amount) + ", plaćeno " + Money(state->paid) + ".";
  return "Nema otvorenog isečka." + Takings(takings);
}

namespace {

// Takes up to `want` of what is left into `into`.
void Take(Decimal want, Decimal& left, Decimal& into) {
  if (want.IsNegative()) want = Decimal();
  const Decimal taken = std::min(want, left);
  into += taken;
  left -= taken;
}

}  // namespace

ReceiptPayment BilledPayment(const ReceiptPayment& stored, const std::vector<PayKind>& order, const Decimal& paid,
                             const Decimal& due) {
  ReceiptPayment billed;
  Decimal left = paid.IsNegative() ? Decimal() : paid;
  for (PayKind kind : order) {
    switch (kind) {
      case PayKind::Cash:
        Take(stored.got, left, billed.got);
        break;
      case PayKind::Cheque:  // cheques first, then vouchers and the rest
        Take(stored.cek, left, billed.cek);
        Take(stored.ost, left, billed.ost);
        break;
      case PayKind::Card:
        Take(stored.kre, left, billed.kre);
        break;
    }
  }
  billed.got += left + due;
  return billed;
}

}  // namespace brimvel
