#include "didizev/rowset.h"

#include <algorithm>
#include <cstdint>

#include "didizev/msgbox.h"
#include "didizev/text.h"

namespace didizev {
namespace {

bool SameName(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// Sort weight of a code point: the Serbian letters sit right after their
// base letter, every other character keeps its code point order.
std::uint64_t SortWeight(char32_t c) {
  switch (c) {
    case U'Č': return 'C' * 4 + 1;
    case U'Ć': return 'C' * 4 + 2;
    case U'Đ': return 'D' * 4 + 1;
    case U'Š': return 'S' * 4 + 1;
    case U'Ž': return 'Z' * 4 + 1;
    case U'č': return 'c' * 4 + 1;
    case U'ć': return 'c' * 4 + 2;
    case U'đ': return 'd' * 4 + 1;
    case U'š': return 's' * 4 + 1;
    case U'ž': return 'z' * 4 + 1;
  }
  return static_cast<std::uint64_t>(c) * 4;
}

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

const Value& Element(const ArrayRef& row, long pos) {
  static const Value nil;
  if (!row || pos < 1 || pos > static_cast<long>(row->size())) return nil;
  return (*row)[pos - 1];
}

std::string KindOf(const Value& structureRow) {
  return Element(structureRow.AsArray(), 2).Text();
}

}  // namespace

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
  if (pos < 1 || pos > ColCount()) return Value("NIL");
  if (Rows > 0) {
    const ArrayRef* row = RowAt(curTuple);
    return row ? Element(*row, pos) : Value();
  }
  // No rows: an empty value by the column's kind, not the blank row's value.
  const std::string kind = KindOf(Element(Struct, pos));
  if (kind == "C" || kind == "M") return Value("");
  if (kind == "N") return Value(0);
  if (kind == "D") return Value(Date());
  return Value();
}

Value RowSet::GetRow() const {
  if (Rows == 0) return Value();
  const ArrayRef* row = RowAt(curTuple);
  return row ? Value(*row) : Value();
}

CodeBlock RowSet::Block(long column) const {
  std::weak_ptr<const RowSet*> self = self_;
  return [self, column](const std::vector<Value>&) -> Value {
    const auto alive = self.lock();
    if (!alive) return Value();
    const RowSet& ds = **alive;
    const ArrayRef* row = ds.RowAt(ds.RowCount() == 0 ? 1 : ds.RecNo());
    return row ? Element(*row, column) : Value();
  };
}

CodeBlock RowSet::ImgBlock(long column, long idle, long ticked, long cleared) const {
  std::weak_ptr<const RowSet*> self = self_;
  return [self, column, idle, ticked, cleared](const std::vector<Value>&) -> Value {
    const auto alive = self.lock();
    if (!alive) return Value();
    const RowSet& ds = **alive;
    const ArrayRef* row = ds.RowAt(ds.RecNo());
    const Value& v = row ? Element(*row, column) : Element(nullptr, 0);
    if (v.IsNil()) return Value(idle);
    return Value(v.IsLogical() && v.Logical() ? ticked : cleared);
  };
}

Value RowSet::CellAt(long row, long column) const {
  if (row < 1 || row > Rows) return Value();
  const ArrayRef* r = RowAt(row);
  return r ? Element(*r, column) : Value();
}

std::string RowSet::ColName(long column) const {
  if (column < 1 || column > ColCount()) return "";
  return Column[column - 1];
}

long RowSet::ColPos(std::string_view name) const {
  for (std::size_t i = 0; i < Struct->size(); ++i)
    if (SameName(Element((*Struct)[i].AsArray(), 1).Text(), name)) return static_cast<long>(i) + 1;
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
  if (Idx == 0) return 0;
  const bool descending = Upper(Left(order, 3)) == "DES";
  const long col = Idx;
  std::stable_sort(Data->begin(), Data->end(), [&](const Value& a, const Value& b) {
    const Value& x = Element(a.AsArray(), col);
    const Value& y = Element(b.AsArray(), col);
    return descending ? SortsBefore(y, x) : SortsBefore(x, y);
  });
  GoTop();
  return Idx;
}

bool RowSet::Seek(const Value& value) {
  if (Idx <= 0) {
    MsgBox("Nema aktivnog indeksa u DataSet-u !", seekTitle_);
    return foundMark;
  }
  for (std::size_t i = 0; i < Data->size(); ++i) {
    if (Element((*Data)[i].AsArray(), Idx) == value) {
      curTuple = static_cast<long>(i) + 1;
      return foundMark = true;
    }
  }
  return foundMark = false;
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
  if (row && *row && pos <= static_cast<long>((*row)->size())) (**row)[pos - 1] = std::move(value);
}

void RowSet::RegisterEvent(const std::shared_ptr<DataSetListener>& listener) {
  listeners_.push_back(listener);
}

void RowSet::ClearRows() {
  Data = std::make_shared<Array>(Array{Value(Blank)});
  Rows = 0;
  GoTop();
}

void RowSet::AddRow(ArrayRef row) {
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
  Data->erase(Data->begin() + (curTuple - 1));
  --Rows;
  GoTo(std::min(curTuple, Rows));
  return true;
}

void RowSet::ReleaseAll() {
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
