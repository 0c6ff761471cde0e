// IndexOn and Seek through the kept sort keys must give exactly what the
// plain algorithms gave: a stable sort by SortsBefore and a scan of the rows
// from the first. Both are kept here as the oracle and compared on random
// rows, with every way of changing rows between IndexOn and Seek.
#include "didizev/rowindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "didizev/rowset.h"
#include "didizev/thash.h"

namespace didizev {
namespace {

Value Arr(Array a) { return Value::MakeArray(std::move(a)); }

// What the key column holds: whole numbers of one scale (nil among them) and
// plain texts take their own key forms, everything else the mixed one. Wide
// whole numbers differ in every byte and repeat; whole numbers with odd cells
// now and then (another scale, a text, the lowest number, a date) give up
// their key form part way down the column.
enum class Mix { WholeNumbers, WideWholeNumbers, OddWholeNumbers, Numbers, Texts, Mixed };
constexpr Mix kMixes[] = {Mix::WholeNumbers, Mix::WideWholeNumbers, Mix::OddWholeNumbers,
                          Mix::Numbers,      Mix::Texts,            Mix::Mixed};

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

const char* MixName(Mix mix) {
  switch (mix) {
    case Mix::WholeNumbers: return "whole numbers";
    case Mix::WideWholeNumbers: return "wide whole numbers and nil";
    case Mix::OddWholeNumbers: return "whole numbers with odd cells";
    case Mix::Numbers: return "numbers of several scales";
    case Mix::Texts: return "texts";
    case Mix::Mixed: return "mixed kinds";
  }
  return "";
}

// Texts close to each other in the Serbian order, bad UTF-8 bytes (which the
// order reads as U+FFFD) and prefixes of each other.
const std::vector<std::string> kPieces = {
    "", "C", "Č", "Ć", "c", "č", "ć", "D", "Đ", "đ", "Dž", "S", "Š", "š", "Z", "Ž", "ž", "a", "Ca",
    "\xC4", "\xFF", "\xFE", "\xEF\xBF\xBD", "\xC4\x8C", "zz", "~"};

class Cells {
public:
  Cells(Mix mix, unsigned seed) : mix_(mix), rng_(seed) {}

  Value Next() {
    switch (mix_) {
      case Mix::WholeNumbers: return Value(Pick(-6, 6));
      case Mix::WideWholeNumbers: return Wide();
      case Mix::OddWholeNumbers: return Pick(0, 59) == 0 ? Odd() : Value(Pick(-6, 6));
      case Mix::Numbers: return Number();
      case Mix::Texts: return Text();
      case Mix::Mixed: return Mixed();
    }
    return Value();
  }
  long Pick(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }
  // What Seek is asked: mostly a cell as the column holds, now and then one
  // that only looks like one (the lowest number beside nil keys, a number of
  // another scale).
  Value Probe() { return Pick(0, 9) == 0 ? Odd() : Next(); }

private:
  // The same number at several scales (2, 2.0, 2.00) and numbers between.
  Value Number() {
    if (Pick(0, 3) == 0) return Value(Decimal::FromUnits(Pick(-30, 30), 1));
    const int scale = static_cast<int>(Pick(0, 2));
    long units = Pick(-6, 6);
    for (int i = 0; i < scale; ++i) units *= 10;
    return Value(Decimal::FromUnits(units, scale));
  }
  Value Wide() {
    static const std::int64_t edges[] = {0,       1,        -1,          255,         256,     -256,
                                         65535,   65536,    -65537,      1LL << 31,   -(1LL << 31),
                                         1LL << 40, (1LL << 56) + 3, -(1LL << 56), kHighest, kHighest - 1,
                                         kLowest + 1};
    if (Pick(0, 9) == 0) return Value();
    const long last = static_cast<long>(std::size(edges)) - 1;
    return Value(edges[static_cast<std::size_t>(Pick(0, last))]);
  }
  Value Odd() {
    switch (Pick(0, 4)) {
      case 0: return Value(Decimal::FromUnits(15, 1));
      case 1: return Value(Decimal::FromUnits(20, 1));  // 2 at another scale
      case 2: return Value(kLowest);
      case 3: return Value("2");
      default: return Date::FromYmd(2024, 1, 2).value();
    }
  }
  Value Text() {
    std::string text;
    const long last = static_cast<long>(kPieces.size()) - 1;
    for (long n = Pick(0, 3); n > 0; --n) text += kPieces[static_cast<std::size_t>(Pick(0, last))];
    return Value(text);
  }
  Value Mixed() {
    switch (Pick(0, 7)) {
      case 0: return Value();
      case 1: return Number();
      case 2: return Date::FromYmd(2024, 1, static_cast<int>(Pick(1, 3))).value();
      case 3: return Value(Pick(0, 1) == 1);
      case 4: return Value::MakeBlob(Pick(0, 1) ? "C" : "\xC4\x8C");
      case 5: return shared_[static_cast<std::size_t>(Pick(0, 1))];
      default: return Text();
    }
  }

  Mix mix_;
  std::mt19937 rng_;
  const std::vector<Value> shared_ = {Value::MakeArray({1}), Value::MakeArray({1})};
};

Value Structure() { return Arr({Arr({"id", "N", 5, 0}), Arr({"k", "U", 10, 0}), Arr({"other", "N", 5, 0})}); }

std::shared_ptr<THash> RandomSet(Cells& cells, long rows) {
  Array data;
  for (long id = 1; id <= rows; ++id) data.push_back(Arr({Value(id), cells.Next(), Value(id % 7)}));
  auto ds = std::make_shared<THash>(Structure(), Arr(std::move(data)));
  ds->Create();
  return ds;
}

std::vector<Value> Column(const DataSet& ds, long column) {
  std::vector<Value> cells;
  for (long r = 1; r <= ds.RowCount(); ++r) cells.push_back(ds.CellAt(r, column));
  return cells;
}

// The old Seek: the first row, from the top, whose cell equals the value.
std::optional<long> ScanFor(const DataSet& ds, long column, const Value& value) {
  for (long r = 1; r <= ds.RowCount(); ++r)
    if (ds.CellAt(r, column) == value) return r;
  return std::nullopt;
}

TEST(RowIndex, TextKeysOrderAsTheSerbianSort) {
  Cells texts(Mix::Texts, 7);
  for (int i = 0; i < 5000; ++i) {
    const Value a = texts.Next(), b = texts.Next();
    std::string ka, kb;
    AppendTextKey(ka, a.Text());
    AppendTextKey(kb, b.Text());
    const int want = SortsBefore(a, b) ? -1 : SortsBefore(b, a) ? 1 : 0;
    const int got = ka < kb ? -1 : kb < ka ? 1 : 0;
    ASSERT_EQ(got, want) << '"' << a.Text() << "\" vs \"" << b.Text() << '"';
  }
}

TEST(RowIndex, IndexOnOrdersAsTheStableSort) {
  for (const Mix mix : kMixes) {
    for (const bool descending : {false, true}) {
      for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(std::string(MixName(mix)) + (descending ? ", descending" : ", ascending") +
                     ", seed " + std::to_string(seed));
        Cells cells(mix, seed);
        const auto ds = RandomSet(cells, 300);
        std::vector<std::pair<Value, Value>> want;  // key, id
        for (long r = 1; r <= ds->RowCount(); ++r) want.emplace_back(ds->CellAt(r, 2), ds->CellAt(r, 1));
        std::stable_sort(want.begin(), want.end(), [&](const auto& a, const auto& b) {
          return descending ? SortsBefore(b.first, a.first) : SortsBefore(a.first, b.first);
        });
        std::vector<Value> wantIds;
        for (const auto& [key, id] : want) wantIds.push_back(id);

        ASSERT_EQ(ds->IndexOn(Value("K"), descending ? "desc" : "ascending"), 2);
        EXPECT_EQ(Column(*ds, 1), wantIds);
        EXPECT_EQ(ds->RecNo(), 1);
      }
    }
  }
}

TEST(RowIndex, ColumnWithCodeBlocksStillSorts) {
  const CodeBlock block = [](const std::vector<Value>&) { return Value(); };
  auto ds = std::make_shared<THash>(Structure(), Arr({Arr({1, Value(block), 0}), Arr({2, "a", 0}),
                                                     Arr({3, Value(), 0})}));
  ds->Create();
  EXPECT_EQ(ds->IndexOn(Value("k")), 2);
  EXPECT_EQ(Column(*ds, 1), (std::vector<Value>{3, 2, 1})) << "nil, text, block: the order of kinds";
  EXPECT_TRUE(ds->Seek(Value("a")));
  EXPECT_EQ(ds->RecNo(), 2);
}

// A row that is no array reads as nil in every column: it sorts among the
// nil keys and moves with the others.
TEST(RowIndex, RowThatIsNoArraySortsAsNil) {
  for (const bool descending : {false, true}) {
    auto ds = std::make_shared<THash>(
        Structure(), Arr({Arr({1, 5, 0}), Value("loose"), Arr({2, Value(), 0}), Arr({3, 2, 0})}));
    ds->Create();
    ds->IndexOn(Value("k"), descending ? "DESCENDING" : "ASCENDING");
    const std::vector<Value> want =
        descending ? std::vector<Value>{1, 3, Value(), 2} : std::vector<Value>{Value(), 2, 3, 1};
    EXPECT_EQ(Column(*ds, 1), want) << (descending ? "descending" : "ascending");
    EXPECT_TRUE(ds->Seek(Value(2)));
    EXPECT_EQ(ds->RecNo(), descending ? 2 : 3);
    EXPECT_TRUE(ds->Seek(Value()));
    EXPECT_EQ(ds->RecNo(), descending ? 3 : 1);
  }
}

// Random steps on one data set: after every Seek, the answer of the old scan
// over the rows as they stand.
class SeekAgainstScan {
public:
  SeekAgainstScan(Mix mix, unsigned seed) : cells_(mix, seed), ds_(RandomSet(cells_, 120)) {}

  void Run(int steps) {
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      Step(cells_.Pick(0, 99));
    }
  }

private:
  void Step(long roll) {
    if (roll < 40) return Seek();
    if (roll < 48) {
      const char* order = cells_.Pick(0, 1) ? "ASC" : "des";
      column_ = ds_->IndexOn(Value(cells_.Pick(0, 5) == 0 ? "other" : "k"), order);
      return;
    }
    GoToAny();
    if (roll < 56) return ds_->SetNoIVar("k", cells_.Next());
    if (roll < 60) return ds_->SetNoIVar("other", Value(cells_.Pick(0, 6)));
    if (roll < 66) {  // a row handed out and changed now, or kept to change later
      Value row = ds_->GetRow();
      if (row.IsArray() && cells_.Pick(0, 1)) (*row.AsArray())[1] = cells_.Next();
      if (row.IsArray()) held_.push_back(row);
      return;
    }
    if (roll < 74) {
      if (held_.empty()) return;
      Value& row = held_[static_cast<std::size_t>(cells_.Pick(0, static_cast<long>(held_.size()) - 1))];
      (*row.AsArray())[1] = cells_.Next();
      return;
    }
    if (roll < 78) return held_.clear();
    if (roll < 84) {
      ds_->Append({"id"}, {Value(++lastId_)});
      return;
    }
    if (roll < 89) {
      ds_->Update({"other"}, {Value(cells_.Pick(0, 6))});
      return;
    }
    if (roll < 97) {
      ds_->Delete();
      return;
    }
    if (roll < 98) ds_->Zap();
  }

  void GoToAny() { ds_->GoTo(cells_.Pick(1, std::max(1L, ds_->RowCount()))); }

  void Seek() {
    const Value value = column_ == 3 ? Value(cells_.Pick(-1, 7)) : cells_.Probe();
    const long before = ds_->RecNo();
    const bool scanFirst = ds_->RowCount() > 0;
    const std::optional<long> want = scanFirst ? ScanFor(*ds_, column_, value) : std::nullopt;
    const bool found = ds_->Seek(value);
    if (!scanFirst) return;  // the row standing for the empty set: no index there
    ASSERT_EQ(found, want.has_value()) << "Seek " << value << " in column " << column_;
    ASSERT_EQ(ds_->Found(), found);
    ASSERT_EQ(ds_->RecNo(), want.value_or(before)) << "Seek " << value;
  }

  Cells cells_;
  std::shared_ptr<THash> ds_;
  long column_ = 1;  // Seek searches column 1 before any IndexOn
  long lastId_ = 1000;
  std::vector<Value> held_;
};

TEST(RowIndex, SeekFindsWhatTheScanFindsThroughChanges) {
  for (const Mix mix : kMixes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(MixName(mix)) + ", seed " + std::to_string(seed));
      SeekAgainstScan(mix, seed).Run(3000);
    }
  }
}

// A row changed through GetRow after IndexOn, with no call of the data set
// in between: the sorted keys no longer hold, and Seek must not trust them.
TEST(RowIndex, RowChangedThroughGetRowIsSeen) {
  auto ds = std::make_shared<THash>(Structure(), Arr({Arr({1, "a", 0}), Arr({2, "b", 0}), Arr({3, "c", 0})}));
  ds->Create();
  ds->GoTo(3);
  const Value lentBefore = ds->GetRow();
  ds->IndexOn(Value("k"));
  ds->GoTo(2);
  const Value lentAfter = ds->GetRow();
  (*lentAfter.AsArray())[1] = Value("z");   // b -> z: row 2 now out of order
  (*lentBefore.AsArray())[1] = Value("a");  // c -> a: row 3 now equal to row 1
  EXPECT_TRUE(ds->Seek(Value("z")));
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_FALSE(ds->Seek(Value("b")));
  EXPECT_FALSE(ds->Seek(Value("c")));
  EXPECT_TRUE(ds->Seek(Value("a")));
  EXPECT_EQ(ds->RecNo(), 1);
}

}  // namespace
}  // namespace didizev
