#pragma once
// Placing the boxes: centred on the screen, or over their owner.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/window.h"

namespace vistel {

// Moves a top-level window to the centre of the desktop, from its current size.
void CenterControl(gui::Window& window);

// The position that puts a box of size `box` at the centre over `owner`.
gui::Point CenterOver(const gui::Window& owner, gui::Size box);

}  // namespace vistel
