// The hall's refresh with 200 tables on one zone.
#include "bench/bench_support.h"
#include "brimvel/hall/treon.h"
#include "brimvel/shell/startup.h"
#include "platform/gui/app.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using sqlgate::oPg;
using sqlgate::PGEXEC;

void HallRefresh200Tables(benchmark::State& state) {
  if (!bench::ConnectAsWaiter()) {
    state.SkipWithError("no demo database");
    return;
  }
  // A zone of its own with 200 tables, some of them holding open orders.
  PGEXEC(oPg, "insert into reoni (sifra, naziv, slika) values (90, 'Velika sala', 0) on conflict do nothing;"
              "insert into stolovi (reon, sifra, naziv, pozicija, velicina, porudzbina, iznos, konobar) "
              "select 90, n, 'Sto ' || n, array[(n % 20) * 25, (n / 20) * 36], '{24,34}', n % 3, (n % 3) * 150, "
              "case when n % 3 = 0 then '' else '01' end from generate_series(1, 200) n on conflict do nothing;");
  brimvel::TReon hall(gui::AppDesktop());
  hall.Create();
  for (auto _ : state) {
    hall.PanelRefresh();
    // Handled inside the loop, so work the refresh leaves in the event queue counts towards its
    // time.
    gui::ProcessEvents();
  }
  hall.Destroy();
  brimvel::APPEXIT();
}
BENCHMARK(HallRefresh200Tables)->Unit(benchmark::kMillisecond);

}  // namespace
