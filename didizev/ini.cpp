#include "didizev/ini.h"

#include <algorithm>

#include "didizev/files.h"
#include "didizev/text.h"

namespace didizev {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A header line: its name, or nothing when the line is not a header.
std::optional<std::string> sectionName(std::string_view line) {
  std::string header = LTrim(line);
  if (header.empty() || header.front() != '[') return std::nullopt;
  return SubStr(header, 2, std::max<long>(0, static_cast<long>(Len(header)) - 2));
}

std::optional<IniPair> pairOf(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return IniPair{Upper(AllTrim(line.substr(0, eq))), AllTrim(line.substr(eq + 1))};
}

}  // namespace

IniData INIREAD(std::string_view text) {
  IniData sections;
  // Reading stops where the rest of the text is blank; that point is found
  // once, since testing the rest at every line is quadratic on blank lines.
  const std::size_t blankFrom = RTrim(text).size();
  for (std::size_t at = 0; at < blankFrom;) {
    const std::size_t end = text.find(kLineEnd, at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + kLineEnd.size();
    if (auto name = sectionName(line)) {
      sections.push_back({std::move(*name), {}});
    } else if (auto pair = pairOf(line); pair && !sections.empty()) {
      sections.back().pairs.push_back(std::move(*pair));
    }
  }
  return sections;
}

IniData INIREADDATA(std::string_view text) { return INIREAD(text); }

IniData INIREADFILE(const std::string& fileName) { return INIREAD(FILELOAD(fileName)); }

std::vector<IniPair> INIREADSECTION(const IniData& data,
                                    const std::function<bool(const IniSection&)>& select) {
  auto it = std::find_if(data.begin(), data.end(), select);
  return it == data.end() ? std::vector<IniPair>() : it->pairs;
}

std::optional<std::string> INIREADVAR(const std::vector<IniPair>& pairs,
                                      const std::function<bool(const IniPair&)>& select) {
  auto it = std::find_if(pairs.begin(), pairs.end(), select);
  if (it == pairs.end()) return std::nullopt;
  return it->value;
}

}  // namespace didizev
