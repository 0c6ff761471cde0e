// A clock whose sleeps only move its time on: the simulated fiscal device
// without its pauses, for the start-up's test and timing.
#pragma once

#include "didizev/clock.h"

namespace brimvel::test {

class InstantClock : public didizev::Clock {
 public:
  TimePoint Now() override { return now_; }
  void SleepFor(std::chrono::milliseconds d) override { now_ += d; }

 private:
  TimePoint now_{};
};

}  // namespace brimvel::test
