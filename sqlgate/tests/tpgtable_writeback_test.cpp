// TPgTable's changes written back to the table: Append, Update, Delete, Zap,
// ReFresh and ReFreshCurrent, checked in memory, in the events and in the
// database.
#include <gtest/gtest.h>

#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "scratch_schema.h"
#include "sqlgate/tpgtable.h"

namespace sqlgate {
namespace {

using didizev::Array;
using didizev::Value;

// Order lines of one order, read back through a template narrowed by "#OID",
// as the order entry screen does; iznos is computed by the server.
class WriteBack : public testing::ScratchTest {
 protected:
  // iznos is computed by the server and cannot be written, so a right iznos proves that the row
  // was read back and not put together from the values sent.
  void SetUp() override {
    ScratchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTable("stav", "kid int4, sifra int4, kol numeric(10,3), cena numeric(10,2), plu int4, "
                      "iznos numeric(12,2) generated always as (kol * cena) stored");
    query = didizev::TQuery::New();
    query->Query = "select * from (select *, oid from stav where kid=$KLIJENT #OID) s order by sifra";
    query->Set("KLIJENT", 1);
  }

  // Lines with the codes given (kol 1, cena 10), then a created table over them.
  std::shared_ptr<TPgTable> Lines(std::vector<int> codes, Value q = {}, std::string table = "stav") {
    // The lines are inserted before Create, so the table reads them as its first rows. A nil query
    // means the shared template, and an empty table name gives view mode.
    for (int code : codes)
      pg->exec("insert into stav (kid, sifra, kol, cena) values (1, " + std::to_string(code) + ", 1, 10);");
    auto t = std::make_shared<TPgTable>(pg, q.IsNil() ? Value(didizev::ObjectRef(query)) : q, table);
    t->Create();
    // Registered after Create, so the recorded codes start with the test's own changes.
    t->RegisterEvent(events);
    return t;
  }

  // sifra/RecId of every row in memory, in order.
  static std::string Held(TPgTable& t) {
    std::string out;
    // Saves the row number but not the Bof and Eof marks, so check those before calling this.
    const long saved = t.RecNo();
    for (t.GoTop(); !t.Eof(); t.Skip())
      out += Var2Char(t.Get(Value("sifra"))) + "/" + Var2Char(t.Get(Value("RecId"))) + " ";
    t.GoTo(saved);
    return out;
  }

  // Writes sifra:kol for each stored row, by sifra. The inner coalesce keeps rows whose kol is
  // NULL, since a NULL piece would make string_agg drop the row; such a row reads as "20:". The
  // outer one gives empty text for an empty table.
  std::string Stored() { return Scalar("select coalesce(string_agg(sifra || ':' || coalesce(kol::text, ''), ' ' order by sifra), '') from stav"); }

  std::shared_ptr<didizev::TQuery> query;
  // Codes as the tests see them: 1 Append, 2 Update, 3 Delete, 4 Zap, 5 ReFresh, 6 ReFreshCurrent.
  std::shared_ptr<testing::EventRecorder> events = std::make_shared<testing::EventRecorder>();
};

TEST_F(WriteBack, AppendAddsTheStoredRowWithAFreshNumber) {
  auto t = Lines({});
  ASSERT_TRUE(t->Append({"kid", "sifra", "kol", "cena"}, {1, 10, 2, 150}));
  EXPECT_EQ(t->RowCount(), 1);
  EXPECT_EQ(t->Get(Value("RecId")), Value(1));
  EXPECT_EQ(t->Get(Value("iznos")), Value(300)) << "the row is read back from the server";
  // Append leaves the cursor on the new row with Eof set, though the row can be read.
  EXPECT_TRUE(t->Eof() && t->Found());
  EXPECT_FALSE(t->Bof());
  // Narrowing puts the row's id into the shared template. Were it left there, the next full read
  // would give that one row.
  EXPECT_EQ(query->Get("Oid"), Value(0)) << "the template is not left narrowed";

  ASSERT_TRUE(t->Append({"kid", "sifra"}, {1, 20}));
  ASSERT_TRUE(t->Append({"kid", "sifra"}, {1, 30}));
  // Removes number 1 of 1, 2, 3. Two rows remain, so a number taken from the row count would be 3
  // again and clash; the highest held plus one gives 4.
  t->GoTop();
  ASSERT_TRUE(t->Delete());
  ASSERT_TRUE(t->Append({"kid", "sifra"}, {1, 40}));
  EXPECT_EQ(Held(*t), "20/2 30/3 40/4 ") << "numbers stay unique after a Delete";
  EXPECT_EQ(events->codes, (std::vector<long>{1, 1, 1, 3, 1}));
  EXPECT_EQ(Stored(), "20: 30: 40:");
}

// Reading the row back in the insert's own statement changes nothing that
// Append gives: rows, their numbers, the events, what is stored, failures.
TEST_F(WriteBack, ReadingOnInsertGivesWhatTheReReadGave) {
  // Runs one fixed series of changes and returns all that can be seen of it as one text, so that
  // both ways of reading back can be compared whole.
  const auto run = [this](bool readOnInsert) {
    // Both runs share the table, the recorder and the error list. The first two are emptied here,
    // and errors are counted from the present size.
    pg->exec("delete from stav;");
    events->codes.clear();
    const std::size_t errors = boxes.errors.size();
    auto t = Lines({10, 20});
    t->ReadOnInsert = readOnInsert;
    std::string out;
    const auto step = [&](bool ok) { out += std::string(ok ? "ok " : "no ") + Held(*t) + "| "; };
    step(t->Append({"kid", "sifra", "kol", "cena"}, {1, 30, 2, 150}));
    out += Var2Char(t->Get(Value("iznos"))) + " ";
    // The template reads kid 1 only, so this row of kid 2 is stored and reported as an event, but
    // does not join the rows held.
    step(t->Append({"kid", "sifra"}, {2, 40}));  // stored, but the query does not give it back
    // Removes 30, which had the highest number, 3. The highest left is 2, so the next row gets 3
    // again.
    t->GoBottom();
    step(t->Delete());
    step(t->Append({"kid", "sifra"}, {1, 50}));  // the deleted row's number is free again
    t->ReFresh();
    step(t->Append({"kid", "sifra"}, {1, 60}));  // after ReFresh the numbers start at 0
    t->GoTop();
    // Changes RecId in memory on the first row. The next number follows the highest value found,
    // not the last row's 3, so 70 gets 10.
    t->SetNoIVar("RecId", Value(9));
    step(t->Append({"kid", "sifra"}, {1, 70}));
    step(t->Append({"nema"}, {1}));  // the server refuses it
    for (long code : events->codes) out += std::to_string(code);
    return out + " " + Stored() + " " + std::to_string(boxes.errors.size() - errors);
  };
  const std::string reRead = run(false);
  EXPECT_EQ(run(true), reRead);
  // The events 1131511 are two appends, a delete, an append, a refresh and two appends. The
  // refused append adds no event, only the single error at the end.
  EXPECT_EQ(reRead,
            "ok 10/1 20/2 30/3 | 300.00 ok 10/1 20/2 30/3 | ok 10/1 20/2 | ok 10/1 20/2 50/3 | "
            "ok 10/0 20/1 50/2 60/3 | ok 10/9 20/1 50/2 60/3 70/10 | no 10/9 20/1 50/2 60/3 70/10 | "
            "1131511 10:1.000 20:1.000 40: 50: 60: 70: 1");
  EXPECT_EQ(query->Get("Oid"), Value(0));
}

TEST_F(WriteBack, AppendAfterCreatedRowsAndFromARecord) {
  auto t = Lines({10, 20, 30});
  // A record names the columns by its members, and the upper case matches the lower-case columns.
  auto record = didizev::TType::New();
  record->Set("KID", 1);
  record->Set("SIFRA", 40);
  record->Set("KOL", didizev::Decimal::FromUnits(2500, 3));
  ASSERT_TRUE(t->Append(*record));
  EXPECT_EQ(t->Get(Value("RecId")), Value(4));
  EXPECT_EQ(Stored(), "10:1.000 20:1.000 30:1.000 40:2.500");
}

TEST_F(WriteBack, UpdateRereadsTheRowInPlace) {
  auto t = Lines({10, 20, 30});
  t->GoTo(2);
  // Keeps hold of the row's array from before the change; index 2 in it is kol, after kid and
  // sifra.
  const Value before = t->GetRow();
  ASSERT_TRUE(t->Update({"kol", "cena"}, {3, 150}));
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_EQ(t->Get(Value("RecId")), Value(2));
  // 3 * 150, computed by the server.
  EXPECT_EQ(t->Get(Value("iznos")), Value(450));
  EXPECT_EQ((*before.AsArray())[2], Value(1)) << "the old row array is replaced, not changed";
  EXPECT_EQ(events->codes, (std::vector<long>{2}));
  EXPECT_EQ(Stored(), "10:1.000 20:3.000 30:1.000");
}

// The fiscal drivers number device articles over "where plu is null": each
// written row leaves the query, and must keep what was written.
TEST_F(WriteBack, UpdateWhoseRowLeavesTheQueryKeepsTheWrittenRow) {
  query->Query = "select * from stav where plu is null #OID order by sifra";
  auto t = Lines({10, 20});
  long plu = 100;
  // Once plu is written, the narrowed query finds no row to read back. The held row must stay and
  // take the written value; if it were dropped, the next row would move up and Skip would pass
  // over it.
  for (t->GoTop(); !t->Eof(); t->Skip()) ASSERT_TRUE(t->Update({"plu"}, {++plu}));
  EXPECT_EQ(Held(*t), "10/1 20/2 ");
  t->GoTop();
  EXPECT_EQ(t->Get(Value("plu")), Value(101));
  // Columns that were not written keep their old values.
  EXPECT_EQ(t->Get(Value("kol")), Value(1));
  EXPECT_EQ(events->codes, (std::vector<long>{2, 2}));
  EXPECT_EQ(Scalar("select string_agg(plu::text, ',' order by sifra) from stav"), "101,102");
}

TEST_F(WriteBack, PlainTextQueryStoresTheWrittenRowNotTheFirst) {
  // Plain text has no #OID mark to narrow it, so reading back gives the whole set, which begins
  // with sifra 10. The written row has to be picked out by its id.
  auto t = Lines({10, 20}, Value("select *, 'x' as oznaka from stav order by sifra"));
  ASSERT_TRUE(t->Append({"kid", "sifra"}, {1, 30}));
  EXPECT_EQ(t->Get(Value("sifra")), Value(30));
  t->GoTo(2);
  ASSERT_TRUE(t->Update({"kol"}, {5}));
  EXPECT_EQ(t->Get(Value("sifra")), Value(20));
  EXPECT_EQ(t->Get(Value("kol")), Value(5));
  // Changes the stored row without going through the table, so kol 9 can only come from a real
  // read.
  Elsewhere("update stav set kol = 9 where sifra = 20;");
  ASSERT_TRUE(t->ReFreshCurrent());
  EXPECT_EQ(Held(*t), "10/1 20/2 30/3 ");
  EXPECT_EQ(t->Get(Value("kol")), Value(9));
}

TEST_F(WriteBack, DeleteAndZapRemoveExactlyTheHeldRows) {
  auto t = Lines({10, 20, 30});
  t->GoBottom();
  ASSERT_TRUE(t->Delete());
  // Deleting the last row puts the cursor on the one that is now last.
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_TRUE(t->Found());
  EXPECT_EQ(Stored(), "10:1.000 20:1.000");

  // Stored after the table was read, so its id is not among the rows held. Zap deletes by those
  // ids and must leave it.
  Elsewhere("insert into stav (kid, sifra) values (1, 50);");
  ASSERT_TRUE(t->Zap());
  EXPECT_EQ(t->RowCount(), 0);
  EXPECT_TRUE(t->Eof()) << "a loop over the emptied set ends at once";
  EXPECT_EQ(Stored(), "50:") << "a row read by no one stays";
  EXPECT_FALSE(t->Zap()) << "nothing held, nothing sent";
  EXPECT_FALSE(t->Delete());
  // The refused Zap and Delete raised no event.
  EXPECT_EQ(events->codes, (std::vector<long>{3, 4}));
}

TEST_F(WriteBack, RefreshReadsEverythingAgain) {
  auto t = Lines({10, 20, 30});
  t->GoBottom();
  Elsewhere("insert into stav (kid, sifra) values (1, 15);");
  t->ReFresh();
  // After ReFresh the numbers start at 0, not at 1 as after Create, and follow the new order, so
  // 20 keeps 2 by chance.
  EXPECT_EQ(Held(*t), "10/0 15/1 20/2 30/3 ");
  // The cursor was on row 3 and goes back to the first.
  EXPECT_EQ(t->RecNo(), 1);
  Elsewhere("delete from stav;");
  t->ReFresh();
  EXPECT_EQ(t->RowCount(), 0);
  EXPECT_TRUE(t->Bof() && t->Eof());
  EXPECT_EQ(events->codes, (std::vector<long>{5, 5}));

  // A view refreshes too.
  TPgTable view(pg, "select 1 as a");
  view.Create();
  view.ReFresh();
  // View mode bars changes, not reading: the refresh runs without a message and shows its mark,
  // number 0.
  EXPECT_EQ(view.Get(Value("RecId")), Value(0));
  EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(WriteBack, RefreshCurrentRereadsOneRow) {
  auto t = Lines({10, 20});
  t->GoTo(2);
  Elsewhere("update stav set kol = 4 where sifra = 20;");
  ASSERT_TRUE(t->ReFreshCurrent());
  EXPECT_EQ(t->Get(Value("kol")), Value(4));
  EXPECT_EQ(t->Get(Value("RecId")), Value(2));
  Elsewhere("delete from stav where sifra = 20;");
  // The stored row is gone, so nothing is read: the held row keeps its old values and no second
  // event follows.
  EXPECT_FALSE(t->ReFreshCurrent());
  EXPECT_EQ(t->Get(Value("kol")), Value(4));
  EXPECT_EQ(events->codes, (std::vector<long>{6}));
  // The failed refresh must restore the template as well.
  EXPECT_EQ(query->Get("Oid"), Value(0));
}

// Rows replaced in place after IndexOn (Update, ReFreshCurrent, ReFresh):
// Seek answers from the rows as they are now, not as they were sorted.
TEST_F(WriteBack, SeekAfterIndexOnSeesRowsReplacedInPlace) {
  auto t = Lines({10, 20, 30});
  ASSERT_EQ(t->IndexOn(Value("sifra")), 2);
  // Row 1 goes from 10 to 40 and stays in its place, so memory holds 40 20 30. A search that
  // trusted the earlier sorting could miss 40.
  t->GoTo(1);
  ASSERT_TRUE(t->Update({"sifra"}, {40}));
  EXPECT_FALSE(t->Seek(Value(10)));
  EXPECT_TRUE(t->Seek(Value(40)));
  EXPECT_EQ(t->RecNo(), 1);

  ASSERT_EQ(t->IndexOn(Value("sifra")), 2);  // 20 30 40
  t->GoTo(2);
  // Row 2 goes from 30 to 5, giving 20 5 40, again out of order.
  Elsewhere("update stav set sifra = 5 where sifra = 30;");
  ASSERT_TRUE(t->ReFreshCurrent());
  EXPECT_TRUE(t->Seek(Value(5)));
  EXPECT_EQ(t->RecNo(), 2);

  ASSERT_EQ(t->IndexOn(Value("sifra")), 2);
  // The sort above gave 5 20 40. ReFresh replaces the rows, so 5 must no longer be found and 50
  // must be.
  Elsewhere("update stav set sifra = 50 where sifra = 5;");
  t->ReFresh();
  EXPECT_FALSE(t->Seek(Value(5)));
  EXPECT_TRUE(t->Seek(Value(50)));
  EXPECT_EQ(t->Get(Value("sifra")), Value(50));
}

TEST_F(WriteBack, ViewModeRefusesEveryChange) {
  // The empty table name makes this a view, although the query does select the row id.
  auto t = Lines({10}, {}, "");
  EXPECT_FALSE(t->Append({"kid", "sifra"}, {1, 20}));
  EXPECT_FALSE(t->Update({"kol"}, {5}));
  EXPECT_FALSE(t->Delete());
  EXPECT_FALSE(t->Zap());
  EXPECT_FALSE(t->ReFreshCurrent());
  // One message for each of the five refused calls.
  EXPECT_EQ(msgs.boxes, (std::vector<std::pair<std::string, std::string>>(
                            5, {"Operacija nije dozvoljena u View modu !", "Paznja"})));
  EXPECT_TRUE(events->codes.empty());
  EXPECT_EQ(Stored(), "10:1.000");
  EXPECT_EQ(t->RowCount(), 1);
}

TEST_F(WriteBack, FailedWritesChangeNothing) {
  auto t = Lines({10});
  // No such column, so the server refuses the statement and an error box follows; the rows in
  // memory are left as they were.
  EXPECT_FALSE(t->Append({"nema"}, {1}));
  EXPECT_FALSE(t->Update({"nema"}, {1}));
  EXPECT_EQ(boxes.errors.size(), 2u);
  EXPECT_EQ(Held(*t), "10/1 ");
  EXPECT_EQ(t->Get(Value("kol")), Value(1));

  // Without the row id column there is nothing to address: no statement.
  auto noId = Lines({}, Value("select sifra, kol from stav"));
  // This query does not select oid. The calls fail before anything is sent, so the error count
  // below is still 2.
  EXPECT_FALSE(noId->Update({"kol"}, {2}));
  EXPECT_FALSE(noId->Delete());
  EXPECT_FALSE(noId->Zap());
  EXPECT_FALSE(noId->ReFreshCurrent());
  EXPECT_EQ(boxes.errors.size(), 2u);
  // Both tables report to the same recorder, so this covers the failures of both.
  EXPECT_TRUE(events->codes.empty());
  EXPECT_EQ(Stored(), "10:1.000");
}

}  // namespace
}  // namespace sqlgate
