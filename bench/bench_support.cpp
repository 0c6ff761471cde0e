/*
 * Puts the process in the state of a logged-in waiter and gives the timings their shared table
 * clean-up and floor counters. ConnectAsWaiter must succeed first, since Compact works through the
 * oPg connection opened there. ReportFloor only does arithmetic on totals and needs no database.
 */
#include "bench/bench_support.h"

#include "brimvel/app/startup.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

bool ConnectAsWaiter() {
  using sqlgate::oPg;
  using sqlgate::PGEXEC;
  brimvel::ResetSysRecords();
  brimvel::APPSYS();
  brimvel::DBESYS();
  if (!oPg->connect(brimvel::ProgramConnParams(brimvel::ConnConfigPath()))) return false;
  const std::string year = std::to_string(didizev::Date::Today().Year());
  PGEXEC(oPg, "set datestyle to sql, dmy;");
  sqlgate::PGTYPES(oPg);
  // The year's row may be there from an earlier connection, so a conflict is no error.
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

// PostgreSQL refuses vacuum inside a transaction block, so none may be open here.
void Compact(const std::string& tables) { sqlgate::PGEXEC(sqlgate::oPg, "vacuum full analyze " + tables + ";"); }

void ReportFloor(benchmark::State& state, double stepTotal, double floorTotal) {
  const double n = static_cast<double>(state.iterations());
  if (n <= 0 || floorTotal <= 0) return;
  // A floor of 0.2 s over 400 iterations gives 500 us; with 0.3 s of steps the ratio is 1.5.
  state.counters["floor_us"] = benchmark::Counter(floorTotal / n * 1e6);
  state.counters["ratio"] = benchmark::Counter(stepTotal / floorTotal);
}

}  // namespace bench
