// The table button's caption lines are kept between paints: painted offscreen
// with the real fonts, a button whose caption, size, font or alignment changed
// shows exactly what a button made with the change from the start shows.
#include "brimvel/hall/tablerecord.h"
#include "brimvel/hall/tmytable.h"
#include "brimvel/shell/records.h"
#include "platform/gui/tests/qtapp.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brimvel {
namespace {

class TableButtonPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ResetSysRecords();
  }
  void TearDown() override { ResetSysRecords(); }

  // A table button of an own table whose caption wraps in its width, with
  // `change` made before anything builds its lines.
  static std::unique_ptr<TMyTable> Button(const std::function<void(TMyTable&)>& change = {}) {
    auto b = std::make_unique<TMyTable>(nullptr, nullptr, gui::Point{0, 0}, gui::Size{100, 80},
                                        gui::PresParams{{gui::Pp::Font, std::string("14.Calibri Bold")}});
    b->Caption = "Velika terasa 12";
    b->CaptionHAlign = 17;
    b->Cargo = std::make_shared<TableRecord>(
        TableRecord{1, 12, 2, *didizev::Decimal::Parse("480.00"), "A", "Ana Lukić", "Velika terasa 12"});
    if (change) change(*b);
    b->SetColorBg(StatusColour("A"));
    return b;
  }
  static QImage Shot(TMyTable& b) { return b.Widget()->grab().toImage(); }
};

TEST_F(TableButtonPaint, KeptCaptionFollowsEveryChange) {
  struct Case {
    const char* name;
    std::function<void(TMyTable&)> change;
  };
  const Case cases[] = {
      {"text", [](TMyTable& b) { b.SetCaption("Mala sala 3"); }},
      {"text set directly", [](TMyTable& b) { b.Caption = "Šank"; }},
      {"size", [](TMyTable& b) { b.SetSize({140, 60}); }},
      {"font", [](TMyTable& b) { b.SetFontCompoundName("9.Arial"); }},
      {"alignment", [](TMyTable& b) { b.CaptionHAlign = 1; }},
  };
  for (const Case& c : cases) {
    auto shown = Button();
    ASSERT_TRUE(shown->Create());
    const QImage before = Shot(*shown);
    c.change(*shown);
    const QImage after = Shot(*shown);
    EXPECT_FALSE(after == before) << c.name;

    auto fresh = Button(c.change);
    ASSERT_TRUE(fresh->Create());
    EXPECT_TRUE(after == Shot(*fresh)) << c.name;
  }
}

TEST_F(TableButtonPaint, NewNumbersShowAtTheNextPaint) {
  auto b = Button();
  ASSERT_TRUE(b->Create());
  const QImage before = Shot(*b);
  b->Record()->iznos = *didizev::Decimal::Parse("1480.00");
  b->Record()->porudzbina = 3;
  EXPECT_FALSE(Shot(*b) == before);
}

}  // namespace
}  // namespace brimvel
