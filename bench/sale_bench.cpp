// The timing of an article key (a code typed in the search field and Enter) to
// its line stored in the database and shown on the order entry screen.
#include "bench/bench_support.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/startup.h"
#include "platform/gui/app.h"
#include "platform/gui/edit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void ArticleKeyToLine(benchmark::State& state) {
  if (!bench::ConnectAsDemoWaiter()) {
    state.SkipWithError("no demo database");
    return;
  }
  brimvel::TProdaja screen(gui::AppDesktop());
  screen.InpParam.Set("Reon", 2);
  screen.InpParam.Set("Sto", 5);
  screen.InpParam.Set("Naziv", "Bašta 5");
  screen.InpParam.Set("Iznos", didizev::Decimal());
  screen.Print = [](const std::string&) {};
  screen.Create();
  screen.NovaPorudzbina();
  for (auto _ : state) {
    screen.EdtSearch->SetData("000401");  // Espreso
    screen.PretragaKeyClick(13);
    gui::ProcessEvents();
  }
  screen.StornoSve();
  screen.Destroy();
  brimvel::APPEXIT();
}
BENCHMARK(ArticleKeyToLine)->Unit(benchmark::kMillisecond);

}  // namespace
