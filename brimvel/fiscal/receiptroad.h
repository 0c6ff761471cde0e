// The one road by which a stored receipt becomes fiscal, for every driver.
//
// The receipt statement stores a receipt to be fiscal as pending
// (kasa_dok.fp_ceka, receiptevidence.h). Before the device gets anything of a
// new receipt, every pending receipt of this till is settled with the device:
// its state decides whether each was printed (then fiscal, with the payment
// the device billed) or not (then not fiscal). Every state the road acts on
// is one two readings in a row agreed on. A slip the device still holds open
// is classed against what the program sent of the receipt, and one table
// (slipclass.h) says what the check does for the receipt's step and the
// slip's class: a slip it explains is voided where the device can void (the
// void the device took is the receipt's step before the device is read
// again, so a slip that shows anything of the receipt after it is held);
// elsewhere the cashier is asked, with the document named, to finish it on
// the device: the lines the device is missing are sold and the receipt is
// paid. A slip it cannot explain gets nothing written to it: the receipt
// waits for the administrator and the cashier is told why. A slip that holds
// nothing of the receipt (no line, no payment) and under which the device
// refuses a line again is closed as the device check closes a slip left
// open: the receipt, never printed, is not fiscal, the cashier is told in one
// box which line the device refused and what it said, and the sale goes on.
// A slip holding anything is never closed so. A receipt open on the device
// that belongs to no pending document is closed as a stranger's
// (foreignslip.h): what the device prints for it is stored.
//
// While the new receipt goes out, the driver tells the road each step before
// it takes it (TFpDriver::OnReceiptStep), and the road writes it down first,
// with the device's day's takings as they stood before the receipt, so that a
// receipt cut short by a lost device, a power cut or a killed program is
// settled by the next check from what the device holds and counts. Only the
// device's word makes a receipt fiscal; a missing or damaged reply leaves it
// pending, and the user is told. A receipt that stays pending keeps what the
// device last said of it (kasa_dok.fp_stanje) for whoever settles it. A
// device that went silent is asked nothing more in that payment or settling
// (TFpDriver::OneWait): the silence costs one wait, and the next check asks
// the device again. Paper out, which the device reports on every reply, is
// told once in a payment or settling (TellOnce), and a receipt the device
// holds open without paper is neither offered for finishing nor paid: it
// stays as it is until the paper is in.
//
// A driver that cannot tell its state (AnswersReceiptState false) is judged
// by Racun's result alone, as before.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "didizev/ttype.h"
#include "didizev/value.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

enum class FiscalResult { Issued, NotIssued, Pending };

// Issues stored receipt `dokId` (paid as payData's {name, value} pairs say)
// on the driver, settling earlier pending receipts first. The receipt ends
// fiscal (with the payment the device took, corrections included), not
// fiscal (the user is told), or pending when the device did not say (the user
// is told; the next check settles it).
FiscalResult IssueConfirmed(TFpDriver& driver, gui::Window* parent, const std::string& dokId,
                            const didizev::Value& payData);

// Closes a slip `open` on the device that no receipt explains, once the
// cashier agreed (foreignslip.h): its record, a receipt without lines pending
// at its close with the slip's total, what was paid on it and the device's
// day, is stored first; then the rest is paid in cash and the slip closed,
// and the record is settled by the device's state and day as every pending
// receipt is, at this check where the device can still tell, else at the
// next. True when the device holds no slip and no receipt in doubt.
bool CloseForeignRecord(TFpDriver& driver, gui::Window* parent, const FpOpenReceipt& open);

// Settles a daily report left waiting for its answer (reportrequest.h) and
// this till's pending receipts of every year with the device, then offers a
// receipt left open without a document for closing. True when the device
// holds no receipt in doubt and may take a new one; otherwise the user has
// been told why.
bool SettlePending(TFpDriver& driver, gui::Window* parent);

// How a settling by hand ended.
enum class HandSettled {
  Done,        // payment and verdict written
  NotPending,  // the receipt no longer waits: settled meanwhile
  Busy,        // another session holds the receipt: nothing written
  Failed,      // the write failed (its error shown)
};

// How the device stands on a pending receipt the administrator is about to
// settle by hand.
enum class BeforeHand {
  Free,     // the device holds no slip of it, and its day cannot tell: the administrator decides
  Unread,   // the device told nothing of its slip: the administrator decides, and a
            // later check that finds its slip open takes it up again (SettleByHand)
  Settled,  // the device settled it (or it no longer waits): nothing is left to decide
  Refused,  // a slip stays open on the device: no settling by hand (he has been told why)
};

// Reads the device before pending receipt `dokId` is settled by hand, as
// the device check settles it: while the device holds the receipt's own slip
// open, the slip is finished as that receipt (asked as the check asks), so a
// settling by hand never leaves its receipt's slip open for the check to
// close as a stranger's. A slip gone (finished on the device's own keys, or
// dropped) is judged by the device's day (JudgeGoneSlip): grown by it,
// fiscal with what the device took; not moved, not fiscal; where the day
// cannot tell, the administrator decides, the day's figures kept with the
// receipt for him. A slip it cannot finish refuses the settling, and
// the administrator is told what the device shows. `sema`, the receipt's
// year schema (none: the one on the path).
BeforeHand ReadBeforeHand(TFpDriver& driver, gui::Window* parent, const std::string& dokId,
                          const std::string& sema = "");
// `held`: the check holds the slip (what was sent cannot explain it), so
// only the device's own keys end it.
std::string HandSettleRefusedText(const std::string& dokId, const std::string& said, bool held = false);
std::string SettledByDeviceText(const std::string& dokId, bool fiscal);

// What the device printed for a receipt, as the administrator reads it off
// the slip: its total and its payment by kind, the cash as given (the change
// in it).
struct HandBill {
  didizev::Decimal total;
  ReceiptPayment paid;
};

// Settles pending receipt `dokId` on the administrator's word, after he has
// read the device himself: fiscal as the device billed it (`bill`), or not
// fiscal without one. A fiscal receipt is stored as the device's other
// verdicts store it: its amount the device's total and its payment what the
// device took, the change (what the payment exceeds the total by) off cash.
// Payment and verdict are one write that only a receipt still pending takes:
// of two settling it at once (two administrators, or one and the device
// check of the till), one writes the whole and the other writes nothing.
// A receipt another session holds is waited for at most HandSettleLockWait.
// The receipt is the one of year schema `sema` (kasa_dok_godine), the
// session's own year when none is given. `slipUnseen`: the device told
// nothing of the receipt's slip before (BeforeHand::Unread); its step is kept
// (kasa_dok.fp_rucno), and a later check that finds a slip of it open takes
// the receipt up again as pending, never closing that slip as a stranger's.
HandSettled SettleByHand(const std::string& dokId, const std::optional<HandBill>& bill,
                         const std::string& sema = "", bool slipUnseen = false);

inline constexpr const char* kHandSettleLockWait = "1s";
// The wait of a settling by hand for a receipt another session holds (a
// PostgreSQL lock_timeout), kHandSettleLockWait unless a test changed it.
std::string& HandSettleLockWait();

// The payment of a payment record ({Got, Cek, Kre, Ost, Rac}) by the kinds a
// receipt stores: a transfer goes with "other".
ReceiptPayment PaymentOf(const didizev::TType& pay);

inline constexpr const char* kNotIssuedText = "Fiskalni račun nije izdat !;Račun je zapisan kao nefiskalni.";
// Where a receipt the device cannot settle is settled by hand.
inline constexpr const char* kSettleWhereText =
    "Ako ga uređaj ne razreši, administrator ga razrešava u \"Pregled računa\".";
// The way out of a slip the check holds: the device's own keys end it,
// and the slip gone is judged by the device's day.
inline constexpr const char* kHeldWayOutText =
    "isečak završite ili stornirajte na samom fiskalnom uređaju, pa račun razrešava provera uređaja po prometu "
    "dana, ili administrator u \"Pregled računa\".";
// A receipt whose fate the device did not tell.
std::string PendingText(const std::string& dokId);
// A receipt whose payment correction the cashier left: nothing was paid.
std::string CorrectionLeftText(const std::string& dokId);
// The device confirmed the close of receipt `dokId`, but what it said after
// does not bear the receipt out: its slip (`state`, none when it could not
// be read) still open or unread, or closed while its day's takings do not
// show the receipt (`dayRead`: read, and not grown by it; else not
// readable): it waits.
std::string CloseUnprovenText(const std::string& dokId, const std::optional<FpOpenReceipt>& state, bool dayRead);
// The device answered the opening of receipt `dokId` that a receipt is
// already open on it (`said`, its words): nothing of it was sent; it waits,
// and the slip must be closed on the device itself.
std::string ReceiptOpenText(const std::string& dokId, const std::string& said);
// The device's verdict came after the receipt was settled elsewhere (by hand):
// that settlement stands and the device's is not written.
std::string SettledMeanwhileText(const std::string& dokId);
// The question for a receipt the device holds open for a pending document:
// what its slip shows, the amount and what is paid on it (`due` still to pay).
std::string FinishQuestion(const std::string& dokId, const didizev::Decimal& due,
                           const didizev::Decimal& paid = {});
// A line whose article is not on the device: the receipt is not sent.
std::string NotOnDeviceText(const std::string& naziv);
// The device bills receipt `dokId` at the prices it holds (a price change it
// refused, one price for an article on several lines): `stored` the
// receipt's amount, `billed` the device's; the receipt goes out as billed.
std::string DevicePriceText(const std::string& dokId, const didizev::Decimal& stored, const didizev::Decimal& billed);
// The device holds a slip of pending receipt `dokId` that what the program
// sent cannot explain (`why`): nothing is written to the device on it.
std::string SlipHeldText(const std::string& dokId, const std::string& why);
// The device's day figures read before a receipt that its columns cannot
// hold (`figures`, in the user's words): stored as not given.
std::string DayUnfitText(const std::vector<std::string>& figures);
// The device refused line `naziv` of pending receipt `dokId` again under a
// slip that held nothing of it: the slip was closed and the receipt stored
// not fiscal.
std::string EmptySlipClosedText(const std::string& dokId, const std::string& naziv);
// The check voided the slip of pending receipt `dokId` that the device held
// open: nothing of it is printed, and it is stored not fiscal.
std::string SlipVoidedText(const std::string& dokId);

}  // namespace brimvel
