// The program as its start-up timing runs it: the same steps as brimvel's
// main(), with "Prodaja" touched once the main window is up. When the
// waiter's login window has been painted for the first time, one line
// "painted" goes to standard output (the timing stops there), the login is
// cancelled and the program ends. The simulated device answers without its
// pauses; any box is answered with its first button.
#include "bench/bench_support.h"
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/instant_clock.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "platform/gui/app.h"

#include <QApplication>

#include <cstdio>

namespace {

// Tells the first paint of a widget, once that paint is done.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* widget, std::function<void()> painted) : painted_(std::move(painted)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted_) {
      watched->removeEventFilter(this);
      brimvel::test::Later(std::exchange(painted_, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> painted_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::InstallBoxes();
  brimvel::test::InstantClock clock;
  brimvel::ScopedDriverClass driver{"TFpInstant", [&clock] { return brimvel::DriverRef(new brimvel::TFpTest(clock)); }};

  bool touched = false;
  brimvel::test::ShowWatcher onMain("TMain", [&touched](gui::Window&) {
    if (std::exchange(touched, true)) return;
    brimvel::test::Later([] {
      if (brimvel::TMain* w = brimvel::MainWindow()) gui::PostAppEvent(gui::Event::Activate, {}, {}, w->BtnProd.get());
    });
  });
  std::unique_ptr<FirstPaint> watch;
  brimvel::test::ShowWatcher onLogin("TLogIn", [&watch](gui::Window& login) {
    if (watch) return;
    auto* dlg = static_cast<brimvel::TLogIn*>(&login);
    watch = std::make_unique<FirstPaint>(login.Widget(), [dlg] {
      std::fputs("painted\n", stdout);
      std::fflush(stdout);
      dlg->SetModalResult(2L);
      if (brimvel::TMain* w = brimvel::MainWindow()) w->SetModalResult(2L);
    });
  });

  brimvel::APPSYS();
  brimvel::DBESYS();
  const bool ran = brimvel::MAIN("", brimvel::ProgramConnParams(brimvel::ConnConfigPath()), [] {
    brimvel::SysPos().Set("Pos_Driver", "FpInstant");
    return brimvel::MAINDISP();
  });
  brimvel::APPEXIT();
  return ran ? 0 : 1;
}
