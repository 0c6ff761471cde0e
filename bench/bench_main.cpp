// The timings of the sale's main road, printed so that one build can be
// compared with the next. Runs the program's own windows offscreen against the
// database the environment names (PGHOST, PGPORT, ...), which must hold the
// demo restaurant; scripts/bench makes one and runs this.
#include "bench/bench_support.h"
#include "bench/growth_report.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  // Windows are measured, not looked at: the same platform on every run.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  bench::InstallBoxes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
