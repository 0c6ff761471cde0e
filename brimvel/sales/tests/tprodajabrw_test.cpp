// The order-line grid: its columns from the data set, the row colours, and
// how it follows the data set's changes.
#include "brimvel/sales/tprodajabrw.h"

#include "didizev/thash.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/grids/columndef.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using didizev::Value;

Value Row(std::initializer_list<Value> v) { return Value::MakeArray(didizev::Array(v)); }

std::shared_ptr<didizev::THash> Lines(int count) {
  didizev::Array rows;
  for (int i = 1; i <= count; ++i) rows.push_back(Row({i, "red " + std::to_string(i), true, 7, 8}));
  auto ds = std::make_shared<didizev::THash>(
      Row({Row({"RB", "N", 2, 0}), Row({"transakcija", "C", 60, 0}), Row({"aktivan", "L", 1, 0}),
           Row({"OID_BROJ", "N", 5, 0}), Row({"Oid", "N", 5, 0})}),
      Value::MakeArray(std::move(rows)));
  ds->Create();
  return ds;
}

class ProdajaBrwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    form.Create();
    form.Show();
    grid.ColorSchema = {5, gui::MakeRgbColour(200, 200, 200), gui::MakeRgbColour(220, 220, 220)};
  }
  gui::Dialog form{nullptr, nullptr, {0, 0}, {400, 300}};
  TProdajaBrw grid{&form, nullptr, {0, 0}, {300, 200}};
};

TEST_F(ProdajaBrwTest, ColumnsComeFromTheDataSetWithoutRowIds) {
  grid.DataSet = Lines(1);
  grid.ColPictures = {Value("99.99"), Value(60)};
  const auto columns = grid.Columns();
  EXPECT_EQ(grid.ColNames, (didizev::Names{"RB", "transakcija", "aktivan"}));
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].heading, "Rb");
  EXPECT_EQ(columns[1].heading, "Transakcija");
  EXPECT_EQ(columns[0].picture, "99.99");
  EXPECT_EQ(vistel::PairNumber(columns[0].pairs, vistel::ColPp::Width), 5);
  EXPECT_EQ(vistel::PairNumber(columns[0].pairs, vistel::ColPp::CellAlign), vistel::kAlignRight);
  EXPECT_EQ(columns[1].picture, "");
  EXPECT_EQ(vistel::PairNumber(columns[1].pairs, vistel::ColPp::Width), 60);
  EXPECT_EQ(vistel::PairNumber(columns[1].pairs, vistel::ColPp::CellAlign), vistel::kAlignLeft);
  EXPECT_TRUE(columns[2].image);
  EXPECT_EQ(vistel::PairNumber(columns[2].pairs, vistel::ColPp::Width), 7);  // as wide as "Aktivan"

  EXPECT_EQ(grid.RowBackground(1), gui::MakeRgbColour(220, 220, 220));
  EXPECT_EQ(grid.RowBackground(2), gui::MakeRgbColour(200, 200, 200));
}

TEST_F(ProdajaBrwTest, FollowsTheDataSetWhileShown) {
  auto ds = Lines(3);
  grid.DataSet = ds;
  ASSERT_TRUE(grid.Create());
  EXPECT_EQ(grid.RowPos(), 0);

  ASSERT_TRUE(ds->Append({"rb", "transakcija"}, {Value(4), Value("red 4")}));
  EXPECT_EQ(grid.RowPos(), 3);  // moved to the new last line

  ds->GoTo(2);
  ASSERT_TRUE(ds->Delete());  // not the last: everything repainted at the current line
  EXPECT_EQ(grid.RowPos(), 1);
  ds->GoBottom();
  ASSERT_TRUE(ds->Delete());  // the last: the grid goes to the new last line
  EXPECT_EQ(grid.RowPos(), 1);

  grid.Hide();
  ASSERT_TRUE(ds->Append({"rb"}, {Value(5)}));
  EXPECT_EQ(grid.RowPos(), 1);  // a hidden grid drops the notice
  grid.Show();
  grid.RefreshAll();
  EXPECT_EQ(grid.RowPos(), 2);

  ASSERT_TRUE(ds->Zap());
  EXPECT_EQ(grid.RowPos(), -1);
}

}  // namespace
}  // namespace brimvel
