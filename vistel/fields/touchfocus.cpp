#include "vistel/fields/touchfocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vistel {

namespace {

class TouchFocus : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn:
        // A press gives the focus before it reaches the edit: the next press
        // is the one that gave it.
        focusedByPress_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
        return false;
      case QEvent::FocusOut:
        focusedByPress_ = held_ = false;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        held_ = focusedByPress_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && edit &&
                edit->hasSelectedText();
        focusedByPress_ = false;
        return held_;
      }
      case QEvent::MouseMove:
        return held_;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) held_ = false;
        return false;
      default:
        return false;
    }
  }

 private:
  bool focusedByPress_ = false;  // the focus came with a press not yet seen
  bool held_ = false;            // that press is down and kept from the edit
};

}  // namespace

void KeepMarkOnTouchFocus(QWidget* edit) {
  if (edit) edit->installEventFilter(new TouchFocus(edit));
}

}  // namespace vistel
