#include "report/pg_source.h"
#include "report/picture.h"

#include "sqlgate/tests/pg_fixture.h"

namespace report {
namespace {

using PgSourceTest = sqlgate::testing::PgTest;

// Awkward values reach the server as bound parameters and come back unchanged.
TEST_F(PgSourceTest, BoundValuesRoundTrip) {
  PgSource source(pg);
  BoundSql bound = BindNamed("select :A::text as a, :B::text as b, :A || '|' as c",
                             {{"A", "O'Brien \\ \"; drop table x; --\nčćžšđ ČĆŽŠĐ"}, {"B", std::nullopt}});
  ASSERT_EQ(bound.error, "");
  std::string error;
  auto rows = source.Query(bound.sql, bound.values, error);
  ASSERT_TRUE(rows) << error;
  EXPECT_EQ(rows->columns, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(rows->rows.size(), 1u);
  EXPECT_EQ(rows->rows[0][0], bound.values[0]);
  EXPECT_EQ(rows->rows[0][1], std::nullopt);
  EXPECT_EQ(rows->rows[0][2], *bound.values[0] + "|");
  EXPECT_TRUE(boxes.errors.empty());
}

// The binder reads quotes and comments as the server does: only the two
// parameters outside them are bound, and the server agrees.
TEST_F(PgSourceTest, QuotesAndCommentsAreReadAsTheServerReadsThem) {
  PgSource source(pg);
  BoundSql bound = BindNamed(
      "select $$:A$$ as a, $t$ :A $t$ as b, E'\\' :A' as c, 'x\\' as d, /* /* :A */ :A */ :A::text as e -- :A\r"
      ", :A::text as f",
      {{"A", "v"}});
  ASSERT_EQ(bound.error, "");
  EXPECT_EQ(bound.values, std::vector<Cell>{"v"});
  std::string error;
  auto rows = source.Query(bound.sql, bound.values, error);
  ASSERT_TRUE(rows) << error << "\n" << bound.sql;
  ASSERT_EQ(rows->rows.size(), 1u);
  EXPECT_EQ(rows->rows[0], (std::vector<Cell>{":A", " :A ", "' :A", "x\\", "v", "v"}));
}

TEST_F(PgSourceTest, FailingQueryGivesTheServersMessage) {
  PgSource source(pg);
  std::string error;
  EXPECT_FALSE(source.Query("select * from nema_tabele", {}, error));
  EXPECT_NE(error.find("nema_tabele"), std::string::npos) << error;
  EXPECT_TRUE(boxes.errors.empty());
}

// Dates and times as the server writes them, under the program's datestyle
// and the ISO one, read under a date picture.
TEST_F(PgSourceTest, ServerDatesAndTimesFormatUnderDatePictures) {
  PgSource source(pg);
  for (const char* style : {"sql, dmy", "iso, dmy"}) {
    ASSERT_TRUE(pg->exec(std::string("set datestyle to ") + style + "; set timezone to 'Europe/Belgrade';"));
    std::string error;
    auto rows = source.Query(
        "select '2024-05-07'::date, '2024-05-07 08:05:09.5'::timestamp, '2024-05-07 08:05:09'::timestamptz,"
        " '08:05:09'::time, '08:05:09+02'::timetz",
        {}, error);
    ASSERT_TRUE(rows) << error;
    const char* pictures[] = {"dd.MM.yyyy", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy", "hh:mm", "hh:mm"};
    const char* printed[] = {"07.05.2024", "07.05.2024 08:05:09", "07.05.2024", "08:05", "08:05"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(FormatCell(rows->rows[0][c], pictures[c]), printed[c]) << *rows->rows[0][c];
  }
}

// A picture column comes back as the server's bytea text and decodes to the
// stored bytes, NUL and high bytes included.
TEST_F(PgSourceTest, ByteaComesBackAsTheStoredBytes) {
  PgSource source(pg);
  std::string error;
  auto rows = source.Query("select decode($1, 'hex') as logo", {"89504e4700ff0a"}, error);
  ASSERT_TRUE(rows) << error;
  EXPECT_EQ(ByteaBytes(rows->rows.at(0).at(0).value()), std::string("\x89PNG\0\xff\n", 7));
}

// What a checked list or schema name becomes is valid SQL to the server,
// the empty list included.
TEST_F(PgSourceTest, SplicedListsAndSchemaRunOnTheServer) {
  PgSource source(pg);
  const Spliced spliced = {{"DOKLISTA", SplicedKind::IntegerList}, {"SHEMA", SplicedKind::Identifier}};
  const std::string sql =
      "select count(*)::text as n from :SHEMA.pg_class c, unnest(array[1,2,3]) x where c.relname = 'pg_class'"
      " and x in (:DOKLISTA)";
  for (const auto& [list, count] : std::vector<std::pair<Cell, std::string>>{
           {"'1','3'", "2"}, {"2", "1"}, {"", "0"}, {std::nullopt, "0"}}) {
    BoundSql bound = BindNamed(sql, {{"DOKLISTA", list}, {"SHEMA", "pg_catalog"}}, spliced);
    ASSERT_EQ(bound.error, "");
    std::string error;
    auto rows = source.Query(bound.sql, bound.values, error);
    ASSERT_TRUE(rows) << bound.sql << "\n" << error;
    EXPECT_EQ(rows->rows.at(0).at(0), count) << bound.sql;
  }
}

}  // namespace
}  // namespace report
