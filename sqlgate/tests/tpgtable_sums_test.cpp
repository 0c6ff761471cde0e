// TPgTable's Sum and Count over the rows held.
#include <gtest/gtest.h>

#include "scratch_schema.h"
#include "sqlgate/tpgtable.h"

namespace sqlgate {
namespace {

using didizev::Array;
using didizev::Decimal;
using didizev::Value;

using testing::Nested;
using Totals = std::vector<Array>;

Value Arr(Array a) { return Value::MakeArray(std::move(a)); }
Array Pair(const char* name, Value total) { return {name, std::move(total)}; }

// Rows for the totals, read from a list of values in the query, so there is no table to write to.
class Sums : public testing::ScratchTest {
 protected:
  // Five lines: kol 1..5, iznos 10, 20, 12.5, 0, 7.5.
  void SetUp() override {
    ScratchTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only; without this check the
    // table would be built on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // The order by fixes the row numbers that the tests with RecNo and GoTo count on.
    table = std::make_shared<TPgTable>(
        pg, "select * from (values (1, 10.0), (2, 20), (3, 12.5), (4, 0), (5, 7.5)) v(kol, iznos) order by kol");
    table->Create();
    ASSERT_EQ(table->RowCount(), 5);
  }
  std::shared_ptr<TPgTable> table;
};

TEST_F(Sums, TotalsNamedAndUnnamed) {
  // 10 + 20 + 12.5 + 0 + 7.5 is 50.0, that is 500 units with one decimal. A text without a name is
  // called Expr and its place in two digits.
  EXPECT_EQ(Nested(table->Sum(Value("::iznos"))), (Totals{Pair("Expr01", Decimal::FromUnits(500, 1))}));
  const Value list = Arr({"::kol as kolicina", "::iznos * 2", "::kol AS  Ukupno Kol"});
  // Expr02 takes its number from the place in the list, not from a count of unnamed texts. A name
  // is all that follows "as" and one blank, in either case, so the second blank before Ukupno
  // stays in it.
  EXPECT_EQ(Nested(table->Sum(list)), (Totals{Pair("kolicina", 15), Pair("Expr02", 100), Pair(" Ukupno Kol", 15)}));
  EXPECT_EQ(*list.AsArray(), (Array{"::kol as kolicina", "::iznos * 2", "::kol AS  Ukupno Kol"}))
      << "the caller's texts are not changed";
}

TEST_F(Sums, ConditionPicksTheRows) {
  // Rows 2 and 3 pass: 20 + 12.5 is 32.5.
  EXPECT_EQ(Nested(table->Sum(Value("::iznos"), Value("::kol > 1 .AND. ::kol <= 3"))), (Totals{Pair("Expr01", Decimal::FromUnits(325, 1))}));
  EXPECT_EQ(Nested(table->Count(Value("1 AS broj"), Value("::kol > 2"))), (Totals{Pair("broj", 3)}));
  // Count gives nil when no row passes, while Sum over no rows gives 0, as the empty table below
  // shows.
  EXPECT_EQ(Nested(table->Count(Value("1 AS broj"), Value("::kol > 9"))), (Totals{Pair("broj", Value())}));
  // The condition sees the cursor on the row being tested, so RecNo() = 2 picks the second row,
  // with 20.
  EXPECT_EQ(Nested(table->Sum(Value("::iznos"), Value("::RecNo() = 2"))), (Totals{Pair("Expr01", 20)}));
}

TEST_F(Sums, PositionIsPutBack) {
  // Sum walks the rows with the table's own cursor, so the row must be put back afterwards and
  // neither mark may be left set.
  table->GoTo(3);
  table->Sum(Value("::kol"));
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_FALSE(table->Bof() || table->Eof());
  EXPECT_TRUE(table->Found());

  TPgTable empty(pg, "select 1 as kol where false");
  empty.Create();
  EXPECT_EQ(Nested(empty.Sum(Value("::kol"))), (Totals{Pair("Expr01", 0)}));
  EXPECT_EQ(Nested(empty.Count(Value("::kol"))), (Totals{Pair("Expr01", Value())}));
  EXPECT_EQ(empty.RowCount(), 0);
  EXPECT_TRUE(empty.Bof() && empty.Eof());
}

// Texts are read, never run: what is no expression, or gives nothing to add,
// leaves its total alone.
TEST_F(Sums, BadTextsLeaveTheirTotals) {
  // After one good text come an unknown column, a function call, a text value and an unfinished
  // expression. Each keeps its place and stays 0, without a message.
  const Value list = Arr({"::kol", "::nema", "system('x')", "'tekst'", "::kol +"});
  EXPECT_EQ(Nested(table->Sum(list)), (Totals{Pair("Expr01", 15), Pair("Expr02", 0), Pair("Expr03", 0),
                                                 Pair("Expr04", 0), Pair("Expr05", 0)}));
  // kol is a number, and a number is not taken as true.
  EXPECT_EQ(Nested(table->Sum(Value("::kol"), Value("::kol"))), (Totals{Pair("Expr01", 0)}))
      << "a condition that is not logical picks no row";
  EXPECT_TRUE(msgs.boxes.empty());
}

}  // namespace
}  // namespace sqlgate
