// What the timings share besides the window watcher of the end-to-end test
// (brimvel/tests/show_watcher.h): boxes answered without a window, the
// program's connection, and the floor printed beside a timing.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Every box and question of the run is answered at once with its first
// button (a box on screen would stop the clock).
void InstallBoxes();

// The program's connection and settings as its start-up leaves them, with the
// first demo waiter ("01", Marko Petrović) logged in. False without the demo
// database.
bool ConnectAsDemoWaiter();

// Adds up the time of the steps measured by hand beside the framework's
// clock: the program's own step and its floor, run in the same loop.
class StepClock {
 public:
  template <typename Step>
  void Time(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    total_ += std::chrono::steady_clock::now() - start;
    ++count_;
  }
  double MeanMs() const;

 private:
  std::chrono::steady_clock::duration total_{};
  long count_ = 0;
};

// Prints the step's and the floor's mean milliseconds and their ratio beside
// the timing (counters "ms", "floor_ms", "ratio").
void ReportFloor(benchmark::State& state, const StepClock& step, const StepClock& floor);

}  // namespace bench
