// Driving the program's windows as a user would, from outside: a watcher that
// reacts when a window of a class comes on screen (inside whatever modal loop
// is running), and a step run once the event being handled is done. Used by
// the sale's end-to-end test and by the timings.
#pragma once

#include "platform/gui/window.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

namespace brimvel::test {

// Calls `shown` with the window each time a window of the class named comes
// on screen, as long as the watcher lives.
class ShowWatcher : public QObject {
 public:
  ShowWatcher(std::string className, std::function<void(gui::Window&)> shown)
      : className_(std::move(className)), shown_(std::move(shown)) {
    qApp->installEventFilter(this);
  }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      gui::Window* window = gui::Window::Of(static_cast<QWidget*>(watched));
      // Children are shown with their window: only the window's own widget counts.
      if (window != nullptr && window->Widget() == watched && window->ClassName() == className_) shown_(*window);
    }
    return false;
  }

 private:
  std::string className_;
  std::function<void(gui::Window&)> shown_;
};

// Runs `then` once the event now being handled is done.
inline void Later(std::function<void()> then) { QTimer::singleShot(0, qApp, std::move(then)); }

}  // namespace brimvel::test
