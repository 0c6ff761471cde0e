/*
 * Holds a table in memory: Struct describes the columns, Data holds the rows and Blank is the
 * template for new ones. Create derives Column and Blank from the structure. Append and Update
 * fill a copy of a row and store it only when FillRow accepts the values; changes are then
 * announced with SendEvent.
 */
#include "didizev/thash.h"

#include "didizev/msgbox.h"

namespace didizev {

THash::THash(const Value& structure, const Value& rows) : RowSet("") {
  if (structure.IsArray()) Struct = structure.AsArray();
  if (rows.IsArray()) Data = rows.DeepCopy().AsArray();
}

THash& THash::Create(const Value& structure, const Value& rows) {
  const Value s = structure.IsArray() ? structure : Value(Struct);
  const Value r = rows.IsArray() ? rows : Value(Data);
  // Deep copies keep later edits of the caller's arrays out of this object.
  Struct = s.DeepCopy().AsArray();
  Data = r.DeepCopy().AsArray();
  // Column and Blank stay parallel to Struct, so a structure row without fields still gets an
  // entry, with an empty name.
  Column.clear();
  Blank = std::make_shared<Array>();
  for (const Value& row : *Struct) {
    const ArrayRef& fields = row.AsArray();
    Column.push_back(fields && !fields->empty() ? (*fields)[0].Text() : std::string());
    Blank->push_back(BlankValue(row));
  }
  if (Data->empty()) {
    ClearRows();
  } else {
    Rows = static_cast<long>(Data->size());
    curTuple = 1;
  }
  RowsChanged();
  GoTop();
  Created = true;
  return *this;
}

void THash::Destroy() { ReleaseAll(); }

// May fail after some columns are already set, so callers pass a private copy of the row.
bool THash::FillRow(Array& row, const Names& names, const Array& values) const {
  for (std::size_t p = 0; p < names.size(); ++p) {
    const long col = ColPos(names[p]);
    // ColPos is 1-based with 0 for an unknown name; a column beyond the row's end is skipped as
    // well.
    if (col == 0 || col > static_cast<long>(row.size())) continue;
    // A name without a matching value is checked as nil.
    const Value& value = p < values.size() ? values[p] : Value();
    const ArrayRef& structureRow = (*Struct)[col - 1].AsArray();
    const std::string kind = structureRow->size() >= 2 ? (*structureRow)[1].Text() : "";
    if (value.ValType() != kind) {
      MsgBox("Pogresna struktura podataka !", "Paznja");
      return false;
    }
    row[col - 1] = value;
  }
  return true;
}

bool THash::Append(const Names& names, const Array& values) {
  // The template is copied because FillRow writes into the row it gets.
  ArrayRef row = Value(Blank).DeepCopy().AsArray();
  if (!FillRow(*row, names, values)) return false;
  AddRow(std::move(row));
  SendEvent(kChangeAppend);
  return true;
}

bool THash::Update(const Names& names, const Array& values) {
  const ArrayRef* current = RowAt(RecNo());
  if (!current) return false;
  ArrayRef row = Value(*current).DeepCopy().AsArray();
  if (!FillRow(*row, names, values)) return false;
  // The copy takes the row's place; with no rows it replaces the row that
  // stands for the empty set, never the blank row itself.
  (*Data)[RecNo() - 1] = Value(std::move(row));
  RowsChanged();
  SendEvent(kChangeUpdate);
  return true;
}

bool THash::Delete() {
  if (!RemoveCurrentRow()) return false;
  SendEvent(kChangeDelete);
  return true;
}

bool THash::Zap() {
  ClearRows();
  SendEvent(kChangeZap);
  return true;
}

Value THash::GetData() const {
  Array pairs;
  // Column numbers run from 1, while Column is indexed from 0.
  for (long i = 1; i <= ColCount(); ++i)
    pairs.push_back(Value::MakeArray({Value(Column[i - 1]), Get(Value(i))}));
  return Value::MakeArray(std::move(pairs));
}

}  // namespace didizev
