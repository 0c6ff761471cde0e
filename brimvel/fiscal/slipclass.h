// What the device's open slip can be of a pending receipt, judged against
// what the program itself sent, and what the check does on it. Pure rules,
// shared by every driver.
//
// The program knows what it sent: the lines, whether a payment went out and
// how much, whether a close went out. A state reply that passed its schema
// can still lie, so the device's open slip is classed against that before
// anything is written to the device on it:
//   Nothing     nothing of this receipt (nothing due, nothing paid);
//   FirstLines  exactly the receipt's first n lines, unpaid (its total the
//               sum of those lines, and of no other run of them);
//   AllUnpaid   all the lines, nothing paid;
//   PaidInPart  all the lines, paid in part or in full by a sum of the first
//               whole payments the program sent, in the order sent.
// Once the lines are sold, the slip's own total is the bill: all the lines
// at a price the device may have billed them at (a price change it refused,
// one price for two lines of one article), not only the receipt's stored
// total. A slip paid over its bill (cash with change) shows the change as a
// due below 0, and is paid where the change can come off the receipt's cash:
// its card, cheque and other parts no more than the bill, or over it by no
// more than the payment check lets a non-cash part pay over (MaxKusurCek).
// Paid over by those alone beyond that, it is no sale the program could
// have sent, and no class.
// Where the device counts the slip's sales, the lines a class names must be
// as many sales: a slip that counts fewer than its total's lines lacks one
// (a line of 0.00 leaves the total as it was) and is no class.
// Anything else is no class: a payment while none was sent, a total that is
// no sum of the first lines (or the sum of more than one run of them), paid
// and due that do not make a bill of all the lines, a paid amount that no run of
// the payments sent makes, less paid than the device took (a payment it
// took is never sent again: a slip that does not show it is held). What the check itself wrote and the device took
// is part of what was sent: its step says so (Sold, Voided).
//
// The table (step x class -> action) says what the check does; a cell that
// holds writes nothing to the device: the receipt stays pending for the
// administrator and the cashier is told why.
#pragma once

#include "brimvel/fiscal/receiptevidence.h"
#include "didizev/decimal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct FpOpenReceipt;
struct ReceiptLine;
class TFpDriver;

enum class SlipClass { Nothing, FirstLines, AllUnpaid, PaidInPart, NoClass };

// What the program sent of a receipt. Each line's amount at every price the
// device may have billed it at (the document's, the mirror's), and its
// number of sales where the device counts them; the receipt's
// total; the payments sent that the device may hold, in the order it got
// them (PaymentParts, or each part it took or whose answer is not known),
// none while no payment went out; what of them the device took, which its
// slip must show; and whether it refused a part sent besides.
struct SentReceipt {
  std::vector<std::vector<didizev::Decimal>> priced;  // per price: the lines' amounts in order
  didizev::Decimal total;
  std::vector<didizev::Decimal> payments;
  didizev::Decimal taken = {};
  bool refused = false;
  // The program voided the lines: a slip showing nothing is its own emptied
  // slip; one showing any of them is classed by them, to say what it shows.
  bool voided = false;
  std::vector<std::int64_t> sales = {};  // per line, in order; empty: the device counts none
  // What the payment sent holds in card, cheques, vouchers and other kinds,
  // and how far those may pay over the bill (the payment check's limit):
  // change is given from cash.
  didizev::Decimal nonCash = {};
  didizev::Decimal nonCashOver = {};
};

struct SlipReading {
  SlipClass cls = SlipClass::NoClass;
  std::size_t lines = 0;  // the receipt's lines on the slip
  std::string why;        // no class: what the slip shows that was never sent, in the cashier's words
};

// The class of the device's open slip `slip` (its amount due and paid).
SlipReading ClassSlip(const FpOpenReceipt& slip, const SentReceipt& sent);

// What the program sends of `lines` on driver `fp` before a payment: each
// line's amount at both prices, and the sales the device counts of it;
// `total`, the receipt's.
SentReceipt LinesSent(const TFpDriver& fp, const std::vector<ReceiptLine>& lines, const didizev::Decimal& total);

// Whether open slip `slip` is the bill of every line sent (all of them, at a
// price the device may have billed them at, as many sales where it counts
// them), nothing paid on it: the slip a sale pays, read as the check reads
// the slip it pays (its total the bill).
bool BillsEveryLine(const FpOpenReceipt& slip, const SentReceipt& sent);

enum class CheckAction {
  Hold,       // nothing is written to the device; the receipt waits
  SellRest,   // the lines the slip lacks are sold, then the slip is read again
  Pay,        // the slip's bill is paid in the receipt's kinds and closed
  PayRest,    // what the slip still lacks is paid in cash (nothing, once paid in full) and the slip closed
  CloseEmpty, // the program's own voided slip, empty, is closed: nothing printed of the receipt
};

struct CheckCell {
  CheckAction action = CheckAction::Hold;
  std::string why;  // a cell that holds: why, in the cashier's words
};

// The table: what the check does at `step` (Sent, Closing, Finishing, Sold,
// Voided) on a slip of `reading`'s class.
CheckCell CheckFor(PendingStep step, const SlipReading& reading);

}  // namespace brimvel
