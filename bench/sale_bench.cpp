// The two timings inside the sale: the hall's refresh with 200 tables on one
// zone, and an article key (a code typed in the search field and Enter) to its
// line stored in the database and shown on the order entry screen.
#include "bench/bench_support.h"
#include "brimvel/hall/treon.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/startup.h"
#include "didizev/date.h"
#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using sqlgate::oPg;
using sqlgate::PGEXEC;

// The program's connection and settings as its start-up leaves them, with the
// first demo waiter logged in.
bool Connect() {
  brimvel::ResetSysRecords();
  brimvel::APPSYS();
  brimvel::DBESYS();
  if (!oPg->connect(brimvel::ProgramConnParams(brimvel::ConnConfigPath()))) return false;
  const std::string year = std::to_string(didizev::Date::Today().Year());
  PGEXEC(oPg, "set datestyle to sql, dmy;");
  sqlgate::PGTYPES(oPg);
  PGEXEC(oPg, "insert into root.godina (sifra) values ('" + year + "') on conflict do nothing;");
  PGEXEC(oPg, "set search_path to public, root, funkcije, posl" + year + ";");
  for (const std::string& schema : {std::string("public"), std::string("root"), "posl" + year})
    sqlgate::PGSCHEMAADD(oPg, schema);
  if (!brimvel::APPCONFIG()) return false;
  brimvel::SysUsr().Set("Sifra", "01");
  brimvel::SysUsr().Set("Ime", "Marko");
  brimvel::SysUsr().Set("Prezime", "Petrović");
  return true;
}

void HallRefresh200Tables(benchmark::State& state) {
  if (!Connect()) {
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
    gui::ProcessEvents();
  }
  hall.Destroy();
  brimvel::APPEXIT();
}
BENCHMARK(HallRefresh200Tables)->Unit(benchmark::kMillisecond);

void ArticleKeyToLine(benchmark::State& state) {
  if (!Connect()) {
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
