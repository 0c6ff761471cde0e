// Which serial fiscal devices stopped answering, for every driver of the
// program: a port is silent when the last exchange on it, by any driver
// object, got no reply in time, and answers again after any reply at all (a
// refusal included), for one to the device check's status request.
//
// Display lines are best-effort: they are not sent to a silent device, so
// that no touch in the hall waits out a time limit, and one that is sent
// waits at most kDisplayLineWait and shows no box when it fails. Receipt
// commands are always sent and keep their full waits.
#pragma once

#include <chrono>

namespace brimvel {

inline constexpr std::chrono::milliseconds kDisplayLineWait{2000};

bool PortSilent(int port);
// After an exchange on the port: whether any reply came.
void NoteReply(int port, bool answered);
// Every port counts as answering again, as at the program's start.
void ForgetSilentPorts();

// While one lives, the driver flag it holds is set.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = before_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// The driver sends display lines.
using DisplayLineScope = FlagScope;
// The driver reads something whose failure only means "not known": a refused
// or damaged reply shows no box, a silent device still does.
using QuietScope = FlagScope;

}  // namespace brimvel
