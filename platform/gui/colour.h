// Colour numbers of the system's windows, turned into RGB in one place.
//
// A number of 16777216 or more is an RGB colour, 16777216 + r + 256 * g +
// 65536 * b. The small numbers -2 .. 15 index the standard palette (-2 white,
// -1 black, 0 the window background, 1 blue, 2 red ... 8 dark grey, 15 pale
// grey); numbers below -2 are colours of the desktop's scheme (-40 button
// face, -58 button text, -47 entry-field background, -56/-57 tool-tip text
// and background, -54 dialog background). The scheme is this layer's own and
// fixed, so that screens and tests look the same everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace gui {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};

// Named colour numbers the forms use.
namespace Colour {
inline constexpr long White = -2;
inline constexpr long Black = -1;
inline constexpr long Background = 0;
inline constexpr long Blue = 1;
inline constexpr long Red = 2;
inline constexpr long Pink = 3;
inline constexpr long Green = 4;
inline constexpr long Cyan = 5;
inline constexpr long Yellow = 6;
inline constexpr long Neutral = 7;
inline constexpr long DarkGrey = 8;
inline constexpr long DarkBlue = 9;
inline constexpr long DarkRed = 10;
inline constexpr long DarkPink = 11;
inline constexpr long DarkGreen = 12;
inline constexpr long DarkCyan = 13;
inline constexpr long Brown = 14;
inline constexpr long PaleGrey = 15;
inline constexpr long ButtonFace = -40;
inline constexpr long EntryField = -47;
inline constexpr long DialogBackground = -54;
inline constexpr long ToolTipText = -56;
inline constexpr long ToolTipBackground = -57;
inline constexpr long ButtonText = -58;
}  // namespace Colour

inline constexpr long kRgbBase = 16777216;

// The colour number of {r, g, b}; channels are clamped to 0..255.
long MakeRgbColour(int r, int g, int b);
inline long MakeRgbColour(const Rgb& c) { return MakeRgbColour(c.r, c.g, c.b); }

// The channels of an RGB colour number; {0, 0, 0} for other numbers.
Rgb RgbIntensity(long colour);

// What a colour number shows as; nothing for a number this layer does not
// know (the toolkit's default then stays).
std::optional<Rgb> ColourRgb(long colour);

// The contrast ratio of two colours by their relative luminance (sRGB), from
// 1 (the same) to 21 (black on white). Text reads well from 4.5 up.
double ContrastRatio(const Rgb& a, const Rgb& b);
inline constexpr double kReadableContrast = 4.5;

// The nearest shade of a colour, darker or lighter (black and white at the
// far ends), whose contrast with each background is kReadableContrast or
// more: the colour itself when it has it; when no shade has it, black or
// white, whichever has the better worst contrast. For text that must stay
// what it is (a disabled grey) and still read.
Rgb ReadableShade(const Rgb& wanted, const std::vector<Rgb>& backgrounds);

// How a caption is drawn over the given background colours (one for a flat
// button, samples of a gradient): its fill is the wanted colour when that
// reads on each of them, else black or white, whichever stands out more. Only
// when no fill reads on every one of them (a gradient from light to dark)
// does the caption also get a thin outline (halo) of the other of the two.
struct Ink {
  Rgb text;
  std::optional<Rgb> halo;
};
Ink ReadableInk(const Rgb& wanted, const std::vector<Rgb>& backgrounds);

}  // namespace gui
