/*
 * Keeps a cursor over rows held in memory: positions count from 1, and Rows is held apart from the
 * array, which can have one row standing for the empty set while Rows is 0. Sorting reorders the
 * array in place, takes the column's keys and notes the change count. Methods that add or remove
 * rows raise that count, and a search uses the keys only while the noted count still holds, else
 * it reads row by row. Rows handed out can be changed from outside, so their key cells are
 * remembered and compared first.
 */
#include "didizev/rowset.h"

#include <algorithm>
#include <cstdint>

#include "didizev/msgbox.h"
#include "didizev/rowindex.h"
#include "didizev/text.h"

namespace didizev {
namespace {

bool SameName(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// The first differing code point decides by SortWeight, so Č (67 * 4 + 1 = 269) falls between C
// (268) and D (272). The offsets advance separately because equal code points can differ in byte
// length: a bad byte reads as U+FFFD, which written out takes three bytes. A text that is a prefix
// of the other sorts first.
int CompareText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Utf8Char x = Utf8At(a, i), y = Utf8At(b, j);
    if (x.code != y.code) return SortWeight(x.code) < SortWeight(y.code) ? -1 : 1;
    i += x.size;
    j += y.size;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

long ToLong(const Value& v) { return static_cast<long>(v.Number().ToInt64()); }

std::string KindOf(const Value& structureRow) {
  return CellOf(structureRow.AsArray(), 2).Text();
}

}  // namespace

// The keys of RowIndex must order as this does: a change here needs a matching one in
// AppendTextKey or MixedKeyOf, or the search by halves misses rows.
bool SortsBefore(const Value& a, const Value& b) {
  if (a.IsText() && b.IsText()) return CompareText(a.Text(), b.Text()) < 0;
  return Less(a, b);
}

RowSet::RowSet(std::string seekTitle) : seekTitle_(std::move(seekTitle)) {}

Value RowSet::BlankValue(const Value& structureRow) {
  const ArrayRef& row = structureRow.AsArray();
  if (row && row->size() >= 5) return (*row)[4];
  const std::string kind = KindOf(structureRow);
  if (kind == "C" || kind == "M") return Value("");
  if (kind == "N") return Value(0);
  if (kind == "D") return Value(Date());
  if (kind == "L") return Value(false);
  if (kind == "B") return Value(CodeBlock([](const std::vector<Value>&) { return Value(); }));
  return Value();
}

// Bounded by the array's size, not by Rows, so position 1 still reaches the row standing for an
// empty set.
const ArrayRef* RowSet::RowAt(long pos) const {
  if (pos < 1 || pos > static_cast<long>(Data->size())) return nullptr;
  return &(*Data)[pos - 1].AsArray();
}

void RowSet::GoTop() {
  bofMark = true;
  if (Rows > 0) {
    curTuple = 1;
    eofMark = false;
    foundMark = true;
  } else {
    curTuple = 0;
    eofMark = true;
    foundMark = false;
  }
}

void RowSet::GoBottom() {
  eofMark = true;
  if (Rows > 0) {
    curTuple = Rows;
    bofMark = false;
    foundMark = true;
  } else {
    curTuple = 0;
    bofMark = true;
    foundMark = false;
  }
}

void RowSet::GoTo(long row) {
  if (row < 1) return GoTop();
  if (row > Rows) return GoBottom();
  curTuple = row;
  bofMark = eofMark = false;
  foundMark = true;
}

// Returns the distance really moved: from row 8 of 10, Skip(5) stops at 10, sets Eof and returns
// 2. Landing exactly on the last row leaves Eof false.
long RowSet::Skip(long count) {
  if (Rows == 0) return 0;
  const long from = curTuple;
  const long to = from + count;
  foundMark = true;
  bofMark = eofMark = false;
  if (to < 1) {
    curTuple = 1;
    bofMark = true;
  } else if (to > Rows) {
    curTuple = Rows;
    eofMark = true;
  } else {
    curTuple = to;
  }
  return curTuple - from;
}

long RowSet::Skipper(long percent) {
  // Without rows there is nothing to move through (and no row count to
  // divide by).
  if (Rows == 0) return 0;
  return Skip(percent * 100 / Rows);
}

long RowSet::Position() const { return Rows > 0 ? RecNo() * 100 / Rows : 0; }

long RowSet::GoPosition(long percent) {
  // Integer division can give 0: 33 percent of 3 rows is 99 / 100 = 0, which is then lifted to row
  // 1. A percent over 100 stops at the last row.
  long pos = std::min(Rows * percent / 100, Rows);
  if (Rows > 0) pos = std::max(pos, 1L);  // a current row always exists while rows do
  curTuple = pos;
  return pos;
}

Value RowSet::Get(const Value& key) const {
  long pos = 0;
  if (key.IsText())
    pos = ColPos(key.Text());
  else if (key.IsNumber())
    pos = ToLong(key);
  else
    return Rows > 0 ? Value() : Value("NIL");
  // An unknown name has position 0 and ends here too; the answer is the text "NIL", not a nil
  // value.
  if (pos < 1 || pos > ColCount()) return Value("NIL");
  if (Rows > 0) {
    const ArrayRef* row = RowAt(curTuple);
    return row ? CellOf(*row, pos) : Value();
  }
  // No rows: an empty value by the column's kind, not the blank row's value.
  const std::string kind = KindOf(CellOf(Struct, pos));
  if (kind == "C" || kind == "M") return Value("");
  if (kind == "N") return Value(0);
  if (kind == "D") return Value(Date());
  return Value();
}

Value RowSet::GetRow() const {
  if (Rows == 0) return Value();
  const ArrayRef* row = RowAt(curTuple);
  if (!row) return Value();
  // The caller may change the row through what it gets: Seek checks the key
  // of every row handed out before it trusts the index.
  if (lent_.size() >= settleAt_) SettleLentRows();
  // Repeated calls on one row add a single entry. It keeps the earlier key, so a change made
  // between two calls still shows against it.
  if (*row && (lent_.empty() || lent_.back().row.lock() != *row))
    lent_.push_back({*row, CellOf(*row, index_.Column())});
  return Value(*row);
}

CodeBlock RowSet::Block(long column) const {
  std::weak_ptr<const RowSet*> self = self_;
  return [self, column](const std::vector<Value>&) -> Value {
    const auto alive = self.lock();
    if (!alive) return Value();
    const RowSet& ds = **alive;
    const ArrayRef* row = ds.RowAt(ds.RowCount() == 0 ? 1 : ds.RecNo());
    return row ? CellOf(*row, column) : Value();
  };
}

CodeBlock RowSet::ImgBlock(long column, long idle, long ticked, long cleared) const {
  std::weak_ptr<const RowSet*> self = self_;
  return [self, column, idle, ticked, cleared](const std::vector<Value>&) -> Value {
    const auto alive = self.lock();
    if (!alive) return Value();
    const RowSet& ds = **alive;
    const ArrayRef* row = ds.RowAt(ds.RecNo());
    const Value& v = row ? CellOf(*row, column) : CellOf(nullptr, 0);
    if (v.IsNil()) return Value(idle);
    // Only a logical true is ticked; a number or a text gives the cleared image.
    return Value(v.IsLogical() && v.Logical() ? ticked : cleared);
  };
}

Value RowSet::CellAt(long row, long column) const {
  if (row < 1 || row > Rows) return Value();
  const ArrayRef* r = RowAt(row);
  return r ? CellOf(*r, column) : Value();
}

std::string RowSet::ColName(long column) const {
  if (column < 1 || column > ColCount()) return "";
  return Column[column - 1];
}

long RowSet::ColPos(std::string_view name) const {
  for (std::size_t i = 0; i < Struct->size(); ++i)
    if (SameName(CellOf((*Struct)[i].AsArray(), 1).Text(), name)) return static_cast<long>(i) + 1;
  return 0;
}

long RowSet::IndexOn(const Value& key, std::string_view order) {
  Idx = 0;
  if (key.IsText()) {
    Idx = ColPos(key.Text());
  } else if (key.IsNumber()) {
    const long n = ToLong(key);
    if (n >= 1 && n <= static_cast<long>(Struct->size())) Idx = n;
  }
  if (Idx == 0) {
    index_.Clear();
    return 0;
  }
  // Any order not starting with DES, in either case, sorts ascending. With a code block in the
  // column the index stays empty, and Seek then reads row by row.
  index_.Build(*Data, Idx, Upper(Left(order, 3)) == "DES");
  indexedAt_ = changes_;
  indexedData_ = Data;
  // Rows still held by others are checked against the keys they have now.
  std::erase_if(lent_, [&](LentRow& lent) {
    const ArrayRef row = lent.row.lock();
    if (row) lent.key = CellOf(row, Idx);
    return !row || row.use_count() <= 2;  // held by Data (and `row`) alone
  });
  GoTop();
  return Idx;
}

bool RowSet::Seek(const Value& value) {
  if (Idx <= 0) {
    MsgBox("Nema aktivnog indeksa u DataSet-u !", seekTitle_);
    return foundMark;
  }
  if (IndexUsable()) {
    const auto same = [&](std::size_t p) { return CellOf((*Data)[p].AsArray(), Idx) == value; };
    const auto pos = index_.FindFirst(value, same);
    if (!pos) return foundMark = false;
    curTuple = static_cast<long>(*pos) + 1;
    return foundMark = true;
  }
  for (std::size_t i = 0; i < Data->size(); ++i) {
    if (CellOf((*Data)[i].AsArray(), Idx) == value) {
      curTuple = static_cast<long>(i) + 1;
      return foundMark = true;
    }
  }
  return foundMark = false;
}

void RowSet::RowsChanged() { ++changes_; }

bool RowSet::IndexUsable() {
  if (index_.Column() == 0) return false;
  // Compares ownership without locking. The weak reference keeps the control block, so a new array
  // at a reused address is not taken for the old one.
  const bool sameData = !indexedData_.owner_before(Data) && !Data.owner_before(indexedData_);
  if (sameData && index_.Column() == Idx && Rows > 0 && index_.Size() == Data->size()) {
    // Has to come before the counts are compared, as it raises changes_ when the key of a
    // handed-out row differs.
    SettleLentRows();
    if (indexedAt_ == changes_) return true;
  }
  index_.Clear();  // stale for good: only IndexOn sorts the rows again
  return false;
}

void RowSet::SettleLentRows() const {
  const long column = index_.Column();
  std::erase_if(lent_, [&](const LentRow& lent) {
    const ArrayRef row = lent.row.lock();
    if (!row) return true;
    // Checked before the entry can be dropped, so a change by a holder that has since let go of
    // the row still counts.
    if (column > 0 && !(CellOf(row, column) == lent.key)) ++changes_;
    return row.use_count() <= 2;  // no one else can change it any more
  });
  // The threshold grows with the survivors (100 left gives 216), so GetRow does not rescan a long
  // list on each call.
  settleAt_ = 2 * lent_.size() + 16;
}

void RowSet::SendEvent(long code) {
  // The length is read again before each call: a listener registered during
  // delivery is called too.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (const auto listener = listeners_[i].lock()) listener->HandleEvent(kDataSetEvent, code);
}

Value RowSet::GetNoIVar(std::string_view name) const { return Get(Value(name)); }

void RowSet::SetNoIVar(std::string_view name, Value value) {
  // Without rows there is no current row; the row standing for the empty set
  // (possibly the shared blank row) is left alone.
  const long pos = ColPos(name);
  if (pos == 0 || Rows == 0) return;
  const ArrayRef* row = RowAt(curTuple);
  if (row && *row && pos <= static_cast<long>((*row)->size())) {
    (**row)[pos - 1] = std::move(value);
    // A write to another column cannot disturb the sorted order, so the index stays usable.
    if (pos == index_.Column()) RowsChanged();
  }
}

void RowSet::RegisterEvent(const std::shared_ptr<DataSetListener>& listener) {
  listeners_.push_back(listener);
}

void RowSet::ClearRows() {
  RowsChanged();
  Data = std::make_shared<Array>(Array{Value(Blank)});
  Rows = 0;
  GoTop();
}

void RowSet::AddRow(ArrayRef row) {
  RowsChanged();
  // The row standing for the empty set has to go first, or Data would hold one row more than Rows
  // counts and positions would be off by one.
  if (Rows == 0) Data->clear();
  Data->push_back(Value(std::move(row)));
  ++Rows;
  GoBottom();
}

bool RowSet::RemoveCurrentRow() {
  if (Rows < 1 || curTuple < 1 || curTuple > Rows) return false;
  if (Rows == 1) {
    ClearRows();
    return true;
  }
  RowsChanged();
  Data->erase(Data->begin() + (curTuple - 1));
  --Rows;
  // Rows is already lowered here: removing row 5 of 5 goes to 4, while removing row 2 stays at 2,
  // the former row 3.
  GoTo(std::min(curTuple, Rows));
  return true;
}

// Column blocks handed out earlier can still be evaluated afterwards: Data is empty, so RowAt
// finds no row and they give nil.
void RowSet::ReleaseAll() {
  RowsChanged();
  index_.Clear();
  lent_.clear();
  Blank = std::make_shared<Array>();
  Struct = std::make_shared<Array>();
  Column.clear();
  Data = std::make_shared<Array>();
  Created = false;
  curTuple = Rows = 0;
  eofMark = bofMark = foundMark = false;
  listeners_.clear();
}

}  // namespace didizev
