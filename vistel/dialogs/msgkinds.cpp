#include "vistel/dialogs/msgkinds.h"

#include "didizev/text.h"

namespace vistel {

namespace {

constexpr MsgKind kKinds[] = {
    {kMsgInfo, "Obaveštenje", kMsgInfo, kEventInformation},
    {kMsgWarning, "Upozorenje", kMsgWarning, kEventWarning},
    {kMsgError, "Greška", kMsgError, kEventError},
};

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
    lines.push_back(didizev::AllTrim(text.substr(0, at)));
    text.remove_prefix(at + kBreak.size());
    if (didizev::AllTrim(text).empty()) {
      lines.emplace_back();
      return lines;
    }
  }
}

}  // namespace vistel
