// What the fiscal windows share in making and placing themselves.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/window.h"

namespace brimvel {

// The presentation list with the dialogs' default font "8.Arial" appended.
gui::PresParams WithDialogFont(gui::PresParams pp);

// Puts a window in the middle of the screen.
void CenterOnScreen(gui::Window& window);

}  // namespace brimvel
