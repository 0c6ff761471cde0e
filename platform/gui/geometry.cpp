#include "platform/gui/geometry.h"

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

}  // namespace gui
