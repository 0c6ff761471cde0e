// Gradient rows, the painted panel and button, and the gradient rectangle.
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/painter.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/gradfill.h"
#include "vistel/painted/gradient.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

// Packs a colour the way the recorded operations print it, red lowest: Rgb(0, 0, 255) is kRgbBase
// + 16711680.
long Rgb(int r, int g, int b) { return gui::kRgbBase + r + 256 * g + 65536 * b; }

// Row y of a height h takes bottom + (top - bottom) * y / h, the first argument being the top
// colour. Index 0 is the lowest row, and as y starts at 1 the bottom colour itself does not
// appear.
TEST(GradientRows, DefaultPanelColoursOverAHundredRows) {
  const auto rows = GradientRows({230, 230, 230}, {130, 130, 130}, 100);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[0], (gui::Rgb{131, 131, 131}));    // y = 1
  EXPECT_EQ(rows[49], (gui::Rgb{180, 180, 180}));   // y = 50
  EXPECT_EQ(rows[99], (gui::Rgb{230, 230, 230}));   // y = 100: the top colour
}

TEST(GradientRows, EdgeCases) {
  // Equal ends: a plain fill.
  for (const auto& c : GradientRows({10, 20, 30}, {10, 20, 30}, 7)) EXPECT_EQ(c, (gui::Rgb{10, 20, 30}));
  // Channels move on their own; fractions are cut towards zero.
  const auto rows = GradientRows({0, 255, 100}, {255, 0, 100}, 3);
  // Red falls from 255 to 0 in steps of 85 while green rises and blue stands still; the last row
  // is the first argument.
  EXPECT_EQ(rows, (std::vector<gui::Rgb>{{170, 85, 100}, {85, 170, 100}, {0, 255, 100}}));
  // No height: nothing to paint, no division by zero.
  EXPECT_TRUE(GradientRows({1, 2, 3}, {4, 5, 6}, 0).empty());
  EXPECT_TRUE(GradientRows({1, 2, 3}, {4, 5, 6}, -4).empty());
}

// Text widths come from a fixed measurer, so that positions do not depend on the fonts of the
// machine.
class PaintedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    gui::SetTextMeasurer(&measurer_);
  }
  // The measurer is a member of the fixture, so the global pointer is cleared before it is gone.
  void TearDown() override { gui::SetTextMeasurer(nullptr); }
  gui::FixedMeasurer measurer_{6, 13};
};

TEST_F(PaintedTest, PanelCaptionFollowsItsAlignment) {
  struct Case {
    int align;
    std::string op;  // the last drawing call; "" for none
  };
  // The panel is 40 wide: the text starts 2 from the left, ends 2 from the right or is centred at
  // 20, on the mid-height 3 / 2 = 1.5. Alignment 3 draws no text.
  const Case cases[] = {
      {0, "String {2,1.5} \"Pivo\" clr 1 align 0,-1 font 8.MS Sans Serif Bold"},
      {2, "String {38,1.5} \"Pivo\" clr 1 align 2,-1 font 8.MS Sans Serif Bold"},
      {6, "String {20,1.5} \"Pivo\" clr 1 align 6,-1 font 8.MS Sans Serif Bold"},
      {3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    TGradPanel panel(nullptr, nullptr, {0, 0}, {40, 3});
    panel.Align = c.align;
    panel.oFnt = "8.MS Sans Serif Bold";
    panel.SetCaption("  Pivo ");
    EXPECT_EQ(panel.CaptionText(), "Pivo");
    gui::RecordingPainter ps({40, 3});
    panel.GradFill(ps);
    // Three rows between 130 and 230: 130 + 100 / 3 is cut to 163 and 130 + 200 / 3 to 196, then
    // comes 230.
    std::vector<std::string> want = {"Line {0,1} {40,1} clr " + std::to_string(Rgb(163, 163, 163)),
                                     "Line {0,2} {40,2} clr " + std::to_string(Rgb(196, 196, 196)),
                                     "Line {0,3} {40,3} clr " + std::to_string(Rgb(230, 230, 230))};
    if (!c.op.empty()) want.push_back(c.op);
    EXPECT_EQ(ps.Ops(), want);
  }
}

TEST_F(PaintedTest, PanelOfNoHeightPaintsNothing) {
  TGradPanel panel(nullptr, nullptr, {0, 0}, {40, 0});
  gui::RecordingPainter ps({40, 0});
  panel.GradFill(ps);
  EXPECT_TRUE(ps.Ops().empty());
}

TEST_F(PaintedTest, PanelTakesItsParentsFontElseTheBoldDefault) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {200, 100});
  ASSERT_TRUE(dlg.Create());
  TGradPanel plain(&dlg, nullptr, {0, 0}, {50, 20});
  ASSERT_TRUE(plain.Create());
  // The order matters: plain is created before the test gives the dialog a font, inherits after
  // it.
  dlg.SetFontCompoundName("10.Arial");
  TGradPanel inherits(&dlg, nullptr, {0, 30}, {50, 20});
  ASSERT_TRUE(inherits.Create());
  EXPECT_EQ(plain.oFnt, "8.MS Sans Serif Bold");
  EXPECT_EQ(inherits.oFnt, "10.Arial");
}

TEST_F(PaintedTest, ButtonLookFollowsPointerPressAndFocus) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {200, 100});
  TGradButton btn(&dlg, nullptr, {10, 10}, {30, 20});
  ASSERT_TRUE(dlg.Create() && btn.Create());
  const long grey130 = Rgb(130, 130, 130);
  using Look = TGradButton::Look;
  // Look holds, in this order, the pressed state, the frame colour and the focus, as the steps
  // below show.
  EXPECT_EQ(btn.CurrentLook(), (Look{false, grey130, false}));
  btn.Enter({1, 1});
  EXPECT_EQ(btn.CurrentLook(), (Look{false, gui::Colour::Cyan, false}));
  btn.LbDown({1, 1});
  EXPECT_EQ(btn.CurrentLook(), (Look{true, gui::Colour::Cyan, false}));
  btn.LbUp({1, 1});
  EXPECT_EQ(btn.CurrentLook(), (Look{false, gui::Colour::Cyan, false}));
  btn.SetInputFocus();
  EXPECT_EQ(btn.CurrentLook(), (Look{false, gui::Colour::Cyan, true}));
  btn.Leave();
  EXPECT_EQ(btn.CurrentLook(), (Look{false, grey130, true}));
  // A changed top colour gives the focus-loss frame its colour, not ClrDisplay.
  btn.RGB_From = {0, 0, 255};
  btn.KillInputFocus();
  EXPECT_EQ(btn.CurrentLook(), (Look{false, Rgb(0, 0, 255), false}));
}

TEST_F(PaintedTest, ButtonPaintsGradientCaptionAndFrames) {
  TGradButton btn(nullptr, nullptr, {0, 0}, {30, 2});
  btn.SetCaption("?");
  btn.LbDown({0, 0});  // pressed: the gradient inverted, frame ClrEnter
  btn.SetInputFocus();
  gui::RecordingPainter ps({30, 2});
  btn.PaintLook(ps);
  // With 2 rows the gradient gives 130 + 50 = 180 and then 230. The frames are two nested boxes,
  // drawn twice, the later colour over the earlier one. The focus rectangle is inset by 2, which
  // gives a size of 30 - 4 = 26 by 2 - 4 = -2.
  EXPECT_EQ(ps.Ops(), (std::vector<std::string>{
                          "Line {0,1} {30,1} clr " + std::to_string(Rgb(180, 180, 180)),
                          "Line {0,2} {30,2} clr " + std::to_string(Rgb(230, 230, 230)),
                          "String {15,1} \"?\" clr 1 align 6,-1 font 8.MS Sans Serif Bold",
                          "Box {0,0} {29,1} mode 2 line " + std::to_string(Rgb(230, 230, 230)),
                          "Box {1,1} {28,0} mode 2 line " + std::to_string(Rgb(230, 230, 230)),
                          "Box {0,0} {29,1} mode 2 line 5",
                          "Box {1,1} {28,0} mode 2 line 5",
                          "FocusRect {2,2} {26,-2}",
                      }));
}

TEST_F(PaintedTest, EnterOnButtonActivatesWithOriginOtherKeysDoNot) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {200, 100});
  TGradButton btn(&dlg, nullptr, {10, 10}, {30, 20});
  ASSERT_TRUE(dlg.Create() && btn.Create());
  std::vector<gui::Point> clicks;
  // The callback gets the button itself and the click position; for the Enter key that is {0, 0}.
  btn.Activate = [&](TGradButton& b, gui::Point pos) {
    EXPECT_EQ(&b, &btn);
    clicks.push_back(pos);
  };
  btn.HandleKey('a');
  btn.HandleKey(gui::Key::Enter);
  EXPECT_TRUE(clicks.empty());  // the click is posted, not run inside the key
  gui::ProcessEvents();
  EXPECT_EQ(clicks, (std::vector<gui::Point>{{0, 0}}));
}

TEST(GradientRectangle, VertexBytesOfRedToBlue) {
  TGradient g(TGradient::Horizontal, {255, 0, 0}, {0, 0, 255});
  using namespace std::string_literals;
  // The s suffix builds a std::string with its full length, since a plain literal would end at the
  // first zero byte.
  EXPECT_EQ(g.BuildVertEx({200, 100}),
            "\x00\x00\x00\x00"s "\x00\x00\x00\x00"s "\x00\xFF\x00\x00\x00\x00"s "\x00\x00"s
            "\xC8\x00\x00\x00"s "\x64\x00\x00\x00"s "\x00\x00\x00\x00\x00\xFF"s "\x00\x00"s);
  EXPECT_EQ(TGradient::Mesh(), "\x00\x00\x00\x00\x01\x00\x00\x00"s);
  // The first 8 bytes are the two coordinates; -1 is stored in two's complement as four FF bytes.
  EXPECT_EQ(g.TriVertEx(1, -1, 2).substr(0, 8), "\xFF\xFF\xFF\xFF\x02\x00\x00\x00"s);
}

TEST(GradientRectangle, FillsFromTheUpperLeftCorner) {
  gui::RecordingPainter ps({300, 150});
  TGradient(TGradient::Horizontal, {255, 0, 0}, {0, 0, 255}).Fill(ps);
  // Limited to 200 x 100 at the upper-left corner: on a page 150 high with y upwards the lower
  // edge is 150 - 100 = 50. The recorded rectangles include their last pixel, hence 199 and 149.
  TGradient(TGradient::Vertical, {255, 0, 0}, {0, 0, 255}).Fill(ps, gui::Size{200, 100});
  const std::string red = std::to_string(Rgb(255, 0, 0)), blue = std::to_string(Rgb(0, 0, 255));
  EXPECT_EQ(ps.Ops(), (std::vector<std::string>{
                          "Gradient {0,0,299,149} " + red + " " + blue + " horizontal",
                          "Gradient {0,50,199,149} " + red + " " + blue + " vertical",
                      }));
}

}  // namespace
}  // namespace vistel
