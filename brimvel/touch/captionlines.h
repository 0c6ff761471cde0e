// The name lines of the owner-drawn buttons: how a caption becomes the lines
// drawn, the line height and the distance of the first line from the top.
// Pure: the text is measured through the function the caller gives.
#pragma once

#include "platform/gui/geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace brimvel {

// The box a text takes in the button's font.
using TextBoxFn = std::function<gui::Size(const std::string& text)>;

struct CaptionRules {
  bool ampersand = false;        // "&" is shown as " i " (touch buttons)
  bool roundOffset = true;       // centred block to a whole pixel, a half away from zero
  double fixedOffset = 22;       // distance of the first line when not centred
  bool operator==(const CaptionRules&) const = default;
};

struct CaptionLines {
  std::vector<std::string> lines;
  int align = 0;          // alignment code for the text drawing (wrap flag removed)
  double vertSize = 0;    // height of one line
  double vertOffset = 0;  // from the top edge down to the first line
};

// hAlign may carry the wrap flag 16; vAlign 4 centres the block of lines.
// A ";", CR LF, lone CR or lone LF is a forced break; with wrapping on and no
// forced break the words are wrapped to `width` - 4; with wrapping off the
// caption is one line.
CaptionLines MakeCaptionLines(const std::string& caption, int hAlign, int vAlign, gui::Size size,
                              const TextBoxFn& textBox, const CaptionRules& rules);

}  // namespace brimvel
