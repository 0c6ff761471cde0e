// The flat chart's layout, its statics and callback.
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/painted/chart.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

using didizev::Value;

// One chart entry: name, value and, if given, a tooltip and further fields.
Value Entry(std::initializer_list<Value> items) { return Value::MakeArray(didizev::Array(items)); }

TEST(FlatChartLayout, ColumnsAndBarsFromTheChartSize) {
  // 300 x 200 with the default header 20 and footer 16: ph 164, bars up to 144.
  const FlatLayout l = LayFlatChart({300, 200}, 20, 16, {10, 5, 0});
  EXPECT_EQ(l.columnWidth, 100);
  EXPECT_EQ(l.plotHeight, 164);
  // The largest value takes the full 144, and 5 of 10 gives half of it, 72.
  EXPECT_EQ(l.barHeights, (std::vector<double>{144, 72, 0}));
  // Fractions are kept.
  EXPECT_NEAR(LayFlatChart({100, 200}, 20, 16, {1, 1, 1}).columnWidth, 33.3333, 1e-4);
}

TEST(FlatChartLayout, NoEntriesNoPositiveValuesAndNegativeValues) {
  EXPECT_EQ(LayFlatChart({300, 200}, 20, 16, {}).columnWidth, 0);
  // Without a positive value there is nothing to scale by, so the heights are 0.
  EXPECT_EQ(LayFlatChart({300, 200}, 20, 16, {0, -3}).barHeights, (std::vector<double>{0, 0}));
  // A negative value counts as 0 and does not shift the scale: 10 still gets 144.
  EXPECT_EQ(LayFlatChart({300, 200}, 20, 16, {-5, 10}).barHeights, (std::vector<double>{0, 144}));
  // A chart too low for its labels: no bar grows downwards.
  EXPECT_EQ(LayFlatChart({300, 40}, 20, 16, {5}).barHeights, (std::vector<double>{0}));
}

// Fixture for the tests that build windows; the layout tests above need none, as LayFlatChart
// works on plain numbers.
class FlatChartTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
};

TEST_F(FlatChartTest, StaticsCarryNamesValuesTipsAndEntries) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {400, 300});
  TFlatChart chart(&dlg, nullptr, {10, 10}, {300, 200});
  chart.cHead = "Promet";
  ASSERT_TRUE(dlg.Create() && chart.Create());
  EXPECT_TRUE(chart.aCol().empty());

  chart.SetData(Value::MakeArray({Entry({"Pivo", 10}), Entry({"Sok", 5, "pet litara", "x"}),
                                  Entry({"Voda", 0})}));
  ASSERT_EQ(chart.aCol().size(), 3u);
  EXPECT_EQ(chart.Head().CaptionText(), "Promet");
  // Positions are y-up: the header begins at 200 - 20 = 180.
  EXPECT_EQ(chart.Head().CurrentPos(), (gui::Point{0, 180}));
  const auto& col = chart.aCol()[1];
  // Second of three columns: 300 / 3 = 100 from the left, resting on the footer of 16.
  EXPECT_EQ(col.frame->CurrentPos(), (gui::Point{100, 16}));
  EXPECT_EQ(col.frame->CurrentSize(), (gui::Size{100, 164}));
  EXPECT_EQ(col.label->CurrentSize(), (gui::Size{96, 16}));
  EXPECT_EQ(col.label->CaptionText(), "Sok");
  // The bar's place is given within its frame: 2 in from both sides, and 2 above the label of 16.
  EXPECT_EQ(col.bar->CurrentPos(), (gui::Point{2, 18}));
  EXPECT_EQ(col.bar->CurrentSize(), (gui::Size{96, 72}));
  EXPECT_EQ(col.bar->CaptionText(), "5");
  EXPECT_EQ(col.bar->ToolTipText(), "pet litara");
  // Entry 0 has no third field, so its value serves as the tooltip.
  EXPECT_EQ(chart.aCol()[0].bar->ToolTipText(), "10");
  EXPECT_EQ(chart.aCol()[0].bar->CurrentSize().height, 144);

  // A click on a bar hands its whole entry over; labels and frames do nothing.
  std::vector<std::string> clicked;
  chart.bCallBack = [&](const Value& e) { clicked.push_back(didizev::Var2Char(e)); };
  // The events are queued; nothing is in clicked until ProcessEvents runs.
  gui::PostAppEvent(gui::Event::LbClick, gui::Point{1, 1}, {}, col.bar.get());
  gui::PostAppEvent(gui::Event::LbClick, gui::Point{1, 1}, {}, col.label.get());
  gui::PostAppEvent(gui::Event::LbClick, gui::Point{1, 1}, {}, col.frame.get());
  gui::ProcessEvents();
  EXPECT_EQ(clicked, (std::vector<std::string>{"{Sok, 5, pet litara, x}"}));
}

TEST_F(FlatChartTest, EmptyDataKeepsEntriesAndResizeLaysThemOutAgain) {
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {500, 400});
  TFlatChart chart(&dlg, nullptr, {0, 0}, {300, 200});
  ASSERT_TRUE(dlg.Create() && chart.Create());
  Value data = Value::MakeArray({Entry({"A", 4}), Entry({"B", 2})});
  chart.SetData(data);
  data.AsArray()->clear();  // the chart holds its own copy
  // An empty array and a call without data both leave the two entries in place.
  chart.SetData(Value::MakeArray());
  chart.SetData();
  ASSERT_EQ(chart.aCol().size(), 2u);

  chart.SetSize({400, 236});
  ASSERT_EQ(chart.aCol().size(), 2u);
  // Width 400 over two entries gives columns of 200.
  EXPECT_EQ(chart.aCol()[1].frame->CurrentPos(), (gui::Point{200, 16}));
  // 236 - 20 - 16 = 200 is left for the plot, so the tallest bar grows to 180, again 20 less.
  EXPECT_EQ(chart.aCol()[0].bar->CurrentSize(), (gui::Size{196, 180}));
  EXPECT_EQ(chart.Foot().CurrentSize(), (gui::Size{400, 16}));
}

}  // namespace
}  // namespace vistel
