// Fonts and measured texts kept for reuse by the painter and the measurer.
//
// Turning a compound font name into a Qt font parses the name and looks the
// family up; measuring a text and drawing it each shape it. Windows repaint
// the same few texts in the same few fonts over and over (a hall of tables
// repaints every name, count and amount at each refresh), so each is done
// once:
// - a font and its metrics are kept per compound name for the life of the
//   process (a program names a few dozen); a name that does not parse stands
//   for the application's font as it is at the call, and when that has
//   changed the name's font is made anew and the kept texts are dropped;
// - a text's width and its one-line layout are kept per font and text, in
//   two generations of up to kKeptTexts each: when the current one is full it
//   becomes the previous one, whose texts move back into the current one as
//   they are used again, and the older ones are dropped. A hall of a thousand
//   tables thus keeps its names while counts and amounts pass.
// Widths are those QFontMetricsF gives for the same font and text; a kept
// layout draws the same pixels as QPainter::drawText of the text.
//
// GUI thread only. A returned reference is valid until the next call.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace gui {

struct KeptFont {
  QFont font;
  QFontMetricsF metrics;
  double ascent, descent;  // the metrics', asked once
};

struct KeptText {
  std::optional<double> width;
  // Laid out at its first drawing (LaidOutText).
  std::unique_ptr<QTextLayout> layout;
  double ascent = 0;  // from the layout's top down to its baseline
};

inline constexpr std::size_t kKeptTexts = 4096;

const KeptFont& FontOf(const std::string& compound);
// `font` is a font FontOf returned. The text with its width.
KeptText& TextOf(const KeptFont& font, const std::string& text);
// The text with its width and its layout, made at the first call. A text
// drawn before it is measured is shaped once, for both.
KeptText& LaidOutText(const KeptFont& font, const std::string& text);

// How many texts are kept now (for tests).
std::size_t KeptTextCount();

}  // namespace gui
