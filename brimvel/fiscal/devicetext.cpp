#include "brimvel/fiscal/devicetext.h"

#include "didizev/text.h"

#include <QList>
#include <QString>

#include <unordered_map>

namespace brimvel {

namespace {

// What no text may carry out of the program: the control characters (C0,
// DEL and C1, among them NEL), the line and paragraph separators, the
// noncharacters U+FFFE and U+FFFF, and a byte that is no UTF-8 (decoded as a
// lone U+FFFD; the bytes of a surrogate or of a code past U+10FFFF are such).
bool Forbidden(const didizev::Utf8Char& c) {
  return c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F) || c.code == 0x2028 || c.code == 0x2029 ||
         c.code == 0xFFFE || c.code == 0xFFFF || (c.code == 0xFFFD && c.size == 1);
}

// The text with every forbidden character but those of `keep` made a blank,
// and every character of `separators` made `replacement`.
std::string Cleaned(std::string_view text, std::string_view keep, std::string_view separators, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(text)) {
    const char ascii = c.code < 0x80 ? static_cast<char>(c.code) : '\0';
    if (Forbidden(c) && (ascii == '\0' || keep.find(ascii) == std::string_view::npos)) out += ' ';
    else if (ascii != '\0' && separators.find(ascii) != std::string_view::npos) out += replacement;
    else out += text.substr(c.offset, c.size);
  }
  return out;
}

// The letters with diacritics that every printer's letter map holds.
constexpr std::u32string_view kSerbian = U"ĐđŽžĆćČčŠš";

// Each character of `from` prints as `to`.
struct Fold {
  const char* to;
  const char* from;
};
// The letters Unicode does not take apart, and the punctuation with an
// ASCII form.
constexpr Fold kFolds[] = {
    {"AE", "Æ"}, {"ae", "æ"},  {"D", "Ð"},  {"d", "ð"},  {"H", "Ħ"},       {"h", "ħ"},        {"i", "ı"},
    {"k", "ĸ"},  {"L", "ĿŁ"},  {"l", "ŀł"}, {"N", "Ŋ"},  {"n", "ŉŋ"},      {"O", "Ø"},        {"o", "ø"},
    {"OE", "Œ"}, {"oe", "œ"},  {"ss", "ß"}, {"T", "Ŧ"},  {"t", "ŧ"},       {"TH", "Þ"},       {"th", "þ"},
    {"u", "µ"},  {"x", "×"},   {"\"", "«»„“”‟″"}, {"'", "‘’‚‛′´"}, {"-", "‐‑‒–—―−"}, {"...", "…"},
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

// A letter of an alphabet (not a modifier such as the caron of "ˇ").
bool Letter(char32_t c) { return QChar::isLetter(c) && QChar::category(c) != QChar::Letter_Modifier; }

// Appends what a printer shows for the character. A letter the table does
// not hold is taken apart as Unicode takes it: its compatibility form first
// ("ǅ" is "Dž", "ﬁ" is "fi"), then its base letter and marks ("Ḁ" is "A" and
// a ring below); `depth` counts the steps taken, each part is shown in turn.
void Show(std::string& out, char32_t code, int depth) {
  const bool printable = code >= 0x20 && code < 0x7F;
  if (printable || kSerbian.find(code) != std::u32string_view::npos) return didizev::Utf8Append(out, code);
  if (Combining(code)) return;
  if (const auto fold = Folds().find(code); fold != Folds().end()) {
    out += fold->second;
    return;
  }
  if (depth < 2 && Letter(code)) {
    const QString letter = QString::fromUcs4(&code, 1);
    QString parts = letter.normalized(QString::NormalizationForm_KC);
    if (parts == letter) parts = letter.normalized(QString::NormalizationForm_D);
    if (parts != letter) {
      for (const char32_t part : parts.toUcs4()) Show(out, part, depth + 1);
      return;
    }
  }
  out += ' ';
}

}  // namespace

std::string OneLineText(std::string_view text, std::string_view separators, char replacement) {
  return Cleaned(text, {}, separators, replacement);
}

std::string SlipText(std::string_view slip) { return Cleaned(slip, "\r\n", {}, ' '); }

std::string PrinterLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(text)) {
    if (Forbidden(c)) out += ' ';
    else Show(out, c.code, 0);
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
