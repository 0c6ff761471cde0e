#include "platform/gui/caption.h"
#include "platform/gui/colour.h"
#include "platform/gui/font.h"
#include "platform/gui/preparelook.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <utility>
#include <vector>

namespace gui {
namespace {

TEST(Colour, RgbNumbersBothWays) {
  EXPECT_EQ(MakeRgbColour(0, 0, 0), 16777216);
  EXPECT_EQ(MakeRgbColour(230, 230, 230), 16777216 + 230 + 256 * 230 + 65536 * 230);
  EXPECT_EQ(MakeRgbColour(200, 0, 0), 16777416);
  EXPECT_EQ(MakeRgbColour(300, -5, 0), MakeRgbColour(255, 0, 0));  // clamped
  EXPECT_EQ(RgbIntensity(16777216 + 1 + 256 * 2 + 65536 * 3), (Rgb{1, 2, 3}));
  EXPECT_EQ(RgbIntensity(5), (Rgb{0, 0, 0}));  // a palette index has no channels
}

TEST(Colour, NumbersShowAs) {
  struct Case {
    long number;
    std::optional<Rgb> rgb;
  };
  const Case cases[] = {
      {MakeRgbColour(94, 94, 94), Rgb{94, 94, 94}},
      {Colour::White, Rgb{255, 255, 255}},
      {Colour::Black, Rgb{0, 0, 0}},
      {Colour::Red, Rgb{255, 0, 0}},
      {Colour::DarkGrey, Rgb{128, 128, 128}},
      {Colour::PaleGrey, Rgb{192, 192, 192}},
      {Colour::ToolTipBackground, Rgb{255, 255, 225}},
      {Colour::EntryField, Rgb{255, 255, 255}},
      {16, std::nullopt},     // past the palette
      {-3, std::nullopt},     // a scheme colour the layer does not know
      {-1000, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourRgb(c.number), c.rgb) << c.number;
}

// A caption against its button: its own colour when that reads, else black
// or white; an outline only where a gradient leaves no fill that reads.
TEST(Colour, CaptionInkReadsAgainstItsButton) {
  const Rgb white{255, 255, 255}, black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0}, yellow{255, 255, 0};
  struct Case {
    const char* name;
    Rgb wanted;
    std::vector<Rgb> backgrounds;
    Rgb text;
    std::optional<Rgb> halo;
  };
  const Case cases[] = {
      {"black on white", black, {white}, black, std::nullopt},
      {"blue on white", blue, {white}, blue, std::nullopt},
      {"blue on blue", blue, {blue}, white, std::nullopt},
      {"blue on red, 2.1:1", blue, {red}, black, std::nullopt},  // white on red is 4.0:1
      {"white on yellow", white, {yellow}, black, std::nullopt},
      {"red over a white to pink gradient", red, {white, {255, 200, 200}}, black, std::nullopt},
      {"blue over a white to blue gradient", blue, {white, {128, 128, 255}, blue}, black, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ink ink = ReadableInk(c.wanted, c.backgrounds);
    EXPECT_EQ(ink.text, c.text);
    EXPECT_EQ(ink.halo, c.halo);
    if (!ink.halo)
      for (const Rgb& b : c.backgrounds) EXPECT_GE(ContrastRatio(ink.text, b), kReadableContrast);
  }
}

// A colour kept in kind (a disabled grey) that still reads: the nearest
// darker or lighter shade with the readable contrast.
TEST(Colour, ReadableShadeIsTheNearestThatReads) {
  const Rgb paleGrey{192, 192, 192}, white{255, 255, 255}, black{0, 0, 0};
  EXPECT_EQ(ReadableShade(black, {white}), black);
  const Rgb disabled = ReadableShade({190, 190, 190}, {paleGrey});
  EXPECT_GE(ContrastRatio(disabled, paleGrey), kReadableContrast);
  EXPECT_EQ(disabled.r, disabled.g);
  EXPECT_EQ(disabled.g, disabled.b);
  EXPECT_GT(disabled.r, 0);  // still a grey, not black
  // One step nearer to the grey asked for no longer reads.
  const Rgb nearer{disabled.r + 1, disabled.g + 1, disabled.b + 1};
  EXPECT_LT(ContrastRatio(nearer, paleGrey), kReadableContrast + 0.05);
  // No shade reads on both white and a dark grey: the better of black and white.
  EXPECT_EQ(ReadableShade({255, 0, 0}, {white, {90, 90, 90}}), black);
}

TEST(Font, CompoundNamesParse) {
  struct Case {
    const char* name;
    std::optional<FontParts> parts;
  };
  const Case cases[] = {
      {"8.MS Sans Serif Bold", FontParts{8, "MS Sans Serif", true, false, false}},
      {"12.MS Sans Serif", FontParts{12, "MS Sans Serif", false, false, false}},
      {"12.Tahoma Bold CE", FontParts{12, "Tahoma", true, false, false}},
      {"10.Courier New CE", FontParts{10, "Courier New", false, false, false}},
      {"8.Courier NEW", FontParts{8, "Courier NEW", false, false, false}},
      {"18.Tahoma", FontParts{18, "Tahoma", false, false, false}},
      {"9.Arial Italic Bold", FontParts{9, "Arial", true, true, false}},
      {"Arial", std::nullopt},        // no size
      {".Arial", std::nullopt},
      {"8x.Arial", std::nullopt},
      {"8.", std::nullopt},           // no face
      {"8.Bold", FontParts{8, "Bold", false, false, false}},  // a face, not a style
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFontName(c.name), c.parts) << c.name;
}

TEST(Font, FacesMapToInstalledFamilies) {
  EXPECT_EQ(FontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(FontFamily("ms sans serif"), "Liberation Sans");
  EXPECT_EQ(FontFamily("Courier NEW"), "Liberation Mono");
  EXPECT_EQ(FontFamily("Tahoma"), "DejaVu Sans");
  EXPECT_EQ(FontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(FontFamily("Wingdings"), "DejaVu Sans");  // unknown: the default
}

// Preparing the look shows nothing and leaves no widget behind; names and
// numbers that match nothing are passed over.
TEST(Font, PreparingTheLookShowsNothing) {
  QApplication& app = TestApp();
  const auto widgets = app.allWidgets().size();
  PrepareLook({{"12.MS Sans Serif", "10.Courier New CE", "18.Tahoma Bold", "8.No Such Face", "Bold"},
               {{PictureKind::Png, 120}, {PictureKind::Bitmap, 999999}}});
  EXPECT_EQ(app.allWidgets().size(), widgets);
  for (const QWidget* w : app.topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST(Caption, AcceleratorMarks) {
  EXPECT_EQ(ToQtCaption("~Ok"), "&Ok");
  EXPECT_EQ(ToQtCaption("Save & ~Exit"), "Save && &Exit");
  EXPECT_EQ(PlainCaption("~Ok"), "Ok");
  EXPECT_EQ(PlainCaption("Ne"), "Ne");
}

}  // namespace
}  // namespace gui
