/*
 * Finds the drawing area's place in y-down pixels, adds the strip on the chosen side, then shifts
 * both together onto the screen.
 */
#include "platform/gui/striplayout.h"

#include <algorithm>

namespace gui {

StripLayout LayOutStrip(Point pos, Size frame, FrameStyle style, StripSide side, int strip, double deskHeight) {
  const QtBox outer = ToQt(pos, frame, deskHeight);
  const Size client = ClientSize(frame, style);
  const int width = Pixel(client.width);
  const int height = Pixel(client.height);
  if (side == StripSide::None) return {{outer.left, outer.top, width, height}, 0, 0};
  const int areaTop = outer.top + style.border + (style.titleBar ? kTitleBarHeight : 0);
  const int total = height + strip;
  int top = side == StripSide::Top ? areaTop - strip : areaTop;
  // On a screen 480 high, a total of 330 limits top to 150; a window taller than the screen starts
  // at 0.
  top = std::max(0, std::min(top, Pixel(deskHeight) - total));
  const QtBox window{outer.left + style.border, top, width, total};
  return side == StripSide::Top ? StripLayout{window, strip, 0} : StripLayout{window, 0, height};
}

}  // namespace gui
