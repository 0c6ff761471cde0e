/*
 * Measures a wait on the device by its clock and hands the countdown text to one program-wide
 * callback, which gets an empty optional when a wait that showed text is destroyed.
 */
#include "brimvel/fiscal/devicewait.h"

#include <algorithm>

namespace brimvel {

namespace {

DeviceWaitShow& Installed() {
  static DeviceWaitShow show;
  return show;
}

}  // namespace

std::string DeviceWaitText(std::chrono::milliseconds left) {
  const long long ms = std::max<long long>(left.count(), 0);
  // Adding 999 rounds up: 1 to 1000 ms left give 1, 1001 give 2; an overrun wait, clamped above,
  // shows 0.
  return "Čekam fiskalni uređaj... još " + std::to_string((ms + 999) / 1000) + " s";
}

DeviceWaitShow SetDeviceWaitShow(DeviceWaitShow show) {
  // The moved-from slot holds an unspecified value until the next line assigns it.
  DeviceWaitShow before = std::move(Installed());
  Installed() = std::move(show);
  return before;
}

DeviceWait::DeviceWait(didizev::Clock& clock, didizev::Clock::TimePoint start, std::chrono::milliseconds limit)
    : clock_(clock), limit_(limit), start_(start) {}

DeviceWait::~DeviceWait() {
  // A wait too short to show anything must not clear the notice of another.
  if (shown_ && Installed()) Installed()(std::nullopt);
}

std::optional<std::string> DeviceWait::Due(std::chrono::milliseconds waited, std::chrono::milliseconds left) {
  if (waited < kWaitNoticeAfter) return std::nullopt;
  return DeviceWaitText(left);
}

void DeviceWait::Step() {
  Step(limit_ - std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_));
}

void DeviceWait::Step(std::chrono::milliseconds left) {
  if (!Installed()) return;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_);
  if (const auto text = Due(waited, left)) {
    // Set before the call, so the destructor still clears the notice if the callback throws.
    shown_ = true;
    Installed()(text);
  }
}

}  // namespace brimvel
