// Painting in y-up terms: what a paint callback draws, recorded and on screen.
#include "platform/gui/bitmap.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/painter.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/qtapp.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace gui {
namespace {

// Qt needs an application object before a widget is built, so TestApp runs ahead of each test
// body.
class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
};

// A gradient made of one line per pixel row, as the painted panels draw it.
void RowGradient(Painter& p, Size s) {
  // Rows start at 1, so y-up row 0 is left unpainted. The grey level is 130 + i, which stays
  // within 255 up to a height of 125.
  for (int i = 1; i <= static_cast<int>(s.height); ++i) {
    p.SetLineColour(MakeRgbColour(130 + i, 130 + i, 130 + i));
    p.Line({0, static_cast<double>(i)}, {s.width, static_cast<double>(i)});
  }
}

// Compares the painter's text record with the expected lines, in call order. Setters write no line
// of their own; their values show up in the drawing calls that follow, which is why one SetFont
// appears in both strings.
TEST_F(PaintTest, RecordingPainterWritesDownEachCall) {
  FixedMeasurer metrics(7, 13);
  // The measurer is a local object installed for the whole program, so it has to be taken out
  // again before this test returns. No ASSERT may come between the two calls, as it would leave
  // early.
  SetTextMeasurer(&metrics);
  RecordingPainter p({100, 40});
  p.SetLineColour(MakeRgbColour(255, 255, 255));
  p.SetAreaColour(MakeRgbColour(200, 0, 0));
  p.Box({5, 0}, {95, 39}, Fill::OutlineArea, 12, 8);
  p.SetAreaColour(Colour::Red);
  p.Box({0, 0}, {99, 39}, Fill::Area);
  p.SetStringAttr({Colour::Black, HAlign::Right, VAlign::Half, {1, 0}});
  p.SetFont("8.MS Sans Serif Bold");
  p.StringAt({90, 19.5}, "Dnevni");
  p.SetStringAttr({Colour::White, HAlign::Left, VAlign::Top, {0, 10}});
  p.StringAt({0, 5}, "Opcije");
  p.FocusRect({1, 1}, {98, 38});
  p.Gradient({0, 0, 99, 39}, MakeRgbColour(230, 230, 230), MakeRgbColour(130, 130, 130), true);
  // Six characters of 7 pixels make 42. Measuring adds no line to the record.
  EXPECT_EQ(p.TextBox("Dnevni"), (Size{42, 13}));
  SetTextMeasurer(nullptr);

  // An RGB colour is written as 16777216 + red + 256 * green + 65536 * blue: (200, 0, 0) gives
  // 16777416 and white gives 33554431. Named colours keep their small numbers, such as 2 for red.
  // The direction {1,0} is left out of the line, while {0,10} is written.
  const std::vector<std::string> expected = {
      "Box {5,0} {95,39} mode 3 line 33554431 area 16777416 radii 12,8",
      "Box {0,0} {99,39} mode 1 area 2",
      "String {90,19.5} \"Dnevni\" clr -1 align 2,-1 font 8.MS Sans Serif Bold",
      "String {0,5} \"Opcije\" clr -2 align 0,0 dir {0,10} font 8.MS Sans Serif Bold",
      "FocusRect {1,1} {98,38}",
      "Gradient {0,0,99,39} 31909606 25330306 vertical",
  };
  EXPECT_EQ(p.Ops(), expected);
}

TEST_F(PaintTest, PaintedStaticShowsItsPixelsWithYUp) {
  // The border takes 4 pixels on each side and the title bar 26, so 208 x 134 leaves a drawing
  // area of 200 x 100, which the panel fills exactly.
  Dialog dlg(nullptr, nullptr, {0, 0}, {208, 134});
  Static panel(&dlg, nullptr, {0, 0}, {200, 100});
  panel.Type = 14;  // self-painted
  panel.Paint = [&](Painter& p, const Rect&) {
    // The gradient comes first because it covers the rows where the red square goes.
    RowGradient(p, panel.CurrentSize());
    p.SetAreaColour(Colour::Red);
    p.Box({0, 0}, {9, 9}, Fill::Area);  // bottom-left 10 x 10
  };
  ASSERT_TRUE(dlg.Create() && panel.Create());
  const QImage img = panel.Widget()->grab().toImage();
  ASSERT_EQ(img.size(), QSize(200, 100));
  // y-up row i is Qt row 99 - i
  EXPECT_EQ(img.pixelColor(100, 99 - 50), QColor(180, 180, 180));
  EXPECT_EQ(img.pixelColor(100, 99 - 1), QColor(131, 131, 131));
  // The top row is y-up 99, painted 130 + 99 = 229. The line for i = 100 falls above the panel.
  EXPECT_EQ(img.pixelColor(100, 99 - 99), QColor(229, 229, 229));
  EXPECT_EQ(img.pixelColor(0, 99), QColor(255, 0, 0));
  // Box corners are inclusive: Qt row 90 is y-up 9, the square's top right pixel. The next check
  // looks one pixel further out both ways.
  EXPECT_EQ(img.pixelColor(9, 90), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(10, 89), QColor(255, 0, 0));
}

TEST_F(PaintTest, StaticTypesDrawTheirOwnLook) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {308, 134});
  Static recessed(&dlg, nullptr, {0, 0}, {100, 50});
  recessed.Type = StaticType::RecessedBox;
  Static coloured(&dlg, nullptr, {100, 0}, {100, 50}, {{Pp::Background, Colour::DarkGrey}});
  coloured.Type = StaticType::Text;
  Static icon(&dlg, nullptr, {200, 0}, {48, 48});
  icon.Type = StaticType::Icon;
  // For an icon static the caption is a picture number, not text.
  icon.SetCaption(143L);
  ASSERT_TRUE(dlg.Create() && recessed.Create() && coloured.Create() && icon.Create());
  const QImage r = recessed.Widget()->grab().toImage();
  EXPECT_EQ(r.pixelColor(50, 25), QColor(255, 255, 255));  // white inside
  EXPECT_NE(r.pixelColor(0, 0), QColor(255, 255, 255));    // a shaded edge
  EXPECT_EQ(coloured.Widget()->grab().toImage().pixelColor(50, 25), QColor(128, 128, 128));
  const QImage i = icon.Widget()->grab().toImage();
  // The static is 48 x 48 like the icon, so both images share coordinates and the stored picture
  // can serve as the expected value.
  EXPECT_EQ(i.pixelColor(24, 45), Picture(PictureKind::Icon, 143).pixelColor(24, 45));
}

TEST_F(PaintTest, PicturesByNumber) {
  struct Case {
    PictureKind kind;
    long first, last;
    QSize size;  // empty: any
  };
  // Ranges include both ends. An empty size skips the size check, as the bitmaps from 100 to 103
  // need not be alike; 101 is measured separately below.
  const Case cases[] = {
      {PictureKind::Icon, 110, 118, {48, 48}},
      {PictureKind::Icon, 130, 136, {48, 48}},
      {PictureKind::Icon, 140, 149, {48, 48}},
      {PictureKind::Icon, 150, 153, {128, 128}},
      {PictureKind::Bitmap, 20, 22, {16, 16}},
      {PictureKind::Bitmap, 100, 103, {}},
      {PictureKind::Png, 55, 57, {12, 12}},
      {PictureKind::Png, 120, 129, {70, 70}},
  };
  for (const auto& c : cases)
    for (long n = c.first; n <= c.last; ++n) {
      const QImage img = Picture(c.kind, n);
      // A missing picture ends the whole test, while a wrong size only records a failure and the
      // loop goes on.
      ASSERT_FALSE(img.isNull()) << n;
      if (!c.size.isEmpty()) EXPECT_EQ(img.size(), c.size) << n;
      EXPECT_FALSE(PictureData(c.kind, n).isEmpty()) << n;
    }
  EXPECT_EQ(Picture(PictureKind::Bitmap, 101).size(), QSize(400, 383));
  EXPECT_TRUE(Picture(PictureKind::Icon, 999).isNull());
  // 58 is the number right after the last sort mark, so a lookup that runs past its range shows up
  // here.
  EXPECT_TRUE(PictureData(PictureKind::Png, 58).isEmpty());
  // The sort marks: red up, red down, fully transparent.
  EXPECT_EQ(Picture(PictureKind::Png, 55).pixelColor(6, 9), QColor(255, 0, 0));
  EXPECT_EQ(Picture(PictureKind::Png, 57).pixelColor(6, 6).alpha(), 0);
}

// Each picture is decoded once and handed out again: what a holder paints
// over stays its own, and every later call gives the picture as stored.
TEST_F(PaintTest, PictureHandedOutAgainStaysAsStored) {
  QImage stored;
  // The reference is decoded from the raw bytes instead of taken from Picture, so damage to the
  // shared copy cannot alter it as well.
  ASSERT_TRUE(stored.loadFromData(PictureData(PictureKind::Bitmap, 101), "PNG"));
  Bitmap held;
  ASSERT_TRUE(held.Load(101, PictureKind::Bitmap));
  held.Raw().fill(Qt::red);
  QImage painted = Picture(PictureKind::Bitmap, 101);
  painted.setPixelColor(0, 0, QColor(1, 2, 3));
  EXPECT_EQ(held.Raw().pixelColor(5, 5), QColor(Qt::red));
  // This has to follow both writes, the fill through the Bitmap and the single pixel in the
  // QImage, to show that neither reached the picture handed out next.
  EXPECT_EQ(Picture(PictureKind::Bitmap, 101), stored);
  EXPECT_TRUE(Picture(PictureKind::Icon, 999).isNull());
}

TEST_F(PaintTest, BitmapBytesRoundTrip) {
  Bitmap b;
  b.Make(3, 2);
  // A newly made bitmap is black; the far corner of the 3 x 2 image is probed.
  EXPECT_EQ(b.Raw().pixelColor(2, 1), QColor(0, 0, 0));
  b.Raw().setPixelColor(0, 0, QColor(10, 20, 30));
  const QByteArray bmp = b.GetBuffer(BitmapFormat::Bmp);
  // A BMP file starts with a 14 byte file header and a 40 byte info header, 54 bytes before any
  // pixels.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));

  Bitmap back;
  ASSERT_TRUE(back.SetBuffer(bmp, BitmapFormat::Bmp));
  EXPECT_EQ(back.XSize(), 3);
  EXPECT_EQ(back.YSize(), 2);
  EXPECT_EQ(back.Raw().pixelColor(0, 0), QColor(10, 20, 30));

  Bitmap png;
  EXPECT_TRUE(png.SetBuffer(PictureData(PictureKind::Png, 120), BitmapFormat::Png));
  EXPECT_EQ(png.XSize(), 70);
  // A failed load returns false and keeps the old picture, so the 70 pixel width from the PNG must
  // survive.
  EXPECT_FALSE(png.SetBuffer("not a picture", BitmapFormat::Bmp));
  EXPECT_EQ(png.XSize(), 70);  // unchanged

  // A transparent colour takes those pixels out of the drawn image.
  back.TransparentClr = MakeRgbColour(10, 20, 30);
  // Pixel (0, 0) holds exactly the transparent colour and loses its alpha; its black neighbour
  // stays opaque.
  EXPECT_EQ(back.Image().pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(back.Image().pixelColor(1, 0).alpha(), 255);
}

}  // namespace
}  // namespace gui
