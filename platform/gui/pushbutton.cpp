/*
 * Brings mouse clicks, keyboard presses and posted activate events together in one Activate
 * callback. The caption is stored here as well as in the Qt button, so it can be set before the
 * widget exists.
 */
#include "platform/gui/pushbutton.h"

#include "platform/gui/caption.h"
#include "platform/gui/keys.h"

#include <QPushButton>

namespace gui {

PushButton::PushButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp,
                       bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* PushButton::MakeWidget(QWidget* parentClient) {
  auto* b = new QPushButton(QString::fromStdString(ToQtCaption(caption_)), parentClient);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [this, b] {
    // A click counts only while the widget still maps to this window; calling an empty
    // std::function would throw.
    if (Window::Of(b) == this && Activate) Activate();
  });
  return b;
}

void PushButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (auto* b = qobject_cast<QPushButton*>(Widget()))
    b->setText(QString::fromStdString(ToQtCaption(caption)));
}

void PushButton::HandleEvent(long event, const EventParam& mp1, const EventParam& mp2) {
  if (event == Event::Activate) {
    if (Activate) Activate();
    return;
  }
  Window::HandleEvent(event, mp1, mp2);
}

}  // namespace gui
