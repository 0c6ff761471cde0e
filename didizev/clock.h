#pragma once
// The passing of time, behind an interface so that waits can be tested
// without waiting: tests hand in a clock whose sleeps only move its time on.

#include <chrono>

namespace didizev {

class Clock {
public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

// The real monotonic clock; sleeping blocks the calling thread.
Clock& SystemClock();

}  // namespace didizev
