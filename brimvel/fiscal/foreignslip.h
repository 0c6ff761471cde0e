// A slip open on the device that no receipt of any year explains, as the
// device check closes it once every pending receipt is settled.
//
// Where the driver voids, the slip is voided: nothing fiscal is printed and
// nothing is stored. Elsewhere the cashier is asked, with the slip's whole
// amount and what is paid on it, and on "Da" the rest is paid in cash and the
// slip closed (a slip paid in full is only closed). What the device prints
// then is stored as a receipt of this till and the logged-in user, numbered
// as the till's receipts are in the session's year, with no lines: what was
// sold on it is not known, and a receipt without lines is never offered for
// storno. So the day's fiscal receipts equal the device's daily report, and
// the fiscal marks, the slip reports and the master take it like any
// receipt.
//
// The receipt is stored before the close goes out, pending at its close
// (receiptroad.h CloseForeignRecord), and settled only on the device's word:
// fiscal, with the payment the device took (ForeignPrinted,
// receiptevidence.h), once the state shows no slip open and the device's day
// bears the receipt out (or, where no day was read before it, the device
// confirmed the close); not fiscal where the slip is gone and the day did not
// move. A missing or damaged reply, a lost close, or a day that does not show
// the receipt, proves nothing: the receipt waits, and the next check judges
// it by the device's day, or finishes its slip if still open, so a close
// whose answer is lost is never missing from the database nor stored twice.
#pragma once

#include "didizev/decimal.h"

#include <string>

namespace gui {
class Window;
}

namespace brimvel {

class TFpDriver;

// True when the device holds no slip any more (voided, closed, or none was
// open), so a sale may go on; otherwise the cashier has been told why not.
bool CloseForeignSlip(TFpDriver& driver, gui::Window* parent);

// The check closed the foreign slip of `total` (`confirmed`: the device
// confirmed the close), but what the device said after does not prove a
// receipt printed: the slip's state could not be read (`stateRead` false),
// or the day's takings do not show it (`dayRead`: read, and not grown by
// it; else not readable). Its receipt `dokId` waits.
std::string ForeignUnprovenText(const std::string& dokId, const didizev::Decimal& total, bool confirmed,
                                bool stateRead, bool dayRead);
// The check closed the foreign slip of `total`, and the device shows it
// printed nothing (the slip gone, its day as before): receipt `dokId` is
// stored not fiscal.
std::string ForeignNotPrintedText(const std::string& dokId, const didizev::Decimal& total);
// Why an open slip is none of the stranger's receipt whose slip was of
// `total`.
std::string ForeignOtherSlipText(const didizev::Decimal& total);

}  // namespace brimvel
