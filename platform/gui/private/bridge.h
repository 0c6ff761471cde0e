// Inside the window layer: the object that stands between one window and its
// Qt widget. It turns the widget's Qt events into the window's callbacks and
// receives the events posted to the window.
#pragma once

#include "platform/gui/window.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace gui {

// An event posted with PostAppEvent, on its way to a window.
class PostedEvent : public QEvent {
 public:
  PostedEvent(long event, EventParam mp1, EventParam mp2)
      : QEvent(Type()), event_(event), mp1_(std::move(mp1)), mp2_(std::move(mp2)) {}
  static QEvent::Type Type();
  long event_;
  EventParam mp1_, mp2_;
};

// What the bridges saw last (LastAppEvent).
struct LastEvent {
  long event = 0;
  EventParam mp1;
  QPointer<QWidget> widget;
};

class Bridge : public QObject {
 public:
  Bridge(Window* window, QWidget* widget);
  void Detach() { window_ = nullptr; }
  Window* Target() const { return window_; }
  static Bridge* Of(const Window* window) { return window->bridge_; }

  // Sends a key made by the layer itself to a widget; no window takes it
  // again on its way, it only reaches Qt's own handling.
  static void SendOwnKey(QWidget* target, QKeyEvent* key);
  static const LastEvent& Last();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Remember(long event, EventParam mp1);
  Window* window_;
  bool pressed_ = false;
};

}  // namespace gui
