// TPgTable as a data set: the shared navigation cases, the columns it builds
// from a query, reading, and the shapes of empty and failed queries.
#include "sqlgate/tpgtable.h"

#include <gtest/gtest.h>

#include "didizev/tests/dataset_navigation.h"
#include "didizev/tquery.h"
#include "scratch_schema.h"

namespace sqlgate {
namespace {

using didizev::Array;
using didizev::Value;
using testing::ScratchTest;

// The rows are copied out, because the Value that holds them ends with this function.
std::vector<Value> StructureRows(const TPgTable& t) {
  const Value s = t.Structure();
  return *s.AsArray();
}

class TPgTableNavigation : public ScratchTest,
                           public ::testing::WithParamInterface<didizev::testing::NavigationCase> {};

TEST_P(TPgTableNavigation, Case) {
  // The shared cases call this with the number of rows they want; n may not exceed the rows
  // NavigationRows offers. The names go into the statement unescaped, so they must hold no single
  // quote.
  didizev::testing::RunNavigationCase(GetParam(), [this](std::size_t n) -> std::shared_ptr<didizev::DataSet> {
    MakeTable("nav", "sifra int4, naziv varchar(30)");
    for (std::size_t i = 0; i < n; ++i) {
      const auto& row = didizev::testing::NavigationRows()[i];
      pg->exec("insert into nav (sifra, naziv) values (" + std::to_string(row.sifra) + ", '" + row.naziv + "');");
    }
    // The third argument names the table to write to; without it the set would be for viewing
    // only.
    auto t = std::make_shared<TPgTable>(pg, "select * from nav order by sifra", "nav");
    t->Create();
    return t;
  });
  EXPECT_TRUE(boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(TPgTable, TPgTableNavigation,
                         ::testing::ValuesIn(didizev::testing::NavigationCases()),
                         didizev::testing::NavigationCaseName);

// The columns of an order line, as the order entry screen reads them.
class TPgTableColumns : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTable("stav", "kol numeric(10,3), cena numeric(10,2), naziv varchar(30), opis text, "
                      "datum date, storno bool, vreme timestamp, sifra int4, stanje timestamptz");
  }
  // Takes SQL literals as one text, in the order of the column list below; the row id is left to
  // the table.
  void AddLine(const std::string& values) {
    ASSERT_TRUE(pg->exec("insert into stav (kol, cena, naziv, opis, datum, storno, vreme, sifra, stanje) values (" +
                         values + ");"));
  }
};

TEST_F(TPgTableColumns, KindsLengthsAndBlanksFromTheFirstRow) {
  AddLine("2.5, 150, 'Kafa', 'duga', '2026-12-25', true, '2026-12-25 13:45:10', 12, now()");
  TPgTable t(pg, "select * from stav", "stav");
  t.Create();
  // Name, kind, length and decimals. Lengths are those of the first row's values as text: 2.5 in a
  // numeric(10,3) is 2.500, so 5 with 3 decimals; 150.00 is 6 with 2; Kafa is 4; 12 is 2; the
  // formatted time stamp is 19.
  const Array expected[] = {
      {"kol", "N", 5, 3},   {"cena", "N", 6, 2},   {"naziv", "C", 4, 0},  {"opis", "M", 4, 0},
      {"datum", "D", 10, 0}, {"storno", "L", 1, 0}, {"vreme", "C", 19, 0}, {"sifra", "N", 2, 0},
  };
  const auto rows = StructureRows(t);
  ASSERT_EQ(rows.size(), 11u);  // nine columns, oid, RecId
  // Compares the first eight columns in full. The text of now() and the row id differ from run to
  // run, so the rest is checked in part.
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(*rows[i].AsArray(), expected[i]) << i;
  EXPECT_EQ((*rows[8].AsArray())[1], Value("C")) << "a time with its zone reads as a time stamp does";
  EXPECT_EQ(*rows[10].AsArray(), (Array{"RecId", "N", 10, 0}));
  // ColName gives lower case where Structure keeps the spelling RecId, and past the last column it
  // gives empty text.
  EXPECT_EQ(t.ColName(11), "recid");
  EXPECT_EQ(t.ColName(12), "");

  // Typed values of the row.
  EXPECT_EQ(t.Get(Value("kol")), Value(didizev::Decimal::FromUnits(25, 1)));
  EXPECT_EQ(t.Get(Value("datum")), Value(*didizev::Date::FromYmd(2026, 12, 25)));
  EXPECT_EQ(t.Get(Value("storno")), Value(true));
  EXPECT_EQ(t.Get(Value("vreme")), Value("25.12.2026 13:45:10"));
  EXPECT_EQ(t.Get(Value("naziv")), Value("Kafa"));

  // The blank row shows once the only row is gone.
  ASSERT_TRUE(t.Delete());
  // With no row left, a column's block gives its blank, whose shape was fixed when the table was
  // created: 2.500 had three decimals, so the blank is 0.000, and Kafa gives four spaces.
  const auto blank = [&](long col) { return t.Block(col)({}); };
  EXPECT_EQ(blank(1).Number().ToString(), "0.000");
  EXPECT_EQ(blank(2).Number().ToString(), "0.00");
  EXPECT_EQ(blank(3), Value("    ")) << "varchar: blanks of the column's length";
  EXPECT_EQ(blank(4), Value("MEMO"));
  EXPECT_EQ(blank(5), Value(didizev::Date()));
  EXPECT_EQ(blank(6), Value(false));
  EXPECT_EQ(blank(8).Number().ToString(), "0");
  EXPECT_TRUE(blank(9).IsText());
  EXPECT_EQ(blank(11), Value(0));
}

TEST_F(TPgTableColumns, QueryWithoutRows) {
  TPgTable t(pg, "select * from stav", "stav");
  t.Create();
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_TRUE(t.Bof() && t.Eof());
  EXPECT_FALSE(t.Found());
  // Lengths come from a first row, and here there is none, so they are 0. RecId is left out, as it
  // is added by the table with a length of its own.
  for (const Value& row : StructureRows(t)) {
    const Array& r = *row.AsArray();
    if (r[0] != Value("RecId")) {
      EXPECT_EQ(r[2], Value(0)) << r[0];
    }
  }
  // A varchar blank has the column's length, here 0, so it is empty text.
  EXPECT_EQ(t.Block(3)({}), Value(""));
  EXPECT_EQ(t.Block(6)({}), Value(false));
  // The same logical column gives false through its block above but nil through Get. Callers of
  // the two must not expect one empty value.
  EXPECT_TRUE(t.Get(Value("storno")).IsNil()) << "Get gives kind empties";
  EXPECT_EQ(t.Get(Value("kol")), Value(0));
  EXPECT_TRUE(t.GetRow().IsNil());
}

TEST_F(TPgTableColumns, RowsAreNumberedInQueryOrder) {
  for (int i = 3; i >= 1; --i) AddLine(std::to_string(i) + ", 1, 'x', '', null, false, null, " + std::to_string(i) + ", null");
  TPgTable t(pg, "select sifra, naziv from stav order by sifra desc");
  t.Create();
  ASSERT_EQ(t.RowCount(), 3);
  // The two columns asked for and RecId; the query does not select oid, so there is none.
  EXPECT_EQ(t.ColCount(), 3);
  std::vector<Array> order;
  for (t.GoTop(); !t.Eof(); t.Skip()) order.push_back({t.Get(Value("sifra")), t.Get(Value("RecId"))});
  // RecId follows the order in which the query gives the rows, from 1, and not sifra.
  EXPECT_EQ(order, (std::vector<Array>{{3, 1}, {2, 2}, {1, 3}}));
  t.GoTo(2);
  // The prefix is put before each column name, RecId included.
  EXPECT_EQ(testing::Nested(t.GetData("m.")), (std::vector<Array>{{"m.sifra", 2}, {"m.naziv", "x"}, {"m.RecId", 2}}));
  // Sorting by RecId gives the query's order back.
  EXPECT_EQ(t.IndexOn(Value("sifra")), 1);
  // IndexOn sorts ascending and goes to the first row. That is now sifra 1, which the query gave
  // last, hence RecId 3. Its return value is the column's number: 1 for sifra, 3 for RecId.
  EXPECT_EQ(t.Get(Value("RecId")), Value(3));
  EXPECT_EQ(t.IndexOn(Value("RecId"), "asc"), 3);
  EXPECT_EQ(t.Get(Value("sifra")), Value(3));
  // Columns are members.
  EXPECT_EQ(t.GetNoIVar("Naziv"), Value("x"));
}

TEST_F(ScratchTest, ConnectionQueryAndTableComeFromNewOrCreate) {
  // A null connection means the global one, and without a table name Edit() stays false.
  TPgTable viewOnly(nullptr, "select 1 as a");
  viewOnly.Create();
  EXPECT_FALSE(viewOnly.Edit());
  EXPECT_EQ(viewOnly.DB(), oPg);
  EXPECT_TRUE(viewOnly.IsCreated());

  // Everything may also come with Create, which here takes a connection other than the global one.
  TPgTable later;
  ConnRef other = TPostGre::New();
  ASSERT_TRUE(other->connect(builtInConnParams()));
  later.Create(other, "select 2 as a", "t");
  EXPECT_TRUE(later.Edit());
  EXPECT_EQ(later.DB(), other);
  EXPECT_EQ(later.Get(Value("a")), Value("2")) << "a connection without a type table reads text";

  TPgTable blanks(pg, "select 1 as a", "   ");
  blanks.Create();
  EXPECT_FALSE(blanks.Edit()) << "a table name of blanks is no table";
}

TEST_F(ScratchTest, EmptyAndFailedQueries) {
  // A blank query is not sent. It shows a message and leaves a created table without columns, not
  // even RecId.
  TPgTable none(pg, "  ");
  none.Create();
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(msgs.boxes, (std::vector<Box>{{"Zadati upit nije ispravan !", "Paznja"}}));
  EXPECT_TRUE(none.IsCreated());
  EXPECT_EQ(none.ColCount(), 0);
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_TRUE(none.Eof() && none.Bof());
  // Reading from a table without columns gives the text NIL, not a nil value.
  EXPECT_EQ(none.Get(Value(1)), Value("NIL"));

  TPgTable failed(pg, "select * from nema_tabele");
  failed.Create();
  EXPECT_EQ(boxes.errors.size(), 1u);
  // A query the server refuses still leaves the RecId column, unlike the blank query above, and
  // shows the server's error box.
  EXPECT_EQ(failed.ColCount(), 1);
  EXPECT_EQ(failed.ColName(1), "recid");
  EXPECT_EQ(failed.RowCount(), 0);
  EXPECT_EQ(failed.Block(1)({}), Value(0));
}

TEST_F(ScratchTest, SeekWithoutSearchColumnIsTitled) {
  TPgTable t(pg, "select 5 as sifra");
  t.Create();
  // This sets Found, which the Seek after the failed IndexOn then hands back.
  EXPECT_TRUE(t.Seek(Value(5))) << "column 1 before any IndexOn";
  // An unknown column gives 0 and leaves no search column, not even the default column 1. The next
  // Seek therefore searches nothing and shows the message.
  EXPECT_EQ(t.IndexOn(Value("nema")), 0);
  EXPECT_TRUE(t.Seek(Value(5)));  // Found unchanged
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(msgs.boxes, (std::vector<Box>{{"Nema aktivnog indeksa u DataSet-u !", "Paznja"}}));
}

// The system's queries name the row id beside "*": the column then comes
// twice, and the table works as with one.
TEST_F(ScratchTest, QueryNamingTheRowIdTwice) {
  MakeTable("stav", "kol int4");
  ASSERT_TRUE(pg->exec("insert into stav (kol) values (1), (2);"));
  auto q = didizev::TQuery::New();
  // The inner select gives oid once through "*" and once by name. #OID marks the place where the
  // query is narrowed to one row id when a row is read back.
  q->Query = "select * from (select *, oid from stav where true #OID) s order by kol";
  TPgTable t(pg, Value(didizev::ObjectRef(q)), "stav");
  t.Create();
  ASSERT_EQ(t.RowCount(), 2);
  // kol, oid twice, and RecId.
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.ColName(3), "oid");
  t.GoTo(2);
  // Row 2 goes from kol 2 to 7 and is then deleted, so the database keeps just the 1, which Zap
  // removes last.
  ASSERT_TRUE(t.Update({"kol"}, {7}));
  EXPECT_EQ(t.Get(Value("kol")), Value(7));
  EXPECT_EQ(t.RowCount(), 2);
  ASSERT_TRUE(t.Delete());
  EXPECT_EQ(Scalar("select string_agg(kol::text, ',') from stav"), "1");
  EXPECT_TRUE(t.Zap());
  EXPECT_EQ(Scalar("select count(*) from stav"), "0");
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace sqlgate
