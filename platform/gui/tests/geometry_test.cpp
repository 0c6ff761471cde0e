#include "platform/gui/striplayout.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(Geometry, YUpPositionsBecomeQtBoxes) {
  struct Case {
    Point pos;
    Size size;
    double parentHeight;
    QtBox qt;
  };
  const Case cases[] = {
      // A 64 x 32 key at the bottom of a 222 high drawing area.
      {{144, 8}, {64, 32}, 222, {144, 182, 64, 32}},
      // Touching the parent's top edge.
      {{8, 176}, {264, 46}, 222, {8, 0, 264, 46}},
      // Fractional columns meet without a gap: 100 / 3 wide each.
      {{100.0 / 3, 0}, {100.0 / 3, 10}, 10, {33, 0, 34, 10}},
      {{200.0 / 3, 0}, {100.0 / 3, 10}, 10, {67, 0, 33, 10}},
      // Below and left of the parent (a window larger than its parent).
      {{-100, -50}, {400, 300}, 200, {-100, -50, 400, 300}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToQt(c.pos, c.size, c.parentHeight), c.qt) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(FromQt(c.qt, c.parentHeight), (Point{static_cast<double>(c.qt.left),
                                                   c.parentHeight - c.qt.top - c.qt.height}));
  }
}

TEST(Geometry, WholePositionsRoundTrip) {
  const QtBox box = ToQt({10, 20}, {50, 30}, 300);
  EXPECT_EQ(FromQt(box, 300), (Point{10, 20}));
}

TEST(Geometry, FrameAndClientSizes) {
  // A dialog frame of 288 x 254 with a title bar leaves a 280 x 220 drawing area.
  EXPECT_EQ(ClientSize({288, 254}, {true, 4}), (Size{280, 220}));
  EXPECT_EQ(FrameSize({280, 220}, {true, 4}), (Size{288, 254}));
  // Without a title bar only the borders are taken.
  EXPECT_EQ(ClientSize({340, 140}, {false, 4}), (Size{332, 132}));
}

// On a screen of 768 without a window manager: the drawing area stays where
// the frame puts it, the strip of 40 lies beside it, and the window is kept
// on the screen.
TEST(Geometry, TheStripLiesBesideTheDrawingAreaWhichKeepsItsPlace) {
  struct Case {
    const char* name;
    Point pos;
    Size frame;
    FrameStyle style;
    StripSide side;
    StripLayout at;
  };
  const Case cases[] = {
      // A 288 x 254 frame, its top edge at 768 - 177 - 254 = 337: the area at 337 + 30.
      {"title strip above", {313, 177}, {288, 254}, {true, 4}, StripSide::Top, {{317, 327, 280, 260}, 40, 0}},
      {"no strip", {313, 177}, {288, 254}, {true, 4}, StripSide::None, {{313, 337, 280, 220}, 0, 0}},
      // A pop-up with a border of 2 and no title bar: the strip below its area.
      {"pop-up strip below", {100, 300}, {244, 208}, {false, 2}, StripSide::Bottom, {{102, 262, 240, 244}, 0, 204}},
      // A frame at the screen's top edge: the strip would leave it, so the window comes down.
      {"kept on the screen", {0, 0}, {1024, 768}, {true, 4}, StripSide::Top, {{4, 0, 1016, 774}, 40, 0}},
      {"kept above the bottom", {100, 0}, {244, 208}, {false, 2}, StripSide::Bottom, {{102, 524, 240, 244}, 0, 204}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayOutStrip(c.pos, c.frame, c.style, c.side, 40, 768), c.at) << c.name;
}

}  // namespace
}  // namespace gui
