#include "brimvel/fiscal/receiptevidence.h"

#include "brimvel/fiscal/fpdriver.h"

#include <algorithm>

namespace brimvel {

using didizev::Decimal;

namespace {

// None of the device's figures moved.
bool Still(const DeviceDay& before, const DeviceDay& now) {
  return before.takings == now.takings && before.kinds == now.kinds && before.groups == now.groups;
}

// The device's day grew by the receipt: in sum by its amount, each kind of
// payment by the receipt's part of that kind (cheque, vouchers and the rest
// together), and each tax group by the receipt's part of it. A group's
// growth whose part is not known tells nothing: the whole receipt in one
// group may be another sale of the same amount.
bool GrewBy(const DeviceDay& before, const DeviceDay& now, const DayTakings& t) {
  const ReceiptPayment& p = t.payment;
  if (now.takings - before.takings != p.Total()) return false;
  if (before.kinds && (now.kinds->cash - before.kinds->cash != p.got || now.kinds->card - before.kinds->card != p.kre ||
                       now.kinds->cheque - before.kinds->cheque != p.cek + p.ost))
    return false;
  if (!before.groups.empty() && t.groupParts.size() != before.groups.size()) return false;
  for (std::size_t n = 0; n < before.groups.size(); ++n)
    if (now.groups[n] - before.groups[n] != t.groupParts[n]) return false;
  return true;
}

// Takings really read on both sides, within one daily report of the device
// and of the same figures: only these can be compared.
bool OneReport(const DayTakings& t) {
  if (!t.before || !t.now) return false;
  const DeviceDay &before = *t.before, &now = *t.now;
  const bool numbered = before.report && now.report;
  // A number the device tells but did not on one side may hide a daily
  // report in between.
  if (t.numbered && !numbered) return false;
  // A daily report in between started the takings again.
  if (numbered && *before.report != *now.report) return false;
  // Figures read on one side only are no comparison.
  return before.kinds.has_value() == now.kinds.has_value() && before.groups.size() == now.groups.size();
}

// What the device took for foreign slip `slip`, from its day's growth within
// one daily report (nothing when the growth is not the slip's). No tax group
// falls. The day grew by the slip's whole total: each kind by what the
// device took in it (the check's cash among it), where it tells kinds. Or,
// on a device that counts a payment as it takes it, only by the check's own
// cash: what was paid before is in the day already, its kinds not told.
std::optional<ReceiptPayment> ForeignGrowth(const ForeignSlip& slip, const DeviceDay& before, const DeviceDay& now) {
  for (std::size_t n = 0; n < before.groups.size(); ++n)
    if (now.groups[n] < before.groups[n]) return std::nullopt;
  const Decimal grown = now.takings - before.takings;
  const ReceiptPayment inCash{slip.total, Decimal(), Decimal(), Decimal()};
  if (grown == slip.total) {
    if (!before.kinds) return inCash;
    const DayKinds k{now.kinds->cash - before.kinds->cash, now.kinds->card - before.kinds->card,
                     now.kinds->cheque - before.kinds->cheque};
    if (k.cash < slip.due || k.card.IsNegative() || k.cheque.IsNegative()) return std::nullopt;
    return ReceiptPayment{k.cash, k.cheque, k.card, Decimal()};
  }
  if (slip.paidBefore.IsZero() || grown != slip.total - slip.paidBefore) return std::nullopt;
  if (before.kinds && (now.kinds->card != before.kinds->card || now.kinds->cheque != before.kinds->cheque))
    return std::nullopt;
  return inCash;
}

}  // namespace

bool DayRestartedOnce(const DayTakings& t) {
  return t.before && t.now && t.before->report && t.now->report && *t.now->report == *t.before->report + 1;
}

namespace {

// One of the day's figures is below what it was.
bool Fell(const DeviceDay& before, const DeviceDay& now) {
  if (now.takings < before.takings) return true;
  if (before.kinds && now.kinds &&
      (now.kinds->cash < before.kinds->cash || now.kinds->card < before.kinds->card ||
       now.kinds->cheque < before.kinds->cheque))
    return true;
  for (std::size_t n = 0; n < before.groups.size() && n < now.groups.size(); ++n)
    if (now.groups[n] < before.groups[n]) return true;
  return false;
}

}  // namespace

bool DayRestarted(const DayTakings& t) {
  if (DayRestartedOnce(t)) return true;
  if (t.numbered || !t.before || !t.now || t.before->report || t.now->report) return false;
  return Fell(*t.before, *t.now) && PlaceOfReport(t) != ReportPlace::NotKnown;
}

std::optional<ReceiptPayment> ForeignPrinted(const ForeignSlip& slip, bool confirmed,
                                             const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (!state || state->open || slip.total.IsZero()) return std::nullopt;
  if (OneReport(takings)) return ForeignGrowth(slip, *takings.before, *takings.now);
  // No day read before, or one daily report started it again since (the
  // receipt may be in that report): the confirmed close, the slip closed
  // after it, is the device's word.
  if (confirmed && (!takings.before || DayRestartedOnce(takings)))
    return ReceiptPayment{slip.total, Decimal(), Decimal(), Decimal()};
  return std::nullopt;
}

ForeignVerdict JudgeForeign(const ForeignSlip& slip, bool confirmed, const std::optional<FpOpenReceipt>& state,
                            const DayTakings& takings) {
  if (state && state->open) return {Verdict::Open};
  if (const auto printed = ForeignPrinted(slip, confirmed, state, takings)) return {Verdict::Issued, *printed};
  // Nothing moved is judged as for any receipt whose close went out.
  DayTakings still = takings;
  still.payment = {slip.total, Decimal(), Decimal(), Decimal()};
  return {Judge(PendingStep::Closing, state, still) == Verdict::NotIssued ? Verdict::NotIssued : Verdict::Unknown};
}

Verdict Judge(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (step == PendingStep::None) return Verdict::Unknown;
  // Nothing was sent: whatever the device holds is not this receipt.
  if (step == PendingStep::Stored) return Verdict::NotIssued;
  if (!state) return Verdict::Unknown;
  if (state->open) return Verdict::Open;
  // No close was sent: the device dropped the receipt unprinted.
  if (!PaymentSent(step)) return Verdict::NotIssued;
  // The close may never have gone out: only the takings tell.
  if (takings.payment.Total().IsZero() || !OneReport(takings)) return Verdict::Unknown;
  const DeviceDay &before = *takings.before, &now = *takings.now;
  const bool numbered = before.report && now.report;
  // Takings that did not move clear the receipt only within one known daily
  // report: across an unseen one they may have gone to 0 and back.
  if (Still(before, now)) return numbered ? Verdict::NotIssued : Verdict::Unknown;
  // A growth in sum made of one figure's fall and another's rise is no
  // evidence: within one daily report a figure falls only by the receipt's
  // own part of it.
  return GrewBy(before, now, takings) ? Verdict::Issued : Verdict::Unknown;
}

namespace {

// The receipt's part of each figure the device's day tells; its tax groups
// only where the receipt's part of each is known.
DeviceDay ReceiptPart(const DeviceDay& like, const DayTakings& t) {
  const ReceiptPayment& p = t.payment;
  DeviceDay part{p.Total(), std::nullopt};
  if (like.kinds) part.kinds = DayKinds{p.got, p.kre, p.cek + p.ost};
  if (t.groupParts.size() == like.groups.size()) part.groups = t.groupParts;
  return part;
}

bool Empty(const DeviceDay& d) {
  const auto zero = [](const Decimal& f) { return f.IsZero(); };
  return d.takings.IsZero() && (!d.kinds || (d.kinds->cash.IsZero() && d.kinds->card.IsZero() &&
                                             d.kinds->cheque.IsZero())) &&
         std::all_of(d.groups.begin(), d.groups.end(), zero);
}

DeviceDay Plus(DeviceDay day, const DeviceDay& part) {
  day.takings += part.takings;
  if (day.kinds && part.kinds) {
    day.kinds->cash += part.kinds->cash;
    day.kinds->card += part.kinds->card;
    day.kinds->cheque += part.kinds->cheque;
  }
  if (part.groups.size() != day.groups.size()) day.groups.clear();
  for (std::size_t n = 0; n < day.groups.size(); ++n) day.groups[n] += part.groups[n];
  return day;
}

}  // namespace

ReportPlace PlaceOfReport(const DayTakings& t) {
  if (!t.before || !t.now) return ReportPlace::NotKnown;
  const DeviceDay &before = *t.before, &since = *t.now;
  if (before.kinds.has_value() != since.kinds.has_value() || before.groups.size() != since.groups.size())
    return ReportPlace::NotKnown;
  if (Empty(since)) return ReportPlace::AfterReceipt;
  return Still(ReceiptPart(before, t), since) ? ReportPlace::BeforeReceipt : ReportPlace::NotKnown;
}

ForeignVerdict JudgeGoneSlip(const std::vector<Decimal>& bills, const std::optional<FpOpenReceipt>& state,
                             const DayTakings& takings) {
  if (!state) return {Verdict::Unknown};
  if (state->open) return {Verdict::Open};
  if (!OneReport(takings)) return {Verdict::Unknown};
  const DeviceDay &before = *takings.before, &now = *takings.now;
  // A tax group the receipt's lines bring nothing to that moved is another
  // sale's: no growth then shows the slip printed.
  const std::vector<Decimal>& parts = takings.groupParts;
  bool otherGroup = false;
  if (parts.size() == before.groups.size() && parts.size() == now.groups.size())
    for (std::size_t n = 0; n < parts.size(); ++n) otherGroup |= parts[n].IsZero() && now.groups[n] != before.groups[n];
  const bool numbered = before.report && now.report;
  for (const Decimal& bill : bills)
    if (bill > Decimal() && !otherGroup)
      if (const auto taken = ForeignGrowth({bill, Decimal(), Decimal()}, before, now))
        return numbered ? ForeignVerdict{Verdict::Issued, *taken} : ForeignVerdict{Verdict::Unknown, {}, true};
  // Figures that did not move clear it only within one known daily report.
  if (numbered && Still(before, now)) return {Verdict::NotIssued};
  return {Verdict::Unknown};
}

std::optional<DeviceDay> DayInReport(const DayTakings& t) {
  const ReportPlace place = PlaceOfReport(t);
  if (place == ReportPlace::NotKnown) return std::nullopt;
  DeviceDay counted = place == ReportPlace::AfterReceipt ? Plus(*t.before, ReceiptPart(*t.before, t)) : *t.before;
  counted.report.reset();
  return counted;
}

namespace {

std::string Money(const Decimal& d) { return d.Round(2).ToString(); }

// The step after which the device said nothing more.
std::string Silence(PendingStep step) {
  switch (step) {
    case PendingStep::Closing:
    case PendingStep::Finishing: return "Uređaj nije odgovorio posle plaćanja i zaključenja računa.";
    case PendingStep::Sent:
    case PendingStep::Sold: return "Uređaj nije odgovorio posle slanja stavki računa.";
    default: return "Uređaj nije odgovorio.";
  }
}

// The day's takings, and by kind where the device tells them.
std::string Day(const DeviceDay& d) {
  std::string text = Money(d.takings);
  if (d.kinds)
    text += " (gotovina " + Money(d.kinds->cash) + ", kartica " + Money(d.kinds->card) + ", ček " +
            Money(d.kinds->cheque) + ")";
  return text;
}

std::string Takings(const DayTakings& t) {
  if (!t.before || !t.now) return " Promet dana uređaja nije poznat.";
  std::string text = " Promet dana pre računa " + Day(*t.before) + ", sada " + Day(*t.now) + ".";
  if (t.before->report && t.now->report && *t.before->report != *t.now->report)
    text += " Na uređaju je u međuvremenu rađen dnevni izveštaj.";
  return text;
}

}  // namespace

std::string DeviceReport(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings) {
  if (!state) return Silence(step);
  if (state->open) {
    const std::string sales = state->sales ? "broj prodaja " + std::to_string(*state->sales) + ", " : std::string();
    return "Otvoren isečak: " + sales + "za naplatu " + Money(state->amount) + ", plaćeno " + Money(state->paid) + ".";
  }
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

// The cash part of what the device took (`left` of the parts from the
// cash on, in `order`): the cash went out with the change in it, so it is
// all of `left` but the most of the whole non-cash parts after it that
// leaves no less than the stored cash.
Decimal CashPart(const ReceiptPayment& stored, const std::vector<PayKind>& order, std::size_t at, const Decimal& left) {
  if (stored.got <= Decimal()) return Decimal();  // no cash went out
  Decimal after, most;
  for (std::size_t n = at + 1; n < order.size(); ++n) {
    after += order[n] == PayKind::Card ? std::max(stored.kre, Decimal()) : std::max(stored.cek + stored.ost, Decimal());
    if (left - after >= stored.got) most = after;
  }
  return left - most;
}

}  // namespace

ReceiptPayment BilledPayment(const ReceiptPayment& stored, const std::vector<PayKind>& order, const Decimal& paid,
                             const Decimal& due) {
  ReceiptPayment billed;
  Decimal left = paid.IsNegative() ? Decimal() : paid;
  for (std::size_t n = 0; n < order.size(); ++n) {
    switch (order[n]) {
      case PayKind::Cash:
        Take(CashPart(stored, order, n, left), left, billed.got);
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

ReceiptPayment NetOfChange(const ReceiptPayment& paid, const Decimal& due) {
  ReceiptPayment net = paid;
  const Decimal change = paid.Total() - due;
  if (change > Decimal()) net.got -= change;
  return net;
}

namespace {

ReceiptPayment Negated(const ReceiptPayment& p) { return {-p.got, -p.cek, -p.kre, -p.ost}; }

}  // namespace

ReceiptPayment PaymentForBill(const ReceiptPayment& stored, const Decimal& bill) {
  if (bill.IsNegative()) return Negated(PaymentForBill(Negated(stored), -bill));
  // Cash below 0 is the change a card or cheque paid over gave back: the
  // payment is its other kinds, fitted to the bill like any other.
  const auto given = [](const Decimal& kind) { return std::max(kind, Decimal()); };
  ReceiptPayment fit{given(stored.got), given(stored.cek), given(stored.kre), given(stored.ost)};
  Decimal over = fit.Total() - bill;
  if (over > Decimal()) {
    for (Decimal* kind : {&fit.got, &fit.cek, &fit.ost, &fit.kre}) {
      const Decimal off = std::min(over, std::max(*kind, Decimal()));
      *kind -= off;
      over -= off;
    }
    return fit;
  }
  Decimal* first = &fit.got;
  if (fit.got.IsZero())
    for (Decimal* kind : {&fit.kre, &fit.cek, &fit.ost})
      if (!kind->IsZero()) {
        first = kind;
        break;
      }
  *first -= over;
  return fit;
}

std::vector<Decimal> PaymentParts(const ReceiptPayment& p, const std::vector<PayKind>& order, bool apart) {
  if (!apart) return {p.Total()};
  std::vector<Decimal> parts;
  for (PayKind kind : order) {
    const Decimal part = kind == PayKind::Cash ? p.got : kind == PayKind::Card ? p.kre : p.cek + p.ost;
    if (part > Decimal()) parts.push_back(part);
  }
  return parts;
}

}  // namespace brimvel
