// The hall's pure rules and the owner-drawn buttons' painting, measured with
// fixed text metrics (every character 6 wide, every line 10 high).
#include "brimvel/hall/tablerecord.h"
#include "brimvel/hall/tmytable.h"
#include "brimvel/shell/records.h"
#include "brimvel/touch/captionlines.h"
#include "brimvel/touch/tmybutton.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/painter.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/bitmap24.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brimvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Width counts bytes of the std::string, not letters, so the captions measured here stay ASCII:
// "Sto Jedan" is 9 bytes and 54 wide, while a letter such as ć would count twice.
gui::Size Measure(const std::string& text) { return {6.0 * static_cast<double>(text.size()), 10}; }

// One caption with its expected layout. An hAlign of 17 is 1 plus the wrap flag 16; lines and
// offset are what MakeCaptionLines must return for the given size.
struct CaptionCase {
  const char* name;
  std::string caption;
  int hAlign;
  int vAlign;
  gui::Size size;
  std::vector<std::string> lines;
  double offset;
};

TEST(HallCaptionLines, TableButtonRules) {
  // The 22 is the vertOffset expected for vAlign 8 and 0 below, whatever the number of lines. With
  // vAlign 4 the block is centred instead: one line in 60 gives (60 - 10) / 2 = 25, two lines give
  // (60 - 20) / 2 = 20.
  const CaptionRules table{false, true, 22};
  const CaptionCase cases[] = {
      {"forced break without wrap is a blank", "Sto;Jedan", 1, 4, {100, 60}, {"Sto Jedan"}, 25},
      {"forced breaks alone decide with wrap", "Veliki sto uz prozor;B", 17, 4, {60, 60}, {"Veliki sto uz prozor", "B"}, 20},
      {"CR LF is one break", "Sto\r\nJedan", 17, 8, {100, 60}, {"Sto", "Jedan"}, 22},
      {"lone CR and LF break", "A\rB\nC", 17, 0, {100, 60}, {"A", "B", "C"}, 22},
      // "Sto " is 24 wide, "Sto Jedan " 60: fits in 64 - 4 exactly.
      {"words that fit stay on one line", "Sto Jedan", 17, 4, {64, 60}, {"Sto Jedan"}, 25},
      {"a word that does not fit moves down", "Sto Jedan", 17, 4, {63, 60}, {"Sto", "Jedan"}, 20},
      {"empty caption gives one empty line", "", 1, 4, {100, 60}, {""}, 25},
      // (61 - 20) / 2 = 20.5 goes away from zero.
      {"half pixel rounds away from zero", "A;B", 17, 4, {80, 61}, {"A", "B"}, 21},
      {"first word wider than the button starts the first line", "Predugackoime x", 17, 4, {40, 60},
       {"Predugackoime", "x"}, 20},
  };
  for (const auto& c : cases) {
    const CaptionLines got = MakeCaptionLines(c.caption, c.hAlign, c.vAlign, c.size, Measure, table);
    EXPECT_THAT(got.lines, ElementsAreArray(c.lines)) << c.name;
    EXPECT_DOUBLE_EQ(got.vertOffset, c.offset) << c.name;
    // vertSize is the height of one line, not of the block: three lines still give 10.
    EXPECT_EQ(got.vertSize, 10) << c.name;
    // The wrap flag must not leak into the alignment handed on for drawing: 17 & 15 is 1, and with
    // vAlign 4 the result is 5.
    EXPECT_EQ(got.align, (c.hAlign & 15) + c.vAlign) << c.name;
  }
}

TEST(HallCaptionLines, TouchButtonRules) {
  // Both flags are the reverse of the table button's: here "&" is written out as " i " and the
  // offset keeps its fraction, (61 - 10) / 2 = 25.5. The 4 is the offset expected for vAlign 8.
  const CaptionRules touch{true, false, 4};
  CaptionLines got = MakeCaptionLines("Pivo&Sok", 1, 4, {200, 61}, Measure, touch);
  EXPECT_THAT(got.lines, ElementsAre("Pivo i Sok"));
  EXPECT_DOUBLE_EQ(got.vertOffset, 25.5);  // not taken to a whole pixel

  // The " i " takes part in the wrap: "Pivo i " is 42 wide, "Pivo i Sok " 66.
  got = MakeCaptionLines("Pivo&Sok", 17, 8, {50, 60}, Measure, touch);
  EXPECT_THAT(got.lines, ElementsAre("Pivo i", "Sok"));
  EXPECT_DOUBLE_EQ(got.vertOffset, 4);
}

// An empty waiter code means a free table (S), the user's own code A, and another code Z. Blanks
// at the end do not count, so "01    " still belongs to "01", but a mere prefix does not match:
// "01" against "0123" is Z.
TEST(HallTableState, StatusComesFromTheWholeWaiterCode) {
  struct Case {
    std::string konobar, user, status;
  } cases[] = {
      {"", "01", "S"},        {"01", "01", "A"},     {"02", "01", "Z"},
      {"0123", "0123", "A"},  {"0124", "0123", "Z"},  // same first two characters, another waiter
      {"01", "0123", "Z"},    {"01    ", "01", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(TableStatus(c.konobar, c.user), c.status) << c.konobar << "/" << c.user;
  EXPECT_EQ(WaiterCode(" 0123 "), "0123");
}

TEST(HallTableState, ColoursOfEachStatus) {
  ResetSysRecords();
  EXPECT_EQ(StatusColour("S"), gui::MakeRgbColour(0, 255, 0));
  EXPECT_EQ(StatusColour("A"), gui::MakeRgbColour(255, 255, 0));
  EXPECT_EQ(StatusColour("Z"), gui::MakeRgbColour(255, 0, 0));
  EXPECT_EQ(StatusColour("N"), gui::MakeRgbColour(0, 0, 0));
  // N is the one status with a black ground, so its text must be white; the black text used on
  // yellow would vanish there.
  EXPECT_EQ(StatusTextColour("N"), gui::MakeRgbColour(255, 255, 255));
  EXPECT_EQ(StatusTextColour("A"), gui::MakeRgbColour(0, 0, 0));
  // The other fields are zero or empty, so the status alone decides whether a table can be chosen.
  for (const char* s : {"A", "S"}) EXPECT_TRUE(CanBeChosen(TableRecord{0, 0, 0, {}, s, "", ""}));
  for (const char* s : {"Z", "N"}) EXPECT_FALSE(CanBeChosen(TableRecord{0, 0, 0, {}, s, "", ""}));
}

// Only status Z yields a text; an empty result means there is nothing to refuse. The blank after
// the waiter's name is cut before the full stop, and a record without names falls back to the
// general sentence.
TEST(HallTableState, OnlyAnotherWaitersTableIsRefusedWithAReason) {
  struct Case {
    TableRecord t;
    std::string why;
  } cases[] = {
      {{1, 2, 1, {}, "Z", "Ivan Perić ", "Sto 2"}, "Sto 2 zadužuje konobar Ivan Perić."},
      {{1, 2, 1, {}, "Z", "", ""}, "Sto zadužuje drugi konobar."},
      {{1, 2, 1, {}, "A", "Ana Lukić", "Sto 2"}, ""},
      {{1, 2, 0, {}, "S", "", "Sto 2"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusalText(c.t), c.why) << c.t.status;
}

TEST(HallTableState, ZoneTabsShareTheRow) {
  // Offsets are percentages of the row, with zones counted from 1. Before, tab and after add up to
  // 100: the second of three has 33.3333 on each side and is itself 33.3333 wide. A single zone
  // has no offsets and fills the row.
  const double expected[3][2] = {{0, 66.6667}, {33.3333, 33.3333}, {66.6667, 0}};
  for (int i = 1; i <= 3; ++i) {
    const TabOffsets t = ZoneTabOffsets(i, 3);
    EXPECT_NEAR(t.pre, expected[i - 1][0], 1e-3) << i;
    EXPECT_NEAR(t.post, expected[i - 1][1], 1e-3) << i;
  }
  const TabOffsets one = ZoneTabOffsets(1, 1);
  EXPECT_EQ(one.pre, 0);
  EXPECT_EQ(one.post, 0);
}

// Paints buttons into a recorder and compares the drawing operations as text, in the order they
// were made. The text measurer and the system records are shared by the whole process, so each
// test sets them up and puts them back.
class OwnerButtonPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ResetSysRecords();
    gui::SetTextMeasurer(&measurer);
  }
  void TearDown() override {
    // The shared pointer refers to a member of this fixture and must be cleared before the fixture
    // is gone, or later measuring would use a dead object.
    gui::SetTextMeasurer(nullptr);
    ResetSysRecords();
  }
  // Each call has its own recorder, so the result holds the operations of one DrawButton only. The
  // info triple ends with the action and the state, for example {0, 2, 768 + 17}.
  static std::vector<std::string> Paint(TOwnerButton& b, DrawInfo info) {
    gui::RecordingPainter ps(b.CurrentSize());
    b.DrawButton(ps, info);
    return ps.Ops();
  }
  static long C(int r, int g, int b) { return gui::MakeRgbColour(r, g, b); }
  gui::FixedMeasurer measurer{6, 10};
};

TEST_F(OwnerButtonPaint, TableButtonDrawsNameAndRecordLines) {
  TMyTable t(nullptr, nullptr, {0, 0}, {100, 60});
  t.Caption = "Sto 1";
  auto record = std::make_shared<TableRecord>(TableRecord{1, 1, 2, *didizev::Decimal::Parse("1250.5"), "A",
                                                          "Marko Petrović", "Sto 1"});
  // The button shares the record rather than copying it, so the status changed further down shows
  // in the next paint without setting Cargo again.
  t.Cargo = record;
  t.SetColorBg(StatusColour("A"));

  const std::string outline = std::to_string(C(0, 60, 116));
  const std::string yellow = std::to_string(C(255, 255, 0));
  const std::string black = std::to_string(C(0, 0, 0));
  // The box comes first, as it would cover the texts. Its far corner is the size less one, {99,59}
  // for 100 by 60. The order count is padded to 3 characters and the amount to 12.
  EXPECT_THAT(Paint(t, {0, 1, 768}),
              ElementsAre("Box {0,0} {99,59} mode 3 line " + outline + " area " + yellow,
                          "String {48,30} \"Sto 1\" clr " + black + " align 6,-1",
                          "String {50,46} \"Marko Petrović\" clr " + black + " align 6,-1 font 8.MS Sans Serif Bold",
                          "String {20,14} \"  2\" clr " + black + " align 6,-1 font 12.Calibri Bold",
                          "String {94,14} \"    1,250.50\" clr " + black + " align 2,-1 font 12.Calibri Bold"));

  // A free table draws no waiter even when the record holds one.
  record->status = "S";
  EXPECT_THAT(Paint(t, {0, 1, 768}), ::testing::Contains("String {50,46} \"\" clr " + black + " align 6,-1 font 8.MS Sans Serif Bold"));
}

TEST_F(OwnerButtonPaint, DrawDispatchByActionAndState) {
  TMyTable t(nullptr, nullptr, {0, 0}, {100, 60});
  t.Cargo = std::make_shared<TableRecord>();
  // The 17 is pressed (1) plus focus (16). The whole button is drawn anew, and the focus rectangle
  // comes last so that the face does not cover it.
  const auto pressed = Paint(t, {0, 2, 768 + 17});
  EXPECT_EQ(pressed.back(), "FocusRect {4,4} {95,53}");
  EXPECT_THAT(pressed, ::testing::Contains(::testing::HasSubstr(std::to_string(C(128, 128, 128)))));
  EXPECT_THAT(Paint(t, {0, 4, 768 + 16}), ElementsAre("FocusRect {4,4} {95,53}"));
  EXPECT_TRUE(Paint(t, {0, 4, 768}).empty());  // focus lost: nothing
  // Without the keyboard-cue flags the state is negative: the normal look only.
  const auto plain = Paint(t, {0, 1, 17});
  // 17 - 768 = -751, so neither the pressed bit nor the focus bit of the 17 may be acted on.
  EXPECT_THAT(plain, ::testing::Not(::testing::Contains(::testing::HasSubstr("FocusRect"))));
  // The box and four texts: an empty record still draws its text lines.
  EXPECT_EQ(plain.size(), 5u);
}

TEST_F(OwnerButtonPaint, GradientLookOnTheTableButton) {
  SysApp().Set("Gradient", true);
  TMyTable t(nullptr, nullptr, {0, 0}, {100, 60});
  t.Cargo = std::make_shared<TableRecord>();
  const std::string white = std::to_string(C(255, 255, 255)), green = std::to_string(C(0, 255, 0));
  auto ops = Paint(t, {0, 1, 768});
  EXPECT_EQ(ops[0], "Box {0,0} {99,59} mode 3 line " + std::to_string(C(0, 60, 116)) + " area -2");
  // The gradient stays 1 inside the frame, so the outline drawn before it survives. Pressing swaps
  // the two colours, as checked below.
  EXPECT_EQ(ops[1], "Gradient {1,1,99,59} " + white + " " + green + " vertical");
  ops = Paint(t, {0, 2, 768 + 1});
  EXPECT_EQ(ops[1], "Gradient {1,1,99,59} " + green + " " + white + " vertical");
}

TEST_F(OwnerButtonPaint, TouchButtonDisabledAndPlainLooks) {
  SysApp().Set("Gradient", true);
  TMyButton b(nullptr, nullptr, {0, 0}, {80, 40});
  b.SetCaption("Kafa&Mleko");
  b.ClrFillTo = C(10, 20, 30);
  auto ops = Paint(b, {0, 1, 768});
  EXPECT_EQ(ops[0], "Box {0,0} {79,39} mode 3 line " + std::to_string(C(0, 60, 116)) + " area " +
                        std::to_string(C(10, 20, 30)));
  EXPECT_THAT(ops[1], ::testing::StartsWith("Gradient {1,1,79,39}"));
  // Red reads on no shade across a white to near-black gradient: black, the
  // better of the two ends.
  EXPECT_THAT(ops, ::testing::Contains(::testing::HasSubstr("\"Kafa i Mleko\" clr " + std::to_string(C(0, 0, 0)))));

  b.Disable();
  // Being disabled outweighs the Gradient setting, which is still on here.
  ops = Paint(b, {0, 1, 768});
  EXPECT_EQ(ops[0], "Box {0,0} {79,39} mode 3 line " + std::to_string(C(0, 60, 116)) + " area -2");
  EXPECT_THAT(ops, ::testing::Not(::testing::Contains(::testing::HasSubstr("Gradient"))));
}

// The caption's own fill reads against the button at arm's length: in the
// flat look against the fill, in the gradient look against the gradient
// under it; each line is drawn once, with no outline copies around it.
TEST_F(OwnerButtonPaint, TouchButtonCaptionFillReadsAgainstTheButton) {
  struct Case {
    const char* name;
    gui::Rgb caption, fill;
    bool gradient;
  };
  const Case cases[] = {
      {"blue on blue", {0, 0, 255}, {0, 0, 255}, false},
      {"blue on red", {0, 0, 255}, {255, 0, 0}, false},
      {"blue on red with gradient", {0, 0, 255}, {255, 0, 0}, true},
      {"dark blue on the panel's navy", {0, 60, 116}, {0, 60, 116}, false},
      {"black on white", {0, 0, 0}, {255, 255, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on every pass, also to false, because the setting would otherwise carry over from the
    // case before.
    SysApp().Set("Gradient", c.gradient);
    TMyButton b(nullptr, nullptr, {0, 0}, {120, 60});
    b.SetCaption("Kafa");
    b.CaptionColor = C(c.caption.r, c.caption.g, c.caption.b);
    b.ClrFillTo = C(c.fill.r, c.fill.g, c.fill.b);
    std::vector<long> inks;
    for (const std::string& op : Paint(b, {0, 1, 768})) {
      if (op.rfind("String", 0) != 0) continue;
      // Skips the 5 characters of " clr " to the first digit of the colour, which ends at the next
      // blank.
      const size_t at = op.find(" clr ") + 5;
      inks.push_back(std::stol(op.substr(at, op.find(' ', at) - at)));
    }
    // An assertion that stops the test, since inks[0] is read below.
    ASSERT_EQ(inks.size(), 1u);  // one line, drawn once
    for (const gui::Rgb& under : b.CaptionBackgrounds())
      EXPECT_GE(gui::ContrastRatio(*gui::ColourRgb(inks[0]), under), gui::kReadableContrast);
    if (!c.gradient) EXPECT_EQ(b.CaptionBackgrounds(), std::vector<gui::Rgb>{c.fill});
  }
}

TEST_F(OwnerButtonPaint, TouchButtonPicturePlace) {
  TMyButton b(nullptr, nullptr, {0, 0}, {100, 50});
  // The picture is 20 by 20 and y counts from the bottom edge: x starts at 100 - 4 - 20 = 76, y at
  // 4.
  EXPECT_EQ(*b.ImageRect(), (gui::Rect{76, 4, 96, 24}));  // lower right, 4 from the edges
  b.ImageHAlign = 1;
  b.ImageVAlign = 0;
  // Centred across, (100 - 20) / 2 = 40, and at the top, 50 - 4 - 20 = 26.
  EXPECT_EQ(*b.ImageRect(), (gui::Rect{40, 26, 60, 46}));
  b.ImageHAlign = 3;
  // An alignment of 3 names no place, so there is no rectangle at all.
  EXPECT_FALSE(b.ImageRect());
  // Without a picture nothing is drawn.
  EXPECT_THAT(Paint(b, {0, 1, 768}), ::testing::Not(::testing::Contains(::testing::HasSubstr("Picture"))));

  // A picture of any size is stretched to ImageSize, after the frame.
  b.ImageHAlign = 2;
  b.ImageVAlign = 8;
  b.SetImage(vistel::BmpFile(vistel::MakeDib(3, 2)));
  EXPECT_EQ(b.Image->size(), vistel::MakeDib(3, 2).size());  // the file header is gone
  const auto ops = Paint(b, {0, 1, 768});
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[1], "Picture 3x2 {76,4,96,24}");
}

TEST_F(OwnerButtonPaint, ClickAndDoubleClickReachTheCreatorsActions) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {200, 200});
  // Mouse events need real widgets, so the dialog is created before the button that lives in its
  // drawing area.
  ASSERT_TRUE(dlg.Create());
  TMyTable t(dlg.drawingArea(), nullptr, {10, 10}, {100, 60});
  t.Cargo = std::make_shared<TableRecord>();
  ASSERT_TRUE(t.Create());
  int clicks = 0, doubles = 0;
  t.Activate = [&clicks](TOwnerButton&) { ++clicks; };
  t.LbDblClickAction = [&doubles](TOwnerButton&) { ++doubles; };
  QTest::mouseClick(t.Widget(), Qt::LeftButton);
  QTest::mouseDClick(t.Widget(), Qt::LeftButton);
  EXPECT_EQ(doubles, 1);
  // Only a lower bound, because the double click may deliver plain clicks of its own.
  EXPECT_GE(clicks, 1);
  dlg.Destroy();
}

}  // namespace
}  // namespace brimvel
