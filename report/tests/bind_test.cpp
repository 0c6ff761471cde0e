/*
 * Checks how named parameters are bound into SQL and how bytea text is decoded, with tables of
 * cases run in a loop. BindNamed gets a statement with :NAME marks and must return it with $1, $2
 * in their place and the values in that order, or an error text. Parameters named in a Spliced map
 * are written into the statement itself, after a check. ByteaBytes returns the bytes, or no value
 * for text it cannot decode.
 */
#include "report/rows.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(ReportBindNamed, NumbersParametersOutsideQuotesAndComments) {
  // DOKID is given twice and the cases expect "8", so the later entry wins. PRAZNO has a null
  // value, which is bound as null and differs from a missing parameter.
  Params params = {{"DOKID", "7"}, {"OBJEKAT", "O'Brien"}, {"PRAZNO", std::nullopt}, {"DOKID", "8"}};
  // A name used twice keeps its number: :OBJEKAT is $1 at both places in the second case, and
  // `values` holds it once. ":1" and "::int" are no names and stay untouched.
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
      // Quoting as the server reads it: dollar quotes (a "$" inside a word
      // opens none), escape strings, nested comments, a comment ended by CR.
      {"select $$:DOKID$$, $t$ :DOKID $t$ || :DOKID", "select $$:DOKID$$, $t$ :DOKID $t$ || $1", {"8"}},
      {"select x$y$ = :DOKID", "select x$y$ = $1", {"8"}},
      {"select E'it\\'s :DOKID', e'\\\\' || :DOKID", "select E'it\\'s :DOKID', e'\\\\' || $1", {"8"}},
      {"select 'a\\' || :DOKID", "select 'a\\' || $1", {"8"}},
      {"/* a /* b */ :DOKID */ :OBJEKAT", "/* a /* b */ :DOKID */ $1", {"O'Brien"}},
      {"select 1 -- :DOKID\r, :OBJEKAT", "select 1 -- :DOKID\r, $1", {"O'Brien"}},
  };
  for (const Case& c : cases) {
    BoundSql b = BindNamed(c.sql, params);
    EXPECT_EQ(b.error, "") << c.sql;
    EXPECT_EQ(b.sql, c.bound);
    EXPECT_EQ(b.values, c.values) << c.sql;
  }
}

TEST(ReportBindNamed, ParameterWithoutValueIsAnError) {
  // Names match by case, so "datum" does not serve :DATUM.
  BoundSql b = BindNamed("select :DATUM", {{"datum", "2024-05-17"}});
  EXPECT_EQ(b.error, "parameter :DATUM has no value");
}

TEST(ReportBytea, DecodesTheServersHexAndTakesOtherTextAsBytes) {
  // After "\x", an odd count of digits or a character that is no hex digit gives no value, while
  // no digits at all give empty bytes. The expected "\0\xff" needs its explicit length, or the
  // string would end at the zero byte.
  struct Case {
    std::string value;
    std::optional<std::string> bytes;
  } cases[] = {
      {"\\x89504e470d0a1a0a", std::string("\x89PNG\r\n\x1a\n")},
      {"\\x00FF", std::string("\0\xff", 2)},
      {"\\x", ""},
      {"\\x8", std::nullopt},
      {"\\x8g", std::nullopt},
      {"\x89PNG raw", "\x89PNG raw"},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteaBytes(c.value), c.bytes) << c.value;
}

// The document list and the year's schema are the only values written into
// the statement; each is checked whole and anything else is refused.
TEST(ReportBindNamed, SplicesOnlyCheckedListsAndSchemaNames) {
  // KASA is absent here, so it stays a bound value. It becomes $1, as the two spliced names take
  // no number.
  const Spliced spliced = {{"DOKLISTA", SplicedKind::IntegerList}, {"POSLSHEMA", SplicedKind::Identifier}};
  const std::string sql = "select * from :POSLSHEMA.racuni where dokid in (:DOKLISTA) and kasa = :KASA";
  struct Case {
    // An empty or null list must become "null": "in ()" is not valid SQL, while "in (null)"
    // matches no row. A null schema is refused instead.
    Cell list, schema;
    std::string bound, error;
  } cases[] = {
      {"'12','11','9'", "posl2024", R"(select * from "posl2024".racuni where dokid in (12,11,9) and kasa = $1)", ""},
      {" 7 , '8' ", "_x1", R"(select * from "_x1".racuni where dokid in (7,8) and kasa = $1)", ""},
      {"", "posl2024", R"(select * from "posl2024".racuni where dokid in (null) and kasa = $1)", ""},
      {std::nullopt, "posl2024", R"(select * from "posl2024".racuni where dokid in (null) and kasa = $1)", ""},
      {"12", "posl2024\"; drop table racuni; --", "",
       "parameter :POSLSHEMA: \"posl2024\"; drop table racuni; --\" is not a schema name"},
      {"12", "Posl2024", "", "parameter :POSLSHEMA: \"Posl2024\" is not a schema name"},
      {"12", "2024posl", "", "parameter :POSLSHEMA: \"2024posl\" is not a schema name"},
      {"12", std::string(64, 'p'), "", "parameter :POSLSHEMA: \"" + std::string(64, 'p') + "\" is not a schema name"},
      {"12", std::nullopt, "", "parameter :POSLSHEMA: \"\" is not a schema name"},
      {"12) or (1=1", "posl2024", "", "parameter :DOKLISTA: \"12) or (1=1\" is not a list of whole numbers"},
      {"1,,2", "posl2024", "", "parameter :DOKLISTA: \"1,,2\" is not a list of whole numbers"},
      {"'1','1' or '1'='1'", "posl2024", "",
       "parameter :DOKLISTA: \"'1','1' or '1'='1'\" is not a list of whole numbers"},
      {"-1", "posl2024", "", "parameter :DOKLISTA: \"-1\" is not a list of whole numbers"},
  };
  for (const Case& c : cases) {
    BoundSql b = BindNamed(sql, {{"DOKLISTA", c.list}, {"POSLSHEMA", c.schema}, {"KASA", "1"}}, spliced);
    EXPECT_EQ(b.error, c.error) << c.list.value_or("NULL") << " / " << c.schema.value_or("NULL");
    if (c.error.empty()) {
      EXPECT_EQ(b.sql, c.bound);
      EXPECT_EQ(b.values, std::vector<Cell>{"1"});
    }
  }
}

}  // namespace
}  // namespace report
