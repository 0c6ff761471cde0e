// TResult against the test cluster: typed reading by type tag, the cursor,
// column lookup and the life of the client library's result.
#include <gtest/gtest.h>

#include "didizev/date.h"
#include "pg_fixture.h"
#include "sqlgate/tresult.h"

namespace sqlgate {
namespace {

using didizev::Date;
using didizev::Decimal;
using didizev::Value;
using testing::PgTest;

// The result of FromYmd is dereferenced without a check, so pass real calendar dates only.
Date date(int y, int m, int d) { return *Date::FromYmd(y, m, d); }

TEST_F(PgTest, TypedReadingFollowsTheColumnTag) {
  // The tz column reads in the session's zone, so the zone is fixed before the query runs:
  // 13:45:10 at +00 is 14:45:10 in Belgrade, which is one hour ahead in December.
  ASSERT_TRUE(PGEXEC(pg, "set timezone to 'Europe/Belgrade';"));
  ResultRef r = PGUSE(pg,
                      "select 12.50::numeric as iznos, 7::int4 as sifra, '2026-12-25'::date as datum,"
                      " true as t, false as f, null::bool as n,"
                      " '2026-12-25 13:45:10.5'::timestamp as vreme, 'Kafa'::varchar as naziv,"
                      " 'Čaša đak'::text as opis, '2026-12-25 13:45:10+00'::timestamptz as tz,"
                      " '0042'::varchar as kod, null::int4 as prazno;");
  ASSERT_TRUE(r && r->exist());
  struct Case {
    const char* column;
    Value expected;
  };
  // NULL reads differently by type: a logical gives nil, an int4 gives 0. The time stamp's half
  // second is dropped from its text.
  const Case cases[] = {
      {"iznos", Decimal::FromUnits(1250, 2)},
      {"sifra", 7},
      {"datum", date(2026, 12, 25)},
      {"t", true},
      {"f", false},
      {"n", Value()},  // a NULL logical is nil
      {"vreme", "25.12.2026 13:45:10"},
      {"naziv", "Kafa"},
      {"opis", "Čaša đak"},
      {"tz", "25.12.2026 14:45:10"},  // a time with its zone, in the session's zone
      {"kod", "0042"},  // varchar stays text, never a number
      {"prazno", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Value v = r->FieldGet(c.column);
    EXPECT_EQ(v, c.expected) << didizev::Var2Char(v);
  }
  // Value equality does not look at the scale (the write-back tests match a numeric(12,2) against
  // 300), so the two decimals of 12.50 are checked separately.
  EXPECT_EQ(r->FieldGet("iznos").Number().Decimals(), 2);
  // FieldTypes counts from 0, so index 9 is tz, the tenth column. getIsNULL below counts both row
  // and column from 0 as well; its column 5 is n.
  EXPECT_EQ(r->FieldTypes()[9], "_timestamptz");
  EXPECT_TRUE(r->getIsNULL(0, 5));
  PGCLOSE(r);
  PGEXEC(pg, "reset timezone;");
}

TEST_F(PgTest, WithoutRowsEveryColumnGivesItsEmptyValue) {
  // The condition is false for the whole catalog table, so the server describes five typed columns
  // and sends no row.
  ResultRef r = PGUSE(pg,
                      "select 1::int4 as i, current_date as d, true as b, 'x'::varchar as v,"
                      " now()::timestamp as ts from pg_class where false;");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->exist());
  // Both marks stand at once on a fresh empty result, and RecNo still says 1 although there is no
  // row 1.
  EXPECT_TRUE(r->Eof());
  EXPECT_TRUE(r->Bof());
  EXPECT_EQ(r->RecNo(), 1);
  EXPECT_EQ(r->FieldGet("i"), Value(0));
  EXPECT_EQ(r->FieldGet("d"), Value(Date()));
  EXPECT_EQ(r->FieldGet("b"), Value(false));
  EXPECT_EQ(r->FieldGet("v"), Value(""));
  EXPECT_EQ(r->FieldGet("ts"), Value(""));
  // A block gives empty text here even for the int4 column, where FieldGet gives 0.
  EXPECT_EQ(r->FieldBlock("i")({}), Value(""));
  // Moving in an empty result changes just the marks: GoTop clears Bof and keeps Eof, then
  // GoBottom clears Eof too. The row stays -1, so after GoBottom the marks alone no longer tell
  // that there is nothing to read.
  r->GoTop();
  EXPECT_EQ(r->curTuple(), -1);
  EXPECT_TRUE(r->Eof());
  EXPECT_FALSE(r->Bof());
  r->GoBottom();
  EXPECT_EQ(r->curTuple(), -1);
  EXPECT_FALSE(r->Eof());
  EXPECT_FALSE(r->Bof());
  PGCLOSE(r);
}

TEST_F(PgTest, CursorStaysOnTheRows) {
  ResultRef r = PGUSE(pg, "select generate_series(1,3) as n;");
  ASSERT_EQ(r->rows(), 3);
  struct Step {
    int skip;
    // What Skip returns, which is the distance really moved and may be shorter than asked, and the
    // row afterwards, counted from 0.
    int moved, row;
    bool eof, bof;
  };
  // The steps share one cursor, each starting where the last one ended. From row 0, 5 moves 2 and
  // sets Eof; -5 moves back 2 and sets Bof; 0 stays and clears both marks; 2 lands exactly on the
  // last row without Eof; 1 more cannot move and sets Eof.
  const Step steps[] = {
      {5, 2, 2, true, false}, {-5, -2, 0, false, true}, {0, 0, 0, false, false},
      {2, 2, 2, false, false}, {1, 0, 2, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.skip);
    EXPECT_EQ(r->Skip(s.skip), s.moved);
    EXPECT_EQ(r->curTuple(), s.row);
    EXPECT_EQ(r->Eof(), s.eof);
    EXPECT_EQ(r->Bof(), s.bof);
  }
  // Out-of-range GoTo only sets the mark of its side.
  EXPECT_EQ(r->GoTo(1), 1);
  // GoTo counts from 0, so 3 is one past the last of three rows. The cursor stays on row 1, and
  // that row is what comes back.
  EXPECT_EQ(r->GoTo(3), 1);
  EXPECT_TRUE(r->Eof());
  EXPECT_EQ(r->GoTo(-1), 1);
  EXPECT_TRUE(r->Bof());

  // A GoTop/Eof/Skip loop visits every row once.
  std::vector<Value> seen;
  // The last Skip sets Eof without leaving row 2. That ends the loop, and it is why the cursor is
  // still on row 2 in the check after it.
  for (r->GoTop(); !r->Eof(); r->Skip()) seen.push_back(r->Get("n"));
  EXPECT_EQ(seen, (std::vector<Value>{1, 2, 3}));
  // Row numbers given to Get count from 1 and leave the cursor alone.
  EXPECT_EQ(r->Get(1, 1), Value(1));
  EXPECT_EQ(r->curTuple(), 2);
  PGCLOSE(r);

  ResultRef ten = PGUSE(pg, "select generate_series(1,10) as n;");
  // A position is a percentage of the rows: 50 of ten rows is row 5, while 100 would be row 10 and
  // is held to the last one, 9. Read back from row 9 it is 90, so the two calls are not exact
  // inverses at the end.
  EXPECT_EQ(ten->GoPosition(50), 5);
  EXPECT_EQ(ten->GoPosition(100), 9);
  EXPECT_EQ(ten->Position(), Decimal(90));
  PGCLOSE(ten);
}

TEST_F(PgTest, ColumnsAreFoundByNameOrNumber) {
  ResultRef r = PGUSE(pg, "select 7::int4 as sifra, 'Kafa'::text as naziv, 1 as naziv;");
  EXPECT_EQ(r->FieldGet("NAZIV"), Value("Kafa"));  // any case; the first of two wins
  EXPECT_EQ(r->FieldGet(2), Value("Kafa"));
  // FieldValue gives the server's text, untyped. For an unknown name it gives empty text silently,
  // whereas FieldGet below shows a message and gives nil; the check for no messages must therefore
  // come before those calls.
  EXPECT_EQ(r->FieldValue("Sifra"), "7");
  EXPECT_EQ(r->FieldValue("nema"), "");
  EXPECT_TRUE(boxes.messages.empty());

  // Column numbers count from 1, so 0 is no column and is reported like an unknown name.
  EXPECT_EQ(r->FieldGet(0), Value());
  EXPECT_EQ(r->FieldGet("nema"), Value());
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0], std::make_pair(std::string("Trazeno polje ne postoji [0] !"), std::string("Paznja")));
  EXPECT_EQ(boxes.messages[1].first, "Trazeno polje ne postoji [nema] !");

  // GetData gives one name and value pair for each column of the current row. Both columns called
  // naziv are kept, hence three pairs.
  Value data = r->GetData();
  ASSERT_EQ(data.AsArray()->size(), 3u);
  EXPECT_EQ(*(*data.AsArray())[0].AsArray(), (didizev::Array{"sifra", 7}));
  EXPECT_EQ(*(*data.AsArray())[1].AsArray(), (didizev::Array{"naziv", "Kafa"}));
  PGCLOSE(r);
}

TEST_F(PgTest, BlocksFollowTheCursorAndSurviveTheResult) {
  ResultRef r = PGUSE(pg, "select generate_series(1,2) as n;");
  // The block is made once and reads when it is called, so the same block gives 1 and then 2 after
  // Skip.
  didizev::CodeBlock block = r->FieldBlock("n");
  EXPECT_EQ(block({}), Value(1));
  r->Skip();
  EXPECT_EQ(block({}), Value(2));
  // The connection's Result also holds the result set, so both references must go before it is
  // destroyed. The block does not keep it alive.
  r.reset();
  pg->Result.reset();
  EXPECT_EQ(block({}), Value(""));  // the result set is gone
}

TEST_F(PgTest, AResultMadeBeforeTheTypeTableIsRawText) {
  // This connection has only been connected, with no type table loaded, so columns get no tags and
  // values stay as the server writes them: a true logical is the letter t.
  auto bare = TPostGre::New();
  ASSERT_TRUE(bare->connect(builtInConnParams()));
  ResultRef r = PGUSE(bare, "select 12.50::numeric as iznos, true as b;");
  EXPECT_TRUE(r->FieldTypes().empty());
  EXPECT_EQ(r->FieldGet("iznos"), Value("12.50"));
  EXPECT_EQ(r->FieldGet("b"), Value("t"));
  PGCLOSE(r);
}

TEST_F(PgTest, DestroyFreesOnceAndLeavesTheShape) {
  ResultRef r = PGUSE(pg, "select 'x' as a;");
  r->destroy();
  // A second destroy must do nothing, since the client library's result may be cleared just once.
  // The row count and the column names outlive it; the values read as empty.
  r->destroy();
  EXPECT_TRUE(r->freed());
  EXPECT_EQ(r->rows(), 1);
  EXPECT_EQ(r->FieldNames(), std::vector<std::string>{"a"});
  EXPECT_EQ(r->FieldValue("a"), "");
  EXPECT_EQ(r->FieldGet("a"), Value(""));
}

}  // namespace
}  // namespace sqlgate
