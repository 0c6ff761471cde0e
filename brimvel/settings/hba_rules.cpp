#include "brimvel/settings/hba_rules.h"

#include "didizev/files.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"

#include <algorithm>
#include <cctype>

namespace brimvel {

namespace {

constexpr std::string_view kIpv4Comment = "# IPv4 local connections:";
constexpr std::string_view kIpv6Comment = "# IPv6 local connections:";

// The line's fields, tabs read as blanks; empty for comments and blank lines.
std::vector<std::string> Fields(std::string_view line) {
  if (line.empty() || line.front() == '#') return {};
  std::string spaced(line);
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  const std::string cleaned = didizev::SPACEREMOVE(spaced);
  if (cleaned.empty()) return {};
  return didizev::PARSESTRING(cleaned, " ");
}

struct HostAddress {
  std::array<std::string, 4> parts;
  std::string mask;
  std::string whole;
};

// The address of a "host all all" line with an IPv4 address and a mask.
bool ManagedAddress(std::string_view line, HostAddress& out) {
  const std::vector<std::string> f = Fields(line);
  if (f.size() < 4 || f[0] != "host" || f[1] != "all" || f[2] != "all") return false;
  const std::string& field = f[3];
  const std::size_t slash = field.rfind('/');
  if (slash == std::string::npos || field.find(':') != std::string::npos) return false;
  const std::vector<std::string> parts = didizev::PARSESTRING(field.substr(0, slash), ".");
  if (parts.size() != 4) return false;
  std::copy(parts.begin(), parts.end(), out.parts.begin());
  out.mask = field.substr(slash);
  out.whole = field;
  return true;
}

int RowOf(const std::string& firstPart) {
  if (firstPart == "127") return kHbaLok;
  if (firstPart == "0") return kHbaAll;
  return kHbaNet;
}

std::string Address(const HbaRow& row) {
  std::string a;
  for (std::size_t i = 0; i < row.parts.size(); ++i) {
    if (i) a += '.';
    a += didizev::AllTrim(row.parts[i]);
  }
  return a + row.mask;
}

// The lines of `text` with their line ends.
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    } else {
      end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string_view WithoutEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

const std::vector<std::string>& HbaMasks() {
  static const std::vector<std::string> masks = {"/32", "/24", "/16", "/8", "/0"};
  return masks;
}

HbaRows HbaStartRows() {
  HbaRows rows;
  rows[kHbaLok].mask = "/32";
  rows[kHbaNet].mask = "/24";
  rows[kHbaAll].mask = "/0";
  return rows;
}

HbaRows ReadHbaRows(std::string_view text) {
  HbaRows rows = HbaStartRows();
  for (const std::string& line : didizev::FILETOARRAY(text, false)) {
    HostAddress a;
    if (!ManagedAddress(line, a)) continue;
    HbaRow& row = rows[RowOf(a.parts[0])];
    row.on = true;
    row.parts = a.parts;
    const auto& masks = HbaMasks();
    row.mask = std::find(masks.begin(), masks.end(), a.mask) != masks.end() ? a.mask : "";
    row.loaded = a.whole;
  }
  return rows;
}

bool HbaRowValid(const HbaRow& row) {
  for (const std::string& raw : row.parts) {
    const std::string p = didizev::AllTrim(raw);
    if (p.empty() || p.size() > 3) return false;
    if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    if (std::stoi(p) > 255) return false;
  }
  const auto& masks = HbaMasks();
  return std::find(masks.begin(), masks.end(), row.mask) != masks.end();
}

std::string HbaHostLine(const HbaRow& row, std::string_view eol) {
  return "host    all    all    " + Address(row) + "    md5" + std::string(eol);
}

HbaRewrite RewriteHba(std::string_view text, const HbaRows& rows) {
  HbaRewrite out;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i].on && !HbaRowValid(rows[i])) {
      out.fault = HbaFault::BadAddress;
      out.row = i;
      return out;
    }
  }
  const std::size_t v4 = text.find(kIpv4Comment);
  if (v4 == std::string_view::npos) {
    out.fault = HbaFault::NoIpv4Block;
    return out;
  }
  std::size_t v6 = text.find(kIpv6Comment, v4);
  if (v6 == std::string_view::npos) v6 = text.size();

  std::vector<std::string_view> block = LinesWithEnds(text.substr(v4, v6 - v4));
  std::string eol(block.front().substr(WithoutEnd(block.front()).size()));
  if (eol.empty()) eol = "\r\n";

  std::string result(text.substr(0, v4));
  result += std::string(kIpv4Comment) + eol;
  for (const HbaRow& row : rows) {
    if (row.on) result += HbaHostLine(row, eol);
  }
  for (std::size_t i = 1; i < block.size(); ++i) {
    HostAddress a;
    const bool replaced = ManagedAddress(WithoutEnd(block[i]), a) &&
                          std::any_of(rows.begin(), rows.end(), [&](const HbaRow& r) { return r.loaded == a.whole; });
    if (!replaced) result += block[i];
  }
  result += text.substr(v6);
  out.text = std::move(result);
  return out;
}

}  // namespace brimvel
