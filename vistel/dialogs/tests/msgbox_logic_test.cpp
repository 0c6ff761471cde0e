// Kinds, line breaks and growth of the message and question boxes.
#include <gtest/gtest.h>

#include "vistel/dialogs/appident.h"
#include "vistel/dialogs/msgkinds.h"
#include "vistel/dialogs/msglayout.h"

#include "didizev/text.h"

namespace vistel {
namespace {

TEST(MsgKinds, KindsOutsideTheTableAreInformation) {
  struct Case {
    std::optional<int> kind;
    std::string title;
    int icon, eventType;
  };
  const Case cases[] = {
      {150, "Obaveštenje", 150, 4}, {151, "Upozorenje", 151, 2}, {152, "Greška", 152, 1},
      {std::nullopt, "Obaveštenje", 150, 4}, {0, "Obaveštenje", 150, 4}, {149, "Obaveštenje", 150, 4},
      {153, "Obaveštenje", 150, 4},
  };
  for (const Case& c : cases) {
    const MsgKind& k = MsgKindOf(c.kind);
    EXPECT_EQ(k.title, c.title) << c.kind.value_or(-1);
    EXPECT_EQ(k.icon, c.icon) << c.kind.value_or(-1);
    EXPECT_EQ(k.eventType, c.eventType) << c.kind.value_or(-1);
  }
}

TEST(MsgKinds, SemicolonBreaksLinesAndLinesSplitAtCrLf) {
  EXPECT_EQ(BreakLines("Prvi;Drugi"), "Prvi\r\nDrugi");
  EXPECT_EQ(BreakLines(";;"), "\r\n\r\n");
  EXPECT_EQ(BreakLines("bez prekida"), "bez prekida");

  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), Lines{""});
  EXPECT_EQ(SplitLines("jedan"), Lines{"jedan"});
  EXPECT_EQ(SplitLines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("a\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitLines("a\r\n  "), (Lines{"a", ""}));
  EXPECT_EQ(SplitLines(" a \r\n b "), (Lines{"a", " b "}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\nb"), Lines{"a\nb"});
}

TEST(MsgKinds, EventSourceJoinsTheIdentity) {
  EXPECT_EQ(EventSource(AppIdent{}), "QDX_Tarsilon_2.1");
  EXPECT_EQ(EventSource({"A", "B", "3.0"}), "A_B_3.0");
}

std::vector<BoxSize> Lines(int count, double width, double height) { return std::vector<BoxSize>(count, {width, height}); }

TEST(MsgGrowth, GrowsToTheWidestLineAndAllLines) {
  const BoxSize field{240, 72}, noLimit{};
  struct Case {
    const char* name;
    std::vector<BoxSize> lines;
    BoxSize box;
  };
  const Case cases[] = {
      {"wide line: 300 - 240 + 8 more", {{300, 16}}, {468, 170}},
      {"lines fit", Lines(2, 240, 16), {400, 170}},
      {"4 lines of 16 fit in 72", Lines(4, 100, 16), {400, 170}},
      {"6 lines of 16: 96 - 72 more", Lines(6, 100, 16), {400, 194}},
      {"tallest line counts for all", {{10, 10}, {10, 30}, {10, 10}}, {400, 188}},
      {"empty text", {{0, 16}}, {400, 170}},
      {"no lines at all", {}, {400, 170}},
  };
  for (const Case& c : cases) {
    MsgGrowth g = GrowMsgBox(kMsgBoxSize, field, c.lines, noLimit);
    EXPECT_EQ(g.box, c.box) << c.name;
    EXPECT_FALSE(g.scrolls) << c.name;
  }
}

TEST(MsgGrowth, NeverGrowsBeyondTheScreen) {
  const BoxSize field{240, 72}, screen{1024, 768};
  MsgGrowth tall = GrowMsgBox(kMsgBoxSize, field, Lines(100, 100, 16), screen);
  EXPECT_EQ(tall.box, (BoxSize{400, 768}));
  EXPECT_TRUE(tall.scrolls);

  MsgGrowth wide = GrowMsgBox(kMsgBoxSize, field, {{2000, 16}}, screen);
  EXPECT_EQ(wide.box, (BoxSize{1024, 170}));
  EXPECT_TRUE(wide.scrolls);

  MsgGrowth fits = GrowMsgBox(kMsgBoxSize, field, Lines(6, 100, 16), screen);
  EXPECT_EQ(fits.box, (BoxSize{400, 194}));
  EXPECT_FALSE(fits.scrolls);

  // A screen smaller than the box's starting size does not shrink the box.
  EXPECT_EQ(GrowMsgBox(kMsgBoxSize, field, Lines(6, 100, 16), {300, 100}).box, kMsgBoxSize);
}


// 10 pixels a character, as a fixed font would give.
double TenEach(std::string_view piece) { return 10.0 * static_cast<double>(didizev::Len(piece)); }

TEST(MsgWrap, ALineWiderThanTheScreenBreaksAtItsBlanks) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* name;
    std::string line;
    double most;
    Lines wrapped;
  } cases[] = {
      {"fits", "jedan dva tri", 130, {"jedan dva tri"}},
      {"no limit", "jedan dva tri", 0, {"jedan dva tri"}},
      {"at blanks, the blank dropped", "jedan dva tri", 90, {"jedan dva", "tri"}},
      {"a run of blanks is one", "jedan    dva  tri", 90, {"jedan dva", "tri"}},
      {"each word its own line", "jedan dva tri", 50, {"jedan", "dva", "tri"}},
      {"a word wider than a line, between characters", "ab šđčćž gh", 30, {"ab", "šđč", "ćž", "gh"}},
      {"a character wider than a line still shows", "abc", 5, {"a", "b", "c"}},
      {"a word wider than a line after a short one", "ab cdefgh ij", 50, {"ab", "cdefg", "h ij"}},
      {"the line full to the blank", "abcd efgh", 40, {"abcd", "efgh"}},
      {"a blank at the line's end is dropped", "abc defg", 40, {"abc", "defg"}},
      {"blanks only", "      ", 30, {""}},
      {"empty", "", 30, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapLine(c.line, c.most, TenEach), c.wrapped) << c.name;
}

// A word of 100,000 characters (a reason the server gave, a device's text)
// is cut into lines as full as the width allows, every character in order;
// a sentence after it starts where the word ends.
TEST(MsgWrap, AHundredThousandCharacterWordIsCutIntoFullLines) {
  const std::string letters = "abcšđčćž01";
  std::string word;
  for (int i = 0; i < 100000; ++i) word += didizev::SubStr(letters, i % 10 + 1, 1);
  const std::vector<std::string> lines = WrapLine(word + " kraj teksta", 856, TenEach);
  ASSERT_EQ(lines.size(), 100000u / 85 + 1);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(didizev::Len(lines[i]), 85u) << i;
    joined += lines[i];
  }
  EXPECT_EQ(lines.back(), didizev::SubStr(word, 1 + 100000 / 85 * 85, 100) + " kraj teksta");
  EXPECT_EQ(joined + lines.back(), word + " kraj teksta");
}

// What breaking a line costs is what it measures: the characters of every
// piece handed to the width. A text four times as long costs about four times
// as much, however its words run; a cost that grows with the square of the
// text (the rest of the text measured for each line) costs sixteen times.
TEST(MsgWrap, BreakingALineCostsInProportionToItsLength) {
  const auto text = [](size_t chars, bool words) {
    const std::string letters = "abcšđčćž01";
    std::string t;
    for (size_t i = 0; i < chars; ++i)
      t += words && i % 8 == 7 ? std::string(" ") : didizev::SubStr(letters, static_cast<long>(i % 10) + 1, 1);
    return t;
  };
  const auto measured = [](const std::string& line) {
    size_t chars = 0;
    const LineWidth counting = [&chars](std::string_view piece) {
      chars += didizev::Len(piece);
      return TenEach(piece);
    };
    WrapLine(line, 856, counting);
    return static_cast<double>(chars);
  };
  for (bool words : {false, true}) {
    const double small = measured(text(20000, words)), large = measured(text(80000, words));
    EXPECT_LT(large / small, 4 * 1.5) << (words ? "words" : "one word");
    EXPECT_LT(large, 80000.0 * 16) << (words ? "words" : "one word");  // a few measures of each character
  }
}

// Widths as a real font gives them: each letter its own, and some pairs of
// letters drawn closer (kerned), so that a line is narrower than its letters
// measured one by one add up to.
double Kerned(std::string_view piece) {
  double w = 0;
  char32_t before = 0;
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(piece)) {
    w += 5 + static_cast<double>(c.code % 7);
    if (before != 0 && (before + c.code) % 5 == 0) w -= 1;
    before = c.code;
  }
  return w;
}

// A text of `chars` letters drawn from the till's letters by `seed`, a blank
// after every word of `word` letters (none when 0).
std::string Drawn(size_t chars, size_t word, unsigned seed) {
  const std::vector<std::string> letters = {"a", "b", "c", "š", "đ", "č", "ć", "ž", "m", "i", "W", "0", "l"};
  std::string t;
  for (size_t i = 0; i < chars; ++i) {
    seed = seed * 1103515245u + 12345u;
    t += word > 0 && i % (word + 1) == word ? std::string(" ") : letters[(seed >> 16) % letters.size()];
  }
  return t;
}

// A new text is measured about twice over, however its letters and words
// run (a device's text or the server's reason, shown once): each line's
// break is guessed from its letters' widths and the guess measured, not
// searched for from a start of two characters.
TEST(MsgWrap, ALongTextIsMeasuredAboutTwiceOver) {
  for (size_t word : {0, 7, 3}) {
    const std::string text = Drawn(100000, word, 7);
    size_t chars = 0;
    const LineWidth counting = [&chars](std::string_view piece) {
      chars += didizev::Len(piece);
      return Kerned(piece);
    };
    const std::vector<std::string> lines = WrapLine(text, 856, counting);
    EXPECT_GT(lines.size(), 500u) << word;
    EXPECT_LT(static_cast<double>(chars), 3.0 * 100000) << "words of " << word;
  }
}

// Each line is the longest that fits: the next word (or, within a word wider
// than a line, the next character) no longer would, and the lines hold the
// text's words in order, each with its width or, cut back to a blank, a
// bound on it. Kerned widths put the guess off by a character or
// two, so the measuring finds the break from either side.
TEST(MsgWrap, EveryLineIsTheLongestThatFits) {
  for (size_t word : {0, 2, 7, 40}) {
    for (double most : {9.0, 60.0, 300.0, 857.0}) {
      std::string text = Drawn(3000, word, static_cast<unsigned>(word * 1000 + most));
      if (text.back() == ' ') text.pop_back();
      std::vector<WrappedWidth> widths;
      const std::vector<std::string> lines = WrapLine(text, most, Kerned, &widths);
      ASSERT_EQ(widths.size(), lines.size());
      const std::string what = "words of " + std::to_string(word) + ", width " + std::to_string(most);
      size_t at = 0;  // where the line starts in the text
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(std::string_view(text).substr(at, line.size()), line) << what << ", line " << i;
        if (widths[i].exact) {
          EXPECT_EQ(widths[i].width, Kerned(line)) << what << ", line " << i;
        } else {
          EXPECT_GE(widths[i].width, Kerned(line)) << what << ", line " << i;
          EXPECT_LE(widths[i].width, most) << what << ", line " << i;
        }
        at += line.size();
        if (at == text.size()) break;
        const bool atBlank = text[at] == ' ';
        at += atBlank ? 1 : 0;
        if (didizev::Len(line) > 1) {
          EXPECT_LE(Kerned(line), most) << what << ": " << line;
        }
        const std::string_view after = std::string_view(text).substr(at);
        const std::string longer = atBlank ? line + " " + std::string(after.substr(0, after.find(' ')))
                                           : line + didizev::SubStr(std::string(after.substr(0, 8)), 1, 1);
        EXPECT_GT(Kerned(longer), most) << what << ": " << line;
      }
      EXPECT_EQ(at, text.size()) << what;  // every word, in its order
    }
  }
}

TEST(MsgWrap, TheWidestLineKeepsTheBoxOnTheScreen) {
  const BoxSize field{240, 72};
  EXPECT_EQ(MostLineWidth(kMsgBoxSize, field, {1024, 768}), 1024 - 160 - 8);
  EXPECT_EQ(MostLineWidth(kMsgBoxSize, field, {}), 0);
  EXPECT_EQ(MostLineWidth(kMsgBoxSize, field, {300, 200}), 240);  // a screen smaller than the box

  // The daily report's warning naming every figure, and the start's word on
  // a database of another version: wrapped, each line fits the screen, the
  // box grows in height and nothing scrolls.
  const std::string texts[] = {
      "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: datum, vreme, broj izveštaja, ukupan iznos, "
      "gotovina, ček, kartica, iznos poreske grupe 0, iznos poreske grupe 1, iznos poreske grupe 2, iznos "
      "poreske grupe 3, iznos poreske grupe 4, iznos poreske grupe 5, iznos poreske grupe 6, iznos poreske grupe "
      "7, iznos poreske grupe 8, iznos poreske grupe 9.",
      "Ne pravite novu bazu podataka dok ih ne pošaljete kako piše u uputstvu programa (README, odeljak \"A till "
      "database of another version\").",
  };
  const BoxSize screen{1024, 768};
  const double most = MostLineWidth(kMsgBoxSize, field, screen);
  for (const std::string& text : texts) {
    const std::vector<std::string> wrapped = WrapLine(text, most, TenEach);
    EXPECT_GT(wrapped.size(), 1u) << text;
    std::vector<BoxSize> lines;
    std::string joined;
    for (const std::string& line : wrapped) {
      EXPECT_LE(TenEach(line), most) << line;
      lines.push_back({TenEach(line), 16});
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);  // every word, in its order
    const MsgGrowth g = GrowMsgBox(kMsgBoxSize, field, lines, screen);
    EXPECT_FALSE(g.scrolls) << text;
    EXPECT_LE(g.box.width, screen.width) << text;
  }
}

}  // namespace
}  // namespace vistel
