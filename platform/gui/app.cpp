/*
 * Carries the window layer's application calls over to Qt. A window's Bridge is the link:
 * PostAppEvent queues on it, and LastAppEvent reads the input it noted last. The desktop and the
 * application window are remembered here, while the focus is asked of Qt each time.
 */
#include "platform/gui/app.h"

#include "platform/gui/private/bridge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

namespace gui {

namespace {
Window* g_appWindow = nullptr;
}

Desktop::Desktop() : Window(nullptr, nullptr, {0, 0}, {0, 0}, {}, true) {}

Size Desktop::ClientSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {1024, 768};
  const QRect g = screen->geometry();
  return {static_cast<double>(g.width()), static_cast<double>(g.height())};
}

void LimitDrawingThreads() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

Desktop* AppDesktop() {
  static Desktop* desktop = new Desktop;  // lives as long as the program
  // Done on each call, so size_ follows a change of screen resolution; the constructor leaves it
  // at 0 x 0.
  desktop->Refresh();
  return desktop;
}

AppEventRecord LastAppEvent() {
  const LastEvent& last = Bridge::Last();
  return {last.event, last.mp1, {}, last.widget ? Window::Of(last.widget) : nullptr};
}

Window* SetAppWindow(Window* window) {
  Window* previous = g_appWindow;
  g_appWindow = window;
  return previous;
}

Window* SetAppWindow() { return g_appWindow; }

Window* SetAppFocus() { return Window::Of(QApplication::focusWidget()); }

Window* SetAppFocus(Window* window) {
  Window* previous = SetAppFocus();
  // With no widget to focus, the call only reports, as the form without argument does.
  if (!window || !window->Widget()) return previous;
  QWidget* w = window->Widget();
  if (QWidget* top = w->window(); top->isVisible() && !top->isActiveWindow()) {
    top->activateWindow();
    // Take the activation at once, not when the window system answers, so
    // that the focus is where the caller put it when this returns.
    QApplication::setActiveWindow(top);
  }
  w->setFocus(Qt::OtherFocusReason);
  return previous;
}

void PostAppEvent(long event, EventParam mp1, EventParam mp2, Window* target) {
  if (!target) return;
  Bridge* bridge = Bridge::Of(target);
  if (!bridge) return;
  // Qt owns the event from here and deletes it after delivery, or with the bridge if that goes
  // first.
  QApplication::postEvent(bridge, new PostedEvent(event, std::move(mp1), std::move(mp2)));
}

void ProcessEvents() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

// Qt stacks override cursors, so each call with true needs one with false.
void SetWaitPointer(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

Timer::Timer(int hundredths, std::function<void()> tick) : timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(hundredths * 10);
  // tick stays connected until the timer is destroyed, so whatever it captures must live as long.
  QObject::connect(timer_.get(), &QTimer::timeout, std::move(tick));
}

Timer::~Timer() = default;
void Timer::Start() { timer_->start(); }
void Timer::Stop() { timer_->stop(); }
bool Timer::IsActive() const { return timer_->isActive(); }

}  // namespace gui
