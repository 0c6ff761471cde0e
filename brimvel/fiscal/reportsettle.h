// Before the device prints a report that closes its period (cross-section,
// daily report) the till's pending receipts are settled with the device, on
// the same road as the device check before a sale: the report and the mark
// stored with it then count the same receipts. A receipt still pending
// afterwards is named to the user; the mark names it too and leaves it to the
// first mark after the device confirms it.
#pragma once

#include "brimvel/fiscal/fpdriver.h"

#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

// Settles, then names what is still pending over `parent`; returns the ids
// of the receipts still pending (none: nothing was shown).
std::vector<std::string> SettleBeforeReport(TFpDriver& driver, gui::Window* parent);

// The words for receipts still pending when a device report runs.
std::string StillPendingText(const std::vector<std::string>& dokIds);

}  // namespace brimvel
