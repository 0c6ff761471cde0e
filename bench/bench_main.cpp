// The timings of the sale's main road, printed so that one build can be
// compared with the next. Runs the program's own windows offscreen against the
// database the environment names (PGHOST, PGPORT, ...), which must hold the
// demo restaurant; scripts/bench makes one and runs this.
#include "bench/bench_support.h"
#include "bench/growth_report.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string_view>

namespace {

// The growth line follows the plain console table only: another format or
// the tabular counters are left to the library's own reporter.
bool PlainConsoleTable(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") return false;
    if (arg.starts_with("--benchmark_counters_tabular") && arg != "--benchmark_counters_tabular=false") return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Windows are measured, not looked at: the same platform on every run.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  bench::InstallBoxes();
  const bool plain = PlainConsoleTable(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::GrowthReporter reporter;
  if (plain)
    benchmark::RunSpecifiedBenchmarks(&reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
