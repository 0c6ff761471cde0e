// The device check run before a sale and before every device command: the
// configured driver is made, opened and asked for its clock and for an open
// receipt, then closed and dropped.
#pragma once

#include "didizev/date.h"
#include "didizev/decimal.h"

#include <functional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

// The PC's date and time at one instant.
struct PcNow {
  didizev::Date date;
  std::string time;  // "HH:MM:SS"
};
PcNow PcClockNow();

// True when the configured device answers, its date is the PC's and no
// fiscal receipt is left open (or the open one was paid on request); a
// device that answers for its receipts first settles this till's pending
// receipts (receiptroad.h). Every
// message is shown over oParent, and so is the notice of a wait for the
// device (devicewaitbox.h). `now` is the PC's clock (tests give their own).
bool KASAINIT(gui::Window* oParent, const std::function<PcNow()>& now = PcClockNow);

// The texts of the check, built from its values.
std::string DateMismatchText(const didizev::Date& fpDate, const std::string& fpTime, const didizev::Date& pcDate,
                             const std::string& pcTime);
std::string ClockWarningText(const std::string& fpTime, const std::string& pcTime);
// The question for a slip left open: its total and what is paid on it.
std::string OpenReceiptQuestion(const didizev::Decimal& amount, const didizev::Decimal& paid = {});

inline constexpr const char* kNoDeviceText = "Komunikacija sa uređajem nije moguća.";
inline constexpr const char* kOpenReceiptStopText =
    "Zbog nezatvorenog fiskalnog isečka, dalji rad sa programom se obustavlja.";
// The largest clock difference (seconds) that passes without a warning.
inline constexpr long kClockTolerance = 600;

}  // namespace brimvel
