/*
 * Keeps the caller's maker for later; the widget is made only when MakeWidget runs.
 */
#include "platform/gui/hosted.h"

#include <QWidget>

namespace gui {

Hosted::Hosted(Window* parent, Window* owner, Point pos, Size size, Maker maker, PresParams pp,
               bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible), maker_(std::move(maker)) {}

}  // namespace gui
