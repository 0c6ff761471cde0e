#include "vistel/dialogs/msglayout.h"

#include <algorithm>

namespace vistel {

namespace {

double Follows(Follow f, double value, int now, int start) {
  switch (f) {
    case Follow::Fixed:
      return value;
    case Follow::Grow:
      return value + (now - start);
    case Follow::Scale:
      return start == 0 ? 0 : value * now / start;
  }
  return value;
}

int Capped(int wanted, int base, int limit) {
  if (limit <= 0) return wanted;
  return std::min(wanted, std::max(base, limit));
}

}  // namespace

BoxRect Reanchor(const Anchored& c, BoxSize from, BoxSize to) {
  return {Follows(c.x, c.start.x, to.width, from.width), Follows(c.y, c.start.y, to.height, from.height),
          Follows(c.width, c.start.width, to.width, from.width),
          Follows(c.height, c.start.height, to.height, from.height)};
}

MsgGrowth GrowMsgBox(BoxSize box, BoxSize field, const std::vector<BoxSize>& lines, BoxSize limit) {
  int w = field.width, h = 0;
  for (const BoxSize& line : lines) {
    w = std::max(w, line.width);
    h = std::max(h, line.height);
  }
  const int textHeight = h * static_cast<int>(lines.size());
  BoxSize wanted = box;
  if (w > field.width) wanted.width += w - field.width + 8;
  if (textHeight > field.height) wanted.height += textHeight - field.height;

  MsgGrowth out;
  out.box = {Capped(wanted.width, box.width, limit.width), Capped(wanted.height, box.height, limit.height)};
  out.scrolls = out.box != wanted;
  return out;
}

}  // namespace vistel
