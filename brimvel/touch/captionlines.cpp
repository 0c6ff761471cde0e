/*
 * Turns a button caption into the lines to draw, with their alignment, line height and starting
 * offset. Forced breaks and wrapped words both end up as ";" in one string, which a single split
 * then cuts into lines.
 */
#include "brimvel/touch/captionlines.h"

#include "didizev/text.h"
#include "didizev/texthelpers.h"

#include <cmath>

namespace brimvel {

namespace {

// Every CR LF pair, then every remaining CR and LF, becomes ";".
std::string ForcedBreaks(std::string text) {
  // The pair goes first; otherwise one CR LF would give two breaks.
  text = didizev::StrTran(text, "\r\n", ";");
  text = didizev::StrTran(text, "\r", ";");
  return didizev::StrTran(text, "\n", ";");
}

// Fills each line greedily, measuring it with its trailing space; a word wider than the limit is
// never split.
std::string Wrap(const std::string& text, double maxWidth, const TextBoxFn& textBox) {
  std::string result;
  std::string line;
  for (const std::string& word : didizev::PARSESTRING(text, " ")) {
    // A first word wider than the button starts the first line itself
    // rather than leaving an empty line above it.
    if (line.empty() || textBox(line + word + " ").width <= maxWidth) {
      line += word + " ";
    } else {
      result += didizev::AllTrim(line) + ";";
      line = word + " ";
    }
  }
  return result + didizev::AllTrim(line);
}

}  // namespace

CaptionLines MakeCaptionLines(const std::string& caption, int hAlign, int vAlign, gui::Size size,
                              const TextBoxFn& textBox, const CaptionRules& rules) {
  CaptionLines out;
  const bool wrap = hAlign >= 16;
  out.align = (wrap ? hAlign - 16 : hAlign) + vAlign;

  std::string text = rules.ampersand ? didizev::StrTran(caption, "&", " i ") : caption;
  text = ForcedBreaks(text);
  const double lineHeight = textBox(text).height;

  if (wrap) {
    if (text.find(';') == std::string::npos) text = Wrap(text, size.width - 4, textBox);
  } else {
    text = didizev::StrTran(text, ";", " ");
  }

  out.vertSize = lineHeight;
  out.lines = didizev::PARSESTRING(text, ";");
  if (vAlign == 4) {
    // Two lines of 16 in a height of 60 leave 28, so 14 above; a block taller than the button
    // gives a negative offset.
    const double offset = (size.height - lineHeight * static_cast<double>(out.lines.size())) / 2;
    out.vertOffset = rules.roundOffset ? std::round(offset) : offset;
  } else {
    out.vertOffset = rules.fixedOffset;
  }
  return out;
}

}  // namespace brimvel
