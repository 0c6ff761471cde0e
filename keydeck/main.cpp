// The on-screen keyboard: one window that stays on top and types into
// whichever window has the input focus. The one argument says whether the
// window is shown: only "TRUE" in any letter case (the default) shows it.
#include <QApplication>
#include <QString>
#include <QWidget>

#include "keydeck/tvirtkeyboard.h"
#include "keydeck/xkeyboard.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString arg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("True");

  keydeck::TVirtKeyBoard keyboard(keydeck::OpenKeyboard(), nullptr, nullptr, std::nullopt, std::nullopt, {}, false);
  keyboard.lShow = arg.toUpper() == "TRUE";
  keyboard.Close = [&keyboard] { keyboard.SetModalResult(1L); };
  keyboard.Create();
  // Hidden or shown, the program runs until its close event.
  keyboard.AppEventLoop(true);
  keyboard.Destroy();
  return 0;
}
