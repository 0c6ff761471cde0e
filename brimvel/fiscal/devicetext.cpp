#include "brimvel/fiscal/devicetext.h"

#include "didizev/text.h"

#include <unordered_map>

namespace brimvel {

namespace {

bool Control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// The letters with diacritics that every printer's letter map holds.
constexpr std::u32string_view kSerbian = U"ĐđŽžĆćČčŠš";

// Each character of `from` prints as `to`.
struct Fold {
  const char* to;
  const char* from;
};
constexpr Fold kFolds[] = {
    {"A", "ÀÁÂÃÄÅĀĂĄ"}, {"a", "àáâãäåāăąª"}, {"AE", "Æ"},    {"ae", "æ"},       {"C", "ÇĈĊ"},
    {"c", "çĉċ"},       {"D", "ÐĎ"},         {"d", "ðď"},     {"E", "ÈÉÊËĒĔĖĘĚ"}, {"e", "èéêëēĕėęě"},
    {"G", "ĜĞĠĢ"},      {"g", "ĝğġģ"},       {"H", "ĤĦ"},    {"h", "ĥħ"},       {"I", "ÌÍÎÏĨĪĬĮİ"},
    {"i", "ìíîïĩīĭįı"}, {"IJ", "Ĳ"},         {"ij", "ĳ"},    {"J", "Ĵ"},        {"j", "ĵ"},
    {"K", "Ķ"},         {"k", "ķĸ"},         {"L", "ĹĻĽĿŁ"}, {"l", "ĺļľŀł"},    {"N", "ÑŃŅŇŊ"},
    {"n", "ñńņňŉŋ"},    {"O", "ÒÓÔÕÖØŌŎŐ"},  {"o", "òóôõöøōŏőº"}, {"OE", "Œ"},   {"oe", "œ"},
    {"R", "ŔŖŘ"},       {"r", "ŕŗř"},        {"S", "ŚŜŞȘ"},  {"s", "śŝşșſ"},    {"ss", "ß"},
    {"T", "ŢŤŦȚ"},      {"t", "ţťŧț"},       {"TH", "Þ"},    {"th", "þ"},       {"U", "ÙÚÛÜŨŪŬŮŰŲ"},
    {"u", "ùúûüũūŭůűųµ"}, {"W", "Ŵ"},        {"w", "ŵ"},     {"Y", "ÝŶŸ"},      {"y", "ýÿŷ"},
    {"Z", "ŹŻ"},        {"z", "źż"},         {"x", "×"},     {"\"", "«»„“”‟″"}, {"'", "‘’‚‛′´"},
    {"-", "‐‑‒–—―−"},   {"...", "…"},
};

const std::unordered_map<char32_t, std::string_view>& Folds() {
  static const auto folds = [] {
    std::unordered_map<char32_t, std::string_view> m;
    for (const Fold& f : kFolds)
      for (const didizev::Utf8Char& c : didizev::Utf8Chars(f.from)) m.emplace(c.code, f.to);
    return m;
  }();
  return folds;
}

bool Combining(char32_t c) { return c >= 0x300 && c <= 0x36F; }

}  // namespace

std::string OneLineText(std::string_view text, std::string_view separators, char replacement) {
  std::string out(text);
  for (char& c : out) {
    if (Control(c)) c = ' ';
    else if (separators.find(c) != std::string_view::npos) c = replacement;
  }
  return out;
}

std::string SlipText(std::string_view slip) {
  std::string out(slip);
  for (char& c : out)
    if (Control(c) && c != '\r' && c != '\n') c = ' ';
  return out;
}

std::string PrinterLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(text)) {
    const bool printable = c.code >= 0x20 && c.code < 0x7F;
    if (printable || kSerbian.find(c.code) != std::u32string_view::npos) {
      out += text.substr(c.offset, c.size);
    } else if (!Combining(c.code)) {
      const auto fold = Folds().find(c.code);
      out += fold != Folds().end() ? fold->second : " ";
    }
  }
  return out;
}

char AsciiStandIn(char c) {
  switch (c) {
    case '[':
    case '{': return '(';
    case ']':
    case '}': return ')';
    case '\\': return '/';
    case '~': return '-';
    default: return ' ';
  }
}

}  // namespace brimvel
