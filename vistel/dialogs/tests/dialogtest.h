// Helpers of the window tests: the application, answering a modal box from
// inside its loop, and a log sink that keeps what is written.
#pragma once

#include <QWidget>

#include "platform/gui/tests/qtapp.h"
#include "vistel/dialogs/eventlog.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vistel::test {

inline QApplication& App() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return TestApp();
}

// Runs `act` with the modal window once it shows, from inside its loop.
inline void WhenModal(std::function<void(QWidget* box)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(box);
  });
  timer->start();
}

struct LogEntry {
  std::string message, source;
  int eventType;
};

class LogCapture : public EventLog {
 public:
  LogCapture() { SetEventLog(this); }
  ~LogCapture() override { SetEventLog(nullptr); }
  void Write(const std::string& message, const std::string& source, int eventType) override {
    entries.push_back({message, source, eventType});
  }
  std::vector<LogEntry> entries;
};

}  // namespace vistel::test
