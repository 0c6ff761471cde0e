// Geometry of the system's windows and its one conversion to Qt.
//
// The system places a window by the lower-left corner of its frame, measured
// from the lower-left corner of its parent's client area, with y growing
// upwards; a size is the whole frame. Qt counts from the top left with y
// growing downwards. Everything that turns one into the other is here, free of
// widgets, so it can be tested without a screen. Values may be fractional (the
// anchoring and layout arithmetic of the forms hands over exact quotients);
// they become whole pixels only in ToQt, by rounding each edge, so that
// neighbouring controls laid out with fractions still meet without gaps.
#pragma once

namespace gui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// A rectangle {x1, y1, x2, y2} in y-up coordinates.
struct Rect {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  bool operator==(const Rect&) const = default;
};

// A rectangle in Qt's terms: whole pixels, top-left origin.
struct QtBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const QtBox&) const = default;
};

// Whole pixels from a y-up position, rounding half away from zero.
int Pixel(double v);

// The Qt box of a window at pos with size inside a parent whose client area is
// parentHeight pixels high.
QtBox ToQt(Point pos, Size size, double parentHeight);

// The y-up position of a Qt box inside a parent of the given client height.
Point FromQt(const QtBox& box, double parentHeight);

// What a window's frame takes from its size: the border on every side and
// the title bar on top. The client area (the drawing area) is the rest.
struct FrameStyle {
  bool titleBar = true;
  int border = 4;
};

// The fixed frame metrics of this layer. The system's forms were laid out for
// a title bar of 26 and a border of 4 pixels; keeping those numbers keeps
// every drawing area the size its form expects, whatever the window manager
// draws around it.
inline constexpr int kTitleBarHeight = 26;
// The least height of a row a finger picks from a list or a menu.
inline constexpr int kTouchRowHeight = 40;
// The least size of a message box's button, pressed by a finger.
inline constexpr Size kTouchButton{2.0 * kTouchRowHeight, kTouchRowHeight};

Size ClientSize(Size frame, FrameStyle style);
Size FrameSize(Size client, FrameStyle style);

}  // namespace gui
