#include "bench/bench_support.h"

#include "platform/gui/msgbox.h"
#include "platform/gui/window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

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

ShowWatcher::ShowWatcher(std::string className, std::function<void(gui::Window&)> shown)
    : className_(std::move(className)), shown_(std::move(shown)) {
  qApp->installEventFilter(this);
}

ShowWatcher::~ShowWatcher() { qApp->removeEventFilter(this); }

bool ShowWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    gui::Window* window = gui::Window::Of(static_cast<QWidget*>(watched));
    // Children are shown with their window: only the window's own widget counts.
    if (window != nullptr && window->Widget() == watched && window->ClassName() == className_) shown_(*window);
  }
  return false;
}

void Later(std::function<void()> then) { QTimer::singleShot(0, qApp, std::move(then)); }

}  // namespace bench
