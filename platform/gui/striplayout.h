// Where a dialog lies when the window layer draws its frame's strip itself:
// pure arithmetic over the system's geometry, tested without a screen.
#pragma once

#include "platform/gui/geometry.h"

namespace gui {

// Where a dialog's window lies on a screen without a window manager, when the
// window layer draws a strip of its own beside the drawing area (the title
// strip above it; below it for a pop-up without a title bar). The drawing
// area keeps the place the frame gives it, so that nothing the system placed
// moves; the strip lies outside it, and the whole window is kept on the
// screen. Without a strip the drawing area lies at the frame's top-left corner.
enum class StripSide { None, Top, Bottom };
struct StripLayout {
  QtBox window;       // on the screen
  int areaTop = 0;    // the drawing area's top inside the window
  int stripTop = 0;   // the strip's top inside the window
  bool operator==(const StripLayout&) const = default;
};
StripLayout LayOutStrip(Point pos, Size frame, FrameStyle style, StripSide side, int strip, double deskHeight);

}  // namespace gui
