// Layout of the alert box with fixed text extents.
#include <gtest/gtest.h>

#include "vistel/dialogs/alertlayout.h"

namespace vistel {
namespace {

TextExtent Fixed(SizeF size) {
  return [size](std::string_view) { return size; };
}

TEST(AlertLayout, WorkedExampleWithIcon) {
  // Captions 20 x 13, message 200 x 28 (with the 2-pixel line gap: 200 x 30).
  AlertLayout a = LayOutAlert({"Da", "Ne"}, "Poruka", true, Fixed({20, 13}), Fixed({200, 28}));
  EXPECT_EQ(a.button, (SizeF{30, 26}));
  EXPECT_EQ(a.textBlock, (SizeF{200, 30}));
  EXPECT_EQ(a.area, (SizeF{268, 92}));
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(a.lines[0].pos, (PointF{56, 58.5}));
  ASSERT_TRUE(a.iconPos);
  EXPECT_EQ(*a.iconPos, (PointF{32.0 / 3, 44}));
  EXPECT_EQ(a.buttonPos, (std::vector<PointF>{{110.5, 13}, {155.5, 13}}));
  EXPECT_EQ(a.groups, (std::vector<int>{1, 3}));
}

TEST(AlertLayout, ButtonsGrowToTheLeastSizeAndKeepTheirGap) {
  // The worked example's captions 20 x 13 (buttons 30 x 26, gap 15) with an
  // 80 x 40 least size: a row of 2 x (80 + 15) = 190, still narrower than
  // the message, centred under it; 30 + 2 x 40 + 10 high.
  AlertLayout a = LayOutAlert({"Da", "Ne"}, "Poruka", true, Fixed({20, 13}), Fixed({200, 28}), {80, 40});
  EXPECT_EQ(a.button, (SizeF{80, 40}));
  EXPECT_EQ(a.area, (SizeF{268, 120}));
  EXPECT_EQ(a.buttonPos, (std::vector<PointF>{{5 + 48 + 7.5, 20}, {5 + 48 + 7.5 + 95, 20}}));
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_GE(a.lines[0].pos.y, a.buttonPos[0].y + a.button.height);  // the message stays above the buttons
}

TEST(AlertLayout, WithoutIconTextAndButtonsAreCentred) {
  // "~Ok" 30 x 13: w 45, h 26, L 3, gap 15, row 60; message 100 x 18.
  AlertLayout a = LayOutAlert({"~Ok"}, "ab;abcd", false, Fixed({30, 13}), [](std::string_view s) {
    return SizeF{s.size() * 25.0, 18};
  });
  EXPECT_EQ(a.area, (SizeF{120, 40 + 52 + 10}));
  EXPECT_FALSE(a.iconPos);
  ASSERT_EQ(a.lines.size(), 2u);
  // Block {100, 40} at CENTERPOS x = 10, y = 2.25 * 26; each line centred.
  EXPECT_EQ(a.lines[0].pos, (PointF{10 + 25, 58.5 + 20}));
  EXPECT_EQ(a.lines[1].pos, (PointF{10, 58.5}));
  EXPECT_EQ(a.buttonPos, (std::vector<PointF>{{30 + 7.5, 13}}));
  EXPECT_EQ(a.groups, (std::vector<int>{0}));
}

TEST(AlertLayout, RowAtLeastAsWideAsTheTextStartsAtTheText) {
  AlertLayout a = LayOutAlert({"Da", "Ne", "Otkaži"}, "x", true, Fixed({40, 10}), Fixed({20, 10}));
  // w 60, L 6, gap 10, row 210 >= 20.
  ASSERT_EQ(a.buttonPos.size(), 3u);
  EXPECT_EQ(a.buttonPos[0].x, 56);
  EXPECT_EQ(a.buttonPos[1].x, 56 + 70);
  EXPECT_EQ(a.buttonPos[2].x, 56 + 140);
  EXPECT_EQ(a.groups, (std::vector<int>{1, 2, 3}));
}

TEST(AlertLayout, MessageLines) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* text;
    Texts lines;
  };
  const Case cases[] = {
      {"a;;b", {"a", " ", "b"}},  {"a;", {"a"}},       {"a;   ", {"a"}}, {"   ", {}},
      {";a", {" ", "a"}},         {"", {}},            {"a;b;c", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    AlertLayout a = LayOutAlert({"Ok"}, c.text, true, Fixed({10, 10}), Fixed({10, 12}));
    Texts got;
    for (const AlertLine& l : a.lines) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(a.textBlock.height, 14.0 * c.lines.size()) << c.text;
  }
}

// A message line too wide for the screen is broken at its blanks, every
// word kept; the area stays within the screen and grows in height.
TEST(AlertLayout, ALineWiderThanTheScreenBreaksAtItsBlanks) {
  const TextExtent tenEach = [](std::string_view s) { return SizeF{10.0 * s.size(), 12}; };
  // Room for the text: 200 - 20 - 48 = 132.
  AlertLayout a = LayOutAlert({"Ok"}, "jedan dva tri cetiri;pet", true, Fixed({10, 10}), tenEach, {}, {200, 0});
  std::vector<std::string> got;
  for (const AlertLine& l : a.lines) got.push_back(l.text);
  EXPECT_EQ(got, (std::vector<std::string>{"jedan dva tri", "cetiri", "pet"}));
  EXPECT_EQ(a.textBlock, (SizeF{130, 42}));
  EXPECT_LE(a.area.width, 200);
  EXPECT_GT(a.lines[0].pos.y, a.lines[1].pos.y);
  // Without a screen's width the line stays whole.
  EXPECT_EQ(LayOutAlert({"Ok"}, "jedan dva tri cetiri", true, Fixed({10, 10}), tenEach).lines.size(), 1u);
}

// A message taller than the screen scrolls in a block as high as the screen
// leaves, beside the buttons, and no line is lost.
TEST(AlertLayout, AMessageTallerThanTheScreenScrollsAndTheButtonsStayOnIt) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "red;";
  // Lines 30 x 12 + 2; buttons 40 x 20 grown to 80 x 40: 300 - 80 - 10 for the text.
  AlertLayout a = LayOutAlert({"Da", "Ne"}, text, true, Fixed({20, 10}), Fixed({30, 12}), {80, 40}, {400, 300});
  EXPECT_TRUE(a.scrolls);
  EXPECT_EQ(a.lines.size(), 100u);
  EXPECT_EQ(a.textBlock, (SizeF{30 + 24, 210}));
  EXPECT_EQ(a.area.height, 300);
  EXPECT_LE(a.area.width, 400);
  EXPECT_EQ(a.textPos, (PointF{56, 90}));
  for (const PointF& b : a.buttonPos) EXPECT_LE(b.y + a.button.height, a.textPos.y);

  // As tall as the screen allows: it does not scroll.
  AlertLayout fits = LayOutAlert({"Da", "Ne"}, text, true, Fixed({20, 10}), Fixed({30, 12}), {80, 40}, {400, 1490});
  EXPECT_FALSE(fits.scrolls);
  EXPECT_EQ(fits.area.height, 1490);
}

TEST(AlertLayout, EmptyMessageLeavesOnlyTheButtons) {
  AlertLayout a = LayOutAlert({"Da"}, "", true, Fixed({20, 10}), Fixed({50, 10}));
  // w 30, h 20, gap 15, row 45.
  EXPECT_EQ(a.area, (SizeF{65 + 48, 50}));
  EXPECT_TRUE(a.lines.empty());
}

TEST(AlertLayout, LongestCaptionIsTheFirstOfTheLongest) {
  EXPECT_EQ(LongestCaption({"Ne", "~Ok"}), 1u);
  EXPECT_EQ(LongestCaption({"Da", "Ne"}), 0u);
  EXPECT_EQ(LongestCaption({"Čaš", "abcd"}), 1u);  // characters, not bytes
  EXPECT_EQ(LongestCaption({"Čaša", "abcd"}), 0u);
  EXPECT_EQ(LongestCaption({}), std::nullopt);
  EXPECT_EQ(LongestCaption({"", ""}), std::nullopt);
}

TEST(AlertLayout, NoUsableCaptionFallsBackToOk) {
  for (const std::vector<std::string>& captions : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
    AlertLayout a = LayOutAlert(captions, "x", true, Fixed({30, 10}), Fixed({10, 10}));
    EXPECT_EQ(a.captions, std::vector<std::string>{"~Ok"});
    EXPECT_EQ(a.buttonPos.size(), 1u);
    EXPECT_EQ(a.button, (SizeF{45, 20}));
  }
}

TEST(AlertLayout, CutStrTakesThePieceBeforeTheSeparator) {
  std::string rest = "prvi;drugi;";
  EXPECT_EQ(CutStr(";", rest), "prvi");
  EXPECT_EQ(rest, "drugi;");
  EXPECT_EQ(CutStr(";", rest), "drugi");
  EXPECT_EQ(rest, "");
  rest = "bez";
  EXPECT_EQ(CutStr(";", rest), "bez");
  EXPECT_EQ(rest, "");
}

}  // namespace
}  // namespace vistel
