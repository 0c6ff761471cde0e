#pragma once
// Layout arithmetic of the message box and the question box: how far the box
// grows to fit its text, and where the anchored controls go when it has grown.
// Coordinates are the window layer's: pixels, y upwards from the bottom-left
// corner of the box's drawing area.

#include <vector>

namespace vistel {

struct BoxSize {
  int width = 0;
  int height = 0;
  bool operator==(const BoxSize&) const = default;
};

struct BoxRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const BoxRect&) const = default;
};

// How a coordinate follows its parent's growth: keeps its value (the "F"
// codes), moves or grows by the full growth (the "R" codes), or scales with
// the parent's extent (any other code, "XC"/"YC").
enum class Follow { Fixed, Grow, Scale };

struct Anchored {
  BoxRect start;
  Follow x, y, width, height;
};

// The control's geometry in a parent that went from `from` to `to`. A parent
// that started with a zero extent scales nothing (0, never a division by 0).
BoxRect Reanchor(const Anchored& control, BoxSize from, BoxSize to);

// The controls of both boxes as they are made, and how they follow growth.
inline constexpr BoxSize kMsgBoxSize{400, 170};
inline constexpr Anchored kMsgIcon{{4, 4, 128, 128}, Follow::Fixed, Follow::Grow, Follow::Fixed, Follow::Fixed};
inline constexpr Anchored kMsgText{{140, 60, 240, 72}, Follow::Fixed, Follow::Fixed, Follow::Grow, Follow::Grow};
inline constexpr Anchored kMsgOk{{140, 4, 240, 48}, Follow::Fixed, Follow::Fixed, Follow::Grow, Follow::Fixed};
inline constexpr Anchored kMsgFirst{{140, 4, 116, 48}, Follow::Fixed, Follow::Fixed, Follow::Scale, Follow::Fixed};
inline constexpr Anchored kMsgSecond{{264, 4, 116, 48}, Follow::Scale, Follow::Fixed, Follow::Scale, Follow::Fixed};

struct MsgGrowth {
  BoxSize box;           // the box's new frame size
  bool scrolls = false;  // the text no longer fits: its field scrolls
};

// The box of frame size `box` whose text field has size `field` grows to the
// widest line (plus 8 pixels) and to the tallest line times the number of
// lines. It never shrinks, and never grows beyond `limit` (the screen's free
// area; a zero extent means no limit on that axis): what does not fit then
// scrolls, so the buttons stay on the screen.
MsgGrowth GrowMsgBox(BoxSize box, BoxSize field, const std::vector<BoxSize>& lines, BoxSize limit);

}  // namespace vistel
