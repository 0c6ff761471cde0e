// The statements of a start-up, from the program's first step until the
// waiter's login window is on screen after "Prodaja", counted in the server's
// statement log on the demo restaurant.
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "brimvel/tests/fixtures/instant_clock.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "brimvel/tests/fixtures/start_up_undone.h"
#include "brimvel/tests/fixtures/statement_log.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/catalogue.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

class StartupStatements : public ::testing::Test {
 protected:
  test::StartUpUndone undone;  // left last, after the database
  void SetUp() override {
    TestApp();
    ResetSysRecords();
    ASSERT_TRUE(log.Readable()) << "no server log beside the cluster (scripts/pg)";
    ASSERT_TRUE(database.Make());
  }
  void TearDown() override {
    APPEXIT();
    ResetSysRecords();
  }

  // Runs the program until its waiter's login is on screen; the statements
  // its connection sent until then.
  std::vector<std::string> UpToTheLogin() {
    std::vector<std::string> sent;
    bool touched = false;
    test::ShowWatcher onMain("TMain", [&touched](gui::Window&) {
      if (std::exchange(touched, true)) return;
      test::Later([] {
        if (TMain* w = MainWindow()) gui::PostAppEvent(gui::Event::Activate, {}, {}, w->BtnProd.get());
      });
    });
    test::ShowWatcher onLogin("TLogIn", [this, &sent](gui::Window& login) {
      if (sent.empty()) sent = log.Of(sqlgate::oPg->Pid());
      auto* dlg = static_cast<TLogIn*>(&login);
      test::Later([dlg] {
        dlg->SetModalResult(2L);
        if (TMain* w = MainWindow()) w->SetModalResult(2L);
      });
    });
    APPSYS();
    DBESYS();
    ran = MAIN("", test::StatementLog::LoggedParams(database.Params()), [] {
      SysPos().Set("Pos_Driver", "FpInstant");
      return MAINDISP();
    });
    return sent;
  }

  test::StatementLog log;
  test::FreshDatabase database{"kasa_start", true};
  test::InstantClock clock;
  ScopedDriverClass driver{"TFpInstant", [this] { return DriverRef(new TFpTest(clock)); }};
  gui::ScriptedAnswerer boxes;
  bool ran = false;
};

// Connect (the client's address), the owner of the year's schema (asked
// before it is on the path), the session's settings, the type table, the
// schema's version, the year's row, the table lists, the settings row, the
// device check's daily report left in doubt and its pending receipts (settled
// before the hall opens); then the hall: its logo,
// each grid's colour schema (whether the table exists, the row) and its empty
// data set, the zones and the tables of all zones.
TEST_F(StartupStatements, TheLoginWindowComesAfterTheLeastStatements) {
  const std::vector<std::string> sent = UpToTheLogin();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(boxes.boxes.empty());
  std::string listed;
  for (const std::string& s : sent) listed += "\n  " + s;
  EXPECT_EQ(sent.size(), 19u) << listed;
}

}  // namespace
}  // namespace brimvel
