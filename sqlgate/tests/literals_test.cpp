// Placeholders and SQL literals: text rules, and round trips through the
// server over awkward values.
#include <gtest/gtest.h>

#include "didizev/date.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "pg_fixture.h"
#include "sqlgate/literals.h"

namespace sqlgate {
namespace {

using didizev::Array;
using didizev::Date;
using didizev::Decimal;
using didizev::Value;
using testing::PgTest;

// Takes the text by value because TOPGSET replaces the placeholders in place; a test can so fill
// the same statement twice.
std::string set(std::string sql, const Array& values) {
  TOPGSET(sql, values);
  return sql;
}

// Each value names its own number, so a wrong match shows at once: v10 belongs at Var10.
Array numbered(int count) {
  Array values;
  for (int i = 1; i <= count; ++i) values.push_back("v" + std::to_string(i));
  return values;
}

// Text is trimmed and quoted, numbers and logicals stand bare. An empty date becomes null, but a
// nil value becomes nothing at all, which leaves "a=;".
TEST(Placeholders, VarBecomesAnSqlLiteral) {
  struct Case {
    const char* sql;
    Array values;
    const char* expected;
  };
  const Case cases[] = {
      {"where nspname=Var1;", {"public"}, "where nspname='public';"},
      {"a=Var1", {"O'Brien"}, "a='O''Brien'"},
      {"a=Var1", {"  blanks  "}, "a='blanks'"},
      {"a=Var1,b=Var2", {Decimal::FromUnits(1250, 2), -3}, "a=12.50,b=-3"},
      {"a=Var1,b=Var2", {*Date::FromYmd(2026, 12, 25), Date()}, "a='2026-12-25',b=null"},
      {"a=Var1,b=Var2", {true, false}, "a=true,b=false"},
      {"a=Var1;", {Value()}, "a=;"},
      // Inserted text is never scanned again.
      {"a=Var1,b=Var2", {"Var2", "x"}, "a='Var2',b='x'"},
      // A placeholder without a value stays.
      {"a=Var1,b=Var3", {"x", "y"}, "a='x',b=Var3"},
      {"<DATA PLU=Var1 DESC=Var2/>", {12, "Sok"}, "<DATA PLU=12 DESC='Sok'/>"},
      // A negative number after "-" never forms the comment "--".
      {"select 100-Var1 where Var2=7;", {-5, 7}, "select 100- -5 where 7=7;"},
      {"a=-Var1,Var1", {Decimal::FromUnits(-25, 1)}, "a=- -2.5,-2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(set(c.sql, c.values), c.expected);
  }
}

// With 12 values the numbers have two digits, so Var01 is the first placeholder and Var1 is left
// alone; with 100 values they have three, and Var01 is left alone too.
TEST(Placeholders, NumbersArePaddedToTheCountOfValues) {
  EXPECT_EQ(set("Var01,Var10,Var12,Var1;", numbered(12)), "'v1','v10','v12',Var1;");
  Array many = numbered(100);
  EXPECT_EQ(set("Var001 Var100 Var01", many), "'v1' 'v100' Var01");
}

// Var1 is also the beginning of Var10: a plain replacement of Var1 by 0.5 would turn Var10 into
// 0.50 instead of "ten".
TEST(Placeholders, UnpaddedVarAndTransNeverHitALongerNumber) {
  std::string var = "Var1 Var10 Var11 Var12";
  TOPGVAR(var, {Decimal::FromUnits(5, 1), 2, 3, 4, 5, 6, 7, 8, 9, "ten", " eleven ", true});
  EXPECT_EQ(var, "0.5 ten eleven .T.");

  std::vector<std::string> fragments;
  for (int i = 1; i <= 12; ++i) fragments.push_back("f" + std::to_string(i));
  std::string trans = "Trans1,Trans10,Trans12,Trans2";
  TOPGTRA(trans, fragments);
  EXPECT_EQ(trans, "f1,f10,f12,f2");
}

// Unlike TOPGSET, PGDATA keeps the blanks around a text and writes a nil value as NULL.
TEST(Literals, PgDataOfEachKind) {
  Value array = Value::MakeArray({1, 2, "x"});
  struct Case {
    Value value;
    const char* expected;
  };
  const Case cases[] = {
      {Value(), "NULL"},
      {"back\\slash", "'back\\slash'"},
      {" O'Brien ", "' O''Brien '"},
      {Decimal::FromUnits(-1250, 2), "-12.50"},
      {*Date::FromYmd(2026, 1, 5), "'2026-01-05'"},
      {Date(), "NULL"},
      {true, "true"},
      {array, "array[1,2,'x']"},
      {Value::MakeBlob("\\x4a4b"), "'\\x4a4b'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(PGDATA(c.value), c.expected);
  }
  // An outside text that looks like the old in-band marker is only text.
  EXPECT_EQ(PGDATA("*BLOB_DATA*');drop"), "'*BLOB_DATA*'');drop'");
  EXPECT_EQ(quoteIdentifier("posl2026"), "\"posl2026\"");
  EXPECT_EQ(quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(Literals, AnArrayHoldingItselfDoesNotRecurseForever) {
  Value inner = Value::MakeArray({2});
  Value a = Value::MakeArray({1, inner, inner});  // the same array twice is no cycle
  a.AsArray()->push_back(a);
  // The array a already holds inner and still sees this push, because values share their array
  // instead of copying it.
  inner.AsArray()->push_back(a);
  // An array met again while it is still being written gives NULL, here a inside itself and inside
  // inner. The second inner is written in full, since the first one was finished by then.
  EXPECT_EQ(PGDATA(a), "array[1,array[2,NULL],array[2,NULL],NULL]");
  a.AsArray()->clear();  // break the cycles so the arrays are freed
  inner.AsArray()->clear();
}

TEST(Literals, Hexadecimal) {
  struct Case {
    const char* hex;
    long long value;
  };
  // A character that is no hexadecimal digit counts as zero but keeps its place: "1g" is 1 * 16 +
  // 0 = 16.
  const Case cases[] = {{"ff", 255}, {"FF", 255}, {"1A", 26}, {"", 0}, {"zz", 0}, {"1g", 16}};
  for (const auto& c : cases) EXPECT_EQ(PGHEXTODEC(c.hex), Decimal(c.value)) << c.hex;
  EXPECT_EQ(PGDECODE("4A4B"), "JK");
  // An odd last digit makes a byte of its own: 4A, 4B and F give J, K and 0x0f.
  EXPECT_EQ(PGDECODE("4A4BF"), std::string("JK\x0f"));
  EXPECT_EQ(PGDECODE("00ff"), std::string("\0\xff", 2));
}

// Every awkward value comes back from the server as it was sent.
TEST_F(PgTest, LiteralsSurviveTheServer) {
  const std::string awkward[] = {"O'Brien", "''", "back\\slash\\", "line\nbreak", "", "Šđčćž ŠĐČĆŽ",
                                 "Var2", "$1", "a;b--c"};
  for (const auto& text : awkward) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PGGET(pg, "select " + PGDATA(text) + "::text;"), Value(text));
    std::string sql = "select Var1::text, Var2::text;";
    // One of the texts is "Var2" itself; if inserted text were scanned again, x would replace it
    // and the first column would come back wrong.
    TOPGSET(sql, {text, "x"});
    ResultRef r = PGUSE(pg, sql);
    ASSERT_TRUE(r && r->exist()) << sql;
    EXPECT_EQ(r->FieldValue(1), didizev::AllTrim(text));
    EXPECT_EQ(r->FieldValue(2), "x");
    PGCLOSE(r);
  }
  EXPECT_TRUE(boxes.errors.empty());
}

// "100-$N ... and $ID = 7" keeps its condition for a negative N.
TEST_F(PgTest, ANegativeNumberAfterAMinusKeepsTheRestOfTheStatement) {
  // 100 - -5 is 105, so Var2 alone decides the count: 8 gives 0 and 7 gives all 3 rows. Two minus
  // signs side by side would start a comment and cut off the rest of the condition.
  const std::string sql = "select count(*) from generate_series(1, 3) g where 100-Var1 = 105 and Var2 = 7;";
  EXPECT_EQ(PGGET(pg, set(sql, {-5, 8})).Number(), 0);
  EXPECT_EQ(PGGET(pg, set(sql, {-5, 7})).Number(), 3);
  didizev::TQuery q;
  q.Query = "select count(*) from generate_series(1, 3) g where 100-$N = 105 and $ID = 7;";
  q.Set("N", -5);
  q.Set("ID", 8);
  EXPECT_EQ(PGGET(pg, q.Result()).Number(), 0);
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(PgTest, EncodedBinaryReachesTheServerUnchanged) {
  // Seven bytes with a zero, both kinds of quote, a backslash and 0xff, which is not valid in
  // UTF-8 text.
  const std::string bytes("\0'\\A\xff\x01\"", 7);
  Value encoded = PGENCODE(pg, bytes);
  ASSERT_TRUE(encoded.IsBlob());
  // The server writes out in hexadecimal the bytes it received, so the check does not rest on
  // PGDECODE alone.
  Value hex = PGGET(pg, "select encode(" + PGDATA(encoded) + "::bytea,'hex');");
  EXPECT_EQ(hex, Value("00275c41ff0122"));
  EXPECT_EQ(PGDECODE(hex.Text()), bytes);
}

}  // namespace
}  // namespace sqlgate
