#include "bench/bench_support.h"

#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/startup.h"
#include "didizev/date.h"
#include "platform/gui/msgbox.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <string>

namespace bench {

namespace {

class FirstButton : public gui::ScriptedAnswerer {
 public:
  int Answer(const gui::BoxRequest& request) override {
    boxes.push_back(request);
    return 1;
  }
};

}  // namespace

void InstallBoxes() {
  static FirstButton* answerer = new FirstButton;  // for the whole run
  (void)answerer;
}

bool ConnectAsDemoWaiter() {
  using sqlgate::oPg;
  using sqlgate::PGEXEC;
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

double StepClock::MeanMs() const {
  if (count_ == 0) return 0;
  return std::chrono::duration<double, std::milli>(total_).count() / static_cast<double>(count_);
}

void ReportFloor(benchmark::State& state, const StepClock& step, const StepClock& floor) {
  state.counters["ms"] = step.MeanMs();
  state.counters["floor_ms"] = floor.MeanMs();
  state.counters["ratio"] = floor.MeanMs() > 0 ? step.MeanMs() / floor.MeanMs() : 0;
}

}  // namespace bench
