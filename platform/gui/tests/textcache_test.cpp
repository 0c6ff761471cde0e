// Kept fonts and texts measure and draw exactly as a font made afresh from its
// name does: the widths of QFontMetricsF, the pixels of QPainter::drawText.
#include "platform/gui/colour.h"
#include "platform/gui/font.h"
#include "platform/gui/painter.h"
#include "platform/gui/tests/qtapp.h"
#include "platform/gui/textcache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace gui {
namespace {

// Compares the text cache with plain Qt over a set of font names and texts. Widths and heights
// from Measurer and LaidOutText are held against a QFontMetricsF made in the test, and pictures
// drawn by QtPainter against those drawn by FreshStringAt, with exact equality and no tolerance.
// Later tests check the bound on kept texts, which texts stay, and a change of the application
// font. The kept texts are shared by the tests run in one program, so some tests put a word of
// their own before each text.
const std::vector<std::string> kFonts = {"8.MS Sans Serif Bold", "12.Calibri Bold", "20.Calibri Bold",
                                         "10.Arial",             "8.Courier NEW",   "not a font name"};

// Named awkward texts, then random ones over letters, digits, Serbian
// letters, blanks and punctuation.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"", " ", "Sto 1", "Marko Petrović", "  2", "    1,250.50",
                                    "ĐŽČĆŠ đžčćš", "a;b", "中文 x", "fi ffl"};
  const std::vector<std::string> alphabet = {"a", "W", "i", "1", "0", " ", ",", ".", "č", "Ž", "đ", "&", "-"};
  // The fixed seed gives the same texts at each call and on each run, so a failing text comes up
  // again.
  std::mt19937 random(43);
  for (int i = 0; i < 60; ++i) {
    std::string t;
    // The alphabet holds strings, not chars, because letters such as č take two bytes in UTF-8 and
    // picking bytes would split them. A text gets 0 to 13 pieces, so an empty one or a repeat can
    // occur.
    for (unsigned n = random() % 14; n > 0; --n) t += alphabet[random() % alphabet.size()];
    texts.push_back(t);
  }
  return texts;
}

class TextCacheTest : public ::testing::Test {
 protected:
  // Qt needs its application object before fonts can be measured; the first test makes it and the
  // later ones share it.
  void SetUp() override { TestApp(); }
};

TEST_F(TextCacheTest, MeasuresAsAFreshFont) {
  const auto texts = Texts();
  for (int pass = 1; pass <= 2; ++pass) {  // made, then kept
    for (const auto& font : kFonts) {
      const QFontMetricsF fresh(ToQFont(font));
      for (const auto& text : texts) {
        const Size box = Measurer().TextBox(font, text);
        EXPECT_EQ(box.width, fresh.horizontalAdvance(QString::fromStdString(text))) << font << " '" << text << "'";
        EXPECT_EQ(box.height, fresh.height()) << font;
      }
    }
  }
}

// A text drawn before it is measured takes its width from its layout: the
// same as the metrics give.
TEST_F(TextCacheTest, ALaidOutTextMeasuresAsAFreshFont) {
  for (const auto& font : kFonts) {
    const QFontMetricsF fresh(ToQFont(font));
    for (const auto& text : Texts()) {
      // The prefix makes a text that no other test here measures with TextBox, so its width has to
      // come from the layout and not from an earlier measurement.
      const std::string drawnFirst = "Drawn " + text;
      EXPECT_EQ(*LaidOutText(FontOf(font), drawnFirst).width,
                fresh.horizontalAdvance(QString::fromStdString(drawnFirst)))
          << font << " '" << drawnFirst << "'";
    }
    EXPECT_EQ(*LaidOutText(FontOf(font), "").width, 0) << font;
  }
}

// How a text was drawn before fonts and texts were kept: the font made from
// its name, the text measured, then drawn by drawText.
void FreshStringAt(QPainter& p, double pageHeight, const std::string& font, const StringAttr& a, Point at,
                   const std::string& text, QColor colour = QColor(0, 0, 128)) {
  const QFont f = ToQFont(font);
  const QFontMetricsF m(f);
  const QString s = QString::fromStdString(text);
  const double w = m.horizontalAdvance(s);
  // Shifts the start of the text along its own direction: for a width of 50, Right gives -50,
  // Centre -25 and Left 0.
  const double dx = a.hAlign == HAlign::Right ? -w : a.hAlign == HAlign::Centre ? -w / 2 : 0;
  // drawText places the baseline, so each alignment is turned into a distance from it, positive
  // downwards. With an ascent of 12 and a descent of 4, Top gives 12, Half 4, Bottom -4 and Base
  // 0.
  const double dy = a.vAlign == VAlign::Top      ? m.ascent()
                    : a.vAlign == VAlign::Half   ? (m.ascent() - m.descent()) / 2
                    : a.vAlign == VAlign::Bottom ? -m.descent()
                                                 : 0;
  p.save();
  p.setFont(f);
  p.setPen(colour);
  // Page y grows upwards and Qt's downwards: on a page 60 high, y 29.25 becomes 29.75. Moving the
  // origin before rotating makes the text turn about its own point, with dx and dy measured along
  // and across it.
  p.translate(at.x, pageHeight - 1 - at.y);
  // Qt turns clockwise for positive angles, hence the minus: direction {0, 1} is 90 degrees, drawn
  // as -90, and the text runs upwards.
  p.rotate(-std::atan2(a.direction.y, a.direction.x) * 180 / M_PI);
  p.drawText(QPointF(dx, dy), s);
  p.restore();
}

TEST_F(TextCacheTest, DrawsThePixelsOfAFreshFont) {
  const Size page{160, 60};
  const std::vector<std::string> texts = {"Sto 12", "Marko Petrović", "    1,250.50", "ĐŽČĆŠ đž", "中文 x", "a\tb"};
  int compared = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    for (const auto& font : kFonts) {
      for (const auto& text : texts) {
        for (const HAlign h : {HAlign::Left, HAlign::Centre, HAlign::Right}) {
          for (const VAlign v : {VAlign::Top, VAlign::Half, VAlign::Bottom, VAlign::Base}) {
            for (const Point dir : {Point{1, 0}, Point{0, 1}}) {
              // The same colour as the default of FreshStringAt, which is called below without
              // one.
              const StringAttr attr{MakeRgbColour(0, 0, 128), h, v, dir};
              // Fractions of a pixel, so a position rounded on one side only would show in the
              // pixels.
              const Point at{80.5, 29.25};
              QImage kept(160, 60, QImage::Format_RGB32), fresh(160, 60, QImage::Format_RGB32);
              kept.fill(Qt::white);
              fresh.fill(Qt::white);
              {
                // The inner block ends the painter before the image is compared.
                QPainter qp(&kept);
                QtPainter p(qp, page, "");
                p.SetFont(font);
                p.SetStringAttr(attr);
                p.StringAt(at, text);
              }
              {
                QPainter qp(&fresh);
                FreshStringAt(qp, page.height, font, attr, at, text);
              }
              ASSERT_EQ(kept, fresh) << font << " '" << text << "' " << int(h) << "," << int(v) << " " << dir.y;
              ++compared;
            }
          }
        }
      }
    }
  }
  // 1728 pictures: passes, fonts, texts, horizontal and vertical alignments, directions. A list
  // above that grows or shrinks must change its factor here.
  EXPECT_EQ(compared, 2 * 6 * 6 * 3 * 4 * 2);
}

// A table button draws several strings in turn, in other fonts and colours,
// with boxes between: each draws as it would alone.
TEST_F(TextCacheTest, StringsDrawnInTurnDrawAsEachAlone) {
  const Size page{160, 60};
  struct Step {
    std::string font;
    QColor colour;
    Point direction;
    Point at;
    std::string text;
  };
  const std::vector<Step> steps = {
      {"", QColor(0, 0, 0), {1, 0}, {4, 40}, "Sto 12"},
      {"8.MS Sans Serif Bold", QColor(0, 0, 0), {1, 0}, {6, 20}, "Marko Petrović"},
      {"12.Calibri Bold", QColor(200, 0, 0), {1, 0}, {6, 50}, "  3"},
      {"12.Calibri Bold", QColor(200, 0, 0), {0, 1}, {120, 5}, "1,250.50"},
      {"", QColor(0, 90, 0), {1, 0}, {30, 8}, "a\tb"},
      {"10.Arial", QColor(0, 90, 0), {1, 0}, {90, 30}, "kraj"},
  };
  QImage kept(160, 60, QImage::Format_RGB32), fresh(160, 60, QImage::Format_RGB32);
  kept.fill(Qt::white);
  fresh.fill(Qt::white);
  {
    QPainter qp(&kept);
    QtPainter p(qp, page, "10.Arial");
    for (const Step& s : steps) {
      p.SetFont(s.font);
      p.SetStringAttr({MakeRgbColour(s.colour.red(), s.colour.green(), s.colour.blue()), HAlign::Left, VAlign::Top,
                       s.direction});
      p.StringAt(s.at, s.text);
      // Other line and area colours are set after each string, so a text drawn with a leftover pen
      // would come out blue.
      p.SetLineColour(MakeRgbColour(0, 0, 255));
      p.SetAreaColour(MakeRgbColour(255, 255, 0));
      p.Box({s.at.x, 0}, {s.at.x + 3, 3}, Fill::OutlineArea);
    }
  }
  {
    QPainter qp(&fresh);
    for (const Step& s : steps) {
      // A step without a font name is expected in 10.Arial, the font given to the QtPainter when
      // it was made, even when the step before it used another.
      FreshStringAt(qp, page.height, s.font.empty() ? "10.Arial" : s.font, {0, HAlign::Left, VAlign::Top, s.direction},
                    s.at, s.text, s.colour);
      qp.setPen(QPen(QColor(0, 0, 255), 1));
      qp.setBrush(QColor(255, 255, 0));
      // The box from y 0 to 3 on the page has its top at 60 - 1 - 3 = 56 in the image.
      qp.drawRect(QRectF(s.at.x, page.height - 1 - 3, 3, 3));
      qp.setBrush(Qt::NoBrush);
    }
  }
  EXPECT_EQ(kept, fresh);
}

TEST_F(TextCacheTest, KeepsAtMostItsBoundAndStaysRight) {
  const std::string font = "10.Arial";
  const QFontMetricsF fresh(ToQFont(font));
  // Ten more distinct texts than kKeptTexts, so the count passes that number and the widths are
  // checked beyond it too.
  for (std::size_t i = 0; i < kKeptTexts + 10; ++i) {
    const std::string text = "Sto " + std::to_string(i);
    ASSERT_EQ(Measurer().TextBox(font, text).width, fresh.horizontalAdvance(QString::fromStdString(text)));
    ASSERT_LE(KeptTextCount(), 2 * kKeptTexts);
  }
}

// The pieces of a long text measured in breaking it into lines measure as
// the kept texts do, and are not kept.
TEST_F(TextCacheTest, PassingTextsMeasureAsKeptOnesAndAreNotKept) {
  const auto texts = Texts();
  for (const auto& font : kFonts) {
    for (const auto& shown : texts) {
      const std::string text = "passing " + shown;  // measured nowhere before
      const std::size_t kept = KeptTextCount();
      // Has to come before TextBox, which keeps the text it measures: after it, an unchanged count
      // would prove nothing.
      const double passing = Measurer().PassingWidth(font, text);
      EXPECT_EQ(KeptTextCount(), kept) << font << " '" << text << "'";
      EXPECT_EQ(passing, Measurer().TextBox(font, text).width) << font << " '" << text << "'";
    }
  }
}

// A hall refresh draws every table's name again and new amounts: the names
// keep their layouts however many amounts pass.
TEST_F(TextCacheTest, TextsDrawnAtEveryRefreshOutliveThePassingOnes) {
  const std::string font = "10.Arial";
  const KeptFont& kept = FontOf(font);
  const auto name = [](int table) { return "Sto " + std::to_string(table); };
  for (int round = 0; round < 6; ++round) {
    for (int table = 0; table < 1000; ++table) {
      KeptText& text = TextOf(kept, name(table));
      // A layout still present shows that the entry outlived the amounts of the round before. In
      // round 0 no name has been laid out yet, so the check starts at round 1.
      if (round > 0) ASSERT_NE(text.layout, nullptr) << name(table) << " made anew in round " << round;
      LaidOutText(kept, name(table));
      // Each round asks for 2000 amounts not asked for in any other round, beside the same 1000
      // names.
      TextOf(kept, std::to_string(round) + "," + std::to_string(table) + ".00");
      TextOf(kept, std::to_string(round * 1000 + table));
    }
  }
  EXPECT_LE(KeptTextCount(), 2 * kKeptTexts);
}

TEST_F(TextCacheTest, AnUnparsedNameFollowsTheApplicationFont) {
  const QFont before = QApplication::font();
  const std::string text = "Iznos 1,250.50";
  EXPECT_EQ(Measurer().TextBox("no size", text).width,
            QFontMetricsF(before).horizontalAdvance(QString::fromStdString(text)));
  QFont bigger = before;
  // Three times the size makes the widths differ clearly, so a width kept from the old font would
  // fail the next check.
  bigger.setPointSize(before.pointSize() * 3);
  QApplication::setFont(bigger);
  EXPECT_EQ(Measurer().TextBox("no size", text).width,
            QFontMetricsF(bigger).horizontalAdvance(QString::fromStdString(text)));
  // Put back for the tests that follow, too. The checks above are EXPECT and not ASSERT, so a
  // failure there still reaches this line.
  QApplication::setFont(before);
  EXPECT_EQ(Measurer().TextBox("no size", text).width,
            QFontMetricsF(before).horizontalAdvance(QString::fromStdString(text)));
}

}  // namespace
}  // namespace gui
