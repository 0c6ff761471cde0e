#pragma once
// Layout of the alert box, worked out from the captions and the message it is
// given and from the sizes its fonts give them. Floating point throughout, as
// the window layer receives it; y upwards from the bottom-left corner of the
// drawing area.

#include "platform/gui/geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel {

using PointF = gui::Point;
using SizeF = gui::Size;

// The extent of one line of text in a given font.
using TextExtent = std::function<SizeF(std::string_view)>;

// The first piece of `text` before `sep`; `text` loses the piece and the
// separator (all of it when there is no separator).
std::string CutStr(std::string_view sep, std::string& text);

struct AlertLine {
  PointF pos;
  std::string text;
  double width = 0, height = 0;
};

// Index (0-based) of the first caption with the most characters; nullopt when
// every caption is empty.
std::optional<size_t> LongestCaption(const std::vector<std::string>& captions);

struct AlertLayout {
  std::vector<std::string> captions;  // the captions laid out ({"~Ok"} when none was usable)
  SizeF area;                         // the drawing area
  SizeF textBlock;                    // width of the widest line, height of all lines
  PointF textPos;                     // the text block's lower-left corner
  bool scrolls = false;               // the text is taller than the screen allows: it scrolls in its block
  std::vector<AlertLine> lines;       // the message's lines, placed
  std::optional<PointF> iconPos;      // where the 32 x 32 icon goes; none without an icon
  SizeF button;                       // every button's size
  std::vector<PointF> buttonPos;      // one per caption, left to right
  std::vector<int> groups;            // keyboard group marks: 1 first, 2 within, 3 last; 0 alone
};

// captionExtent measures in the buttons' font, textExtent in the message's.
// A message line that is blank is laid out as one space, so it keeps its
// height; a separator at the end adds no line. The buttons are at least
// minButton in size (a finger's target); the gap between them stays the
// one their caption gives. `most` is the largest drawing area (the
// screen's; a zero extent: no limit that way): a message line too wide for
// it is broken at its blanks, so that every sentence is read whole, and a
// message too tall for it scrolls in its block (scrolls), so that the box
// and its buttons stay on the screen.
AlertLayout LayOutAlert(const std::vector<std::string>& captions, std::string_view text, bool icon,
                        const TextExtent& captionExtent, const TextExtent& textExtent, SizeF minButton = {},
                        SizeF most = {});

}  // namespace vistel
