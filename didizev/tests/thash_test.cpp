/*
 * Drives a data set that keeps its rows in memory, from creation through moving, changing, sorting
 * and searching to its destruction. MakeSet builds a set from a column structure and rows and
 * calls Create on it before a test reads it. The fixture catches message boxes in a list, and
 * Recorder collects the codes of change events, so a test can check both the data and what the set
 * told others. A set without rows still has a blank row standing for it, and much of the testing
 * is about who may read or change that row.
 */
#include "didizev/thash.h"

#include <gtest/gtest.h>

#include "didizev/msgbox.h"
#include "didizev/tests/dataset_navigation.h"

namespace didizev {
namespace {

using testing::NavigationCase;

Value Arr(Array a) { return Value::MakeArray(std::move(a)); }

// The device-article dialog's structure.
Value ArticleStructure() {
  // A column is given as name, kind letter and two numbers, with an optional fifth entry that is
  // its value in a blank row.
  return Arr({Arr({"SIFRA", "N", 5, 0, 0}), Arr({"NAZIV", "C", 30, 0, ""}),
              Arr({"TARIFA", "N", 1, 0, 0}), Arr({"CENA", "N", 10, 2, 0}),
              Arr({"STT", "L", 1, 0, false})});
}

// The rows come by value, so each can be moved into its array without touching the caller's list.
std::shared_ptr<THash> MakeSet(const Value& structure, std::vector<Array> rows) {
  Array data;
  for (auto& r : rows) data.push_back(Arr(std::move(r)));
  auto ds = std::make_shared<THash>(structure, Arr(std::move(data)));
  ds->Create();
  return ds;
}

// Takes the first n shared navigation rows, so n must not exceed their number. It returns the base
// class pointer because the navigation cases are written against DataSet.
std::shared_ptr<DataSet> NavigationSet(std::size_t n) {
  std::vector<Array> rows;
  for (std::size_t i = 0; i < n; ++i)
    rows.push_back({testing::NavigationRows()[i].sifra, testing::NavigationRows()[i].naziv});
  return MakeSet(Arr({Arr({"sifra", "N", 5, 0}), Arr({"naziv", "C", 30, 0})}), rows);
}

class THashNavigation : public ::testing::TestWithParam<NavigationCase> {};
// Hands over the function that builds the set, not a set, so the shared code can ask for the
// number of rows a case needs.
TEST_P(THashNavigation, Case) { testing::RunNavigationCase(GetParam(), NavigationSet); }
INSTANTIATE_TEST_SUITE_P(THash, THashNavigation, ::testing::ValuesIn(testing::NavigationCases()),
                         testing::NavigationCaseName);

// A listener that stores the code of each event it hears. The optional callback lets a test look
// at the set, or change its listeners, in the middle of a delivery.
struct Recorder : DataSetListener {
  std::vector<long> codes;
  std::function<void(long)> also;
  void HandleEvent(long event, long code) override {
    // The event number is the same for all changes; only the code tells them apart.
    EXPECT_EQ(event, 134217828);
    // Stored before the callback runs, so a callback that counts the codes already finds the
    // current one among them.
    codes.push_back(code);
    if (also) also(code);
  }
};

class THashTest : public ::testing::Test {
protected:
  // Setting a handler returns the one before it. TearDown must put that one back, because the
  // lambda holds a pointer to this fixture, which is gone after the test.
  void SetUp() override {
    previous_ = SetMsgBoxHandler(
        [this](const std::string& text, const std::string& title) { boxes.push_back({text, title}); });
  }
  void TearDown() override { SetMsgBoxHandler(previous_); }

  std::vector<std::pair<std::string, std::string>> boxes;
  using Box = std::pair<std::string, std::string>;
  // The box, as text and title, that a change shows when a value does not fit the kind of its
  // column.
  const Box wrongKind{"Pogresna struktura podataka !", "Paznja"};

private:
  MsgBoxHandler previous_;
};

TEST_F(THashTest, EmptySetShowsItsBlankRow) {
  auto ds = MakeSet(ArticleStructure(), {});
  EXPECT_EQ(ds->RowCount(), 0);
  EXPECT_EQ(ds->ColCount(), 5);
  EXPECT_EQ(ds->ColName(2), "NAZIV");
  // A column number out of range gives an empty name.
  EXPECT_EQ(ds->ColName(6), "");
  // Column names are looked up without regard to case, and columns are numbered from 1.
  EXPECT_EQ(ds->ColPos("cena"), 4);
  EXPECT_TRUE(ds->GetRow().IsNil());
  EXPECT_EQ(ds->Block(5)({}), Value(false)) << "blocks read the blank row";
  EXPECT_EQ(ds->Block(2)({}), Value(""));
  EXPECT_TRUE(ds->Get(Value("STT")).IsNil()) << "Get gives kind empties, not the blank row";
  EXPECT_EQ(ds->Get(Value("naziv")), Value(""));
  EXPECT_EQ(ds->Get(Value(1)), Value(0));
  // An image block without further arguments gives 20 for a false logical value; here it reads the
  // blank row.
  EXPECT_EQ(ds->ImgBlock(5)({}), Value(20));
  EXPECT_EQ(ds->Position(), 0);
  // With no rows there is nothing to skip, so the number of rows moved is 0.
  EXPECT_EQ(ds->Skipper(50), 0);
}

TEST_F(THashTest, GetByKeyKind) {
  auto full = MakeSet(ArticleStructure(), {{7, "Sok", 1, 120, true}});
  auto empty = MakeSet(ArticleStructure(), {});
  const Value nil;
  // The expected results separate two kinds of miss. A name or number that matches no column gives
  // the text "NIL", with or without rows. A key that is neither text nor number gives a real nil
  // while there are rows, but the text "NIL" when there are none.
  struct Case {
    Value key;
    Value withRows, withoutRows;
  } cases[] = {
      {Value("Naziv"), Value("Sok"), Value("")},
      {Value(4), Value(120), Value(0)},
      {Value(0), Value("NIL"), Value("NIL")},
      {Value(6), Value("NIL"), Value("NIL")},
      {Value("nema"), Value("NIL"), Value("NIL")},
      {Value(Date()), nil, Value("NIL")},
      {nil, nil, Value("NIL")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Var2Char(c.key));
    EXPECT_EQ(full->Get(c.key), c.withRows);
    EXPECT_EQ(full->GetField(c.key), c.withRows);
    EXPECT_EQ(empty->Get(c.key), c.withoutRows);
  }
  EXPECT_EQ(full->GetNoIVar("sifra"), Value(7)) << "members read columns";
}

TEST_F(THashTest, AppendChecksKindsAndKeepsBlanks) {
  auto ds = MakeSet(ArticleStructure(), {});
  auto events = std::make_shared<Recorder>();
  ds->RegisterEvent(events);

  // The pairs are taken in order: "nema" names no column and is passed over with its value, and
  // the second spelling of naziv replaces "Kafa". The call still succeeds.
  EXPECT_TRUE(ds->Append({"naziv", "nema", "NAZIV"}, {"Kafa", 1, "Espresso"}));
  EXPECT_EQ(ds->RowCount(), 1);
  EXPECT_EQ(ds->RecNo(), 1);
  // Eof is set although the new row is current, so it does not mean that there is no row to read.
  EXPECT_TRUE(ds->Eof());
  EXPECT_FALSE(ds->Bof());
  EXPECT_TRUE(ds->Found());
  EXPECT_EQ(ds->Get(Value("naziv")), Value("Espresso")) << "a later pair overrides";
  EXPECT_EQ(ds->Get(Value("stt")), Value(false)) << "unnamed columns keep the blank";
  EXPECT_EQ(ds->GetRow().AsArray()->size(), 5u);
  EXPECT_EQ(events->codes, std::vector<long>{1});

  // The text "12" does not fit a number column, so the whole append is refused: no row, no event
  // and one message box for the call.
  EXPECT_FALSE(ds->Append({"sifra", "naziv"}, {"12", "Čaj"}));
  EXPECT_FALSE(ds->Append({"naziv"}, {Value()})) << "nil fits no column";
  EXPECT_EQ(boxes, (std::vector<Box>{wrongKind, wrongKind}));
  EXPECT_EQ(ds->RowCount(), 1);
  EXPECT_EQ(events->codes.size(), 1u);

  EXPECT_TRUE(ds->Append({"sifra", "naziv", "cena"}, {2, "Čaj", Decimal::FromUnits(1250, 2)}));
  EXPECT_EQ(ds->RecNo(), 2);
  // Numbers compare by value, so 1250 with two decimals equals 125 with one, both being 12.5.
  EXPECT_EQ(ds->Get(Value("cena")), Value(Decimal::FromUnits(125, 1)));
}

TEST_F(THashTest, LongTextColumnTakesNoValue) {
  auto ds = MakeSet(Arr({Arr({"opis", "M", 10, 0})}), {});
  // A text has the kind letter C and the column has M, so the value is refused like any other
  // wrong kind.
  EXPECT_FALSE(ds->Append({"opis"}, {"tekst"}));
  EXPECT_EQ(boxes, std::vector<Box>{wrongKind});
}

TEST_F(THashTest, UpdateIsAllOrNothing) {
  auto ds = MakeSet(ArticleStructure(), {{1, "Sok", 1, 100, false}});
  auto events = std::make_shared<Recorder>();
  ds->RegisterEvent(events);
  // Keeps hold of the stored row array. If Update wrote into that array, this value would change
  // with it.
  const Value before = ds->GetRow();

  // The first pair is good and the second has text for a number, which shows whether a failed
  // update leaves anything behind.
  EXPECT_FALSE(ds->Update({"naziv", "cena"}, {"Voda", "100"}));
  EXPECT_EQ(ds->Get(Value("naziv")), Value("Sok")) << "the first pair is not kept";
  EXPECT_TRUE(events->codes.empty());

  EXPECT_TRUE(ds->Update({"naziv", "stt"}, {"Voda", true}));
  EXPECT_EQ(ds->Get(Value("naziv")), Value("Voda"));
  EXPECT_EQ(before.AsArray()->at(1), Value("Sok")) << "the stored row is replaced by a copy";
  EXPECT_EQ(events->codes, std::vector<long>{2});
  EXPECT_EQ(ds->RowCount(), 1);
}

TEST_F(THashTest, UpdateWithoutRowsNeverTouchesTheBlankRow) {
  auto ds = MakeSet(ArticleStructure(), {});
  // Succeeds without a row to change: the set puts a changed copy in place of the blank row, and
  // RowCount stays 0.
  EXPECT_TRUE(ds->Update({"naziv"}, {"Privremeno"}));
  EXPECT_EQ(ds->RowCount(), 0);
  EXPECT_EQ(ds->Block(2)({}), Value("Privremeno")) << "stands for the empty set now";
  // A new row starts from the original blank, not from the changed one, so "Privremeno" must not
  // turn up in it. Zap then brings the original blank back.
  ds->Append({"sifra"}, {5});
  EXPECT_EQ(ds->Get(Value("naziv")), Value("")) << "new rows still start blank";
  ds->Zap();
  EXPECT_EQ(ds->Block(2)({}), Value(""));
}

TEST_F(THashTest, SetNoIVarChangesTheCurrentRowQuietly) {
  auto ds = MakeSet(ArticleStructure(), {{1, "Sok", 1, 100, false}, {2, "Pivo", 1, 200, false}});
  auto events = std::make_shared<Recorder>();
  ds->RegisterEvent(events);
  ds->GoBottom();
  // Goes through the base class, the way code that knows only Object reads and writes members.
  Object& asObject = *ds;
  asObject.SetNoIVar("Naziv", Value(42));  // no kind check
  // A name that is no column is ignored, without a message box or an error.
  asObject.SetNoIVar("nema", Value("x"));
  EXPECT_EQ(asObject.GetNoIVar("NAZIV"), Value(42));
  // The first row must still hold its own value, since only the row at the bottom was current when
  // the member was set.
  ds->GoTop();
  EXPECT_EQ(ds->Get(Value("naziv")), Value("Sok"));
  EXPECT_TRUE(events->codes.empty());

  auto empty = MakeSet(ArticleStructure(), {});
  empty->SetNoIVar("naziv", Value("x"));
  EXPECT_EQ(empty->Block(2)({}), Value("")) << "no current row to set";
}

TEST_F(THashTest, RowsAreSharedByReference) {
  const Value structure = ArticleStructure();
  THash ds(structure, Arr({Arr({1, "Sok", 1, 100, false})}));
  // Arrays are equal only if they are the same array, so this proves identity, and the opposite
  // check after Create proves that a copy was made.
  EXPECT_EQ(ds.Structure(), structure) << "Init keeps the array given";
  ds.Create();
  EXPECT_FALSE(ds.Structure() == structure) << "Create works on a copy";
  // GetRow hands out the stored array itself, so writing into it changes the set directly, past
  // the kind checks and events of Update.
  ds.GetRow().AsArray()->at(1) = Value("Limunada");
  EXPECT_EQ(ds.Get(Value(2)), Value("Limunada"));
}

TEST_F(THashTest, GetDataPairsNamesWithValues) {
  auto ds = MakeSet(Arr({Arr({"Sifra", "N", 5, 0}), Arr({"Naziv", "C", 10, 0})}), {{3, "Kafa"}});
  const Value data = ds->GetData();
  ASSERT_EQ(data.AsArray()->size(), 2u);
  // The names come back as spelled in the structure, not in upper case.
  EXPECT_EQ(data.AsArray()->at(0).AsArray()->at(0), Value("Sifra"));
  EXPECT_EQ(data.AsArray()->at(1).AsArray()->at(1), Value("Kafa"));
}

TEST_F(THashTest, IndexOnAndSeekWithSerbianLetters) {
  const std::vector<std::string> names = {"Žito", "Čaj", "Sir", "Đevrek", "Cvekla",
                                          "Ćevapi", "Zelje", "Dunja", "Šargarepa", "Džem"};
  std::vector<Array> rows;
  // Each code is the place of the name in the list, so it tells later which row was found or
  // moved: "Đevrek" has 4.
  for (std::size_t i = 0; i < names.size(); ++i) rows.push_back({static_cast<long>(i + 1), names[i]});
  auto ds = MakeSet(Arr({Arr({"sifra", "N", 5, 0}), Arr({"naziv", "C", 30, 0})}), rows);
  auto events = std::make_shared<Recorder>();
  ds->RegisterEvent(events);

  auto order = [&] {
    std::vector<std::string> seen;
    // The loop sees every row because Eof turns true only when a skip tries to pass the last row.
    // The position then stays on that row, which is why RecNo is 10 afterwards.
    for (ds->GoTop(); !ds->Eof(); ds->Skip()) seen.push_back(ds->Get(Value("naziv")).Text());
    return seen;
  };
  // In byte order "Čaj" would come after "Zelje". The Serbian alphabet puts Č and Ć after C, Đ
  // after Dž, Š after S and Ž after Z.
  const std::vector<std::string> alphabetical = {"Cvekla", "Čaj", "Ćevapi", "Dunja", "Džem",
                                                 "Đevrek", "Sir", "Šargarepa", "Zelje", "Žito"};
  EXPECT_EQ(ds->IndexOn(Value("NAZIV")), 2);
  EXPECT_EQ(order(), alphabetical);
  // The word for descending order is matched without regard to case; another word, such as
  // "whatever" further down, sorts ascending.
  EXPECT_EQ(ds->IndexOn(Value("naziv"), "dEsCENDING"), 2);
  EXPECT_EQ(order(), std::vector<std::string>(alphabetical.rbegin(), alphabetical.rend()));
  EXPECT_EQ(ds->RecNo(), 10) << "order() walked to the end";

  // Row 3 is now "Šargarepa" and the wanted row is the fifth, so a Seek that failed to move would
  // be noticed. Going to a row also clears the Eof left by the walk.
  ds->GoTo(3);
  EXPECT_TRUE(ds->Seek(Value("Đevrek")));
  EXPECT_EQ(ds->Get(Value("sifra")), Value(4));
  EXPECT_FALSE(ds->Eof());
  EXPECT_FALSE(ds->Seek(Value("đevrek"))) << "exact match only";
  EXPECT_EQ(ds->Get(Value("sifra")), Value(4)) << "position unchanged";
  EXPECT_FALSE(ds->Seek(Value("Đevre")));

  EXPECT_EQ(ds->IndexOn(Value(1), "whatever"), 1);
  EXPECT_EQ(ds->Get(Value("naziv")), Value("Žito")) << "sorted ascending by sifra, at the top";
  // The set has two columns, so 3 is no column: the result is 0 and no index stays active. The
  // Seek that follows does not search; it shows a message box and returns the Found state it
  // already had.
  EXPECT_EQ(ds->IndexOn(Value(3)), 0);
  EXPECT_TRUE(ds->Seek(Value(1))) << "Found unchanged from the last positioning";
  EXPECT_EQ(boxes, (std::vector<Box>{{"Nema aktivnog indeksa u DataSet-u !", ""}}));
  EXPECT_TRUE(events->codes.empty()) << "sorting and searching send no event";
}

TEST_F(THashTest, SeekBeforeIndexOnSearchesColumnOne) {
  auto ds = MakeSet(Arr({Arr({"naziv", "C", 30, 0}), Arr({"sifra", "N", 5, 0})}),
                    {{"b", 1}, {"a", 2}});
  // The rows are not in order here, so the search must find a value without relying on sorting.
  EXPECT_TRUE(ds->Seek(Value("a")));
  EXPECT_EQ(ds->RecNo(), 2);

  // The fifth entry makes 7 the blank value, so Seek can match the blank row. RecNo then becomes 1
  // while RowCount stays 0.
  auto empty = MakeSet(Arr({Arr({"sifra", "N", 5, 0, 7})}), {});
  EXPECT_TRUE(empty->Seek(Value(7))) << "finds the row standing for the empty set";
  EXPECT_EQ(empty->RecNo(), 1);
  EXPECT_EQ(empty->RowCount(), 0);
}

TEST_F(THashTest, ChangeEventsReachLiveListenersOnly) {
  auto ds = MakeSet(ArticleStructure(), {{1, "Sok", 1, 100, false}, {2, "Pivo", 1, 200, false}});
  auto live = std::make_shared<Recorder>();
  auto gone = std::make_shared<Recorder>();
  ds->RegisterEvent(live);
  ds->RegisterEvent(gone);
  // Registered a second time on purpose: each registration gets its own delivery, so every code
  // appears twice in the list below.
  ds->RegisterEvent(live);
  // This was the last reference, so the listener is gone although it was registered. The set does
  // not keep listeners alive.
  gone.reset();

  long recNoSeen = 0;
  live->also = [&](long) { recNoSeen = ds->RecNo(); };
  ds->Append({"sifra"}, {3});
  EXPECT_EQ(recNoSeen, 3) << "the listener sees the new row current";
  ds->Update({"sifra"}, {4});
  // Moving sends no event; these two calls only make the second row current for Delete.
  ds->GoTop();
  ds->Skip();
  ds->Delete();
  ds->ReFresh();
  ds->RefreshCurrent();
  ds->Zap();
  // The codes are 1 for append, 2 for update, 3 for delete, 5 for a full refresh, 6 for a refresh
  // of the current row and 4 for Zap.
  EXPECT_EQ(live->codes, (std::vector<long>{1, 1, 2, 2, 3, 3, 5, 5, 6, 6, 4, 4}));

  // A listener added while an event is delivered hears that event too.
  auto late = std::make_shared<Recorder>();
  // Twelve codes are stored so far, so the count is 13 only in the first of the two deliveries.
  // Without that check the second delivery would register the late listener again, since it has
  // not heard anything yet, and it would get the event twice.
  live->also = [&](long) {
    if (late->codes.empty() && live->codes.size() == 13) ds->RegisterEvent(late);
  };
  ds->ReFresh();
  EXPECT_EQ(late->codes, std::vector<long>{5});

  ds->Destroy();
  EXPECT_FALSE(ds->IsCreated());
  EXPECT_EQ(ds->RowCount(), 0);
  ds->ReFresh();
  // The refresh before Destroy brought the count to 14; the one after it adds nothing.
  EXPECT_EQ(live->codes.size(), 14u) << "Destroy lets the listeners go";
}

TEST_F(THashTest, PositionsInPercent) {
  std::vector<Array> rows;
  for (long i = 1; i <= 4; ++i) rows.push_back({i, "x"});
  auto ds = MakeSet(Arr({Arr({"sifra", "N", 5, 0}), Arr({"naziv", "C", 1, 0})}), rows);
  ds->GoTo(3);
  // Row 3 of 4 is 75 percent. The other way round, 50 percent gives row 2, and 500 is cut to the
  // last row.
  EXPECT_EQ(ds->Position(), 75);
  EXPECT_EQ(ds->GoPosition(50), 2);
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->GoPosition(500), 4);
  EXPECT_EQ(ds->GoPosition(0), 1) << "a current row stays while rows exist";
  // The result is the number of rows really moved, from row 1 to row 4, not the 25 asked for.
  EXPECT_EQ(ds->Skipper(1), 3) << "skips 1 * 100 / 4 = 25 rows, cut at the last row";
  EXPECT_TRUE(ds->Eof());
}

TEST_F(THashTest, ImgBlockTellsTicks) {
  auto ds = MakeSet(Arr({Arr({"stt", "L", 1, 0}), Arr({"x", "O", 1, 0})}), {{true, Value()}, {false, Value()}});
  // The defaults are 21 for true and 20 for false. A column that is not logical gives the first
  // number passed, here 7.
  const CodeBlock tick = ds->ImgBlock(1), none = ds->ImgBlock(2, 7, 8, 9);
  EXPECT_EQ(tick({}), Value(21));
  EXPECT_EQ(none({}), Value(7));
  ds->Skip();
  EXPECT_EQ(tick({}), Value(20));
  // The block does not keep the set alive, so the reset that follows destroys the set while the
  // block is still held.
  const CodeBlock block = ds->Block(1);
  ds.reset();
  EXPECT_TRUE(block({}).IsNil()) << "a block outliving its data set reads nothing";
}

TEST_F(THashTest, BlankValuesByKind) {
  auto ds = MakeSet(Arr({Arr({"c", "C", 1, 0}), Arr({"n", "N", 1, 0}), Arr({"d", "D", 8, 0}),
                         Arr({"m", "M", 1, 0}), Arr({"l", "L", 1, 0}), Arr({"b", "B", 1, 0}),
                         Arr({"o", "O", 1, 0}), Arr({"x", "?", 1, 0}), Arr({"g", "N", 1, 0, 9})}),
                    {});
  // One value for each column, in order. The sixth is only there to keep the places right, because
  // the loop checks that column in another way.
  const Array expected = {Value(""), Value(0), Value(Date()), Value(""), Value(false),
                          Value(), Value(), Value(), Value(9)};
  for (long i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    const Value v = ds->Block(i)({});
    // The blank of a B column is a block itself, so it is checked by running it, which must give
    // nil.
    if (i == 6)
      EXPECT_TRUE(v.IsBlock() && v.Eval().IsNil());
    else
      EXPECT_EQ(v, expected[i - 1]);
  }
}

}  // namespace
}  // namespace didizev
