#include "vistel/dialogs/msglayout.h"

#include <algorithm>

namespace vistel {

namespace {

double Capped(double wanted, double base, double limit) {
  if (limit <= 0) return wanted;
  return std::min(wanted, std::max(base, limit));
}

}  // namespace

MsgGrowth GrowMsgBox(BoxSize box, BoxSize field, const std::vector<BoxSize>& lines, BoxSize limit) {
  double w = field.width, h = 0;
  for (const BoxSize& line : lines) {
    w = std::max(w, line.width);
    h = std::max(h, line.height);
  }
  const double textHeight = h * static_cast<double>(lines.size());
  BoxSize wanted = box;
  if (w > field.width) wanted.width += w - field.width + 8;
  if (textHeight > field.height) wanted.height += textHeight - field.height;

  MsgGrowth out;
  out.box = {Capped(wanted.width, box.width, limit.width), Capped(wanted.height, box.height, limit.height)};
  out.scrolls = out.box != wanted;
  return out;
}

}  // namespace vistel
