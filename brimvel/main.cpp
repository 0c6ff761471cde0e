// The program: the application record, the process-wide connection, the
// start-up checks and the main window, then the end.
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"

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
