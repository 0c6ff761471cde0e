// The console's table of timings, and after it the hall refresh's growth from
// 200 to 1000 tables beside its floor's: the ratio of the two sizes' times,
// medians when the timings were repeated. Repeat them interleaved
// (scripts/bench does): the machine's speed drifts within a minute, and two
// sizes timed one after the other would carry that drift into their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  // In colour when the output is a terminal, as the library's own table.
  GrowthReporter();
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Timing {
    double time = 0;     // the step, in the run's time unit
    double floorUs = 0;  // its floor
    bool median = false;
  };
  std::map<std::string, Timing> timings_;  // by benchmark name, e.g. "HallRefresh/200"
};

}  // namespace bench
