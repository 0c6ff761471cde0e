// The notice that the program is waiting for its fiscal device, and for how
// long yet. The exchanges wait on the GUI thread; once a wait has lasted
// kWaitNoticeAfter the notice shows "Čekam fiskalni uređaj... još N s" (N the
// whole seconds left, rounded up) and is renewed at every look at the port
// until the wait ends.
//
// Where the notice goes is installed once by the program (devicewaitbox.h);
// without one nothing is shown (tests of the drivers, no screen).
#pragma once

#include "didizev/clock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brimvel {

inline constexpr std::chrono::milliseconds kWaitNoticeAfter{1000};

// The notice's text with `left` still to wait.
std::string DeviceWaitText(std::chrono::milliseconds left);

// Called with the text while a wait goes on, and with nothing once it ended.
using DeviceWaitShow = std::function<void(const std::optional<std::string>&)>;
// Installs the notice's window (nothing: no notice); returns the one before.
DeviceWaitShow SetDeviceWaitShow(DeviceWaitShow show);

// One wait of at most `limit` on `clock` from `start`: Step() at every look
// at the port, the notice gone when the object is.
class DeviceWait {
 public:
  DeviceWait(didizev::Clock& clock, didizev::Clock::TimePoint start, std::chrono::milliseconds limit);
  ~DeviceWait();
  DeviceWait(const DeviceWait&) = delete;
  DeviceWait& operator=(const DeviceWait&) = delete;

  void Step();
  // For a wait whose end moves (the line's silence counted afresh after
  // each sign of life): `left` is what is left of it now.
  void Step(std::chrono::milliseconds left);
  // The text due after `waited` with `left` to go: nothing before the
  // notice is due.
  static std::optional<std::string> Due(std::chrono::milliseconds waited, std::chrono::milliseconds left);

 private:
  didizev::Clock& clock_;
  std::chrono::milliseconds limit_;
  didizev::Clock::TimePoint start_;
  bool shown_ = false;
};

}  // namespace brimvel
