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
