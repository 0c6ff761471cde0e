// The data-set grid on screen (offscreen): columns, banding, change events,
// heading clicks, the row cursor, the menu's copy and maximise, captions,
// the value list and the end of a grid with its data set.
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "didizev/clipboard.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/touchpairs.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpgtable.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/tdsbrowse.h"
#include "vistel/grids/tests/grid_fixture.h"

namespace vistel {
namespace {

using didizev::Value;
using testing::Orders;

// Drives whole grids in a real dialog: it builds one over a small data set, changes the data or
// sends mouse and menu input, and reads back what the view shows. The path tested runs both ways,
// from the data set's change events to the view and from a chosen row to the data set's cursor.
// RowPos and the model's indexes count from 0, RecNo and the grid's columns from 1, so row 0 on
// screen is record 1. A data set moved by the test itself is followed by RefreshAll where the grid
// must catch up first.
long Rgb(int r, int g, int b) { return 16777216L + r + 256L * g + 65536L * b; }

// The connection is opened for every test, but only those that read tables or a stored schema
// require it to be ok.
class DsBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GridApp();
    didizev::SetDateFormat("dd.mm.yyyy");
    // A clipboard in memory keeps the copy tests off the desktop's own clipboard; TearDown takes
    // it away again.
    didizev::SetClipboard(std::make_shared<didizev::MemoryClipboard>());
    ASSERT_TRUE(dlg.Create());
  }
  void TearDown() override { didizev::SetClipboard(nullptr); }

  // A grid over `ds` showing broj, naziv, iznos and stt.
  std::unique_ptr<TDsBrowse> Grid(std::shared_ptr<didizev::DataSet> ds, std::string schema = "DEFAULT") {
    // Pictures belong to the names by place: naziv gets a width of 20 and iznos a number picture,
    // while broj and stt get none. The grid is not created yet, so a test can still change members
    // that have no effect after Create.
    auto grid = std::make_unique<TDsBrowse>(dlg.drawingArea(), nullptr, gui::Point{4, 4}, gui::Size{500, 300});
    grid->DataSet = std::move(ds);
    grid->ColorSchema = std::move(schema);
    grid->ColNames = {"broj", "naziv", "iznos", "stt"};
    grid->ColPictures = {Value(), Value(20), Value("999,999.99"), Value()};
    return grid;
  }

  QTableView* View(TDsBrowse& g) { return g.View(); }
  int ShownRows(TDsBrowse& g) { return g.View()->verticalHeader()->count(); }
  QString Cell(TDsBrowse& g, int row, int col) {
    return g.View()->model()->index(row, col).data().toString();
  }
  // Asks the second column, but the band colour is meant for the whole row.
  QColor Background(TDsBrowse& g, int row) {
    return g.View()->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
  }
  // Sections count from 0, hence column - 1. The click lands near the heading's top, because the
  // strip along its bottom edge opens the value list instead of sorting.
  void ClickHeading(TDsBrowse& g, int column, Qt::KeyboardModifiers keys = {}) {
    QHeaderView* h = g.View()->horizontalHeader();
    const int x = h->sectionViewportPosition(column - 1) + h->sectionSize(column - 1) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, keys, QPoint(x, 4));
  }

  testing::Connected db;
  gui::Dialog dlg{nullptr, nullptr, {0, 0}, {700, 400}, {}, true};
};

TEST_F(DsBrowseTest, ShowsTheDataSetFromItsFirstRow) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1234.5", true}});
  // Create must end on row 1, whatever was asked of the cursor before.
  ds->GoBottom();
  auto grid = Grid(ds);
  grid->ColNames.clear();  // every column but oid
  grid->ColPictures.clear();
  ASSERT_TRUE(grid->Create());
  // The test never calls Create on the data set; the grid does it.
  EXPECT_TRUE(ds->IsCreated());
  EXPECT_TRUE(grid->IsVisible());
  // The names worked out for an empty list are written back to the member, so later calls can look
  // columns up by name.
  EXPECT_EQ(grid->ColNames, (didizev::Names{"broj", "naziv", "iznos", "stt", "datum"}));
  ASSERT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->HeadingText(2), "Naziv");
  EXPECT_EQ(ShownRows(*grid), 3);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(grid->RowPos(), 0);
  EXPECT_EQ(Cell(*grid, 1, 1), "Čaj");
  EXPECT_EQ(Cell(*grid, 2, 4), "03.12.2026");
  // Logical cells are pictures, not text.
  EXPECT_EQ(Cell(*grid, 0, 3), "");
  EXPECT_FALSE(View(*grid)->model()->index(0, 3).data(Qt::DecorationRole).isNull());
  // The footer row lies between the rows and the bottom edge.
  QHeaderView* footer = grid->FooterView();
  ASSERT_TRUE(footer->isVisible());
  EXPECT_EQ(footer->height(), 34);
  // QRect's bottom is the last pixel inside the rectangle, so + 1 means that the footer starts
  // directly below the rows, with no gap or overlap.
  EXPECT_EQ(footer->geometry().top(), View(*grid)->viewport()->geometry().bottom() + 1);
  EXPECT_LE(footer->geometry().bottom(), View(*grid)->height());
  // The count includes the places GridMenu has no name for (2, 5 and 7). They must stay in the
  // menu, or the numbers of the later items would shift.
  EXPECT_EQ(grid->MnuAkc.ItemCount(), 9);
  EXPECT_EQ(grid->MnuAkc.GetItem(1).caption, "Kopiraj sve");
  EXPECT_TRUE(grid->MnuAkc.IsItemEnabled(GridMenu::Maximise));
  EXPECT_FALSE(grid->MnuAkc.IsItemEnabled(GridMenu::Normalise));
}

// The GRAY colours come from the database, so this test needs the connection.
TEST_F(DsBrowseTest, RowsAreBandedByTheSchema) {
  ASSERT_TRUE(db.ok());
  auto grid = Grid(Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1", true}}), "GRAY");
  ASSERT_TRUE(grid->Create());
  // GRAY keeps dat_bg white and dat_ex {240,240,240}: odd rows dat_ex.
  EXPECT_EQ(Background(*grid, 0), QColor(240, 240, 240));
  EXPECT_EQ(Background(*grid, 1), QColor(255, 255, 255));
  EXPECT_EQ(Background(*grid, 2), QColor(240, 240, 240));
  EXPECT_EQ((*grid->aColorSchema)[Schema::HdrBg], Rgb(128, 128, 128));
}

// Runs through the change events in turn; each step starts from the rows the previous one left.
TEST_F(DsBrowseTest, FollowsTheDataSetsChanges) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1", true}});
  auto grid = Grid(ds);
  ASSERT_TRUE(grid->Create());

  // Append: the grid goes to the new last row, adding just that row.
  QSignalSpy resets(View(*grid)->model(), &QAbstractItemModel::modelReset);
  QSignalSpy added(View(*grid)->model(), &QAbstractItemModel::rowsInserted);
  ASSERT_TRUE(ds->Append({"broj", "naziv"}, {Value(4), Value("Voda")}));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(ShownRows(*grid), 4);
  EXPECT_EQ(grid->RowPos(), 3);
  EXPECT_EQ(Cell(*grid, 3, 1), "Voda");

  // Update repaints the current row.
  ds->GoTo(2);
  grid->RefreshAll();
  ASSERT_TRUE(ds->Update({"naziv"}, {Value("Čaj od nane")}));
  EXPECT_EQ(Cell(*grid, 1, 1), "Čaj od nane");

  // Deleting another row repaints in place; deleting the last moves to the
  // new last row.
  ASSERT_TRUE(ds->Delete());
  // Sok moves up into the place of the deleted row, so the row position stays and its content
  // changes.
  EXPECT_EQ(ShownRows(*grid), 3);
  EXPECT_EQ(grid->RowPos(), ds->RecNo() - 1);
  EXPECT_EQ(Cell(*grid, 1, 1), "Sok");
  // No refresh this time: the delete event alone must take the grid from a row that no longer
  // exists to the new last one.
  ds->GoBottom();
  ASSERT_TRUE(ds->Delete());
  EXPECT_EQ(ShownRows(*grid), 2);
  EXPECT_EQ(grid->RowPos(), 1);

  ASSERT_TRUE(ds->Zap());
  EXPECT_EQ(ShownRows(*grid), 0);
}

// A grid whose columns its owner builds in a batch, as the data-set and
// query grids build theirs.
struct BatchingGrid : TDsBrowse {
  using TDsBrowse::TDsBrowse;
  using Browse::ColumnBatch;
};

// A column that needs no data set: its text is made from the row number it is asked for, counted
// from 0, so the second row reads "r1".
BrowseColumn TextColumn(std::string heading) {
  BrowseColumn col;
  col.pairs = {{ColPp::HeadingText, std::move(heading)}};
  col.data = [](long row) { return Value("r" + std::to_string(row)); };
  return col;
}

// The number of resets is the measure, because each one makes the view lay out and read everything
// anew. A batch puts the reset off until its object goes out of scope.
TEST_F(DsBrowseTest, ColumnsBuiltInABatchResetTheViewOnce) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}});
  BatchingGrid grid(dlg.drawingArea(), nullptr, gui::Point{4, 4}, gui::Size{500, 300});
  grid.DataSet = ds;
  grid.ColNames = {"broj", "naziv"};
  ASSERT_TRUE(grid.Create());
  ASSERT_EQ(grid.ColCount(), 2);
  QSignalSpy resets(View(grid)->model(), &QAbstractItemModel::modelReset);

  {  // Nested batches: one reset when the outer one ends.
    BatchingGrid::ColumnBatch outer(grid);
    // One of the two columns goes and two are added, so the view must end with three. Until the
    // outer batch ends it has been told nothing.
    grid.DelColumn(2);
    {
      BatchingGrid::ColumnBatch inner(grid);
      grid.AddColumn(TextColumn("Prva"));
      grid.AddColumn(TextColumn("Druga"));
    }
    EXPECT_EQ(resets.count(), 0);
  }
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(View(grid)->model()->columnCount(), 3);
  EXPECT_EQ(Cell(grid, 1, 2), "r1");

  {  // Configure inside a batch resets the view itself; the batch adds none.
    BatchingGrid::ColumnBatch batch(grid);
    grid.AddColumn(TextColumn("Treća"));
    // Configure already brings the view up to date, so the end of the batch has nothing left to
    // do: the count goes from 1 to 2, not 3.
    grid.Configure();
  }
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(View(grid)->model()->columnCount(), 4);

  // Outside a batch a column shows at once.
  grid.AddColumn(TextColumn("Četvrta"));
  EXPECT_EQ(resets.count(), 3);
  EXPECT_EQ(View(grid)->model()->columnCount(), 5);
  EXPECT_EQ(grid.HeadingText(5), "Četvrta");
}

// Hiding the dialog makes the grid invisible, and HandleEvent drops events then. They are not made
// up for on showing, so the view stays at one row until RefreshAll.
TEST_F(DsBrowseTest, AHiddenGridIgnoresChangesUntilRefreshed) {
  auto ds = Orders({{1, "Kafa", "120", true}});
  auto grid = Grid(ds);
  ASSERT_TRUE(grid->Create());
  dlg.Hide();
  ASSERT_TRUE(ds->Append({"broj"}, {Value(2)}));
  dlg.Show();
  EXPECT_EQ(ShownRows(*grid), 1);
  grid->RefreshAll();
  EXPECT_EQ(ShownRows(*grid), 2);

  // An append that finds the view more than that row behind reads every row.
  dlg.Hide();
  ASSERT_TRUE(ds->Append({"broj"}, {Value(3)}));
  dlg.Show();
  // The view knows two rows and the set now has four. Inserting just the reported row would show
  // three, so the grid must compare the counts and read all of them.
  ASSERT_TRUE(ds->Append({"broj"}, {Value(4)}));
  EXPECT_EQ(ShownRows(*grid), 4);
  EXPECT_EQ(grid->RowPos(), 3);
}

TEST_F(DsBrowseTest, TheRowTheUserChoosesIsTheDataSetsRow) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1", true}});
  auto grid = Grid(ds);
  std::string marked;
  // Reads the data set inside the callback, which proves that its cursor has moved before
  // ItemMarked is called.
  grid->ItemMarked = [&] { marked = ds->Get(Value("naziv")).Text(); };
  ASSERT_TRUE(grid->Create());
  QTableView* view = View(*grid);
  const QRect cell = view->visualRect(view->model()->index(2, 1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(marked, "Sok");
  EXPECT_EQ(ds->RecNo(), 3);
  // Painting other rows does not move the data set.
  (void)Cell(*grid, 0, 1);
  EXPECT_EQ(ds->RecNo(), 3);
}

// A row is chosen by a second touch on it, however slow a finger is, and a
// quick double touch chooses it once.
TEST_F(DsBrowseTest, ARowIsChosenByASecondTouchOnIt) {
  auto grid = Grid(Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1", true}}));
  std::vector<int> chosen;
  // Each choice adds an entry, so a row chosen twice by one double touch would show up as two.
  grid->ItemSelected = [&] { chosen.push_back(static_cast<int>(grid->RowPos())); };
  ASSERT_TRUE(grid->Create());
  QTableView* view = View(*grid);
  gui::test::RunSecondTouchCases(
      {view->viewport(), view, [view](int row) { return view->visualRect(view->model()->index(row, 1)).center(); },
       &dlg, &chosen});
}

// Follows the marks and the row order together through plain, Shift and Ctrl clicks. Iznos holds
// 120, 95.5 and 1, so ascending starts with Sok and descending with Kafa.
TEST_F(DsBrowseTest, HeadingClicksSortAndMark) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Sok", "1", true}});
  auto grid = Grid(ds);
  ASSERT_TRUE(grid->Create());

  ClickHeading(*grid, 3);
  EXPECT_EQ(grid->GetSort(), "Iznos asc");
  EXPECT_EQ(Cell(*grid, 0, 1), "Sok");
  EXPECT_TRUE(grid->MarkShown(3));
  // The sort state is also kept in the column's cargo. aBmp counts from 0 and the states from 1,
  // so ascending uses aBmp[0].
  EXPECT_EQ(grid->GetColumn(3).cargo, kAscending);
  EXPECT_EQ(grid->Mark(3), grid->aBmp[0]);

  ClickHeading(*grid, 3);
  EXPECT_EQ(grid->GetSort(), "Iznos des");
  EXPECT_EQ(Cell(*grid, 0, 1), "Kafa");
  EXPECT_EQ(grid->Mark(3), grid->aBmp[1]);

  // Shift keeps the Iznos mark; the rows stay ordered by Iznos.
  ClickHeading(*grid, 2, Qt::ShiftModifier);
  EXPECT_TRUE(grid->MarkShown(2) && grid->MarkShown(3));
  EXPECT_EQ(Cell(*grid, 0, 1), "Kafa");
  // Ctrl drops Iznos: Naziv orders the rows now.
  ClickHeading(*grid, 3, Qt::ControlModifier);
  // Iznos was the first entry; once it is dropped, Naziv moves up with the ascending mark it got
  // from the Shift click.
  EXPECT_FALSE(grid->MarkShown(3));
  EXPECT_EQ(grid->GetSort(), "Naziv asc");
  EXPECT_EQ(Cell(*grid, 0, 1), "Čaj");
  EXPECT_EQ(Cell(*grid, 2, 1), "Sok");
}

TEST_F(DsBrowseTest, MenuCopiesAndCountsTheItems) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}});
  auto grid = Grid(ds);
  grid->ColNames = {"broj", "iznos"};
  grid->ColPictures = {Value(), Value("999,999.99")};
  ASSERT_TRUE(grid->Create());
  // Answers the count message and records it in boxes. It must exist before the first copy,
  // because the message is modal and would wait for a user.
  gui::ScriptedAnswerer answers;

  // A right click opens the menu where it was made.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 30));
  QApplication::sendEvent(View(*grid)->viewport(), &click);
  EXPECT_TRUE(grid->MnuAkc.IsShown());
  grid->MnuAkc.Hide();

  ASSERT_TRUE(grid->MnuAkc.Select(GridMenu::CopyRow));
  // Copied numbers carry their stored decimals, 120 and not 120.00: the column's picture shapes
  // the cells on screen, not the copied text.
  EXPECT_EQ(didizev::CLIPBOARDGET(), "\"broj\"\t\"iznos\"\r\n1\t120\r\n");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Kopirano 1 stavki.");
  EXPECT_EQ(answers.boxes[0].title, "Obavestenje");

  // The column under the browse cursor, not the one clicked.
  grid->SetColPos(2);
  ASSERT_TRUE(grid->MnuAkc.Select(GridMenu::CopyColumn));
  EXPECT_EQ(didizev::CLIPBOARDGET(), "\"iznos\"\r\n120\r\n95.5\r\n");
  EXPECT_EQ(answers.boxes.back().text, "Kopirano 2 stavki.");
  EXPECT_EQ(ds->RecNo(), 1);
}

// One sibling is visible and one hidden from the start. Maximising hides the siblings, and going
// back shows all of them, so the one that began hidden is visible afterwards too.
TEST_F(DsBrowseTest, MaximiseFillsTheParentAndRestoresEverySibling) {
  gui::Static label(dlg.drawingArea(), nullptr, {520, 10}, {100, 20});
  gui::Static hidden(dlg.drawingArea(), nullptr, {520, 40}, {100, 20}, {}, false);
  ASSERT_TRUE(label.Create() && hidden.Create());
  auto grid = Grid(Orders({{1, "Kafa", "120", true}}));
  ASSERT_TRUE(grid->Create());

  ASSERT_TRUE(grid->MnuAkc.Select(GridMenu::Maximise));
  EXPECT_TRUE(grid->lState);
  // The grid covers the drawing area from its corner; its former place and size are kept for the
  // way back.
  EXPECT_EQ(grid->CurrentPos(), (gui::Point{0, 0}));
  EXPECT_EQ(grid->CurrentSize(), dlg.drawingArea()->ClientSize());
  EXPECT_FALSE(label.IsVisible());
  EXPECT_TRUE(grid->IsVisible());
  EXPECT_FALSE(grid->MnuAkc.Select(GridMenu::Maximise));  // disabled while maximised

  ASSERT_TRUE(grid->MnuAkc.Select(GridMenu::Normalise));
  EXPECT_FALSE(grid->lState);
  EXPECT_EQ(grid->CurrentPos(), (gui::Point{4, 4}));
  EXPECT_EQ(grid->CurrentSize(), (gui::Size{500, 300}));
  EXPECT_TRUE(label.IsVisible() && hidden.IsVisible() && grid->IsVisible());
  EXPECT_FALSE(grid->MnuAkc.IsItemEnabled(GridMenu::Normalise));
}

// A footer text can be set and read although no footer is shown. Column names match without regard
// to case.
TEST_F(DsBrowseTest, CaptionsGoToHeadingsAndFooters) {
  auto grid = Grid(Orders({{1, "Kafa", "120", true}}));
  grid->Footter = false;
  ASSERT_TRUE(grid->Create());
  EXPECT_FALSE(grid->FooterView()->isVisible());
  EXPECT_TRUE(grid->SetCaption("F", "IZNOS", Value(didizev::Decimal::Parse("1234.5").value())));
  // The value goes through the column's picture "999,999.99" and loses the padding blanks; a
  // heading text is trimmed in the same way.
  EXPECT_EQ(grid->FooterText(3), "1,234.50");
  EXPECT_TRUE(grid->SetCaption("H", "naziv", Value(" Artikal ")));
  EXPECT_EQ(grid->HeadingText(2), "Artikal");
  // datum exists in the data set but is not among the shown columns, so there is nothing to write
  // to.
  EXPECT_FALSE(grid->SetCaption("F", "datum", Value(1)));
}

// Kafa occurs twice and is listed once. The cursor is put on row 2 beforehand so that any movement
// caused by reading the values would be noticed.
TEST_F(DsBrowseTest, ValueListShowsTheColumnAndChangesNothing) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}, {3, "Kafa", "1", true}});
  auto grid = Grid(ds);
  ASSERT_TRUE(grid->Create());
  ds->GoTo(2);
  grid->RefreshAll();
  QStringList shown;
  // StripActivated does not return until the pop-up closes, so this must be queued before the
  // call; it then runs inside the pop-up's own event loop. It collects the items and the current
  // line, and Escape ends the wait.
  QTimer::singleShot(0, [&] {
    auto* list = QApplication::activeModalWidget()
                     ? QApplication::activeModalWidget()->findChild<QListWidget*>()
                     : nullptr;
    if (list) {
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      shown << QString::number(list->currentRow());
      QTest::keyClick(list, Qt::Key_Escape);
    }
  });
  grid->StripActivated(2);
  EXPECT_EQ(shown, (QStringList{"*", "Čaj", "Kafa", "0"}));
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(grid->RowPos(), 1);
}

// The focus methods are called directly, so the result does not depend on which window the
// platform gives the focus. The grid stands at {4, 4} and the frame starts at 3, 2, just outside
// it.
TEST_F(DsBrowseTest, FocusFrameSurroundsTheGridWhileFocused) {
  auto grid = Grid(Orders({{1, "Kafa", "120", true}}));
  ASSERT_TRUE(grid->Create());
  grid->OnFocusIn();
  ASSERT_TRUE(grid->Frame().Shown());
  EXPECT_EQ(*grid->Frame().Shown(), (gui::Rect{3, 2, 506, 305}));
  grid->OnFocusOut();
  EXPECT_FALSE(grid->Frame().IsShown());
}

// The test keeps its own reference, so it can see that the grid ended the data set and did not
// merely let go of it.
TEST_F(DsBrowseTest, DestroyEndsTheDataSetToo) {
  auto ds = Orders({{1, "Kafa", "120", true}});
  auto grid = Grid(ds);
  ASSERT_TRUE(grid->Create());
  grid->Destroy();
  EXPECT_FALSE(ds->IsCreated());
  EXPECT_EQ(grid->DataSet, nullptr);
  EXPECT_FALSE(grid->IsVisible());
  grid->HandleEvent(didizev::kDataSetEvent, 1L, {});  // ignored, no crash
  // The destructor runs after Destroy has done its work and must not end things twice. Processing
  // events then delivers whatever was still queued while the grid is already gone.
  grid.reset();
  gui::ProcessEvents();
}

// The same grid over rows of the database.
TEST_F(DsBrowseTest, FollowsATableOfTheDatabase) {
  ASSERT_TRUE(db.ok());
  // A temporary table is visible only to the session that made it, so the table, the data set and
  // the final count must all use the same connection.
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr,
                              "create temp table stavke (oid bigint generated by default as identity, "
                              "broj int, naziv varchar(20), iznos numeric(12,2));"
                              "insert into stavke (broj, naziv, iznos) values "
                              "(1, 'Kafa', 120), (2, 'Čaj', 95.5), (3, 'Sok', 180);"));
  auto ds = std::make_shared<sqlgate::TPgTable>(nullptr, Value("select * from pg_temp.stavke order by broj;"),
                                                "pg_temp.stavke");
  auto grid = Grid(ds);
  grid->ColNames.clear();
  grid->ColPictures.clear();
  ASSERT_TRUE(grid->Create());
  EXPECT_EQ(grid->ColNames, (didizev::Names{"broj", "naziv", "iznos"}));
  EXPECT_EQ(ShownRows(*grid), 3);
  // The column has no picture; the second decimal comes from numeric(12,2).
  EXPECT_EQ(Cell(*grid, 1, 2), "95.50");

  ASSERT_TRUE(ds->Append({"broj", "naziv", "iznos"}, {Value(4), Value("Voda"), Value(60)}));
  EXPECT_EQ(ShownRows(*grid), 4);
  EXPECT_EQ(grid->RowPos(), 3);
  EXPECT_EQ(Cell(*grid, 3, 1), "Voda");

  ASSERT_TRUE(ds->Update({"naziv"}, {Value("Kisela voda")}));
  EXPECT_EQ(Cell(*grid, 3, 1), "Kisela voda");

  // Sorted by Iznos, then back to the loading order by RecId.
  ClickHeading(*grid, 3);
  EXPECT_EQ(Cell(*grid, 0, 1), "Kisela voda");
  // Iznos is the only mark, so Ctrl empties the list and the rows return to the order in which
  // they were loaded, Kafa first.
  ClickHeading(*grid, 3, Qt::ControlModifier);
  EXPECT_EQ(grid->GetSort(), "RecId asc");
  EXPECT_EQ(Cell(*grid, 0, 1), "Kafa");

  // Row 2 is Čaj again after the sort was dropped; had the Iznos order remained, Sok would not
  // follow it.
  ds->GoTo(2);
  ASSERT_TRUE(ds->Delete());
  EXPECT_EQ(ShownRows(*grid), 3);
  EXPECT_EQ(Cell(*grid, 1, 1), "Sok");
  // Four rows less one: the delete reached the table itself, not just the rows held in memory.
  EXPECT_EQ(sqlgate::PGGET(nullptr, "select count(*) from pg_temp.stavke;"), Value(3));

  ASSERT_TRUE(ds->Zap());
  EXPECT_EQ(ShownRows(*grid), 0);
  grid->Destroy();
  EXPECT_FALSE(ds->IsCreated());
}

}  // namespace
}  // namespace vistel
