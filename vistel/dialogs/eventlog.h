#pragma once
// The system log entry every message box leaves behind: the message, the
// chain of calls that led to the box, the application's source name and an
// event type by kind. Entries go to syslog unless a test puts its own sink in.

#include <string>
#include <string_view>
#include <vector>

namespace vistel {

class EventLog {
 public:
  virtual ~EventLog() = default;
  // eventType: 4 information, 2 warning, 1 error.
  virtual void Write(const std::string& message, const std::string& source, int eventType) = 0;
};

// The log in use: syslog, or the sink given to SetEventLog (nullptr: syslog
// again). The caller keeps the sink alive while it is set.
EventLog& CurrentEventLog();
void SetEventLog(EventLog* sink);

// One level of the call chain: the routine and the source line it is at.
struct CallLevel {
  std::string routine;
  int line = 0;
  bool operator==(const CallLevel&) const = default;
};

// The calls that led here: level 0 is the routine calling CallChain, level 1
// its caller and so on; the list starts at level `first` and ends before the
// first level without a routine name (or after main).
std::vector<CallLevel> CallChain(int first);

// The entry's message: the text, CR LF, then "routine(line)" CR LF per level.
// Secrets in it are hidden (HideSecrets).
std::string MsgBoxLogMessage(std::string_view text, const std::vector<CallLevel>& chain);

// The text with the values of password keys ("password=...", "pwd: ...")
// and of the password of an address ("scheme://user:secret@host") replaced
// by "***", so that no connection secret reaches the log.
std::string HideSecrets(std::string_view text);

}  // namespace vistel
