// The program: the application record, the process-wide connection, the
// start-up checks and the main window, then the end.
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/startup.h"
#include "brimvel/shell/tmain.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brimvel::APPSYS();
  brimvel::DBESYS();
  const bool ran = brimvel::MAIN(argc > 1 ? argv[1] : "", brimvel::ProgramConnParams(brimvel::ConnConfigPath()),
                                 [] { return brimvel::MAINDISP(); });
  brimvel::APPEXIT();
  return ran ? 0 : 1;
}
