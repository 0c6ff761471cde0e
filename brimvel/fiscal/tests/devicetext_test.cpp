// Outside text made fit for a device: one line without control bytes, and
// only the letters a fiscal printer's table shows.
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/tests/codepage_oracle.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>

namespace brimvel {
namespace {

TEST(DeviceText, ControlBytesAndDelBecomeBlanks) {
  const struct {
    std::string text, oneLine, slip;
  } cases[] = {
      {"Sok\x7F" "0,2", "Sok 0,2", "Sok 0,2"},
      {"a\x1b" "p\x1dV\r\n", "a p V  ", "a p V\r\n"},
      {"\x7F\x7F", "  ", "  "},
      {"Čaj \xC2\xA0~", "Čaj \xC2\xA0~", "Čaj \xC2\xA0~"},  // bytes of a UTF-8 letter stay
      // C1 controls (NEL, CSI), the line and paragraph separators, bytes that
      // are no UTF-8 (a lone one, a letter cut short at the end): a blank each.
      {"a\u0085b\u009B2J", "a b 2J", "a b 2J"},
      {"Sok\u2028Pivo\u2029", "Sok Pivo ", "Sok Pivo "},
      {"a\xFF\xFE" "b\xC3", "a  b ", "a  b "},
      {"\xE2\x80" "x", "  x", "  x"},
      // U+FFFE and U+FFFF, which no XML document may hold; U+FFFD stays.
      {"a\xEF\xBF\xBE" "b\xEF\xBF\xBF\xEF\xBF\xBD", "a b \xEF\xBF\xBD", "a b \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneLineText(c.text), c.oneLine) << c.text;
    EXPECT_EQ(SlipText(c.text), c.slip) << c.text;
  }
}

TEST(PrinterLetters, KeepWhatEveryPrinterShowsAndFoldTheRest) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Kafa\u00A0espresso", "Kafa espresso"},  // a no-break space
      {"Čevapčići, Đak, Žito, Šljiva", "Čevapčići, Đak, Žito, Šljiva"},
      {"Crème brûlée", "Creme brulee"},
      {"Řízek ř ű ˙ ■", "Rizek r u    "},  // code page 852 bytes 250-255
      {"Weißbier Smørrebrød Œuf", "Weissbier Smorrebrod OEuf"},
      {"Cafe\u0301", "Cafe"},  // a combining accent adds nothing
      {"«Lav» – 0,5l … 2×", "\"Lav\" - 0,5l ... 2x"},
      {"Sok\x1d\x7F\t!", "Sok   !"},
      {"€5 ©", " 5  "},
      {"Кафа", "    "},  // another script
      {"a\xFF" "b", "a b"},  // a byte that is not UTF-8
      {"a\u0085\u2028b", "a  b"},
      // Letters the table above never listed, taken apart as Unicode does.
      {"Ḁ Ǎǎ Ơư ạ Ẁ ǘ", "A Aa Ou a W u"},
      {"ǄAK ǉ ǋ ﬁ", "DŽAK lj Nj fi"},
      {"Pivo [0,5l] {x} \\ ~ @ ^ ` |", "Pivo [0,5l] {x} \\ ~ @ ^ ` |"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PrinterLetters(c.text), c.shown) << c.text;

  const std::map<char, char> standIns = {{'[', '('}, {'{', '('}, {']', ')'}, {'}', ')'},
                                         {'\\', '/'}, {'~', '-'}, {'@', ' '}, {'a', ' '}};
  for (const auto& [c, standIn] : standIns) EXPECT_EQ(AsciiStandIn(c), standIn) << c;
}

// The plain letters of a letter by Unicode's compatibility decomposition (an
// independent reading of "nearest letter"); the letters it does not take
// apart are listed.
std::string PlainLetters(const std::string& letter) {
  static const std::map<std::string, std::string> whole = {
      {"Æ", "AE"}, {"æ", "ae"}, {"Ð", "D"}, {"ð", "d"}, {"Ø", "O"},  {"ø", "o"},  {"Þ", "TH"}, {"þ", "th"},
      {"ß", "ss"}, {"Ħ", "H"},  {"ħ", "h"}, {"ı", "i"}, {"ĸ", "k"},  {"Ł", "L"},  {"ł", "l"},  {"Ŋ", "N"},
      {"ŋ", "n"},  {"Œ", "OE"}, {"œ", "oe"}, {"Ŧ", "T"}, {"ŧ", "t"}, {"µ", "u"},
  };
  if (const auto found = whole.find(letter); found != whole.end()) return found->second;
  std::string plain;
  for (const QChar c : QString::fromStdString(letter).normalized(QString::NormalizationForm_KD))
    if (c.unicode() < 0x80 && c.isLetter()) plain += static_cast<char>(c.unicode());
  return plain;
}

TEST(PrinterLetters, EveryCharacterOfTheCodePagesIsShownOrFolded) {
  std::vector<std::string> chars = testing::Repertoire("CP852");
  for (std::string& c : testing::Repertoire("CP1250")) chars.push_back(std::move(c));
  for (char16_t u = 0xA0; u <= 0x17F; ++u) chars.push_back(QString(QChar(u)).toStdString());
  const std::map<std::string, std::string> punctuation = {
      {"«", "\""}, {"»", "\""}, {"„", "\""}, {"“", "\""}, {"”", "\""}, {"‘", "'"},   {"’", "'"},
      {"‚", "'"},  {"´", "'"},  {"–", "-"},  {"—", "-"},  {"×", "x"},  {"…", "..."},
  };
  const std::string serbian = "ĐđŽžĆćČčŠš";
  for (const std::string& c : chars) {
    const QString q = QString::fromStdString(c);
    std::string expected = " ";
    if (c.size() == 1) expected = c == "\x7F" ? " " : c;
    else if (serbian.find(c) != std::string::npos) expected = c;
    else if (punctuation.count(c)) expected = punctuation.at(c);
    else if (q.at(0).isLetter() && q.at(0).category() != QChar::Letter_Modifier) expected = PlainLetters(c);  // not ˇ
    ASSERT_FALSE(expected.empty()) << c;  // the table above misses a letter
    EXPECT_EQ(PrinterLetters(c), expected) << c;
  }
}

// Every letter with a diacritic of the Latin blocks that Unicode takes apart
// shows as its plain letters, and nothing but what a printer shows.
TEST(PrinterLetters, EveryDecomposableLatinLetterBecomesItsPlainLetters) {
  const auto asciiLetters = [](const QString& text) {
    std::string plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD))
      if (c.unicode() < 0x80 && c.isLetter()) plain += static_cast<char>(c.unicode());
    return plain;
  };
  int letters = 0;
  for (const auto [from, to] : {std::pair{0xC0, 0x24F}, std::pair{0x1E00, 0x1EFF}}) {
    for (char32_t u = from; u <= static_cast<char32_t>(to); ++u) {
      const QString letter = QString::fromUcs4(&u, 1);
      const std::string plain = asciiLetters(letter);
      if (plain.empty()) continue;  // a letter with a stroke or a hook: the table's or a blank
      ++letters;
      const std::string shown = PrinterLetters(letter.toStdString());
      EXPECT_EQ(asciiLetters(QString::fromStdString(shown)), plain) << letter.toStdString();
      for (const QChar c : QString::fromStdString(shown))
        EXPECT_TRUE(c.unicode() < 0x7F || QString("ĐđŽžĆćČčŠš").contains(c)) << letter.toStdString();
    }
  }
  EXPECT_GT(letters, 450);
}

}  // namespace
}  // namespace brimvel
