/*
 * Holds value, limits and padding itself and copies them to the Qt spin box once there is one, so
 * the setters work before and after creation. The user's changes come back through valueChanged
 * and run Change; the program's do not.
 */
#include "platform/gui/spinbutton.h"

#include <QSpinBox>
#include <algorithm>

namespace gui {

namespace {

// Shows the value with leading zeros.
class PaddedSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  int pad = 0;

 protected:
  QString textFromValue(int value) const override {
    return QString("%1").arg(value, pad, 10, QChar('0'));
  }
};

}  // namespace

SpinButton::SpinButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp,
                       bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* SpinButton::MakeWidget(QWidget* parentClient) {
  auto* s = new PaddedSpinBox(parentClient);
  QObject::connect(s, &QSpinBox::valueChanged, s, [this, s](int v) {
    if (Window::Of(s) != this) return;
    value_ = v;
    if (Change) Change(v);
  });
  return s;
}

void SpinButton::AfterCreate() {
  auto* s = static_cast<PaddedSpinBox*>(Widget());
  // Without the blocker, setRange or setValue could emit valueChanged and report the program's own
  // change as the user's.
  const QSignalBlocker quiet(s);
  s->pad = pad_;
  s->setRange(static_cast<int>(min_), static_cast<int>(max_));
  s->setValue(static_cast<int>(value_));
}

void SpinButton::SetNumLimits(long min, long max) {
  // Limits given as (31, 1) become 1 to 31; std::clamp is undefined when the low bound exceeds the
  // high.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  value_ = std::clamp(value_, min_, max_);
  if (Widget()) AfterCreate();
}

void SpinButton::SetPadWithZeros(int digits) {
  pad_ = digits;
  if (Widget()) AfterCreate();
}

long SpinButton::GetData() const { return value_; }

void SpinButton::SetData(long value) {
  value_ = std::clamp(value, min_, max_);
  if (Widget()) AfterCreate();
}

}  // namespace gui
