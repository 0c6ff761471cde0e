// What a shown data-set grid repaints: a row appended at the end repaints its
// own band and the band of the row the cursor left, never the heading or the
// other rows, also when the grid scrolls to it; an empty grid refreshed while
// it stays empty repaints nothing. The screen then holds what a full repaint
// draws.
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/paint_regions.h"
#include "vistel/grids/tdsbrowse.h"
#include "vistel/grids/tests/grid_fixture.h"

namespace vistel {
namespace {

using didizev::Value;
using testing::Orders;

class GridRepaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GridApp();
    ASSERT_TRUE(dlg.Create());
  }

  // A grid of broj and naziv, `height` high.
  std::unique_ptr<TDsBrowse> Grid(std::shared_ptr<didizev::DataSet> ds, double height, bool footer) {
    auto grid = std::make_unique<TDsBrowse>(dlg.drawingArea(), nullptr, gui::Point{4, 4}, gui::Size{300, height});
    grid->DataSet = std::move(ds);
    grid->ColNames = {"broj", "naziv"};
    grid->ColPictures = {Value(), Value(20)};
    grid->Footter = footer;
    return grid;
  }

  // Watches the grid's parts once everything pending has painted (a layout
  // the view put off paints a round later).
  void Settle(TDsBrowse& grid) {
    const QList<QWidget*> parts = {Rows(grid), grid.View()->horizontalHeader()->viewport(),
                                   grid.FooterView()->viewport()};
    for (QWidget* part : parts) paints.Watch(part);
    for (int round = 0; round < 5; ++round) {
      paints.Clear();
      gui::ProcessEvents();
      if (std::all_of(parts.begin(), parts.end(), [&](QWidget* w) { return paints.Painted(w).isEmpty(); })) break;
    }
  }

  static QWidget* Rows(TDsBrowse& grid) { return grid.View()->viewport(); }

  // A row's whole band in the rows' area, grid line and the part right of
  // the columns included.
  static QRect Band(TDsBrowse& grid, int row) {
    QTableView* view = grid.View();
    return {0, view->rowViewportPosition(row), view->viewport()->width(), view->rowHeight(row)};
  }

  QImage Shown() { return ShownPixels(dlg.Widget()); }
  QImage Repainted() { return RepaintedPixels(dlg.Widget()); }

  gui::Dialog dlg{nullptr, nullptr, {0, 0}, {400, 400}, {}, true};
  PaintRegions paints;
};

TEST_F(GridRepaintTest, AnAppendedRowRepaintsItsBandOnly) {
  struct Case {
    const char* name;
    int rows;  // before the append, the cursor on the last
  };
  for (const Case c : {Case{"the row fits", 2}, Case{"the grid scrolls to the row", 12}}) {
    SCOPED_TRACE(c.name);
    std::vector<testing::Line> lines;
    for (int i = 1; i <= c.rows; ++i) lines.push_back({i, "Kafa", "1", true});
    auto ds = Orders(lines);
    auto grid = Grid(ds, 150, false);
    ASSERT_TRUE(grid->Create());
    grid->Navigate(kNavigateBottom);
    Settle(*grid);
    QScrollBar* scroll = grid->View()->verticalScrollBar();
    const bool scrolls = c.rows > 2;
    const int scrolledTo = scroll->value();

    ASSERT_TRUE(ds->Append({"broj", "naziv"}, {Value(c.rows + 1), Value("Voda")}));
    gui::ProcessEvents();

    // Shown as before: the new row is the current one, in view at the bottom.
    EXPECT_EQ(grid->RowPos(), c.rows);
    EXPECT_EQ(grid->View()->model()->index(c.rows, 1).data().toString().trimmed(), "Voda");
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_EQ(scroll->value() != scrolledTo, scrolls);
    EXPECT_TRUE(Rows(*grid)->rect().contains(Band(*grid, c.rows)));

    const QRegion painted = paints.Painted(Rows(*grid));
    EXPECT_TRUE(painted.contains(Band(*grid, c.rows)));
    const QRegion bands = QRegion(Band(*grid, c.rows)) + Band(*grid, c.rows - 1);
    const QRect beyond = painted.subtracted(bands).boundingRect();
    EXPECT_TRUE(beyond.isEmpty()) << "also painted rows " << beyond.top() << "-" << beyond.bottom();
    EXPECT_TRUE(paints.Painted(grid->View()->horizontalHeader()->viewport()).isEmpty());

    const QImage shown = Shown();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == Repainted());
  }
}

TEST_F(GridRepaintTest, AnEmptyGridThatStaysEmptyRepaintsNothing) {
  auto ds = Orders({});
  auto grid = Grid(ds, 150, true);
  ASSERT_TRUE(grid->Create());
  Settle(*grid);
  const QImage before = Shown();

  grid->RefreshAll();
  ASSERT_TRUE(ds->Zap());  // told to the grid as a refresh of the data set
  gui::ProcessEvents();
  for (QWidget* part : {Rows(*grid), grid->View()->horizontalHeader()->viewport(), grid->FooterView()->viewport()})
    EXPECT_TRUE(paints.Painted(part).isEmpty()) << part->parent()->metaObject()->className();
  EXPECT_TRUE(before == Repainted());

  // Rows come while the grid cannot follow: the next refresh shows them.
  dlg.Hide();
  ASSERT_TRUE(ds->Append({"broj", "naziv"}, {Value(1), Value("Kafa")}));
  dlg.Show();
  Settle(*grid);
  grid->RefreshAll();
  gui::ProcessEvents();
  EXPECT_EQ(grid->View()->model()->rowCount(), 1);
  EXPECT_TRUE(paints.Painted(Rows(*grid)).contains(Band(*grid, 0)));
}

}  // namespace
}  // namespace vistel
