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

namespace {

double WorstContrast(const Rgb& c, const std::vector<Rgb>& backgrounds) {
  double worst = 21;
  for (const Rgb& b : backgrounds) worst = std::min(worst, ContrastRatio(c, b));
  return worst;
}

// `step` 255ths of the way from c to the grey level `end` (0 or 255).
Rgb Shade(const Rgb& c, int end, int step) {
  const auto move = [end, step](int v) { return v + (end - v) * step / 255; };
  return {move(c.r), move(c.g), move(c.b)};
}

// Black or white, whichever has the better worst contrast.
Rgb BetterEnd(const std::vector<Rgb>& backgrounds) {
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  return WorstContrast(black, backgrounds) >= WorstContrast(white, backgrounds) ? black : white;
}

}  // namespace

Rgb ReadableShade(const Rgb& wanted, const std::vector<Rgb>& backgrounds) {
  for (int step = 0; step <= 255; ++step) {
    const Rgb darker = Shade(wanted, 0, step), lighter = Shade(wanted, 255, step);
    const double d = WorstContrast(darker, backgrounds), l = WorstContrast(lighter, backgrounds);
    if (std::max(d, l) >= kReadableContrast) return d >= l ? darker : lighter;
  }
  return BetterEnd(backgrounds);
}

Ink ReadableInk(const Rgb& wanted, const std::vector<Rgb>& backgrounds) {
  if (WorstContrast(wanted, backgrounds) >= kReadableContrast) return {wanted, std::nullopt};
  const Rgb fill = BetterEnd(backgrounds);
  if (WorstContrast(fill, backgrounds) >= kReadableContrast) return {fill, std::nullopt};
  const Rgb other = fill.r == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  return {fill, other};
}

}  // namespace gui
