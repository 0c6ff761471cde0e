/*
 * Keeps a button's state in the object and mirrors it in a Qt widget once there is one. Setters
 * store the value first, so they also work before creation, and AfterCreate copies what was stored
 * into the new widget. User changes travel the other way, from Qt's signal into the stored state
 * and on to Selected.
 */
#include "platform/gui/checkbox.h"

#include "platform/gui/caption.h"

#include <QCheckBox>
#include <QRadioButton>

namespace gui {

namespace {
Qt::CheckState ToQt(int state) {
  return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}
}  // namespace

CheckBox::CheckBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* CheckBox::MakeWidget(QWidget* parentClient) {
  auto* b = new QCheckBox(parentClient);
  QObject::connect(b, &QCheckBox::stateChanged, b, [this, b](int qtState) {
    if (Window::Of(b) != this) return;
    // Stored before Selected runs, so a handler that calls GetData sees the new state.
    state_ = qtState == Qt::Checked ? 1 : qtState == Qt::PartiallyChecked ? 2 : 0;
    if (Selected) Selected(state_);
  });
  return b;
}

void CheckBox::AfterCreate() {
  auto* b = qobject_cast<QCheckBox*>(Widget());
  // Without the blocker, setting a ticked start state would emit stateChanged and run Selected.
  const QSignalBlocker quiet(b);
  b->setTristate(ThreeState);
  b->setText(QString::fromStdString(ToQtCaption(caption_)));
  b->setCheckState(ToQt(state_));
}

void CheckBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (auto* b = qobject_cast<QCheckBox*>(Widget())) b->setText(QString::fromStdString(ToQtCaption(caption)));
}

void CheckBox::SetData(int state) {
  // Without ThreeState a 2 counts as ticked, like other non-zero values: SetData(5) stores 1, and
  // SetData(2) stores 2 only with three states.
  state_ = (state == 2 && ThreeState) ? 2 : (state != 0 ? 1 : 0);
  if (auto* b = qobject_cast<QCheckBox*>(Widget())) {
    const QSignalBlocker quiet(b);
    b->setCheckState(ToQt(state_));
  }
}

RadioButton::RadioButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp,
                         bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* RadioButton::MakeWidget(QWidget* parentClient) {
  auto* b = new QRadioButton(parentClient);
  // toggled fires in both directions, so a button that Qt clears because the user picked a sibling
  // runs Selected(false).
  QObject::connect(b, &QRadioButton::toggled, b, [this, b](bool on) {
    if (Window::Of(b) != this) return;
    on_ = on;
    if (Selected) Selected(on);
  });
  return b;
}

void RadioButton::AfterCreate() {
  auto* b = qobject_cast<QRadioButton*>(Widget());
  const QSignalBlocker quiet(b);
  b->setText(QString::fromStdString(ToQtCaption(caption_)));
  b->setChecked(on_);
}

void RadioButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (auto* b = qobject_cast<QRadioButton*>(Widget())) b->setText(QString::fromStdString(ToQtCaption(caption)));
}

void RadioButton::SetData(bool on) {
  on_ = on;
  if (auto* b = qobject_cast<QRadioButton*>(Widget())) {
    const QSignalBlocker quiet(b);
    b->setChecked(on);
  }
}

}  // namespace gui
