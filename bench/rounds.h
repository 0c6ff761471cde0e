// Rounds of a step beside its floor, the least a plain program needs for the
// same work, both timed in the same run, one after the other in each round:
// the step's own time per round is the benchmark's time, and the floor's
// median and the ratio of the medians are its counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

class Rounds {
 public:
  explicit Rounds(benchmark::State& state) : state_(state) {}
  template <typename Own, typename Floor>
  void Round(Own&& own, Floor&& floor) {
    own_.push_back(Seconds(own));
    floor_.push_back(Seconds(floor));
    state_.SetIterationTime(own_.back());
  }
  ~Rounds() {
    const double own = Median(own_), floor = Median(floor_);
    state_.counters["floor_ms"] = floor * 1e3;
    state_.counters["ratio"] = floor > 0 ? own / floor : 0;
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  // The step's processor time on this thread: the steps run on one thread
  // and never wait, so on a quiet machine this is their wall time, and on a
  // busy one it leaves out the time other processes had the core.
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  template <typename Step>
  static double Seconds(Step&& step) {
    const double start = ThreadSeconds();
    step();
    return ThreadSeconds() - start;
  }

  benchmark::State& state_;
  std::vector<double> own_, floor_;
};

}  // namespace bench
