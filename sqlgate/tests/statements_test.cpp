// PGUSE, PGEXEC, PGGET and PGCLOSE against the test cluster.
#include <gtest/gtest.h>

#include "didizev/date.h"
#include "didizev/tquery.h"
#include "pg_fixture.h"

namespace sqlgate {
namespace {

using didizev::Value;
using testing::PgTest;

TEST_F(PgTest, PgGetGivesAValueOrTheColumnAsAnArray) {
  // An aggregate gives exactly one row, so PGGET returns the value itself and no array.
  EXPECT_EQ(PGGET(pg, "select count(*) from pg_type where typname='_int4';"), Value(1));
  EXPECT_EQ(PGGET(nullptr, "select 'oPg'::text;"), Value("oPg"));  // no connection: oPg

  // The shape depends on the number of rows: three give an array, one gives the bare value. A
  // caller whose query may give several rows has to test IsArray first.
  Value three = PGGET(pg, "select generate_series(1,3);");
  ASSERT_TRUE(three.IsArray());
  EXPECT_EQ(*three.AsArray(), (didizev::Array{1, 2, 3}));
  EXPECT_EQ(PGGET(pg, "select generate_series(5,5);"), Value(5));  // one row: the value itself
  EXPECT_TRUE(pg->Result->freed());                                // PGGET freed its result set
}

TEST_F(PgTest, PgGetWithoutRowsGivesTheEmptyValueOfTheColumn) {
  struct Case {
    const char* type;
    Value expected;
  };
  // The cast to each type only fixes the column's type. With no rows, the expected value comes
  // from the type alone: 0, an empty date, false or empty text.
  const Case cases[] = {
      {"int4", 0},           {"date", didizev::Date()}, {"bool", false},
      {"text", ""},          {"varchar", ""},           {"timestamp", ""},
      {"timestamptz", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(PGGET(pg, std::string("select null::") + c.type + " from pg_class where false;"), c.expected);
  }
  // A failed statement has no column at all.
  EXPECT_EQ(PGGET(pg, "select * from nema_tabele;"), Value());
  // One box in total, so the empty queries in the loop above showed none.
  EXPECT_EQ(boxes.errors.size(), 1u);
}

TEST_F(PgTest, PgExecReportsAndShowsFailures) {
  EXPECT_TRUE(PGEXEC(pg, "create temporary table t (a int4);"));
  // The last argument turns off the error box, but LastError is filled in all the same.
  EXPECT_FALSE(PGEXEC(pg, "selec 1;", false));
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(pg->LastError.status, "PGRES_FATAL_ERROR");
  EXPECT_FALSE(PGEXEC(pg, "selec 1;"));
  EXPECT_EQ(boxes.errors.size(), 1u);

  // A command that gives no rows still yields a result object, with exist() false. The table made
  // above is empty, hence the status UPDATE 0.
  ResultRef update = PGUSE(pg, "update t set a=1;");
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->exist());
  EXPECT_EQ(update->cmdStatus(), "UPDATE 0");
  PGCLOSE(update);
  PGCLOSE(nullptr);  // nothing to free
}

TEST_F(PgTest, TemplatesRunTheirExpandedText) {
  auto query = didizev::TQuery::New();
  // The template's values are written into the statement as literals. The quotes inside the name
  // must be doubled on the way for the server to give the same text back.
  query->Query = "select $KLIJENT::text as k, $SIFRA::int4 as s;";
  query->SetNoIVar("KLIJENT", "Kafana 'Kod Mike'");
  query->SetNoIVar("SIFRA", 7);
  ResultRef r = PGUSE(pg, *query);
  ASSERT_TRUE(r && r->exist());
  EXPECT_EQ(r->Get("k"), Value("Kafana 'Kod Mike'"));
  EXPECT_EQ(r->Get("S"), Value(7));
  PGCLOSE(r);
  // PGGET takes a template as a shared pointer or wrapped in a Value, and of the two columns it
  // gives the first.
  EXPECT_EQ(PGGET(pg, query), Value("Kafana 'Kod Mike'"));
  EXPECT_EQ(PGGET(pg, Value(didizev::ObjectRef(query))), Value("Kafana 'Kod Mike'"));
  EXPECT_TRUE(boxes.errors.empty());
}

// Bound values travel apart from the statement: a template's placeholders
// and $1.. mix, and a failure shows the server's message, not the value.
TEST_F(PgTest, PgExecBindsValuesApartFromTheText) {
  auto query = didizev::TQuery::New();
  // KLIJENT is expanded into the text before sending, while $1 and $2 stay in it for the server to
  // fill from the list.
  query->Query = "create temporary table b as select $KLIJENT::text as k, $1::text as p, $2::text as n;";
  query->SetNoIVar("KLIJENT", "001");
  // The quote, the backslash and the characters $2 inside the first value must arrive untouched,
  // not be taken for a placeholder. nullopt arrives as NULL, which the coalesce below turns into
  // the word null.
  EXPECT_TRUE(PGEXECBOUND(pg, query, {"ta'jna \\ $2", std::nullopt}));
  EXPECT_EQ(pg->LastError.status, "PGRES_COMMAND_OK");
  EXPECT_EQ(PGGET(pg, "select k || '|' || p || '|' || coalesce(n, 'null') from b;"), Value("001|ta'jna \\ $2|null"));

  // The statement is valid and fails only through its value: tajna has 5 letters, 5 - 5 is 0, and
  // division by zero is SQLSTATE 22012. The box must not repeat that value.
  EXPECT_FALSE(PGEXECBOUND(pg, "select 1 / (length($1) - 5);", {"tajna"}));
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(pg->LastError.sqlState, "22012");
  EXPECT_EQ(boxes.errors[0].first.find("tajna"), std::string::npos) << boxes.errors[0].first;
  EXPECT_FALSE(PGEXECBOUND(pg, "selec $1;", {"x"}, false));
  EXPECT_EQ(boxes.errors.size(), 1u);
}

TEST(Statements, WithoutAnyConnectionNothingFails) {
  // This test uses no fixture and holds only while the global connection is unset, as a null
  // argument falls back to it.
  ASSERT_EQ(oPg, nullptr);
  // With no connection each call answers with its own failure value: a null result, false, nil.
  EXPECT_EQ(PGUSE(nullptr, "select 1;"), nullptr);
  EXPECT_FALSE(PGEXEC(nullptr, "select 1;"));
  EXPECT_EQ(PGGET(nullptr, "select 1;"), Value());
}

}  // namespace
}  // namespace sqlgate
