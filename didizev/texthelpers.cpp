#include "didizev/texthelpers.h"

#include <utility>

#include "didizev/expr.h"
#include "didizev/text.h"

namespace didizev {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// The reserved characters and their escapes, in the order they are replaced.
constexpr Replacement kUrlEscapes[] = {
    {"!", "%21"}, {"#", "%23"}, {"$", "%24"}, {"&", "%26"}, {"'", "%27"}, {"(", "%28"},
    {")", "%29"}, {"*", "%2A"}, {"+", "%2B"}, {",", "%2C"}, {"/", "%2F"}, {":", "%3A"},
    {";", "%3B"}, {"=", "%3D"}, {"?", "%3F"}, {"@", "%40"}, {"[", "%5B"}, {"]", "%5D"},
};

// S, D with stroke, d with stroke, C with caron, C with acute, Z, s, c with
// caron, c with acute, z: their byte in page 852 and RTF escape in page 1250.
constexpr Replacement kOemLetters[] = {
    {"\xE6", "\\'8a"}, {"\xD1", "\\'d0"}, {"\xD0", "\\'f0"}, {"\xAC", "\\'c8"},
    {"\x8F", "\\'c6"}, {"\xA6", "\\'8e"}, {"\xE7", "\\'9a"}, {"\x9F", "\\'e8"},
    {"\x86", "\\'e6"}, {"\xA7", "\\'9e"},
};

// Byte-wise replacement of every occurrence of `from`, inserted text not
// scanned again; works on any bytes, not only on UTF-8.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(from, start)) != std::string_view::npos;
       start = p + from.size()) {
    out.append(text.substr(start, p - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

template <std::size_t N>
std::string replaceEach(std::string_view text, const Replacement (&table)[N], bool backwards) {
  std::string out(text);
  for (const auto& [plain, escaped] : table)
    out = backwards ? replaceAll(out, escaped, plain) : replaceAll(out, plain, escaped);
  return out;
}

}  // namespace

std::string NTRIM(const Decimal& n) { return AllTrim(Str(n)); }

std::string SPACEREMOVE(std::string_view text, int width) {
  std::string trimmed = AllTrim(text);
  std::string out;
  for (char c : trimmed)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
  return width > 0 ? PadR(out, width) : out;
}

std::string QUOTEDOUBLE(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string QUOTELITERAL(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string SWAPSTRING(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::vector<Utf8Char> chars = Utf8Chars(text);
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(text.substr(it->offset, it->size));
  return out;
}

std::vector<std::string> PARSESTRING(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> tokens;
  // Where the blank end of the text starts, found once: testing the rest for
  // blanks after every delimiter would be quadratic on a run of blanks.
  const std::size_t blankFrom = RTrim(text).size();
  std::string_view rest = text;
  for (std::size_t p; !delimiter.empty() && (p = rest.find(delimiter)) != std::string_view::npos;) {
    tokens.push_back(AllTrim(rest.substr(0, p)));
    rest.remove_prefix(p + delimiter.size());
    if (static_cast<std::size_t>(rest.data() - text.data()) >= blankFrom) {
      tokens.emplace_back();
      return tokens;
    }
  }
  tokens.emplace_back(rest);
  return tokens;
}

Value PARSESTRING(std::string_view text, std::string_view delimiter, bool evaluate,
                  std::string* error) {
  std::vector<std::string> tokens = PARSESTRING(text, delimiter);
  Array values;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    bool blankLast = i + 1 == tokens.size() && EmptyText(tokens[i]);
    if (!evaluate || blankLast) {
      values.emplace_back(std::move(tokens[i]));
      continue;
    }
    std::optional<Value> value = EvalText(tokens[i], nullptr, error);
    if (!value) return {};
    values.push_back(std::move(*value));
  }
  return Value::MakeArray(std::move(values));
}

std::string URLESCAPE(std::string_view text) { return replaceEach(text, kUrlEscapes, false); }

std::string URLUNESCAPE(std::string_view text) { return replaceEach(text, kUrlEscapes, true); }

std::string RTFOEMESCAPE(std::string_view oemText) { return replaceEach(oemText, kOemLetters, false); }

}  // namespace didizev
