// Gradient rectangle: fills a window's area with a linear two-colour gradient,
// horizontal (colour 1 at the left edge, colour 2 at the right) or vertical
// (colour 1 at the top, colour 2 at the bottom).
//
// One object holds one gradient and fills any number of windows any number of
// times, from their paint handling. Besides filling, it builds the two-vertex
// record of the gradient (per vertex x and y as signed 32-bit little-endian
// values, then red, green and blue as channel x 256 in unsigned 16-bit
// little-endian, then a 16-bit alpha of 0) and the mesh record that pairs
// vertex 0 with vertex 1; these are the bytes graphics interfaces of this kind
// take, with {0, 0} the area's upper-left corner and y downwards.
#pragma once

#include "platform/gui/colour.h"
#include "platform/gui/geometry.h"
#include "platform/gui/painter.h"

#include <array>
#include <optional>
#include <string>

namespace vistel {

class TGradient {
 public:
  static constexpr int Horizontal = 0;
  static constexpr int Vertical = 1;

  // Mode 0 or 1 (any other mode fills horizontally); channels are clamped to
  // 0..255.
  TGradient(int direction, const gui::Rgb& colour1, const gui::Rgb& colour2);
  void Create() {}
  void Destroy() {}

  // Fills the rectangle of the given size (the painter's page when none)
  // from the page's upper-left corner.
  void Fill(gui::Painter& ps, std::optional<gui::Size> size = std::nullopt) const;

  // Two vertices, 32 bytes: colour 1 at {0, 0}, colour 2 at {width, height}.
  std::string BuildVertEx(gui::Size size) const;
  // One 16-byte vertex of colour 1 or 2.
  std::string TriVertEx(int colour, long x, long y) const;
  // The mesh record: indices 0 and 1 as unsigned 32-bit values.
  static std::string Mesh();

  int Direction;
  // Each colour as three 2-byte channel texts.
  std::array<std::array<std::string, 3>, 2> GradColor;

 private:
  std::array<gui::Rgb, 2> colours_;
};

}  // namespace vistel
