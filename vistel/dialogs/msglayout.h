#pragma once
// Layout arithmetic of the message box and the question box: where the
// controls start and how far the box grows to fit its text. Coordinates are
// the window layer's: pixels, y upwards from the bottom-left corner of the
// box's drawing area.

#include "platform/gui/geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel {

using BoxSize = gui::Size;

// Where a control starts: its position and size.
struct BoxRect {
  gui::Point pos;
  gui::Size size;
};

// The controls of both boxes as they are made: position and size, y-up, in
// the box's drawing area.
inline constexpr BoxSize kMsgBoxSize{400, 170};
inline constexpr BoxRect kMsgIcon{{4, 4}, {128, 128}};
inline constexpr BoxRect kMsgText{{140, 60}, {240, 72}};
inline constexpr BoxRect kMsgOk{{140, 4}, {240, 48}};
inline constexpr BoxRect kMsgFirst{{140, 4}, {116, 48}};
inline constexpr BoxRect kMsgSecond{{264, 4}, {116, 48}};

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

// The widest a line of the text may be for GrowMsgBox to keep the box within
// the width of `limit`: never less than the field's own width; 0 (any width)
// when the limit has no width.
double MostLineWidth(BoxSize box, BoxSize field, BoxSize limit);

// The width of a piece of text in the box's font.
using LineWidth = std::function<double(std::string_view)>;

// One line of the text broken into lines no wider than `most`, so that a
// sentence longer than the screen is read whole on it: at blanks (the blanks
// where it breaks are dropped, a run of blanks becomes one); a word wider than
// `most` on its own is broken between characters, at least one on a line. A
// line that fits, and any line when `most` is 0, stays as it is. With
// `widths`, each line's width found in finding the breaks is appended there.
struct WrappedWidth {
  double width;
  bool exact;  // false: the line, cut back to a blank, is no wider than `width`
};
std::vector<std::string> WrapLine(std::string_view line, double most, const LineWidth& width,
                                  std::vector<WrappedWidth>* widths = nullptr);

}  // namespace vistel
