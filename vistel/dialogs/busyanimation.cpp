#include "vistel/dialogs/busyanimation.h"

namespace vistel {

void BusyAnimation::Start(Clock::time_point now) {
  running_ = true;
  frame_ = 1;
  start_ = now;
}

void BusyAnimation::Stop() { running_ = false; }

bool BusyAnimation::Advance(Clock::time_point now) {
  if (!running_ || now < start_) return false;
  // The picture follows the time passed, so a late tick skips pictures
  // instead of slowing the ball down.
  const auto ticks = (now - start_) / kFrameTime;
  const int frame = static_cast<int>(ticks % kFrames) + 1;
  if (frame == frame_) return false;
  frame_ = frame;
  return true;
}

}  // namespace vistel
