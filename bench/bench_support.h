// What the timings share: boxes answered without a window, and a watcher that
// reacts when a window of the program comes on screen.
#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace gui {
class Window;
}

namespace bench {

// Every box and question of the run is answered at once with its first
// button (a box on screen would stop the clock).
void InstallBoxes();

// Calls `shown` with the window each time a window of the class named comes
// on screen, as long as the watcher lives.
class ShowWatcher : public QObject {
 public:
  ShowWatcher(std::string className, std::function<void(gui::Window&)> shown);
  ~ShowWatcher() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string className_;
  std::function<void(gui::Window&)> shown_;
};

// Runs `then` once the event now being handled is done.
void Later(std::function<void()> then);

}  // namespace bench
