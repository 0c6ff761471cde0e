#include "platform/gui/geometry.h"

#include <algorithm>
#include <cmath>

namespace gui {

int Pixel(double v) { return static_cast<int>(std::lround(v)); }

QtBox ToQt(Point pos, Size size, double parentHeight) {
  // Round the edges, not the extents: a control's right edge is the next
  // one's left edge even when both come from fractions.
  const int left = Pixel(pos.x);
  const int right = Pixel(pos.x + size.width);
  const int bottom = Pixel(pos.y);
  const int top = Pixel(pos.y + size.height);
  const int height = Pixel(parentHeight);
  return {left, height - top, right - left, top - bottom};
}

Point FromQt(const QtBox& box, double parentHeight) {
  return {static_cast<double>(box.left),
          parentHeight - box.top - box.height};
}

Size ClientSize(Size frame, FrameStyle style) {
  const double title = style.titleBar ? kTitleBarHeight : 0;
  return {frame.width - 2.0 * style.border,
          frame.height - 2.0 * style.border - title};
}

Size FrameSize(Size client, FrameStyle style) {
  const double title = style.titleBar ? kTitleBarHeight : 0;
  return {client.width + 2.0 * style.border,
          client.height + 2.0 * style.border + title};
}

StripLayout LayOutStrip(Point pos, Size frame, FrameStyle style, StripSide side, int strip, double deskHeight) {
  const QtBox outer = ToQt(pos, frame, deskHeight);
  const Size client = ClientSize(frame, style);
  const int width = Pixel(client.width);
  const int height = Pixel(client.height);
  if (side == StripSide::None) return {{outer.left, outer.top, width, height}, 0, 0};
  const int areaTop = outer.top + style.border + (style.titleBar ? kTitleBarHeight : 0);
  const int total = height + strip;
  int top = side == StripSide::Top ? areaTop - strip : areaTop;
  top = std::max(0, std::min(top, Pixel(deskHeight) - total));
  const QtBox window{outer.left + style.border, top, width, total};
  return side == StripSide::Top ? StripLayout{window, strip, 0} : StripLayout{window, 0, height};
}

}  // namespace gui
