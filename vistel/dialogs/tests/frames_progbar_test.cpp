// Frames, the icon button and the progress bar.
#include <gtest/gtest.h>

#include "vistel/dialogs/tests/dialogtest.h"

#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/painter.h"
#include "vistel/dialogs/frames.h"
#include "vistel/dialogs/progbar.h"

#include <QImage>
#include <QProgressBar>
#include <QTest>

namespace vistel {
namespace {

// Checks controls through their properties, their pixels and their recorded drawing operations.
// The fixture gives each of its tests a fresh, shown form with a dark grey drawing area. The tests
// place controls on it and drive them by direct calls or by Qt mouse and key events. The colour
// translation test needs no window, so it does without the fixture.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    form.drawingArea()->SetColorBg(gui::Colour::DarkGrey);
    // A failure here is fatal, so gtest skips the test body instead of running it on a form that
    // was not created.
    ASSERT_TRUE(form.Create());
    form.Show();
  }
  gui::Dialog form{gui::AppDesktop(), nullptr, {50, 50}, {400, 300}};
};

TEST_F(Controls, GroupFrameDrawsItsFrameAndStaysVisibleWhenDisabled) {
  TBoxGroup group(&form, nullptr, {20, 20}, {200, 120},
                  {{gui::Pp::Font, std::string("8.MS Sans Serif Bold")}, {gui::Pp::Background, gui::Colour::White}});
  group.SetCaption(std::string("Grupa"));
  ASSERT_TRUE(group.Create());
  const QImage image = group.Widget()->grab().toImage();
  ASSERT_EQ(image.size(), QSize(200, 120));
  // The centre of the 200 x 120 group, well away from the caption and the frame, gives the colour
  // to compare against.
  const QRgb inside = image.pixel(100, 60);
  EXPECT_EQ(inside, qRgb(255, 255, 255));
  // The frame runs along the bottom edge, a few pixels in, across the middle.
  bool frameBelow = false;
  // Any differing pixel in rows 110 to 119 of column 100 counts, so the test does not fix the
  // frame's exact row or colour.
  for (int y = 110; y < 120; ++y) frameBelow |= image.pixel(100, y) != inside;
  EXPECT_TRUE(frameBelow);

  group.Disable();
  EXPECT_TRUE(group.IsVisible());
  EXPECT_FALSE(group.IsEnabled());
}

TEST_F(Controls, RecessedBoxIsWhiteAndRaisedBoxKeepsItsParameters) {
  TBoxRecessed recessed(&form, nullptr, {10, 10}, {50, 50});
  // No background was passed, so the white comes from the class itself.
  EXPECT_EQ(recessed.ColorBg(), gui::Colour::White);
  EXPECT_EQ(recessed.Type, gui::StaticType::RecessedBox);
  TBoxRaised raised(&form, nullptr, {10, 10}, {50, 50}, {{gui::Pp::Background, gui::Colour::Red}});
  EXPECT_EQ(raised.ColorBg(), gui::Colour::Red);
  EXPECT_EQ(raised.Type, gui::StaticType::RaisedBox);
}

TEST_F(Controls, IconTakesItsAncestorsBackgroundAndLightsUpUnderThePointer) {
  gui::Static plain(&form, nullptr, {10, 10}, {200, 100});  // no colour of its own
  ASSERT_TRUE(plain.Create());
  TIcon icon(&plain, nullptr, {10, 10}, {48, 48});
  icon.SetCaption(112L);
  icon.ColorSelect = gui::Colour::Red;  // replaced at Create
  ASSERT_TRUE(icon.Create());
  // The parent has no colour of its own, so the search goes on to the form's drawing area, which
  // SetUp made dark grey.
  EXPECT_EQ(icon.ColorBg, gui::Colour::DarkGrey);
  EXPECT_EQ(icon.ColorSelect, gui::Colour::PaleGrey);
  // The icon's ColorBg field hides the window's method of that name; the qualified call reads the
  // colour in effect.
  EXPECT_EQ(icon.gui::Window::ColorBg(), gui::Colour::DarkGrey);

  icon.Enter({1, 1});
  EXPECT_EQ(icon.gui::Window::ColorBg(), gui::Colour::PaleGrey);
  icon.Leave();
  EXPECT_EQ(icon.gui::Window::ColorBg(), gui::Colour::DarkGrey);
  icon.ColorSelect = gui::Colour::Blue;  // after Create: used from the next enter
  icon.Enter({1, 1});
  EXPECT_EQ(icon.gui::Window::ColorBg(), gui::Colour::Blue);
}

TEST_F(Controls, IconRunsActivateOnALeftClickOnly) {
  TIcon icon(&form, nullptr, {10, 10}, {48, 48});
  ASSERT_TRUE(icon.Create());
  int clicks = 0;
  TIcon* clicked = nullptr;
  icon.Activate = [&](gui::Point, TIcon& i) {  // set after Create: still the one run
    ++clicks;
    clicked = &i;
  };
  QTest::mouseClick(icon.Widget(), Qt::RightButton);
  QTest::keyClick(icon.Widget(), Qt::Key_Return);
  QTest::keyClick(icon.Widget(), Qt::Key_Space);
  // One counter covers the right button, Return and Space: none of them may run Activate.
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(icon.Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, &icon);
  EXPECT_TRUE(icon.TabStop());
}

TEST_F(Controls, IconDrawsAFocusRectangleWhileFocused) {
  TIcon icon(&form, nullptr, {10, 10}, {48, 40});
  ASSERT_TRUE(icon.Create());
  // Calling FocusIn directly keeps the test independent of whether the platform really gives the
  // window focus.
  icon.FocusIn();
  gui::RecordingPainter focused({48, 40});
  icon.Paint(focused, {0, 0, 48, 40});
  // The rectangle lies one pixel inside each edge: 48 - 2 = 46 wide and 40 - 2 = 38 high.
  EXPECT_EQ(focused.Ops(), std::vector<std::string>{"FocusRect {1,1} {46,38}"});
  icon.FocusOut();
  gui::RecordingPainter plain({48, 40});
  icon.Paint(plain, {0, 0, 48, 40});
  EXPECT_TRUE(plain.Ops().empty());
}

TEST(ProgBarColour, TranslationToTheControlAndBack) {
  const long rgb = gui::MakeRgbColour(10, 20, 30);
  // Red takes the lowest byte: 10 + 5120 + 1966080 = 1971210.
  EXPECT_EQ(ColorToControl(rgb), 10 + 256 * 20 + 65536 * 30);
  EXPECT_EQ(ColorFromControl(10 + 256 * 20 + 65536 * 30), rgb);
  // A palette colour becomes the RGB it shows as.
  EXPECT_EQ(ColorFromControl(ColorToControl(gui::Colour::Red)), gui::MakeRgbColour(*gui::ColourRgb(gui::Colour::Red)));
  EXPECT_EQ(ColorToControl(gui::Colour::White), 0xFFFFFF);
}

TEST_F(Controls, ProgressBarRangePositionAndColour) {
  TProgBar bar(&form, nullptr, {10, 10}, {200, 20});
  ASSERT_TRUE(bar.Create());
  auto* q = qobject_cast<QProgressBar*>(bar.Widget());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(bar.GetMin(), 0);  // the control's own defaults
  EXPECT_EQ(bar.GetMax(), 100);
  EXPECT_EQ(bar.EditBuffer(), 0);

  bar.SetMin(0);
  bar.SetMax(10);
  EXPECT_EQ(bar.SetData(5), 5);
  EXPECT_EQ(bar.EditBuffer(), 5);
  EXPECT_EQ(q->maximum(), 10);
  EXPECT_EQ(q->value(), 5);
  bar.SetData(25);  // past the end: shows full
  // QProgressBar ignores a value outside its range and would still show 5, so 25 has to be limited
  // to the maximum of 10 before it gets there.
  EXPECT_EQ(q->value(), 10);

  const long colour = gui::MakeRgbColour(0, 128, 0);
  bar.SetColor(colour);
  EXPECT_EQ(bar.GetColor(), colour);
  // The property holds the control's form of the colour, green in the second byte, while GetColor
  // translates it back.
  EXPECT_EQ(bar.Property("BackColor"), 128 * 256);
  bar.SetOrientation(1);
  EXPECT_EQ(q->orientation(), Qt::Vertical);
}

}  // namespace
}  // namespace vistel
