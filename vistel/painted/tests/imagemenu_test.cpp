// The image menu: item measures, the drawing of one item, and the pop-up
// grabbed and sampled.
#include "platform/gui/app.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/imagemenu.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

std::string N(long v) { return std::to_string(v); }

// The measures are set by hand in place of Create, which reads them from a font; the expected
// numbers follow from characters of 6 x 13, a bar of 16 and the default ItemSpace of 5.
class ImageMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    gui::SetTextMeasurer(&metrics);
    // Measures as Create leaves them with fixed font metrics.
    menu.FontWidth = 6;
    menu.FontHeight = 13;
    menu.BarWidth = 16;
    menu.BarText = "Opcije";
    menu.BarFont = "12.Tahoma Bold CE";
  }
  void TearDown() override { gui::SetTextMeasurer(nullptr); }
  gui::FixedMeasurer metrics{6, 13};
  TImageMenu menu;
};

TEST_F(ImageMenuTest, MeasuresTextItemsSeparatorsAndSubmenus) {
  TImageMenu sub;
  sub.Title = "Izvestaji";
  menu.AddItem({std::string("~Kraj\tF10"), {}, 0, TImageMenu::kOwnerDraw});
  menu.AddItem({{}, {}, TImageMenu::kSeparator, TImageMenu::kOwnerDraw});
  menu.AddItem({&sub, {}, 0, TImageMenu::kOwnerDraw});
  menu.AddItem({std::string("Ab"), {}, 0, TImageMenu::kOwnerDraw});
  menu.AddItem({{}, {}, 0, TImageMenu::kOwnerDraw});  // no caption text
  gui::Size d;
  menu.MeasureItem(1, d);  // "KrajF10": 7 characters, no width for "~" and tab
  EXPECT_EQ(d, (gui::Size{16 + 42 + 48 + 20, gui::kTouchRowHeight}));  // 13 + 10 is too low for a finger
  menu.MeasureItem(2, d);
  // A separator takes ItemWidth as item 1 left it, and the height of one ItemSpace.
  EXPECT_EQ(d, (gui::Size{126, 5}));
  menu.MeasureItem(3, d);  // the submenu's title
  EXPECT_EQ(d, (gui::Size{16 + 54 + 48 + 20, gui::kTouchRowHeight}));
  EXPECT_EQ(menu.ItemWidth, 138);
  menu.MeasureItem(4, d);  // narrower: ItemWidth only grows
  EXPECT_EQ(menu.ItemWidth, 138);
  menu.MeasureItem(5, d);
  // 138 is ItemWidth, the widest text item so far; it stands in for the missing caption's width.
  EXPECT_EQ(d, (gui::Size{16 + 138 + 20 + 48, gui::kTouchRowHeight}));
  // Items without bitmaps have no image; a number without a bitmap neither.
  menu.AddItem({std::string("X"), {}, 0, 0}, 9999);
  // The failed load of 9999 still adds an entry, so images and items keep the same numbering.
  EXPECT_EQ(menu.ItemImages.size(), 6u);
  EXPECT_FALSE(menu.ItemImages.back());
}

TEST_F(ImageMenuTest, DrawsFaceBarSelectionAndCaption) {
  menu.AddItem({std::string("~Kraj\tF10"), {}, 0, TImageMenu::kOwnerDraw});
  gui::RecordingPainter ps({150, 50});
  // Action 1 and state 1: item 1 drawn whole and selected; its rectangle is 23 high at the top of
  // the page.
  MenuDrawInfo info{1, 1, 1, {0, 27, 150, 50}};
  menu.DrawItem(ps, info);
  EXPECT_EQ(info.action, 3);  // item 1 drawn whole also draws its selection
  const long face = gui::MakeRgbColour(94, 94, 94), red = gui::MakeRgbColour(200, 0, 0),
             white = gui::MakeRgbColour(255, 255, 255);
  // The mid-line is 27 + 22 / 2 = 38, and the caption starts at 16 + 15 + 1 + 5 = 37. The
  // underline lies 13 / 2 below the mid-line and is one less than the letter's width of 6; the
  // right-hand part ends 10 before the right edge.
  EXPECT_EQ(ps.Ops(), (std::vector<std::string>{
                          "Box {0,0} {150,50} mode 1 area " + N(face),
                          "Box {0,0} {16,50} mode 1 area " + N(red),
                          "String {0,5} \"Opcije\" clr " + N(white) +
                              " align 0,0 dir {0,10} font 12.Tahoma Bold CE",
                          "Box {21,27} {145,49} mode 3 line " + N(white) + " area " + N(red) +
                              " radii 12,8",
                          "String {140,38} \"F10\" clr " + N(white) + " align 2,-1",
                          "String {37,38} \"Kraj\" clr " + N(white) + " align 0,-1",
                          "Line {37,31.5} {42,31.5} clr " + N(white),
                      }));
}

TEST_F(ImageMenuTest, UnselectedItemsAndSeparators) {
  menu.AddItem({std::string("A"), {}, 0, 0});
  menu.AddItem({{}, {}, TImageMenu::kSeparator, 0});
  gui::RecordingPainter ps({150, 50});
  // Bit 2 alone repaints the selection area of item 1, so neither face nor bar is in the list; the
  // separator with bit 1 gets its line and no box.
  MenuDrawInfo deselect{1, 2, 0, {0, 27, 150, 50}};
  menu.DrawItem(ps, deselect);
  MenuDrawInfo sep{2, 1, 0, {0, 22, 150, 27}};
  menu.DrawItem(ps, sep);
  // The separator's line runs from 16 + 5 + 5 = 26 to 150 - 15 = 135.
  EXPECT_EQ(ps.Ops(), (std::vector<std::string>{
                          "Box {21,27} {145,49} mode 1 area " + N(menu.BgColor) + " radii 12,8",
                          "String {37,38} \"A\" clr " + N(menu.FgColor) + " align 0,-1",
                          "Line {26,24} {135,24} clr " + N(menu.FsColor),
                      }));
}

TEST_F(ImageMenuTest, PopUpShowsBarFaceAndSelectionAndRunsThePick) {
  // Drops the fixed metrics before Create and the layout read their measures, because here the
  // window is really painted.
  gui::SetTextMeasurer(nullptr);
  TImageMenu real;
  real.BarText = "Opcije";
  ASSERT_TRUE(real.Create());
  EXPECT_GT(real.BarWidth, 0);
  int picked = 0;
  real.AddItem({std::string("Prvi"), [&] { picked = 1; }, 0, TImageMenu::kOwnerDraw});
  real.AddItem({{}, {}, TImageMenu::kSeparator, TImageMenu::kOwnerDraw});
  real.AddItem({std::string("Drugi"), [&] { picked = 3; }, 0, TImageMenu::kOwnerDraw});
  real.PopUp(nullptr, {100, 300});
  QWidget* w = real.PopupWidget();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(real.IsShown());

  // Qt's y grows downwards, so a row near height() is in the item laid out last.
  const int third = w->height() - 3;  // inside the last item
  QMouseEvent move(QEvent::MouseMove, QPointF(w->width() - 20, third), w->mapToGlobal(QPointF(w->width() - 20, third)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the hover has set the selection before grab paints the window.
  QCoreApplication::sendEvent(w, &move);
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 3), QColor(200, 0, 0));                    // the bar, above its text
  EXPECT_EQ(shot.pixelColor(w->width() - 2, 3), QColor(94, 94, 94));       // the face
  EXPECT_EQ(shot.pixelColor(w->width() - 20, third), QColor(200, 0, 0));   // the selection
  EXPECT_EQ(shot.pixelColor(w->width() - 20, 6), QColor(94, 94, 94));      // item 1 not selected

  // The release hides the window and queues Select; the action runs once ProcessEvents handles
  // that timer.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 20, third));
  gui::ProcessEvents();
  EXPECT_EQ(picked, 3);
  EXPECT_FALSE(real.IsShown());
  // The second call finds the window gone and the images empty, and has nothing left to do.
  real.Destroy();
  real.Destroy();
  EXPECT_FALSE(real.BarFont);
}

}  // namespace
}  // namespace vistel
