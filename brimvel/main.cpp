// The program: the application record, the process-wide connection, the
// start-up checks and the main window, then the end.
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/startup.h"
#include "brimvel/shell/tmain.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "sqlgate/ui_hooks.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The database layer's boxes are the program's message boxes.
  sqlgate::setErrorBox([](const std::string& text, const std::string& caption) { gui::MsgBox(text, caption); });
  sqlgate::setMessageBox([](const std::string& text, const std::string& title) { gui::MsgBox(text, title); });
  sqlgate::setWaitPointer([](bool busy) { gui::SetWaitPointer(busy); });

  brimvel::APPSYS();
  brimvel::DBESYS();
  const bool ran = brimvel::MAIN(argc > 1 ? argv[1] : "", brimvel::ProgramConnParams(brimvel::ConnConfigPath()),
                                 [] { return brimvel::MAINDISP(); });
  brimvel::APPEXIT();
  return ran ? 0 : 1;
}
