// The tool-tip rules over a fake clock, and the tip window they make.
#include "platform/gui/dialog.h"
#include "platform/gui/painter.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/tipwatch.h"
#include "vistel/painted/tooltip.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

constexpr long kClick = 1048589;

// Two sibling controls A and B under one parent, C under another.
const int parentAB = 0, parentC = 0;
const int a = 0, b = 0, c = 0;

TipEvent Move(const int* control, double x, double y) {
  return {kMotionEvent, {x, y}, control, control == &c ? &parentC : &parentAB};
}
TipEvent Act(long code, const int* control) {
  return {code, {}, control, control == &c ? &parentC : &parentAB};
}

class TipWatchTest : public ::testing::Test {
 protected:
  TipWatch watch{{[this](const void* ctl, gui::Point p) { log.push_back({"show", ctl, p}); },
                  [this] { log.push_back({"hide", nullptr, {}}); }}};
  struct Entry {
    std::string what;
    const void* control;
    gui::Point pos;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> log;
  void SetUp() override { watch.Start(); }
  // Samples ev at each of the times.
  void Run(const TipEvent& ev, std::initializer_list<double> times) {
    for (double t : times) watch.Sample(ev, t);
  }
};

TEST_F(TipWatchTest, RestOfMoreThanTheSensitivityShowsTheTip) {
  Run(Move(&a, 5, 6), {10.0, 10.1});
  Run(Move(&a, 5, 6), {11.0});  // exactly 1 s of rest is not enough
  EXPECT_TRUE(log.empty());
  Run(Move(&a, 5, 6), {11.1, 11.2});  // shown once
  EXPECT_EQ(log, (std::vector<Entry>{{"show", &a, {5, 6}}}));
  // Moving inside the control leaves the tip and restarts the rest.
  Run(Move(&a, 7, 6), {11.3, 12.0});
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(watch.TipIsShown());
}

TEST_F(TipWatchTest, TipHopsToASiblingWithinHalfASecondOnly) {
  Run(Move(&a, 1, 1), {0.1, 1.2});
  ASSERT_EQ(log.size(), 1u);
  Run(Move(&b, 2, 2), {1.3});  // a sibling: hide and show at once
  EXPECT_EQ(log, (std::vector<Entry>{{"show", &a, {1, 1}}, {"hide", nullptr, {}}, {"show", &b, {2, 2}}}));
  Run(Move(&c, 3, 3), {1.4});  // another parent: hidden, a new rest is needed
  EXPECT_EQ(log.back(), (Entry{"hide", nullptr, {}}));
  EXPECT_FALSE(watch.TipIsShown());
  Run(Move(&b, 3, 3), {2.0});  // back to B 0.6 s later: no hop
  EXPECT_FALSE(watch.TipIsShown());
  Run(Move(&b, 3, 3), {3.1});
  EXPECT_EQ(log.back(), (Entry{"show", &b, {3, 3}}));
}

TEST_F(TipWatchTest, ActingOnTheControlBlocksItsTipUntilThePointerLeaves) {
  Run(Move(&a, 1, 1), {0, 1.1});
  Run(Act(kPaintEvent, &a), {1.2});  // paints change nothing
  EXPECT_TRUE(watch.TipIsShown());
  Run(Act(kClick, &a), {1.3});
  EXPECT_FALSE(watch.TipIsShown());
  EXPECT_EQ(watch.BlockedControl(), &a);
  Run(Move(&a, 1, 1), {1.4, 5.0, 9.0});  // ignored while blocked
  EXPECT_FALSE(watch.TipIsShown());
  Run(Move(&c, 1, 1), {9.1});  // another control lifts the block
  EXPECT_EQ(watch.BlockedControl(), nullptr);
  Run(Move(&a, 1, 1), {9.2, 10.3});
  EXPECT_TRUE(watch.TipIsShown());
}

TEST_F(TipWatchTest, EventsWithoutAControlAndRestAcrossMidnight) {
  Run({kMotionEvent, {1, 1}, nullptr, nullptr}, {0, 5});
  Run(Move(&a, 1, 1), {86399.5});
  Run(Move(&a, 1, 1), {0.2, 5.0});  // the clock started again: no tip
  EXPECT_TRUE(log.empty());
}

TEST(ToolTip, TipWindowBelowRightOfThePointerSizedToItsText) {
  TestApp();
  gui::FixedMeasurer metrics(6, 13);
  gui::SetTextMeasurer(&metrics);
  gui::Dialog dlg(nullptr, nullptr, {100, 200}, {300, 200});
  gui::Static label(&dlg, nullptr, {10, 20}, {80, 20});
  label.SetToolTipText("Stolovi");
  gui::Static silent(&dlg, nullptr, {10, 60}, {80, 20});
  ASSERT_TRUE(dlg.Create() && label.Create() && silent.Create());

  TToolTip tips;
  double now = 0;
  TipEvent ev{kMotionEvent, {5, 7}, &label, label.Parent()};
  tips.LastAppEvent = [&] { return ev; };
  tips.SetClock([&] { return now; });
  tips.Start();
  for (now = 0; now < 1.25; now += 0.1) tips.Execute();
  ASSERT_TRUE(tips.TipIsShown());
  ASSERT_NE(tips.Tip(), nullptr);
  const gui::Point abs = CalcAbsolutePosition({5, 7}, &label);
  EXPECT_EQ(tips.Tip()->CurrentPos(), (gui::Point{abs.x + 8, abs.y - 30}));
  EXPECT_EQ(tips.Tip()->CurrentSize(), (gui::Size{7 * 6 + 8, 13 + 4}));
  gui::RecordingPainter ps({50, 17});
  tips.Tip()->PaintInto(ps, {});
  EXPECT_EQ(ps.Ops(), (std::vector<std::string>{"Box {0,0} {49,16} mode 3 line -1 area -57",
                                                "String {4,4} \"Stolovi\" clr -56 align 0,1"}));

  // A sibling without text: the tip hops to an empty 0 x 0 window.
  ev = {kMotionEvent, {1, 1}, &silent, silent.Parent()};
  tips.Execute();
  ASSERT_TRUE(tips.TipIsShown());
  EXPECT_EQ(tips.Tip()->CurrentSize(), (gui::Size{0, 0}));

  // Stopped: the loop ends, the tip stays until hidden.
  tips.Running = false;
  tips.Execute();
  EXPECT_TRUE(tips.TipIsShown());
  tips.HideTip();
  EXPECT_EQ(tips.Tip(), nullptr);
  gui::SetTextMeasurer(nullptr);
}

}  // namespace
}  // namespace vistel
