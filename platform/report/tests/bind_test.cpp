/*
 * Checks the rewriting of named parameters through a table of statements, comparing both the SQL
 * text and the ordered values, and then the error for a name without a value.
 */
#include "platform/report/rows.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(ReportBindNamed, NumbersParametersOutsideQuotesAndComments) {
  // DOKID appears twice, so the cases expect "8", the later value. PRAZNO has a value, SQL NULL,
  // and must therefore bind as an empty cell and not fail as missing.
  Params params = {{"DOKID", "7"}, {"OBJEKAT", "O'Brien"}, {"PRAZNO", std::nullopt}, {"DOKID", "8"}};
  struct Case {
    std::string sql, bound;
    std::vector<Cell> values;
  } cases[] = {
      {"select * from r where id = :DOKID", "select * from r where id = $1", {"8"}},
      {"where a = :OBJEKAT and b = :DOKID or c = :OBJEKAT", "where a = $1 and b = $2 or c = $1", {"O'Brien", "8"}},
      {"select ':DOKID', \":DOKID\", x::int -- :DOKID\n/* :DOKID */ , :PRAZNO",
       "select ':DOKID', \":DOKID\", x::int -- :DOKID\n/* :DOKID */ , $1", {std::nullopt}},
      {"select 'it''s :DOKID' || :DOKID", "select 'it''s :DOKID' || $1", {"8"}},
      {"select a[1:2], :1", "select a[1:2], :1", {}},
  };
  for (const Case& c : cases) {
    BoundSql b = BindNamed(c.sql, params);
    EXPECT_EQ(b.error, "") << c.sql;
    EXPECT_EQ(b.sql, c.bound);
    EXPECT_EQ(b.values, c.values) << c.sql;
  }
}

TEST(ReportBindNamed, ParameterWithoutValueIsAnError) {
  // Names are compared by exact case, so "datum" does not serve :DATUM.
  BoundSql b = BindNamed("select :DATUM", {{"datum", "2024-05-17"}});
  EXPECT_EQ(b.error, "parameter :DATUM has no value");
}

}  // namespace
}  // namespace report
