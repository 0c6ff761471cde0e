// The fade-in schedule and the busy box's animation clock.
#include <gtest/gtest.h>

#include "vistel/dialogs/busyanimation.h"
#include "vistel/dialogs/fade.h"

namespace vistel {
namespace {

TEST(Fade, AlphasEndOpaque) {
  EXPECT_EQ(FadeAlphas(10), (std::vector<double>{25.5, 51, 76.5, 102, 127.5, 153, 178.5, 204, 229.5, 255, 255}));
  EXPECT_EQ(FadeAlphas(3), (std::vector<double>{85, 170, 255, 255}));
  EXPECT_EQ(FadeAlphas(1), (std::vector<double>{255, 255}));
  EXPECT_TRUE(FadeAlphas(0).empty());
  EXPECT_TRUE(FadeAlphas(-5).empty());
}

TEST(BusyAnimation, OnePictureEveryTenthOfASecond) {
  using std::chrono::milliseconds;
  const auto t0 = BusyAnimation::Clock::time_point{} + std::chrono::hours(1);
  BusyAnimation a;
  EXPECT_FALSE(a.Advance(t0));
  a.Start(t0);
  EXPECT_EQ(a.Frame(), 1);
  EXPECT_FALSE(a.Advance(t0 + milliseconds(99)));
  EXPECT_TRUE(a.Advance(t0 + milliseconds(100)));
  EXPECT_EQ(a.Frame(), 2);
  EXPECT_TRUE(a.Advance(t0 + milliseconds(950)));
  EXPECT_EQ(a.Frame(), 10);
  EXPECT_TRUE(a.Advance(t0 + milliseconds(1000)));
  EXPECT_EQ(a.Frame(), 1);  // after picture 10 comes 1
  EXPECT_TRUE(a.Advance(t0 + milliseconds(1350)));
  EXPECT_EQ(a.Frame(), 4);  // a late tick skips pictures

  a.Stop();
  EXPECT_FALSE(a.Running());
  EXPECT_FALSE(a.Advance(t0 + milliseconds(1500)));
  a.Start(t0 + milliseconds(2000));
  EXPECT_EQ(a.Frame(), 1);  // a new start begins with picture 1
}

}  // namespace
}  // namespace vistel
