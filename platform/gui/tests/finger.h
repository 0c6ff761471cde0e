// A finger on the screen, for widget tests: touches reach the program the way
// the window system hands them over (press and release at a point of a
// top-level window, each with its time stamp), so Qt's own double-click
// detection, modal blocking and pop-up handling all take part. Time is the
// touches' own clock, moved on by the gaps the test asks for; nothing waits.
#pragma once

#include "platform/gui/window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace gui::test {

class Finger {
 public:
  // A quiet pause before the first touch: no double click nor second touch
  // (SecondTouch) with an earlier test's touches.
  Finger() { clock() += 60000; }

  // Presses and lifts the finger at `at` (widget pixels; the centre when
  // not given), `gap` milliseconds after the previous touch ended.
  void Tap(QWidget* widget, std::optional<QPoint> at = std::nullopt, int gap = 1000) {
    Press(widget, at, gap);
    Release(30);
  }
  void Tap(const Window& window, std::optional<QPoint> at = std::nullopt, int gap = 1000) {
    Tap(window.Widget(), at, gap);
  }
  // A touch at a point of the desktop (screen pixels, y down), whichever
  // window is there.
  void TapScreen(QPoint screen, int gap = 1000) {
    QWidget* top = QApplication::topLevelAt(screen);
    if (top == nullptr) return;
    Tap(top, top->mapFromGlobal(screen), gap);
  }

  void Press(QWidget* widget, std::optional<QPoint> at = std::nullopt, int gap = 1000) {
    if (widget == nullptr) return;
    const QPoint local = at.value_or(widget->rect().center());
    top_ = widget->window()->windowHandle();
    if (!top_) return;
    pos_ = widget->mapTo(widget->window(), local);
    global_ = widget->mapToGlobal(local);
    clock() += gap;
    Send(Qt::LeftButton, QEvent::MouseButtonPress);
  }
  void Release(int held = 30) {
    clock() += held;
    if (top_) Send(Qt::NoButton, QEvent::MouseButtonRelease);
    QApplication::processEvents();
  }

 private:
  void Send(Qt::MouseButtons state, QEvent::Type type) {
    qt_handleMouseEvent(top_, pos_, global_, state, Qt::LeftButton, type, Qt::NoModifier, clock());
  }
  static int& clock() {
    static int ms = 100000;
    return ms;
  }
  QPointer<QWindow> top_;
  QPointF pos_, global_;
};

}  // namespace gui::test
