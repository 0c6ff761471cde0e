#include "vistel/dialogs/msgkinds.h"

namespace vistel {

namespace {

constexpr MsgKind kKinds[] = {
    {kMsgInfo, "Obaveštenje", kMsgInfo, kEventInformation},
    {kMsgWarning, "Upozorenje", kMsgWarning, kEventWarning},
    {kMsgError, "Greška", kMsgError, kEventError},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

const MsgKind& MsgKindOf(std::optional<int> kind) {
  for (const MsgKind& k : kKinds)
    if (kind && *kind == k.kind) return k;
  return kKinds[0];
}

std::string BreakLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ';')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  static constexpr std::string_view kBreak = "\r\n";
  std::vector<std::string> lines;
  for (;;) {
    size_t at = text.find(kBreak);
    if (at == std::string_view::npos) {
      lines.emplace_back(text);
      return lines;
    }
    lines.push_back(Trim(text.substr(0, at)));
    text.remove_prefix(at + kBreak.size());
    if (Trim(text).empty()) {
      lines.emplace_back();
      return lines;
    }
  }
}

}  // namespace vistel
