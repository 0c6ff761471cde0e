// Start-up to the login window: from the program's first steps (records,
// connection, settings, main window) until a touch of "Prodaja" has brought
// the login up, as a waiter starting a shift sees it.
#include "brimvel/tests/show_watcher.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/startup.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/shell/tmain.h"
#include "platform/gui/app.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

void StartUpToLogin(benchmark::State& state) {
  const sqlgate::ConnParams params = brimvel::ProgramConnParams(brimvel::ConnConfigPath());
  for (auto _ : state) {
    Clock::time_point shown{};
    bool touched = false;  // the main window shows again when the login closes
    brimvel::test::ShowWatcher onMain("TMain", [&touched](gui::Window&) {
      if (std::exchange(touched, true)) return;
      brimvel::test::Later([] {
        if (brimvel::TMain* w = brimvel::MainWindow()) gui::PostAppEvent(gui::Event::Activate, {}, {}, w->BtnProd.get());
      });
    });
    brimvel::test::ShowWatcher onLogin("TLogIn", [&shown](gui::Window& login) {
      shown = Clock::now();
      auto* dlg = static_cast<brimvel::TLogIn*>(&login);
      brimvel::test::Later([dlg] {
        dlg->SetModalResult(2L);  // cancelled: back to the main window, which ends
        if (brimvel::TMain* w = brimvel::MainWindow()) w->SetModalResult(2L);
      });
    });
    brimvel::ResetSysRecords();
    const Clock::time_point start = Clock::now();
    brimvel::APPSYS();
    brimvel::DBESYS();
    const bool ran = brimvel::MAIN("", params, [] { return brimvel::MAINDISP(); });
    brimvel::APPEXIT();
    if (!ran || shown == Clock::time_point{}) {
      state.SkipWithError("the program did not reach its login window (is the demo database running?)");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(StartUpToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
