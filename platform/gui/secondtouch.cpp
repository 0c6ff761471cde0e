/*
 * Keeps one pending row and time, so only consecutive touches can pair.
 */
#include "platform/gui/secondtouch.h"

namespace gui {

bool SecondTouch::Touch(int row, std::uint64_t ms) {
  const bool chooses = row >= 0 && row == row_ && ms - at_ <= kSecondTouchMs;
  row_ = chooses ? -1 : row;
  at_ = ms;
  return chooses;
}

}  // namespace gui
