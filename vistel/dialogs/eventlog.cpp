/*
 * Builds the log text for a message box from its words and the call chain behind it, and provides
 * the sink that takes it. CallChain walks the stack through libbacktrace, whose callbacks collect
 * the levels; MsgBoxLogMessage adds one line per level and masks passwords in the whole result.
 * The syslog sink writes a message as it comes, so masking has to be done before Write.
 */
#include "vistel/dialogs/eventlog.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <syslog.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace vistel {

namespace {

class SysLog : public EventLog {
 public:
  void Write(const std::string& message, const std::string& source, int eventType) override {
    // openlog keeps the pointer it is given: the name lives in ident_.
    if (source != ident_) {
      ident_ = source;
      openlog(ident_.c_str(), LOG_NDELAY, LOG_USER);
    }
    // The message goes in as an argument, so a percent sign in it is not read as a format.
    syslog(Priority(eventType), "%s", message.c_str());
  }

 private:
  static int Priority(int eventType) {
    switch (eventType) {
      case 1:
        return LOG_ERR;
      case 2:
        return LOG_WARNING;
      default:
        return LOG_INFO;
    }
  }
  std::string ident_;
};

EventLog* g_sink = nullptr;

// ---- call chain ----

// "ns::Type::Method(int) const" -> "ns::Type::Method": the routine without
// its argument list.
std::string RoutineName(const char* symbol) {
  int status = 0;
  // The demangler allocates with malloc, hence free. A name it cannot demangle, such as that of a
  // C function, is kept as it is.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : symbol;
  for (std::string_view tail : {" const", " &", " &&"})
    if (name.size() > tail.size() && name.ends_with(tail)) name.resize(name.size() - tail.size());
  if (!name.ends_with(')')) return name;
  int depth = 0;
  // Searched from the end for the bracket matching the last one: the first "(" would be wrong in
  // "(anonymous namespace)::f(int)", which has to give "(anonymous namespace)::f".
  for (size_t i = name.size(); i-- > 0;) {
    if (name[i] == ')') ++depth;
    if (name[i] == '(' && --depth == 0) return name.substr(0, i);
  }
  return name;
}

void OnError(void*, const char*, int) {}

backtrace_state* State() {
  // Made once and kept, as libbacktrace has no call that frees a state.
  static backtrace_state* state = backtrace_create_state(nullptr, 1, OnError, nullptr);
  return state;
}

void OnSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t) {
  if (symbol) *static_cast<const char**>(data) = symbol;
}

// A level of code without line information (a library built without debug
// data) still has its exported name; its line is then 0.
int OnFrame(void* data, uintptr_t pc, const char*, int line, const char* function) {
  auto* levels = static_cast<std::vector<CallLevel>*>(data);
  if (!function) backtrace_syminfo(State(), pc, OnSymbol, OnError, &function);
  // A nonzero return ends the walk, so a level without a name cuts the chain there, while main is
  // still kept as the last level.
  if (!function || !*function) return 1;
  levels->push_back({RoutineName(function), line});
  return levels->back().routine == "main" ? 1 : 0;
}

// ---- secrets ----

constexpr std::string_view kSecretKeys[] = {"password", "passwd", "pwd", "lozinka"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// End of a value starting at `at`: a quoted value to its closing quote, a
// plain one to the next blank or separator.
size_t ValueEnd(std::string_view s, size_t at) {
  if (at < s.size() && (s[at] == '\'' || s[at] == '"')) {
    size_t close = s.find(s[at], at + 1);
    return close == std::string_view::npos ? s.size() : close + 1;
  }
  size_t end = s.find_first_of(" \t\r\n;,&", at);
  return end == std::string_view::npos ? s.size() : end;
}

// Where the value after a password key begins (after "=" or ":" and blanks),
// or npos when no value follows the key.
size_t ValueStart(std::string_view s, size_t at) {
  while (at < s.size() && s[at] == ' ') ++at;
  if (at >= s.size() || (s[at] != '=' && s[at] != ':')) return std::string_view::npos;
  ++at;
  while (at < s.size() && s[at] == ' ') ++at;
  return at;
}

void HideKeyValues(std::string& s) {
  for (std::string_view key : kSecretKeys) {
    size_t from = 0;
    for (;;) {
      // Lowered again on each pass because a replacement shifts the positions; it works byte by
      // byte, so indexes in both strings agree.
      std::string lower = Lower(s);
      size_t k = lower.find(key, from);
      if (k == std::string::npos) break;
      size_t v = ValueStart(s, k + key.size());
      from = k + key.size();
      if (v == std::string::npos) continue;
      size_t end = ValueEnd(s, v);
      if (end == v) continue;
      // Quotes go with the value: "Pwd = 'a b';x" becomes "Pwd = ***;x". The search resumes just
      // past the mask.
      s.replace(v, end - v, "***");
      from = v + 3;
    }
  }
}

void HideAddressPasswords(std::string& s) {
  size_t from = 0;
  for (;;) {
    size_t scheme = s.find("://", from);
    if (scheme == std::string::npos) return;
    size_t user = scheme + 3;
    size_t end = s.find_first_of(" \t\r\n/?#\"'", user);
    if (end == std::string::npos) end = s.size();
    // The last "@" counts, so a password that contains one is masked whole: "user:a@b@host"
    // becomes "user:***@host".
    size_t at = s.rfind('@', end);
    size_t colon = s.find(':', user);
    // Moves past this scheme mark even when nothing is masked, or the loop would find the same one
    // again.
    from = user;
    if (at == std::string::npos || at < user || colon == std::string::npos || colon > at) continue;
    s.replace(colon + 1, at - colon - 1, "***");
    from = colon + 4;
  }
}

}  // namespace

EventLog& CurrentEventLog() {
  static SysLog syslogSink;
  return g_sink ? *g_sink : syslogSink;
}

// The sink is borrowed: it must outlive its use here. Null brings the syslog sink back.
void SetEventLog(EventLog* sink) { g_sink = sink; }

__attribute__((noinline)) std::vector<CallLevel> CallChain(int first) {
  std::vector<CallLevel> levels;
  // Skips one frame, CallChain's own, so level 0 is its caller; noinline keeps that frame in
  // place.
  if (backtrace_state* state = State()) backtrace_full(state, 1, OnFrame, OnError, &levels);
  if (first <= 0) return levels;
  if (static_cast<size_t>(first) >= levels.size()) return {};
  levels.erase(levels.begin(), levels.begin() + first);
  return levels;
}

std::string MsgBoxLogMessage(std::string_view text, const std::vector<CallLevel>& chain) {
  std::string message(text);
  message += "\r\n";
  for (const CallLevel& level : chain) {
    std::string routine = level.routine;
    while (!routine.empty() && routine.back() == ' ') routine.pop_back();
    message += routine + "(" + std::to_string(level.line) + ")\r\n";
  }
  return HideSecrets(message);
}

std::string HideSecrets(std::string_view text) {
  std::string s(text);
  HideAddressPasswords(s);
  HideKeyValues(s);
  return s;
}

}  // namespace vistel
