// Which touch chooses a row of a list or grid that says "touch again to
// choose" (kTapAgainHint). The first touch on a row marks it; a second touch
// on the same row within kSecondTouchMs of the first chooses it, whether or
// not the desktop counted the pair as a double click: a finger is slower
// than a mouse, and a new user reads the hint before touching again. The
// hint shows as long as that time lasts. A touch on another row, or off the rows, only marks (it
// starts a new pair), and after a choice the next touch only marks again, so
// a quick double touch chooses once.
//
// Times are the touches' own time stamps in milliseconds, as the window
// system gives them with each press (the double click's too).
#pragma once

#include <cstdint>

namespace gui {

inline constexpr std::uint64_t kSecondTouchMs = 5000;

class SecondTouch {
 public:
  // A touch on `row` (-1: off the rows) at `ms`: true when it chooses the row.
  bool Touch(int row, std::uint64_t ms);
  // A choice made otherwise (Enter): the next touch marks.
  void Forget() { row_ = -1; }

 private:
  int row_ = -1;  // the row the last touch marked; -1 when the next touch only marks
  std::uint64_t at_ = 0;
};

}  // namespace gui
