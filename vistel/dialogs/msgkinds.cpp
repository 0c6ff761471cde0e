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
  // Where the text ends but for blanks, found once: the lines are cut in
  // time that grows linearly with the text.
  const size_t solid = text.find_last_not_of(" \t\r\n");
  const size_t end = solid == std::string_view::npos ? 0 : solid + 1;
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t at = text.find(kBreak, from);
    if (at == std::string_view::npos) {
      lines.emplace_back(text.substr(from));
      return lines;
    }
    lines.push_back(didizev::AllTrim(text.substr(from, at - from)));
    from = at + kBreak.size();
    if (from >= end) {
      lines.emplace_back();
      return lines;
    }
  }
}

}  // namespace vistel
