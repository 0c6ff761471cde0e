/*
 * Holds a gradient's two colours in two forms, both made from the clamped channels in the
 * constructor. Fill paints from the private Rgb values, while the vertex records are joined from
 * the encoded GradColor texts. Changing GradColor therefore alters the records but not what is
 * painted.
 */
#include "vistel/painted/gradient.h"

#include <algorithm>
#include <cstdint>

namespace vistel {

namespace {

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// 255 becomes 65280, stored as bytes 00 FF; the clamp keeps the product within 16 bits.
std::string Channel(int c) { return Le(static_cast<uint32_t>(std::clamp(c, 0, 255)) * 256, 2); }

gui::Rgb Clamped(const gui::Rgb& c) {
  return {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
}

}  // namespace

TGradient::TGradient(int direction, const gui::Rgb& colour1, const gui::Rgb& colour2)
    : Direction(direction), colours_{Clamped(colour1), Clamped(colour2)} {
  for (int i = 0; i < 2; ++i)
    GradColor[i] = {Channel(colours_[i].r), Channel(colours_[i].g), Channel(colours_[i].b)};
}

// `colour` counts from 1; any value but 1 or 2 makes at() throw std::out_of_range.
std::string TGradient::TriVertEx(int colour, long x, long y) const {
  const auto& c = GradColor.at(colour - 1);
  return Le(static_cast<uint32_t>(static_cast<int32_t>(x)), 4) +
         Le(static_cast<uint32_t>(static_cast<int32_t>(y)), 4) + c[0] + c[1] + c[2] + Le(0, 2);
}

std::string TGradient::BuildVertEx(gui::Size size) const {
  return TriVertEx(1, 0, 0) +
         TriVertEx(2, static_cast<long>(size.width), static_cast<long>(size.height));
}

std::string TGradient::Mesh() { return Le(0, 4) + Le(1, 4); }

void TGradient::Fill(gui::Painter& ps, std::optional<gui::Size> size) const {
  // On a page 100 high, a size 40 high covers rows 60 to 99.
  const gui::Size page = ps.PageSize();
  const gui::Size s = size.value_or(page);
  if (s.width <= 0 || s.height <= 0) return;
  // From the upper-left corner: y-up rows page.height - s.height .. page.height - 1.
  const gui::Rect r{0, page.height - s.height, s.width - 1, page.height - 1};
  ps.Gradient(r, gui::MakeRgbColour(colours_[0]), gui::MakeRgbColour(colours_[1]),
              Direction == Vertical);
}

}  // namespace vistel
