// Kinds, line breaks and growth of the message and question boxes.
#include <gtest/gtest.h>

#include "vistel/dialogs/appident.h"
#include "vistel/dialogs/msgkinds.h"
#include "vistel/dialogs/msglayout.h"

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

}  // namespace
}  // namespace vistel
