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
  if (step != PendingStep::Closing) return Verdict::NotIssued;
  // The close may never have gone out: only the takings tell.
  if (!takings.before || !takings.now || takings.amount.IsZero()) return Verdict::Unknown;
  const Decimal grown = *takings.now - *takings.before;
  if (grown.IsZero()) return Verdict::NotIssued;
  return grown == takings.amount ? Verdict::Issued : Verdict::Unknown;
}

namespace {

std::string Money(const Decimal& d) { return d.Round(2).ToString(); }

}  // namespace

std::string DeviceReport(const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (!state) return "Uređaj nije odgovorio na upit o isečku.";
  std::string text = state->open ? "Otvoren isečak: za naplatu " + Money(state->amount) + ", plaćeno " +
                                       Money(state->paid) + "."
                                 : std::string("Nema otvorenog isečka.");
  if (takings.before && takings.now)
    text += " Promet dana pre računa " + Money(*takings.before) + ", sada " + Money(*takings.now) + ".";
  else if (!state->open)
    text += " Promet dana uređaja nije poznat.";
  return text;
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
