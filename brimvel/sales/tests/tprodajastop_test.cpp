// The invalid-article alarm, run offscreen with a clock that moves only when
// read and a beeper that records instead of sounding.
#include "brimvel/sales/tprodajastop.h"

#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace brimvel {
namespace {

using std::chrono::milliseconds;

// Each reading returns the time and then moves it on by `step`.
class SteppingClock : public didizev::Clock {
 public:
  TimePoint Now() override {
    last = now;
    now += step;
    return last;
  }
  void SleepFor(milliseconds d) override { now += d; }
  milliseconds Since(TimePoint start) const { return std::chrono::duration_cast<milliseconds>(last - start); }
  TimePoint now{}, last{};
  milliseconds step{0};
};

struct Beep {
  int frequency, eighteenths;
  milliseconds at;
  bool iconShown;
};

class AlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    old_ = SetAlarmDevices({&clock, [this](int f, int e) { OnTone(f, e); }});
    screen.SetTitle("Porudžbina");
    ASSERT_TRUE(screen.Create());
    ASSERT_TRUE(field.Create());
    field.KeyBoard = [this](long key) { fieldKeys.push_back(key); };
    screen.Show();
    gui::SetAppFocus(&field);
    ASSERT_EQ(gui::SetAppFocus(), &field);
  }
  void TearDown() override {
    SetAlarmDevices(std::move(old_));
    screen.Destroy();
  }

  // The alarm while it runs: the window that holds the focus belongs to it.
  static TProdajaStop* Running() {
    gui::Window* w = gui::SetAppFocus();
    for (; w; w = w->Parent())
      if (auto* alarm = dynamic_cast<TProdajaStop*>(w)) return alarm;
    return nullptr;
  }
  // Runs `during` once the alarm is up, then the alarm to its end. A stuck
  // alarm is ended after a few seconds and fails the test.
  void RunAlarm(std::function<void(TProdajaStop&)> during) {
    QTimer::singleShot(20, [during] {
      TProdajaStop* alarm = Running();
      if (!alarm) return ADD_FAILURE() << "no alarm holds the focus";
      during(*alarm);
    });
    QTimer::singleShot(5000, [] {
      if (TProdajaStop* alarm = Running()) {
        ADD_FAILURE() << "the alarm did not end";
        gui::PostAppEvent(gui::Event::Keyboard, kAlarmEndKey, {}, alarm);
      }
    });
    PRODAJASTOP(&screen);
  }
  static void EndKey(gui::Window& w) { gui::PostAppEvent(gui::Event::Keyboard, kAlarmEndKey, {}, &w); }

  void OnTone(int f, int e) {
    TProdajaStop* alarm = Running();
    beeps.push_back({f, e, clock.Since({}), alarm && alarm->Static1->IsVisible()});
    if (onTone) onTone();
  }

  SteppingClock clock;
  std::vector<Beep> beeps;
  std::function<void()> onTone;
  gui::Dialog screen{nullptr, nullptr, {0, 0}, {800, 600}};
  gui::Sle field{screen.drawingArea(), &screen, {4, 8}, {244, 24}};
  std::vector<long> fieldKeys;

 private:
  AlarmDevices old_;
};

TEST_F(AlarmTest, BlocksTheScreenUntilShiftF10AndGivesTheFocusBack) {
  std::vector<long> alarmKeys;
  bool screenEnabled = true, iconShown = true;
  std::string text, hint;
  gui::Point pos;
  gui::Size size;
  RunAlarm([&](TProdajaStop& alarm) {
    screenEnabled = screen.IsEnabled();
    iconShown = alarm.Static1->IsVisible();
    text = alarm.Static2->CaptionText();
    hint = alarm.Static3->CaptionText();
    pos = alarm.CurrentPos();
    size = alarm.CurrentSize();
    alarm.KeyBoard = [&alarmKeys](long key) { alarmKeys.push_back(key); };
    // Other keys go to the alarm window and leave it up.
    gui::PostAppEvent(gui::Event::Keyboard, long{'x'}, {}, gui::SetAppFocus());
    EndKey(*gui::SetAppFocus());
  });
  EXPECT_FALSE(screenEnabled);
  EXPECT_FALSE(iconShown);
  EXPECT_EQ(text, "Nevalidan artikal");
  EXPECT_EQ(hint, "Dodir ili Shift + F10 za nastavak");  // a touch ends it too: the hint says so
  const gui::Size desk = gui::AppDesktop()->ClientSize();
  EXPECT_EQ(size, (gui::Size{417, 148}));
  EXPECT_EQ(pos, (gui::Point{static_cast<double>(static_cast<int>((desk.width - 417) / 2)),
                             static_cast<double>(static_cast<int>((desk.height - 148) / 2))}));
  EXPECT_EQ(alarmKeys, (std::vector<long>{'x'}));
  // Time stood still: no beep. Shift+F10 reached no window.
  EXPECT_TRUE(beeps.empty());
  EXPECT_TRUE(screen.IsEnabled());
  EXPECT_EQ(gui::SetAppFocus(), &field);
  gui::ProcessEvents();
  EXPECT_TRUE(fieldKeys.empty());
  EXPECT_EQ(Running(), nullptr);
}

TEST_F(AlarmTest, AClickInTheWindowEndsItLikeShiftF10) {
  RunAlarm([](TProdajaStop& alarm) {
    QTest::mouseClick(alarm.Static2->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  });
  EXPECT_TRUE(beeps.empty());
  EXPECT_TRUE(screen.IsEnabled());
  EXPECT_EQ(gui::SetAppFocus(), &field);
}

TEST_F(AlarmTest, BeepsOnceASecondWithTheIconShown) {
  clock.step = milliseconds(100);
  onTone = [this] {
    if (beeps.size() == 3) EndKey(*Running());
  };
  RunAlarm([](TProdajaStop&) {});
  ASSERT_EQ(beeps.size(), 3u);
  // The first beep one second after the window came up, each next one a
  // second after the one before.
  EXPECT_EQ(beeps[0].at, milliseconds(1000));
  for (size_t i = 0; i < beeps.size(); ++i) {
    EXPECT_EQ(beeps[i].frequency, 1000);
    EXPECT_EQ(beeps[i].eighteenths, 3);
    EXPECT_TRUE(beeps[i].iconShown) << i;
    if (i > 0) {
      EXPECT_GE(beeps[i].at - beeps[i - 1].at, milliseconds(1000)) << i;
    }
  }
  EXPECT_TRUE(screen.IsEnabled());
}

}  // namespace
}  // namespace brimvel
