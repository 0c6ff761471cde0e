// Press, lock and latch actions against a recording window: what is injected
// and in which order, the lamps, the caption refreshes and the posted
// releases of latched modifiers (run afterwards, as the event loop does).
#include "keydeck/keylogic.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace keydeck {
namespace {

// Each injection is kept as a string, "+65" for a press of code 65 and "-65" for its release, so
// one comparison of the log checks both the codes and their order. Posted flags are only queued
// here, which lets a test look at the state between an action and the releases it asked for.
class Recorder : public KeyboardPort {
 public:
  void Inject(int vk, bool release) override { log.push_back((release ? "-" : "+") + std::to_string(vk)); }
  void RefreshCaptions() override { ++refreshes; }
  void PostActivate(Flag flag) override { posted.push_back(flag); }
  void ShowLamp(Flag flag, bool on) override { lamps[flag] = on; }

  std::vector<std::string> log;
  int refreshes = 0;
  std::deque<Flag> posted;
  bool lamps[kFlagCount] = {};
};

class KeyLogicTest : public ::testing::Test {
 protected:
  void Touch(const char* member) { logic.Activate(*FindKey(member)); }
  // The event loop: posted activations run after the action, in order.
  void RunPosted() {
    // The flag leaves the queue before it is activated, so an activation that posts again lines up
    // behind those still waiting, and the loop ends only once nothing is left.
    while (!port.posted.empty()) {
      const Flag f = port.posted.front();
      port.posted.pop_front();
      logic.Activate(FlagKey(f));
    }
  }
  // Must stand before logic, which is built from it: members are constructed in the order of
  // declaration.
  Recorder port;
  KeyLogic logic{port};
};

using Log = std::vector<std::string>;

TEST_F(KeyLogicTest, APressKeyPressesAndReleasesAndRefreshes) {
  Touch("KeyA");
  EXPECT_EQ(port.log, (Log{"+65", "-65"}));
  EXPECT_EQ(port.refreshes, 1);
  EXPECT_TRUE(port.posted.empty());
}

TEST_F(KeyLogicTest, ShiftLatchesUntilTouchedAgain) {
  Touch("KeyLSh");
  EXPECT_EQ(port.log, (Log{"+160"}));
  EXPECT_TRUE(logic.IsSet(kLSh));
  EXPECT_TRUE(port.lamps[kLSh]);
  Touch("KeyLSh");
  EXPECT_EQ(port.log, (Log{"+160", "-160"}));
  EXPECT_FALSE(port.lamps[kLSh]);
  EXPECT_TRUE(port.posted.empty());
}

// Touching A posts the flag of the latched Shift instead of releasing it, so -160 enters the log
// only when the posted activation turns the flag over again.
TEST_F(KeyLogicTest, ALetterWithShiftLatchedThenShiftReleased) {
  Touch("KeyLSh");
  Touch("KeyA");
  EXPECT_EQ(port.log, (Log{"+160", "+65", "-65"}));  // the release waits for the event loop
  RunPosted();
  EXPECT_EQ(port.log, (Log{"+160", "+65", "-65", "-160"}));
  EXPECT_FALSE(logic.IsSet(kLSh));
}

// Touched as 164, 161, 162 but released as 161, 162, 164: the order of the Flag enumeration
// counts, not the order of touching.
TEST_F(KeyLogicTest, LatchedModifiersAreReleasedInTheirOrder) {
  Touch("KeyLAlt");
  Touch("KeyRSh");
  Touch("KeyLCtrl");
  Touch("KeyDel");
  RunPosted();
  EXPECT_EQ(port.log, (Log{"+164", "+161", "+162", "+46", "-46", "-161", "-162", "-164"}));
  for (Flag f : {kRSh, kLCtl, kLAlt}) EXPECT_FALSE(port.lamps[f]);
}

TEST_F(KeyLogicTest, LocksTypeWithTheModifierStillHeld) {
  Touch("KeyLCtrl");
  Touch("KeyCaps");
  RunPosted();
  EXPECT_EQ(port.log, (Log{"+162", "+20", "-20", "-162"}));
  EXPECT_TRUE(logic.IsSet(kCaps));
  EXPECT_TRUE(port.lamps[kCaps]);
  Touch("KeyNP");
  Touch("KeyNP");
  EXPECT_FALSE(logic.IsSet(kNP));
  EXPECT_FALSE(port.lamps[kNP]);
}

// Shift is latched first so that a wrongly posted release would show.
TEST_F(KeyLogicTest, PrintScrollPauseDoNothing) {
  Touch("KeyLSh");
  const Log before = port.log;
  const int refreshes = port.refreshes;
  for (const char* k : {"KeyPrint", "KeyScroll", "KeyPause"}) Touch(k);
  EXPECT_EQ(port.log, before);
  EXPECT_EQ(port.refreshes, refreshes);
  EXPECT_TRUE(port.posted.empty());
  EXPECT_TRUE(logic.IsSet(kLSh));
}

TEST_F(KeyLogicTest, SendWithAnUnknownModeOnlyRefreshesAndReleases) {
  Touch("KeyRAlt");
  logic.Send(65, 7);
  EXPECT_EQ(port.log, (Log{"+165"}));
  EXPECT_EQ(port.refreshes, 2);
  EXPECT_EQ(port.posted, (std::deque<Flag>{kRAlt}));
  // The posted release has not run, so right Alt is still latched; an empty queue after the next
  // Send is therefore due to its code and not to a lack of latched keys.
  port.posted.clear();
  logic.Send(161, 7);  // a modifier's code releases nothing
  EXPECT_TRUE(port.posted.empty());
}

}  // namespace
}  // namespace keydeck
