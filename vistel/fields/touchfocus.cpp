#include "vistel/fields/touchfocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vistel {

namespace {

class TouchFocus : public QObject {
 public:
  TouchFocus(QObject* edit, FocusedTouch focusedTouch) : QObject(edit), focusedTouch_(focusedTouch) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn: {
        // A press gives the focus before it reaches the edit: the next press
        // is the one that gave it. The field's focus-in has run by now.
        focusedByPress_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        marked_ = edit && edit->hasSelectedText();
        return false;
      }
      case QEvent::FocusOut:
        focusedByPress_ = held_ = firstHeld_ = marked_ = false;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // Qt hands the second touch of a quick pair over as the double click
        // alone: when the first gave the focus, it is kept from the edit as
        // the first was, or it would mark the word under the finger.
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        const bool focusTouch = focusedByPress_ || (dbl && firstHeld_);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const bool left = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && edit;
        // Every touch in a number field its focus-in marked marks it whole
        // again, the finger sliding after it marking nothing else.
        const bool wholeNow = left && marked_ && focusedTouch_ == FocusedTouch::Whole;
        if (wholeNow) edit->selectAll();
        held_ = wholeNow || (focusTouch && left && edit->hasSelectedText());
        firstHeld_ = held_ && !dbl;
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
  bool firstHeld_ = false;       // the last press was the one that gave the focus
  bool marked_ = false;          // the field's focus-in marked its text
  const FocusedTouch focusedTouch_;
};

}  // namespace

void KeepMarkOnTouchFocus(QWidget* edit, FocusedTouch focusedTouch) {
  if (edit) edit->installEventFilter(new TouchFocus(edit, focusedTouch));
}

}  // namespace vistel
