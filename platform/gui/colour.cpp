#include "platform/gui/colour.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

int Clamp(int v) { return std::clamp(v, 0, 255); }

// The standard palette, -2 .. 15.
constexpr std::array<Rgb, 18> kPalette = {{
    {255, 255, 255},  // -2 white
    {0, 0, 0},        // -1 black
    {240, 240, 240},  //  0 window background
    {0, 0, 255},      //  1 blue
    {255, 0, 0},      //  2 red
    {255, 0, 255},    //  3 pink
    {0, 255, 0},      //  4 green
    {0, 255, 255},    //  5 cyan
    {255, 255, 0},    //  6 yellow
    {255, 255, 224},  //  7 neutral: a light cream, readable on the dark
                      //    colours and as the focused entry's background
    {128, 128, 128},  //  8 dark grey
    {0, 0, 128},      //  9 dark blue
    {128, 0, 0},      // 10 dark red
    {128, 0, 128},    // 11 dark pink
    {0, 128, 0},      // 12 dark green
    {0, 128, 128},    // 13 dark cyan
    {128, 128, 0},    // 14 brown
    {192, 192, 192},  // 15 pale grey
}};

struct SchemeColour {
  long number;
  Rgb rgb;
};

// The desktop scheme's colours that the forms use.
constexpr std::array<SchemeColour, 6> kScheme = {{
    {Colour::ButtonFace, {225, 225, 225}},
    {Colour::EntryField, {255, 255, 255}},
    {Colour::DialogBackground, {240, 240, 240}},
    {Colour::ToolTipText, {0, 0, 0}},
    {Colour::ToolTipBackground, {255, 255, 225}},
    {Colour::ButtonText, {0, 0, 0}},
}};

}  // namespace

long MakeRgbColour(int r, int g, int b) {
  return kRgbBase + Clamp(r) + 256L * Clamp(g) + 65536L * Clamp(b);
}

Rgb RgbIntensity(long colour) {
  if (colour < kRgbBase) return {};
  const long v = colour - kRgbBase;
  return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
          static_cast<int>((v >> 16) & 0xFF)};
}

std::optional<Rgb> ColourRgb(long colour) {
  if (colour >= kRgbBase) return RgbIntensity(colour);
  if (colour >= -2 && colour <= 15) return kPalette[colour + 2];
  for (const auto& s : kScheme)
    if (s.number == colour) return s.rgb;
  return std::nullopt;
}

namespace {
double Luminance(const Rgb& c) {
  const auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
}  // namespace

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Ink ReadableInk(const Rgb& text, const std::vector<Rgb>& backgrounds) {
  const bool reads = std::all_of(backgrounds.begin(), backgrounds.end(),
                                 [&text](const Rgb& b) { return ContrastRatio(text, b) >= kReadableContrast; });
  if (reads) return {text, std::nullopt};
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  return {text, ContrastRatio(text, black) >= ContrastRatio(text, white) ? black : white};
}

}  // namespace gui
