/*
 * Checks three helpers: one cuts a fixed-width record into named values, one turns a script with
 * SQL blocks into a single list of expressions, and one calls a code block again and again until
 * it gives a value. The polling tests run on a fake clock, so no real time passes and the pauses
 * can be compared one by one.
 */
#include "didizev/records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace didizev;

namespace {

// The result is dereferenced unchecked, so pass real calendar dates.
Date ymd(int y, int m, int d) { return *Date::FromYmd(y, m, d); }

// The pairs of an EXTRACTSTRING result as {name, value} values.
std::vector<std::pair<Value, Value>> pairsOf(const Value& result) {
  std::vector<std::pair<Value, Value>> pairs;
  // The result must be an array whose members are arrays of at least two values; a test of
  // anything else has to look at the result itself.
  for (const Value& pair : *result.AsArray())
    pairs.emplace_back((*pair.AsArray())[0], (*pair.AsArray())[1]);
  return pairs;
}

// A clock whose sleeps are only counted.
class FakeClock final : public Clock {
public:
  TimePoint Now() override { return now; }
  void SleepFor(std::chrono::milliseconds d) override {
    sleeps.push_back(d);
    // Time moves on by the pause, so code that watches the clock instead of counting tries would
    // come to an end too.
    now += d;
  }
  TimePoint now{};
  std::vector<std::chrono::milliseconds> sleeps;
};

}  // namespace

TEST(ExtractString, FieldsByKind) {
  // A field is a name, a width and a kind. The record splits into "ABC", "  0042" and "20240131",
  // so the number is read past its leading spaces and zeros.
  const std::vector<RecordField> layout = {{"code", 3, ""}, {"qty", 6, "N"}, {"day", 8, "D"}};
  auto pairs = pairsOf(EXTRACTSTRING("ABC  004220240131", layout));
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], std::make_pair(Value("code"), Value("ABC")));
  EXPECT_EQ(pairs[1], std::make_pair(Value("qty"), Value(42)));
  EXPECT_EQ(pairs[2], std::make_pair(Value("day"), Value(ymd(2024, 1, 31))));

  // The lower-case "d" reads the date by the format set here, while the capital "D" above took it
  // as year, month and day without separators.
  SetDateFormat("dd.mm.yyyy");
  pairs = pairsOf(EXTRACTSTRING("31.01.2024", {{"day", 10, "d"}}));
  EXPECT_EQ(pairs.at(0).second, Value(ymd(2024, 1, 31)));
}

TEST(ExtractString, ShortBlankAndSkippedFields) {
  const std::vector<RecordField> layout = {
      {"t", 2, "c"}, {"skip", 3, "x"}, {"ok", 1, "l"}, {"n", 4, "n"}, {"rest", 3, ""}, {"d", 8, "D"}};
  // Widths count characters, so "Ča" fills a width of 2 although it has three bytes. The "x" field
  // uses up its three characters but gives no pair. The record ends after "D", and the fields
  // beyond it get 0, three spaces and an empty date.
  auto pairs = pairsOf(EXTRACTSTRING("ČaxyzD", layout));
  ASSERT_EQ(pairs.size(), 5u);
  EXPECT_EQ(pairs[0].second, Value("Ča"));
  EXPECT_EQ(pairs[1], std::make_pair(Value("ok"), Value(true)));
  EXPECT_EQ(pairs[2].second, Value(0));
  EXPECT_EQ(pairs[3].second, Value("   "));
  EXPECT_EQ(pairs[4].second, Value(Date()));

  for (std::string flag : {"Y", "D", "T", "1"})
    EXPECT_EQ(pairsOf(EXTRACTSTRING(flag, {{"f", 1, "L"}})).at(0).second, Value(true)) << flag;
  // Capitals matter: "Y" above is true but "y" is false.
  for (std::string flag : {"N", "0", "y", "x"})
    EXPECT_EQ(pairsOf(EXTRACTSTRING(flag, {{"f", 1, "L"}})).at(0).second, Value(false)) << flag;

  // A record of nothing but spaces gives no pairs at all, rather than one default value per field.
  EXPECT_TRUE(EXTRACTSTRING("     ", layout).AsArray()->empty());
  EXPECT_TRUE(EXTRACTSTRING("ABC", {}).AsArray()->empty());
}

TEST(BlokCompile, ScriptWithSqlBlocks) {
  const std::string script =
      "BEGIN\r\n"
      "x := 1;\r\n"
      "SQL INTO cSql\r\n"
      "select a\r\n"
      "from t;\r\n"
      "SQL END;\r\n"
      "y := 2;\r\n"
      "RETURN";
  // BEGIN and RETURN drop out and semicolons between statements become commas. A block first sets
  // its variable to an empty text and then adds one piece per line, closed by a space that keeps
  // the words of two lines apart. Semicolons inside the block stay.
  EXPECT_EQ(BLOKCOMPILE(script),
            "x := 1,cSql := \"\",cSql += \"select a \",cSql += \"from t; \",y := 2,");

  const std::string two =
      "SQL INTO a\n  update t set x=1;\tdelete from u;\nSQL END;\n"
      "n := 0;\n"
      "SQL INTO b\nselect 1;\nSQL END;";
  // Spaces at the start of an SQL line and the tab within it are dropped, and the break after "SQL
  // END;" adds nothing.
  EXPECT_EQ(BLOKCOMPILE(two),
            "a := \"\",a += \"update t set x=1;delete from u; \","
            "n := 0,"
            "b := \"\",b += \"select 1; \",");
}

TEST(BlokCompile, PlainScriptAndWholeWords) {
  // The semicolon inside the quoted text becomes a comma as well, since a plain script is changed
  // without regard to quotes.
  EXPECT_EQ(BLOKCOMPILE("  a := \"x;y\";\r\n  b := 2;  "), "a := \"x,y\",  b := 2,");
  // RETURN is removed just as a whole word, so RETURNING stays, and the "c" after RETURN is left
  // as the last expression.
  EXPECT_EQ(BLOKCOMPILE("BEGIN\nc := \"INSERT ... RETURNING id\";\nRETURN c;"),
            "c := \"INSERT ... RETURNING id\", c,");
  EXPECT_EQ(BLOKCOMPILE("SQL INTO c\nselect 1;\n"), "") << "a block without its end marker";
}

TEST(WaitForEvent, PollsWithPausesUntilAValue) {
  int calls = 0;
  Value seen;
  // Gives nil on the first two calls and 7 on the third. The counter lives outside the block, so
  // it has to be set back to 0 before another run.
  CodeBlock thirdTime = [&](const std::vector<Value>& args) -> Value {
    seen = args.at(0);
    return ++calls < 3 ? Value() : Value(7);
  };
  Value arguments = Value::MakeArray({"port", 1});

  FakeClock clock;
  // The pause is given in hundredths of a second: 25 makes 250 milliseconds. The third of five
  // tries gives a value, so there are two pauses and no further call.
  EXPECT_EQ(WAITFOREVENT(thirdTime, arguments, 25, 5, clock), Value(7));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(seen, arguments) << "the argument array itself is the one argument";
  EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250),
                                                                   std::chrono::milliseconds(250)}));

  calls = 0;
  FakeClock tooFew;
  EXPECT_TRUE(WAITFOREVENT(thirdTime, arguments, 10, 2, tooFew).IsNil());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(tooFew.sleeps.size(), 2u) << "the last failed try is followed by a pause too";

  calls = 0;
  FakeClock none;
  // With 0 tries the block is not called even once, and there is no pause.
  EXPECT_TRUE(WAITFOREVENT(thirdTime, arguments, 10, 0, none).IsNil());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(none.sleeps.empty());

  FakeClock defaults;
  // An empty code block counts as a try without a value, so the one try is followed by its pause
  // and the result is nil.
  EXPECT_TRUE(WAITFOREVENT(CodeBlock(), Value(), 10, 1, defaults).IsNil());
  EXPECT_EQ(defaults.sleeps, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
}
