/*
 * Supplies one process-wide clock over steady_clock, so measured waits are unaffected by changes
 * to the system time.
 */
#include "didizev/clock.h"

#include <thread>

namespace didizev {
namespace {

class SteadyClock final : public Clock {
public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepFor(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

}  // namespace

Clock& SystemClock() {
  // Built on first use, once even with several threads.
  static SteadyClock clock;
  return clock;
}

}  // namespace didizev
