// Where the keyboard goes: on the screen, and off the window typed into.
#include "keydeck/keyplace.h"

#include <gtest/gtest.h>

namespace keydeck {
namespace {

// Heights run up from the bottom, and a Rect gives left, bottom, right, top. On 1024 x 768 the
// keyboard moves left to 1024 - 900 = 124, and its two escape places are y 0 and y 768 - 280 =
// 488. For the tall window from 250 to 700 the bottom place loses 280 - 250 = 30 and the top one
// 700 - 488 = 212, so the bottom wins; with the whole screen taken both lose 280 and the tie goes
// to the bottom.
TEST(KeyPlace, OnTheScreenAndOffTheWindowTypedInto) {
  const KeyPlace home{{275, 264}, {900, 280}};
  const struct {
    const char* name;
    gui::Size screen;
    std::optional<gui::Rect> typing;
    KeyPlace place;
  } cases[] = {
      {"on a screen it fits, where it was", {1280, 1024}, std::nullopt, home},
      {"past the right edge of 1024 x 768: moved in", {1024, 768}, std::nullopt, {{124, 264}, {900, 280}}},
      {"wider than the screen: shrunk to it, its shape kept", {800, 600}, std::nullopt,
       {{0, 264}, {800, 280 * 800.0 / 900}}},
      {"a window it does not cover", {1024, 768}, gui::Rect{0, 560, 1024, 768}, {{124, 264}, {900, 280}}},
      {"beside it", {1024, 768}, gui::Rect{0, 0, 120, 768}, {{124, 264}, {900, 280}}},
      {"a dialog in the middle: below it", {1024, 768}, gui::Rect{312, 300, 712, 500}, {{124, 0}, {900, 280}}},
      {"a dialog low on the screen: above it", {1024, 768}, gui::Rect{312, 100, 712, 400},
       {{124, 488}, {900, 280}}},
      {"a tall window: the edge where less of it is covered", {1024, 768}, gui::Rect{0, 250, 1024, 700},
       {{124, 0}, {900, 280}}},
      {"the same higher up", {1024, 768}, gui::Rect{0, 50, 1024, 520}, {{124, 488}, {900, 280}}},
      {"the whole screen: the bottom", {1024, 768}, gui::Rect{0, 0, 1024, 768}, {{124, 0}, {900, 280}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyPlace got = PlaceKeyboard(c.screen, home, c.typing);
    EXPECT_EQ(got.pos, c.place.pos);
    EXPECT_EQ(got.size, c.place.size);
  }
}

}  // namespace
}  // namespace keydeck
