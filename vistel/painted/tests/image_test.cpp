// The picture box: fitting, the bitmap codec, colour replacement and the box.
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/bitmap24.h"
#include "vistel/painted/image.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

using namespace std::string_literals;

TEST(FitPicture, ScalesKeepingProportionsAndCentres) {
  struct Case {
    int pw, ph, bw, bh;
    PictureFit fit;
  };
  const Case cases[] = {
      {100, 50, 300, 300, {300, 150, 0, 75}},  // enlarged by 3, centred vertically
      {640, 480, 200, 100, {133, 99, 33, 0}},  // r = 0.208333: 99.99984 is cut to 99
      {10, 10, 10, 10, {10, 10, 0, 0}},
      {50, 50, 0, 40, {0, 0, 0, 20}},          // a box without width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    EXPECT_EQ(FitPicture(c.pw, c.ph, c.bw, c.bh), c.fit);
  }
  // A picture without pixels has no fit (nothing is divided by zero).
  EXPECT_EQ(FitPicture(0, 50, 300, 300), std::nullopt);
  EXPECT_EQ(FitPicture(50, 0, 300, 300), std::nullopt);
}

// A 2 x 2 picture: rows of 6 pixel bytes and 2 padding bytes, bottom row first.
const std::string kFile2x2 =
    "BM"s "\x46\x00\x00\x00"s "\x00\x00\x00\x00"s "\x36\x00\x00\x00"s       // file header
    "\x28\x00\x00\x00"s "\x02\x00\x00\x00"s "\x02\x00\x00\x00"s "\x01\x00"s "\x18\x00"s
    "\x00\x00\x00\x00"s "\x10\x00\x00\x00"s "\x00\x00\x00\x00"s "\x00\x00\x00\x00"s
    "\x00\x00\x00\x00"s "\x00\x00\x00\x00"s                                // info header
    "\x00\x00\x00" "\xFF\xFF\xFF" "\x00\x00"s                              // bottom: black, white
    "\x00\x00\xFF" "\x00\x00\x00" "\x00\x00"s;                             // top: red, black

TEST(Bitmap24, FileRoundTripWithRowPadding) {
  const auto dib = DibFromBmpFile(kFile2x2);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->size(), 40u + 16u);
  EXPECT_EQ(BmpFile(*dib), kFile2x2);

  const QImage image = DibToImage(*dib);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));    // top left: red
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255)); // bottom right: white
  EXPECT_EQ(ImageToDib(image), *dib);
  EXPECT_EQ(RowStride(1), 4);
  EXPECT_EQ(RowStride(3), 12);
  EXPECT_EQ(RowStride(4), 12);
}

TEST(Bitmap24, ReplaceColorLeavesPaddingAndOtherPixels) {
  Dib dib = *DibFromBmpFile(kFile2x2);
  // The padding bytes hold the colour's bytes too: they must stay.
  dib[40 + 6] = 0;
  dib[40 + 7] = 0;
  ReplaceColor(dib, {0, 0, 0}, {224, 223, 227});
  EXPECT_EQ(dib.substr(40), "\xE0\xDF\xE3" "\xFF\xFF\xFF" "\x00\x00"s
                            "\x00\x00\xFF" "\xE0\xDF\xE3" "\x00\x00"s);
}

TEST(Bitmap24, RefusesWhatIsNoBitmapFile) {
  EXPECT_FALSE(DibFromBmpFile(""));
  EXPECT_FALSE(DibFromBmpFile("GIF89a"));
  EXPECT_FALSE(DibFromBmpFile(kFile2x2.substr(0, 60)));  // cut short
  std::string huge = kFile2x2;
  huge[18] = '\x7F';  // width far beyond the bytes there are
  EXPECT_FALSE(DibFromBmpFile(huge));
  Dib broken = "short";
  ReplaceColor(broken, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(broken, "short");
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(dir.isValid());
  }
  std::string Save(const QImage& img, const char* name) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    return path.toStdString();
  }
  QTemporaryDir dir;
};

TEST_F(ImageTest, LoadComposesPictureOnBackgroundAndRoundTrips) {
  TImage box(nullptr, nullptr, {0, 0}, {300, 300}, {}, false);
  ASSERT_TRUE(box.Create());
  EXPECT_TRUE(box.Empty);
  EXPECT_EQ(box.GetData(), "");

  QImage pic(100, 50, QImage::Format_RGB888);
  pic.fill(QColor(0, 0, 255));
  pic.setPixelColor(0, 0, Qt::white);
  ASSERT_TRUE(box.Load(Save(pic, "pic.bmp")));
  EXPECT_FALSE(box.Empty);

  const std::string data = box.GetData();
  ASSERT_EQ(data.size(), 14u + 40u + 300u * 900u);
  const QImage shown = DibToImage(*DibFromBmpFile(data));
  EXPECT_EQ(shown.size(), QSize(300, 300));
  EXPECT_EQ(shown.pixelColor(150, 10), QColor(227, 223, 224));  // background above
  EXPECT_EQ(shown.pixelColor(150, 150), QColor(0, 0, 255));     // the picture, 300 x 150
  EXPECT_EQ(shown.pixelColor(150, 74), QColor(227, 223, 224));
  EXPECT_EQ(shown.pixelColor(150, 76), QColor(0, 0, 255));

  TImage other(nullptr, nullptr, {0, 0}, {50, 50}, {}, false);
  ASSERT_TRUE(other.Create());
  EXPECT_TRUE(other.SetData(data));
  EXPECT_FALSE(other.Empty);
  EXPECT_EQ(other.GetData(), data);
}

TEST_F(ImageTest, TransparentColourBecomesBackground) {
  TImage box(nullptr, nullptr, {0, 0}, {20, 20}, {}, false);
  ASSERT_TRUE(box.Create());
  box.TransparentClr = PixelBytes{255, 255, 255};
  QImage pic(20, 20, QImage::Format_RGB888);
  pic.fill(Qt::white);
  pic.setPixelColor(10, 10, QColor(1, 2, 3));
  ASSERT_TRUE(box.Load(Save(pic, "white.bmp")));
  const QImage shown = DibToImage(box.Bmp());
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(227, 223, 224));
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(1, 2, 3));
}

TEST_F(ImageTest, FailuresLeaveTheBoxAsItWas) {
  TImage box(nullptr, nullptr, {0, 0}, {30, 20}, {}, false);
  ASSERT_TRUE(box.Create());
  ASSERT_TRUE(box.SetData(kFile2x2));
  const Dib before = box.Bmp();
  // Cancelled dialog, a file that holds no picture, bytes that are no bitmap.
  gui::ScriptedAnswerer answers;
  answers.files.push_back(std::nullopt);
  EXPECT_FALSE(box.Load());
  EXPECT_EQ(answers.fileRequests.size(), 1u);
  const QString junk = dir.filePath("junk.bmp");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  EXPECT_FALSE(box.Load(junk.toStdString()));
  EXPECT_TRUE(box.SetData("BM garbage"));
  EXPECT_EQ(box.Bmp(), before);
  EXPECT_FALSE(box.Empty);
  // No bytes: blanked to the background of the box's size.
  EXPECT_TRUE(box.SetData());
  EXPECT_TRUE(box.Empty);
  EXPECT_EQ(DibToImage(box.Bmp()).size(), QSize(30, 20));
  EXPECT_EQ(DibToImage(box.Bmp()).pixelColor(29, 19), QColor(227, 223, 224));
}

}  // namespace
}  // namespace vistel
