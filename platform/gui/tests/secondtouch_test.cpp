// The rule of the second touch on its own: touches by row and time.
#include "platform/gui/secondtouch.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// Feeds sequences of touches, each a row and a time in milliseconds, to a SecondTouch and compares
// what each call of Touch returns: true when that touch chooses the row, false when it only marks.
// The times are plain numbers passed in, so the cases need no clock, window or waiting.
struct Touch {
  int row;
  std::uint64_t ms;
};

TEST(SecondTouch, OnlyASecondTouchOnTheRowJustMarkedWithinTheTimeChooses) {
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    std::vector<bool> chooses;
  };
  // At the limit the gap is exactly kSecondTouchMs and still chooses; one millisecond more only
  // marks, and 199 ms after that new mark the next touch chooses.
  for (const Case& c : {
           Case{"one touch marks", {{2, 100}}, {false}},
           Case{"the second 1 s later chooses", {{2, 100}, {2, 1100}}, {false, true}},
           Case{"so does one 2 s later, read the hint first", {{2, 100}, {2, 2100}}, {false, true}},
           Case{"at the limit", {{2, 100}, {2, 100 + kSecondTouchMs}}, {false, true}},
           Case{"past it: marks again, and the next chooses",
                {{2, 100}, {2, 101 + kSecondTouchMs}, {2, 300 + kSecondTouchMs}},
                {false, false, true}},
           Case{"another row only marks", {{2, 100}, {3, 300}, {2, 500}, {2, 700}}, {false, false, false, true}},
           Case{"a touch off the rows in between", {{2, 100}, {-1, 300}, {2, 500}}, {false, false, false}},
           Case{"off the rows twice chooses nothing", {{-1, 100}, {-1, 200}}, {false, false}},
           Case{"after a choice a touch marks", {{2, 100}, {2, 250}, {2, 400}, {2, 550}}, {false, true, false, true}},
       }) {
    SCOPED_TRACE(c.name);
    SecondTouch rule;
    std::vector<bool> got;
    for (const Touch& t : c.touches) got.push_back(rule.Touch(t.row, t.ms));
    EXPECT_EQ(got, c.chooses);
  }
}

TEST(SecondTouch, AChoiceMadeOtherwiseLeavesTheNextTouchMarking) {
  SecondTouch rule;
  EXPECT_FALSE(rule.Touch(1, 100));
  rule.Forget();  // Enter chose the row
  // Only 200 ms after the first touch, so without Forget this one would choose.
  EXPECT_FALSE(rule.Touch(1, 300));
  EXPECT_TRUE(rule.Touch(1, 500));
}

}  // namespace
}  // namespace gui
