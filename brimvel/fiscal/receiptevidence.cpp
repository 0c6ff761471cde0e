#include "brimvel/fiscal/receiptevidence.h"

#include "brimvel/fiscal/fpdriver.h"

#include <algorithm>

namespace brimvel {

using didizev::Decimal;

Verdict Judge(PendingStep step, const std::optional<FpOpenReceipt>& state) {
  if (step == PendingStep::None) return Verdict::Unknown;
  // Nothing was sent: whatever the device holds is not this receipt.
  if (step == PendingStep::Stored) return Verdict::NotIssued;
  if (!state) return Verdict::Unknown;
  if (state->open) return Verdict::Open;
  // Only the close we sent can have ended a receipt the device held open.
  return step == PendingStep::Closing ? Verdict::Issued : Verdict::NotIssued;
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

std::optional<std::size_t> LinesOnDevice(const std::vector<Decimal>& amounts, const Decimal& total) {
  Decimal sum;
  if (sum == total) return 0;
  for (std::size_t n = 0; n < amounts.size(); ++n) {
    sum = sum + amounts[n];
    if (sum == total) return n + 1;
  }
  return std::nullopt;
}

}  // namespace brimvel
