// The main window's commands that reach the daily settlement and the
// synchronisation dialog, on the settlement's fixture.
#include "brimvel/app/tmain.h"
#include "brimvel/settings/tests/obracun_fixture.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace brimvel {
namespace {

using didizev::Value;
using test::ObracunTest;

// The options menu's commands: "Ne" to the settlement's question does
// nothing; the synchronisation command opens its dialog.
TEST_F(ObracunTest, TheMainWindowsCommandsReachTheSettlementAndTheSynchronisation) {
  SysPos().Set("Master_Present", Value(true));
  TMain w;
  ASSERT_TRUE(w.Create());
  answers.answers = {2};
  RunMainCommand(w, "OBRACUN");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Izvršiti dnevni obračun ?"});
  EXPECT_EQ(Sent(), "false,false");

  std::string opened;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->windowTitle().toStdString();
      modal->close();
    }
  });
  RunMainCommand(w, "SINHRO");
  EXPECT_EQ(opened, "Sinhronizacija");
  w.Destroy();
}

}  // namespace
}  // namespace brimvel
