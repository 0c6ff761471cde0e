// What the grids read from the database: colour schemas, the query result
// grid and the query row viewer, against the test cluster.
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

#include "platform/gui/dialog.h"
#include "sqlgate/statements.h"
#include "sqlgate/ui_hooks.h"
#include "vistel/grids/colourschema.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/tests/grid_fixture.h"
#include "vistel/grids/tpgbrowse.h"
#include "vistel/grids/tpgcolbrowse.h"

namespace vistel {
namespace {

using didizev::Value;

// Runs the colour schema loader, the result grid and the row viewer against real tables and
// statements. The fixture opens the connection and a dialog to hold the grids, and collects error
// messages in a list, so a test can tell a silent fallback from a reported failure. Rows and
// columns asked of the view's model count from 0, while the grids' own GetColumn and HeadingText
// count from 1. Changes to the stored schemas happen inside a transaction that is rolled back.
long Rgb(int r, int g, int b) { return 16777216L + r + 256L * g + 65536L * b; }

// The members are built before SetUp runs, so the dialog is merely constructed there. Its Create
// waits until GridApp has made the QApplication, which Qt needs before any widget.
class QueryGridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GridApp();
    didizev::SetDateFormat("dd.mm.yyyy");
    ASSERT_TRUE(db.ok());
    // The handler holds a pointer to this fixture, so TearDown must put the old one back before
    // the fixture goes away.
    oldError = sqlgate::setErrorBox([this](const std::string& text, const std::string&) { errors.push_back(text); });
    ASSERT_TRUE(dlg.Create());
  }
  void TearDown() override { sqlgate::setErrorBox(std::move(oldError)); }

  QString Cell(Browse& b, int row, int col) { return b.View()->model()->index(row, col).data().toString(); }
  // Counts the sections of the row header, which is what the view has laid out, not what the
  // result holds.
  int ShownRows(Browse& b) { return b.View()->verticalHeader()->count(); }

  testing::Connected db;
  sqlgate::ErrorBox oldError;
  std::vector<std::string> errors;
  gui::Dialog dlg{nullptr, nullptr, {0, 0}, {700, 400}, {}, true};
};

// Names without usable colours give the built-in schema, and no error box appears.
TEST_F(QueryGridsTest, SchemaRowsAndTheBuiltInFallback) {
  const ColourSchema red = LoadColourSchema("RED");
  EXPECT_EQ(red[Schema::PanBg], Rgb(255, 235, 235));
  EXPECT_EQ(red[Schema::HdrBg], Rgb(170, 30, 30));
  EXPECT_EQ(red[Schema::SelFg], Rgb(255, 255, 255));
  EXPECT_EQ(LoadColourSchema("DEFAULT"), BuiltInSchema());
  // The key is one literal, quote and all.
  EXPECT_EQ(LoadColourSchema("RED' or sifra<>'"), BuiltInSchema());
  EXPECT_TRUE(errors.empty());
}

// Everything up to the rollback is one transaction. PostgreSQL undoes table changes as well as
// data, so root.qbrwcolor gets back its name and its row.
TEST_F(QueryGridsTest, SchemaComesFromRootOnly) {
  // A table of the same name earlier on the search path, and a stored text
  // that is no triple.
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "begin;"));
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "create temp table qbrwcolor (like root.qbrwcolor);"));
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr,
                              "insert into pg_temp.qbrwcolor select * from root.qbrwcolor where sifra='RED';"
                              "update pg_temp.qbrwcolor set pan_bg='{1,1,1}';"));
  // With this path a bare qbrwcolor would find the temporary copy, whose pan_bg is {1,1,1}.
  // Getting 255, 235, 235 proves that the loader names the root schema. "set local" ends with the
  // transaction.
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "set local search_path to pg_temp, root, public;"));
  EXPECT_EQ(LoadColourSchema("RED")[Schema::PanBg], Rgb(255, 235, 235));
  // One unreadable colour rejects the whole row: the result is the full built-in schema, not RED
  // with a single colour replaced.
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "update root.qbrwcolor set hdr_bg='{1,2}' where sifra='RED';"));
  EXPECT_EQ(LoadColourSchema("RED"), BuiltInSchema());
  // A table that cannot be found is handled the same way, again without an error box.
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "alter table root.qbrwcolor rename to qbrwcolor_old;"));
  EXPECT_EQ(LoadColourSchema("RED"), BuiltInSchema());
  ASSERT_TRUE(sqlgate::PGEXEC(nullptr, "rollback;"));
  EXPECT_TRUE(errors.empty());
}

// Loads one grid several times and watches the columns, the texts and the life of each result.
// Every load replaces the columns and closes the result before it.
TEST_F(QueryGridsTest, ResultGridShowsTheWholeResult) {
  TPgBrowse grid(dlg.drawingArea(), nullptr, {0, 0}, {600, 300});
  ASSERT_TRUE(grid.Create());
  // The default statement: one blank column "_", one row, grey.
  EXPECT_EQ(grid.aColumn, (std::vector<std::string>{"_"}));
  EXPECT_EQ(ShownRows(grid), 1);
  EXPECT_EQ(Cell(grid, 0, 0), " ");

  // PostgreSQL folds the unquoted name Broj to broj; the capital in the heading is made by the
  // grid. The pictures match the columns by place, and an empty one leaves the value as it comes.
  grid.PreView(Value("select n as Broj, n * 1.5 as iznos, 'red ' || n as naziv, n::float8 as f "
                     "from generate_series(1, 4) n order by n;"),
               "blue", std::nullopt, std::vector<std::string>{"", "999,999,999.99", "", ""});
  EXPECT_EQ(grid.aColumn, (std::vector<std::string>{"broj", "iznos", "naziv", "f"}));
  ASSERT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(ShownRows(grid), 4);
  EXPECT_EQ(grid.HeadingText(1), "Broj");
  // The picture has 14 characters and Iznos five, hence nine blanks. The cell below is 3 * 1.5 =
  // 4.50, padded to the same 14.
  EXPECT_EQ(grid.HeadingText(2), "         Iznos");
  EXPECT_EQ(Cell(grid, 2, 1), "          4.50");
  EXPECT_EQ(Cell(grid, 3, 2), "red 4");
  EXPECT_EQ(PairNumber(grid.GetColumn(2).pairs, ColPp::Width), 14);
  // Alignment follows the type tag: _numeric goes right, while _int4 and _float8 stay left
  // although they are numbers too.
  EXPECT_EQ(PairNumber(grid.GetColumn(2).pairs, ColPp::CellAlign), kAlignRight);
  EXPECT_EQ(PairNumber(grid.GetColumn(1).pairs, ColPp::CellAlign), kAlignLeft);   // _int4
  EXPECT_EQ(PairNumber(grid.GetColumn(4).pairs, ColPp::CellAlign), kAlignLeft);   // _float8
  EXPECT_EQ(PairNumber(grid.GetColumn(1).pairs, ColPp::CursorBg), Rgb(128, 128, 255));
  const auto bg = [&](int row) { return grid.View()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
  EXPECT_EQ(bg(0), QColor(200, 200, 255));
  EXPECT_EQ(bg(1), QColor(220, 220, 255));

  // A reload closes the old result after its columns are gone; painting
  // never moved the result's cursor.
  const sqlgate::ResultRef old = grid.Ds;
  EXPECT_EQ(old->curTuple(), 0);
  // Without arguments the last statement, scheme and pictures are used again.
  grid.PreView();
  EXPECT_TRUE(old->freed());
  EXPECT_NE(grid.Ds, old);
  EXPECT_EQ(ShownRows(grid), 4);

  const sqlgate::ResultRef last = grid.Ds;
  grid.Destroy();
  EXPECT_TRUE(last->freed());
  EXPECT_EQ(grid.Ds, nullptr);
  grid.Destroy();  // nothing is closed twice
}

// A statement without rows still builds its columns, because the result describes them. A failed
// one leaves no columns and reports exactly one error.
TEST_F(QueryGridsTest, ResultGridWithoutRowsOrWithAFailedStatement) {
  TPgBrowse grid(dlg.drawingArea(), nullptr, {0, 0}, {600, 300});
  grid.Query = Value("select 1 as a, 'x' as b where false;");
  ASSERT_TRUE(grid.Create());
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(ShownRows(grid), 0);
  grid.PreView(Value("select * from no_such_table;"));
  EXPECT_EQ(grid.ColCount(), 0);
  EXPECT_EQ(errors.size(), 1u);
}

// The viewer turns one row into name and value lines. With nothing to show it holds a single blank
// line, not an empty list.
TEST_F(QueryGridsTest, RowViewerShowsTheFirstRowAsText) {
  TPgColBrowse viewer(dlg.drawingArea(), nullptr, {0, 0}, {400, 300}, {{gui::Pp::Background, -2L}});
  EXPECT_EQ(viewer.FontCompoundName(), "8.Courier New CE");
  EXPECT_EQ(viewer.ColorBg(), -2L);
  ASSERT_TRUE(viewer.Create());
  EXPECT_EQ(viewer.HeadingText(1), "Naziv");
  EXPECT_EQ(viewer.HeadingText(2), "Vrednost");
  EXPECT_EQ(viewer.Ds, (NameValues{{"", ""}}));

  const std::string sql =
      "select 1234.5::numeric as Iznos, Var1::int4 as broj, false as aktivan, null::bool as stt, "
      "Var2::text as naziv, Var3::date as datum from Trans1 order by 1;";
  // Trans1 becomes the row source, which yields three rows; the viewer takes the first and ignores
  // the others. The casts in the statement decide the type tags and so the form of each value.
  viewer.SqlSet(sql).TraSet({"generate_series(1, 3) g"});
  viewer.VarSet({Value(42), Value(" O'Hara "), Value(didizev::Date::FromYmd(2026, 3, 9).value())});
  viewer.ReLoad();
  const NameValues expected{{"iznos", "      1,234.50"}, {"broj", "       42"}, {"aktivan", "N"},
                            {"stt", "N"},                 {"naziv", "O'Hara"},     {"datum", "09.03.2026"}};
  EXPECT_EQ(viewer.Ds, expected);
  EXPECT_EQ(ShownRows(viewer), 6);
  EXPECT_EQ(Cell(viewer, 4, 1), "O'Hara");
  // Query keeps the text with its placeholders, so each reload fills a fresh copy with the current
  // values. Storing the filled text would leave nothing to replace the next time.
  viewer.ReLoad();  // the template is filled anew
  EXPECT_EQ(viewer.Ds, expected);
  EXPECT_EQ(std::get<std::string>(viewer.Query), sql);

  viewer.VarSet({Value(1), Value("x"), Value(didizev::Date())}).SqlSet("select 1 where false;").ReLoad();
  EXPECT_EQ(viewer.Ds, (NameValues{{"", ""}}));

  // A list of pairs is shown as given, without running a statement.
  viewer.SqlSet(NameValues{{"Kasa", "1"}, {"Radnik", "Pera"}}).ReLoad();
  EXPECT_EQ(viewer.Ds, (NameValues{{"Kasa", "1"}, {"Radnik", "Pera"}}));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vistel
