// What the device's own word says of a receipt that is to be fiscal. Pure
// rules, without a device or a database, shared by every driver.
//
// A receipt to be fiscal is stored pending (kasa_dok.fp_ceka) and moves on in
// steps that are written before the device is asked to do what they name:
// Stored (nothing sent), Sent (the receipt may be open on the device),
// Closing (payment or close sent while the device held the receipt open with
// its whole amount). Only the device's answers decide: a receipt is issued
// when the device confirmed the close while it was open, or when, after the
// close was sent, the device holds no open receipt any more and its day's
// takings grew by the receipt since before it went out (within one daily
// report, where the device tells the report's number): where the device
// counts them by payment kind, each kind by the receipt's part of it; where
// by tax group, each group by the receipt's lines billed in it (and no other
// group moving). A slip gone that no close was sent for, or whose close the
// day does not bear out, may have been finished on the device's own keys:
// its day decides (JudgeGoneSlip). It was not issued when nothing was sent,
// when the device holds no receipt although no close was ever sent (and its
// day did not grow by it), or when none of its day's figures moved within
// one daily report of the device (its number read before and after, and
// the same).
// "No receipt open" alone after a close that may never have gone out (a
// power cut drops the open receipt) proves nothing, nor does a missing, late
// or damaged reply, nor takings that were never read, nor takings across a
// daily report (it starts them again), nor takings whose report number the
// device tells but did not on one side, nor a growth in sum made of a fall
// of one figure and a rise of another (within one daily report no figure
// falls but by the receipt's own part), nor a growth of tax groups whose
// part of the receipt is not known: the receipt stays pending, where
// only the administrator can settle it. Takings cannot tell this receipt from another
// of the same amount made on the device in between, nor, where the device
// tells no report number, from a daily report in between followed by sales
// that bring the takings to the same growth.
#pragma once

#include "didizev/decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct FpOpenReceipt;

// Closing: the payment and the close were sent as stored. Finishing: the road
// finished a slip the device held partly paid; the payment stored is what the
// device holds once the rest is paid in cash (the part it had taken, by kind,
// and the rest in cash), so a finish cut off is taken up again as stored,
// never derived anew from its own result. Sold: every line is on the device,
// which answered each of them (at the sale, or the last from the check); no
// payment went out since.
// Voided: the device took the program's void of the receipt, written before
// the device is read again; a slip that shows anything of the receipt after
// it is none the program can explain.
enum class PendingStep : int { None = 0, Stored = 1, Sent = 2, Closing = 3, Finishing = 4, Sold = 5, Voided = 6 };

// Whether the payment and the close went out (or may have).
inline bool PaymentSent(PendingStep step) { return step == PendingStep::Closing || step == PendingStep::Finishing; }

enum class Verdict {
  Issued,     // the device printed it: fiscal
  NotIssued,  // the device shows it was never closed and holds none open: not fiscal
  Open,       // the device still holds it open
  Unknown,    // the device did not say: it stays pending
};

// The day's takings by the kinds of payment the device takes: what the
// road pays by cheque, vouchers and other kinds goes with cheque.
struct DayKinds {
  didizev::Decimal cash, card, cheque;
  bool operator==(const DayKinds&) const = default;
};

// What the device counts of its day: the takings of its fiscal receipts
// since its last daily report, that report's number where the device tells
// it (nothing where it does not), and the same takings by payment kind or
// by tax group where the device tells them (nothing, or no groups, where it
// does not).
struct DeviceDay {
  didizev::Decimal takings;
  std::optional<std::int64_t> report;
  std::optional<DayKinds> kinds = {};
  std::vector<didizev::Decimal> groups = {};
  bool operator==(const DeviceDay&) const = default;
};

// The payment of a receipt by kind, as kasa_dok stores it (cash net of change).
struct ReceiptPayment {
  didizev::Decimal got, cek, kre, ost;
  didizev::Decimal Total() const { return got + cek + kre + ost; }
  bool operator==(const ReceiptPayment&) const = default;
};

// The device's day read before the receipt went out and now; nothing where
// the device keeps no takings or did not tell. `payment` is the receipt's,
// by kind as stored (cash net of the change); `numbered`, whether the device
// tells its daily report's number at all; `groupParts`, the receipt's part
// of each of the device's tax groups in their order (its lines' amounts as
// the device bills them), none where the driver cannot tell them.
struct DayTakings {
  std::optional<DeviceDay> before, now;
  ReceiptPayment payment;
  bool numbered = false;
  std::vector<didizev::Decimal> groupParts = {};
};

// The verdict on a pending receipt at `step`, from the device's answer to a
// state query (nothing when it gave none) and its takings.
Verdict Judge(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings = {});

// The device's report number moved by exactly one between the readings:
// one daily report (made on the device's own keys) started its day again.
bool DayRestartedOnce(const DayTakings& takings);

// A daily report made on the device's own keys between the readings
// started its day again: its number moved by exactly one; or, on a device
// that tells no report number, one of its figures fell (within one daily
// report none falls) and what the day holds since tells where the report
// stands to the receipt (PlaceOfReport).
bool DayRestarted(const DayTakings& takings);

// A slip open on the device that no receipt explains, which the check paid
// and closed: its whole total, what was paid on it before the check, and
// the rest the check paid in cash (0 on a slip paid in full).
struct ForeignSlip {
  didizev::Decimal total, paidBefore, due;
};

// What the device took for foreign slip `slip` (`confirmed`: the device
// confirmed the close), as it is stored once the device's word proves a
// receipt printed; nothing when it does not. The state after the close
// (`state`) shows no slip open, and the device's day (`takings`, its
// payment and group parts unused) grew within one daily report by the
// slip's total, no figure falling: each kind by what the device took in it,
// the check's cash among it, where it tells kinds (so they are stored);
// or, on a device that counts a payment as it takes it, by the check's cash
// alone. Where no day was read before, or one daily report started it again
// since, the confirmed close alone. A slip of nothing prints nothing. Where
// the device's day does not tell the kinds, the whole is stored in cash.
std::optional<ReceiptPayment> ForeignPrinted(const ForeignSlip& slip, bool confirmed,
                                             const std::optional<FpOpenReceipt>& state, const DayTakings& takings);

// Where a daily report made on the device's own keys between the readings
// of `takings` (its number moved by one) stands to the receipt they were
// read across, as far as the device's figures tell it: after the receipt
// where the day since the report holds nothing (the report counted it),
// before it where the day since holds exactly the receipt's part. Not known
// where the day since holds anything else (a sale made on the device
// meanwhile) or a figure was read on one side only.
enum class ReportPlace { AfterReceipt, BeforeReceipt, NotKnown };
ReportPlace PlaceOfReport(const DayTakings& takings);

// The verdict on foreign slip `slip` once the check sent its close, and what
// the device took for it where it printed it (ForeignPrinted): Open while
// the slip is open; NotIssued where no slip is open and none of the day's
// figures moved within one known daily report (the slip voided or dropped
// unprinted); else Unknown, for the administrator.
struct ForeignVerdict {
  Verdict verdict = Verdict::Unknown;
  ReceiptPayment printed = {};
  // Unknown although the day grew by the slip: the device tells no report
  // number, and a daily report on its keys followed by sales can make the
  // same growth (JudgeGoneSlip).
  bool unproven = false;
};
ForeignVerdict JudgeForeign(const ForeignSlip& slip, bool confirmed, const std::optional<FpOpenReceipt>& state,
                            const DayTakings& takings);

// The verdict on a pending receipt whose slip the device no longer holds
// (`state`) where its steps do not settle it: a slip finished on the
// device's own keys, or dropped unprinted. The device's day decides
// (`takings`, its payment unused): grown within one daily report whose
// number was read on both sides by one of `bills`, the totals the slip could
// have held, with no figure falling and no tax group moving that the
// receipt's lines bring nothing to (where its group parts are known), the
// device printed it, and what it took is that growth by kind (all in cash
// where the day tells no kinds); none of its figures moved within such a
// report, it printed nothing; else Unknown, for the administrator (marked
// `unproven` where the day grew so on a device that tells no number).
ForeignVerdict JudgeGoneSlip(const std::vector<didizev::Decimal>& bills, const std::optional<FpOpenReceipt>& state,
                             const DayTakings& takings);

// What a daily report made on the device's own keys between the readings
// of `takings` (its number moved by one) counted, as far as the device's
// figures tell it: the day before the receipt where the day since the
// report holds exactly the receipt's part (the report came before the
// receipt), that day with the receipt's part where the day since holds
// nothing (it came after the receipt). Its tax groups only where the
// receipt's part of each is known. Nothing where the day since holds
// anything else (a sale made on the device meanwhile) or a figure was read
// on one side only: what the report counted is then only on its paper.
std::optional<DeviceDay> DayInReport(const DayTakings& takings);

// What the device last said of a pending receipt at `step`, in the user's
// words, to be kept with it for whoever settles it.
std::string DeviceReport(PendingStep step, const std::optional<FpOpenReceipt>& state, const DayTakings& takings);

// Where a driver puts each kind of payment on the device, in the order it
// sends them; the kinds a device does not take go with cheque.
enum class PayKind { Cash, Cheque, Card };

// What the device billed when a receipt is finished in cash: the amount the
// device had already taken (`paid`) was sent first in the driver's order of
// kinds (`order`) as whole parts of the stored payment (cash net of the
// change), and the rest (`due`, below 0 for change) was paid in cash.
// Vouchers and other payments count as cheque. The cash part went out with
// the change in it: it is what the device took up to the non-cash parts
// after it, and no less than the stored cash.
ReceiptPayment BilledPayment(const ReceiptPayment& stored, const std::vector<PayKind>& order,
                             const didizev::Decimal& paid, const didizev::Decimal& due);

// What the device takes of payment `paid` for an amount due of `due` (its
// own total, where it told it): the cash net of the change, which is what
// the payment exceeds the amount due by.
ReceiptPayment NetOfChange(const ReceiptPayment& paid, const didizev::Decimal& due);

// The receipt's payment `stored` made to the device's bill `bill` (the total
// of the slip it holds, once every line is sold), in the receipt's kinds:
// what it pays over the bill comes off its cash first, then its cheques,
// vouchers and other kinds, then its card; what it lacks is added to its
// cash, or where it paid nothing in cash, to the first kind it paid in
// (card, cheque, other). A kind of the other sign than the bill is the
// change a kind paid over gave back: it counts as none, so that the device
// is never sent a part below 0 nor a non-cash part over its bill. A return
// is fitted alike, below 0.
ReceiptPayment PaymentForBill(const ReceiptPayment& stored, const didizev::Decimal& bill);

// The payments a device is sent for `p`, in the order it gets them: each
// kind apart in `order` (`apart`: the device takes each in a message of its
// own; vouchers and other payments go with cheque), or the whole in one.
// A slip is paid in part only by a sum of the first of them.
std::vector<didizev::Decimal> PaymentParts(const ReceiptPayment& p, const std::vector<PayKind>& order, bool apart);

// The device's answer to one payment part (one payment message): taken
// (answered cleanly, whatever became of the close after it), refused (a
// clean refusal: it took nothing), or not known (no reply, or a damaged
// one: it may have been taken).
enum class PartAnswer { Unknown, Taken, Refused };

struct PaymentPart {
  didizev::Decimal amount;
  PartAnswer answer = PartAnswer::Unknown;
  bool operator==(const PaymentPart&) const = default;
};

}  // namespace brimvel
