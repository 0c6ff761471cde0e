// The device-wait notice: when it is due and what it says, and its window
// (the busy box over the application window) while a wait goes on.
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/devicewaitbox.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/qtapp.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/busybox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brimvel {
namespace {

using namespace std::chrono_literals;

class StepClock : public didizev::Clock {
 public:
  TimePoint Now() override { return now; }
  void SleepFor(std::chrono::milliseconds d) override { now += d; }
  TimePoint now{};
};

TEST(DeviceWaitText, WholeSecondsLeftRoundedUp) {
  const std::pair<std::chrono::milliseconds, const char*> cases[] = {
      {12000ms, "Čekam fiskalni uređaj... još 12 s"}, {11001ms, "Čekam fiskalni uređaj... još 12 s"},
      {1ms, "Čekam fiskalni uređaj... još 1 s"},       {0ms, "Čekam fiskalni uređaj... još 0 s"},
      {-300ms, "Čekam fiskalni uređaj... još 0 s"},
  };
  for (const auto& [left, text] : cases) EXPECT_EQ(DeviceWaitText(left), text) << left.count();
}

TEST(DeviceWait, ShownAfterAMomentRenewedAndTakenAwayAtTheEnd) {
  testing::RecordedWaits waits;
  StepClock clock;
  {
    DeviceWait wait(clock, clock.Now(), 100s);
    wait.Step();
    clock.now += 999ms;
    wait.Step();
    EXPECT_TRUE(waits.shown.empty());  // a moment's wait shows nothing
    clock.now += 1ms;
    wait.Step();
    clock.now += 30s;
    wait.Step();
  }
  EXPECT_EQ(waits.shown, (std::vector<std::string>{"Čekam fiskalni uređaj... još 99 s",
                                                   "Čekam fiskalni uređaj... još 69 s", ""}));
  waits.shown.clear();
  {
    DeviceWait quick(clock, clock.Now(), 100s);
    quick.Step();
  }
  EXPECT_TRUE(waits.shown.empty());  // nothing to take away
  {
    DeviceWait moving(clock, clock.Now(), 2s);
    clock.now += 1500ms;
    moving.Step(1800ms);  // the line's silence counted afresh
  }
  EXPECT_EQ(waits.shown.front(), "Čekam fiskalni uređaj... još 2 s");
}

// Through the window layer: the busy box shows the seconds left while the
// wait goes on, the application window takes no input meanwhile, and both
// are back as before once the wait is over.
TEST(DeviceWaitBox, ShowsTheSecondsLeftWhileTheWaitGoesOn) {
  TestApp();
  gui::Dialog app{gui::AppDesktop(), nullptr, {100, 50}, {600, 400}};
  ASSERT_TRUE(app.Create());
  app.Show();
  gui::Window* before = gui::SetAppWindow(&app);
  const DeviceWaitShow previous = SetDeviceWaitShow(nullptr);
  InstallDeviceWaitBox();
  StepClock clock;
  {
    DeviceWait wait(clock, clock.Now(), 10s);
    wait.Step();
    EXPECT_EQ(DeviceWaitBox(), nullptr);
    clock.now += 1500ms;
    wait.Step();
    ASSERT_NE(DeviceWaitBox(), nullptr);
    EXPECT_TRUE(DeviceWaitBox()->IsVisible());
    EXPECT_EQ(DeviceWaitBox()->Info->CaptionText(), "Čekam fiskalni uređaj... još 9 s");
    EXPECT_FALSE(app.IsEnabled());
    clock.now += 3s;
    wait.Step();
    EXPECT_EQ(DeviceWaitBox()->Info->CaptionText(), "Čekam fiskalni uređaj... još 6 s");
  }
  EXPECT_EQ(DeviceWaitBox(), nullptr);
  EXPECT_TRUE(app.IsEnabled());
  SetDeviceWaitShow(previous);
  gui::SetAppWindow(before);
  app.Destroy();
}

}  // namespace
}  // namespace brimvel
