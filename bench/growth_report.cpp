/*
 * Prints the usual console table and keeps one timing per benchmark name as results arrive. Once
 * all runs are in, Finalize divides the two hall timings and prints their growth.
 */
#include "bench/growth_report.h"

#include <unistd.h>

#include <iomanip>
#include <ostream>

namespace bench {

namespace {
// Both must match the full run name: UseManualTime() or Iterations() on the benchmark would add a
// suffix, and the growth line would silently disappear.
constexpr const char* kSmall = "HallRefresh/200";
constexpr const char* kLarge = "HallRefresh/1000";
}  // namespace

GrowthReporter::GrowthReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

void GrowthReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    Timing& t = timings_[run.run_name.str()];
    if (t.median && !median) continue;  // a median stands for all its repetitions
    const auto floor = run.counters.find("floor_us");
    // Without a median the latest repetition wins; a missing floor is kept as 0, which drops the
    // floor from the growth line.
    t = {run.GetAdjustedRealTime(), floor == run.counters.end() ? 0 : floor->second.value, median};
  }
}

void GrowthReporter::Finalize() {
  const auto small = timings_.find(kSmall), large = timings_.find(kLarge);
  // A filter may have left out either size.
  if (small != timings_.end() && large != timings_.end() && small->second.time > 0) {
    std::ostream& out = GetOutputStream();
    out << std::fixed << std::setprecision(2)
        << "Hall refresh growth from 200 to 1000 tables: x" << large->second.time / small->second.time;
    if (small->second.floorUs > 0) out << " (its floor: x" << large->second.floorUs / small->second.floorUs << ")";
    out << "\n";
  }
  ConsoleReporter::Finalize();
}

}  // namespace bench
