#include "platform/gui/private/bridge.h"

#include "platform/gui/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace gui {

namespace {
const QEvent* g_ownKey = nullptr;
LastEvent g_last;

// The second touch of a double tap belongs to the window the first touch
// fell on. When that window went away in between (a dialog closed by the
// first touch, a pop-up menu that took it), the second touch would land on
// the window below as a double click it was never meant for: it is dropped,
// with its release.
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
    switch (type) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
          pressedIn_ = static_cast<QWidget*>(watched)->window();
          pressed_ = true;
          dropRelease_ = false;
        }
        return false;
      case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        // Dropped only when the first touch's window has gone since.
        QWidget* top = static_cast<QWidget*>(watched)->window();
        const bool gone = pressed_ && (!pressedIn_ || (pressedIn_ != top && !pressedIn_->isVisible()));
        if (!gone) return false;
        dropRelease_ = true;
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!dropRelease_ || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        dropRelease_ = false;
        return true;
      default:
        return false;
    }
  }

 private:
  using QObject::QObject;
  QPointer<QWidget> pressedIn_;
  bool pressed_ = false;  // a press was seen (its window may be deleted since)
  bool dropRelease_ = false;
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
