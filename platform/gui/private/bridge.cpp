#include "platform/gui/private/bridge.h"

#include "platform/gui/keys.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace gui {

namespace {
const QEvent* g_ownKey = nullptr;
LastEvent g_last;

// Quick touches belong to the window the first of them fell on. When that
// window went away in between (a dialog closed by the first touch, a pop-up
// menu that took it), the touches that follow it within the double-click time
// would land on the window below, as clicks and double clicks it was never
// meant for: they are dropped, each with its release, for as long as they
// keep coming that quickly. A touch after a pause is a touch of its own.
class TapGuard : public QObject {
 public:
  static void Install() {
    static TapGuard* guard = nullptr;
    if (guard == nullptr && qApp != nullptr) {
      guard = new TapGuard(qApp);
      qApp->installEventFilter(guard);
    }
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Mouse events only: every event of the program passes here, also those
    // of objects half destroyed, which must not be looked at.
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
      return false;
    if (!watched->isWidgetType()) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    // A press or release the widget did not take goes on to its parents and
    // passes here again: each counts once.
    const bool again = type == seenType_ && m->timestamp() == seenAt_;
    seenType_ = type;
    seenAt_ = m->timestamp();
    if (type == QEvent::MouseButtonRelease) {
      if (!again) Lifted(m->timestamp());
      return dropping_;
    }
    if (!again) Touched(static_cast<QWidget*>(watched)->window(), m->timestamp());
    return dropping_;
  }

 private:
  using QObject::QObject;
  // A touch at `at` (ms; 0: an event made without a time, never quick).
  void Touched(QWidget* top, quint64 at) {
    const bool quick = lifted_ && at != 0 && at >= liftedAt_ && at - liftedAt_ <= DoubleClickMs();
    const bool gone = !touchedIn_ || (touchedIn_ != top && !touchedIn_->isVisible());
    dropping_ = quick && gone;
    if (!dropping_) touchedIn_ = top;
  }
  void Lifted(quint64 at) {
    lifted_ = true;
    liftedAt_ = at;
  }
  static quint64 DoubleClickMs() {
    return static_cast<quint64>(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  }
  QPointer<QWidget> touchedIn_;  // the window of the quick touches' first
  bool lifted_ = false;          // a touch ended (its window may be deleted since)
  quint64 liftedAt_ = 0;         // when
  bool dropping_ = false;  // the present touch is dropped, press and release
  QEvent::Type seenType_ = QEvent::None;
  quint64 seenAt_ = 0;
};
}  // namespace

const LastEvent& Bridge::Last() { return g_last; }

void Bridge::Remember(long event, EventParam mp1) {
  g_last.event = event;
  g_last.mp1 = std::move(mp1);
  g_last.widget = window_ ? window_->Widget() : nullptr;
}

QEvent::Type PostedEvent::Type() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

Bridge::Bridge(Window* window, QWidget* widget) : QObject(widget), window_(window) {
  widget->installEventFilter(this);
  TapGuard::Install();
}

void Bridge::SendOwnKey(QWidget* target, QKeyEvent* key) {
  const QEvent* previous = g_ownKey;
  g_ownKey = key;
  QApplication::sendEvent(target, key);
  g_ownKey = previous;
}

bool Bridge::event(QEvent* e) {
  if (e->type() != PostedEvent::Type()) return QObject::event(e);
  if (window_) {
    auto* posted = static_cast<PostedEvent*>(e);
    window_->HandleEvent(posted->event_, posted->mp1_, posted->mp2_);
  }
  return true;
}

bool Bridge::eventFilter(QObject* watched, QEvent* e) {
  Window* w = window_;
  if (!w || watched != w->Widget()) return false;
  switch (e->type()) {
    case QEvent::KeyPress: {
      if (e == g_ownKey) return false;
      auto* k = static_cast<QKeyEvent*>(e);
      const long code = KeyCode(k->key(), k->modifiers(), k->text());
      if (code == 0) return false;
      Remember(Event::Keyboard, code);
      return w->HandleKey(code);
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      const Point at = w->FromQtPoint(m->position().x(), m->position().y());
      if (m->button() == Qt::LeftButton) {
        Remember(Event::LbDown, at);
        pressed_ = true;
        if (w->LbDown) w->LbDown(at);
      } else if (m->button() == Qt::RightButton && w->RbDown) {
        w->RbDown(at);
      }
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) return false;
      const Point at = w->FromQtPoint(m->position().x(), m->position().y());
      const bool click = pressed_ && w->Widget()->rect().contains(m->position().toPoint());
      pressed_ = false;
      Remember(click ? Event::LbClick : Event::LbUp, at);
      QPointer<Bridge> alive(this);
      if (w->LbUp) w->LbUp(at);
      if (alive && window_ && click && w->LbClick) w->LbClick(at);
      return false;
    }
    case QEvent::MouseButtonDblClick: {
      // Qt gives the second press of a double click only as this event: it
      // is a press as well, so its release is a click of its own and quick
      // touches all count.
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) return false;
      const Point at = w->FromQtPoint(m->position().x(), m->position().y());
      Remember(Event::LbDown, at);
      pressed_ = true;
      QPointer<Bridge> alive(this);
      if (w->LbDown) w->LbDown(at);
      if (alive && window_ && w->LbDblClick) w->LbDblClick(at);
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      const Point at = w->FromQtPoint(m->position().x(), m->position().y());
      Remember(Event::Motion, at);
      if (w->Motion) w->Motion(at);
      return false;
    }
    case QEvent::Enter:
      if (w->Enter) {
        auto* en = static_cast<QEnterEvent*>(e);
        w->Enter(w->FromQtPoint(en->position().x(), en->position().y()));
      }
      return false;
    case QEvent::Leave:
      if (w->Leave) w->Leave();
      return false;
    case QEvent::FocusIn:
      if (w->SetInputFocus) w->SetInputFocus();
      return false;
    case QEvent::FocusOut: {
      if (!w->KillInputFocus) return false;
      QPointer<QWidget> widget = w->Widget();
      w->KillInputFocus();
      // A window that took the focus back in its callback keeps it: Qt's own
      // handling of the loss (dropping the selection, hiding the caret) would
      // undo what its focus-in has just shown.
      return widget && widget->hasFocus();
    }
    case QEvent::Resize:
      w->QtResized();
      return false;
    case QEvent::Move:
      w->QtMoved();
      return false;
    case QEvent::Close:
      e->ignore();
      w->CloseRequested();
      return true;
    default:
      return false;
  }
}

}  // namespace gui
