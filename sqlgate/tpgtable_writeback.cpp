// TPgTable's changes: each is written to the table first and reaches the copy
// in memory (and the listeners) only when the server took it.
#include <algorithm>
#include <charconv>

#include "didizev/msgbox.h"
#include "didizev/text.h"
#include "sqlgate/rowwriters.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpgtable.h"

namespace sqlgate {

using didizev::Array;
using didizev::ArrayRef;
using didizev::Names;
using didizev::Value;

namespace {

// A row id held in a cell: a whole number above 0.
std::optional<std::int64_t> rowIdOf(const Value& cell) {
  if (!cell.IsNumber()) return std::nullopt;
  const didizev::Decimal n = cell.Number();
  if (n.IsNegative() || n.IsZero() || !(n == n.Int())) return std::nullopt;
  return n.ToInt64();
}

std::optional<std::int64_t> rowIdOfText(std::string_view raw) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), id);
  if (ec != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
  return id;
}

// A record's entries as the names (lower case) and values of a write.
std::pair<Names, Array> fromRecord(const didizev::TType& record) {
  std::pair<Names, Array> out;
  const Value pairs = record.GetData();
  for (const Value& pair : *pairs.AsArray()) {
    const ArrayRef& p = pair.AsArray();
    out.first.push_back(didizev::Lower((*p)[0].Text()));
    out.second.push_back((*p)[1]);
  }
  return out;
}

}  // namespace

bool TPgTable::EditAllowed() const {
  if (!Edit_) didizev::MsgBox("Operacija nije dozvoljena u View modu !", "Paznja");
  return Edit_;
}

std::optional<std::int64_t> TPgTable::CurrentRowId() const {
  if (Rows < 1 || curTuple < 1 || curTuple > Rows) return std::nullopt;
  return rowIdOf(Get(Value("oid")));
}

void TPgTable::Narrow(std::int64_t rowId) {
  if (Query_.IsObject() && Query_.AsObject()) Query_.AsObject()->Set("Oid", Value(rowId));
}

ArrayRef TPgTable::ReRead(std::int64_t rowId, const Value& recId) {
  Narrow(rowId);
  const ResultRef result = PGUSE(DB_, Statement(Query_));
  Narrow(0);
  ArrayRef row;
  if (result && result->exist()) {
    // The row is found by its id, so that a query that is not narrowed (plain
    // text, or a template without "#OID") still gives the written row. A
    // narrowed query without an oid column answers with that row alone.
    const auto& names = result->FieldNames();
    const auto oid = std::find(names.begin(), names.end(), "oid");
    int found = -1;
    if (oid != names.end()) {
      const int col = static_cast<int>(oid - names.begin());
      for (int r = 0; r < result->rows() && found < 0; ++r)
        if (rowIdOfText(result->getValue(r, col)) == rowId) found = r;
    } else if (Query_.IsObject()) {
      found = 0;
    }
    if (found >= 0) {
      result->GoTo(found);
      row = ReadRow(*result, recId);
    }
  }
  PGCLOSE(result);
  return row;
}

long TPgTable::NextRecId() {
  if (!topRecId_) {
    // A number no held row carries, also after rows were deleted.
    long top = 0;
    for (long r = 1; r <= Rows; ++r) top = std::max(top, static_cast<long>((*RowAt(r))->back().Number().ToInt64()));
    topRecId_ = top;
  }
  return *topRecId_ + 1;
}

bool TPgTable::InsertRow(const Names& names, const Array& values, const Value& recId, ArrayRef& row) {
  if (!ReadOnInsert) {
    const std::int64_t rowId = PGAPPEND(DB_, Table_, names, values);
    if (rowId <= 0) return false;
    row = ReRead(rowId, recId);
    return true;
  }
  const ResultRef result = PGAPPENDREAD(DB_, Table_, names, values, Statement(Query_).text());
  if (!result) return false;
  if (result->exist()) {
    result->GoTop();
    row = ReadRow(*result, recId);
  }
  PGCLOSE(result);
  return true;
}

bool TPgTable::Append(const Names& names, const Array& values) {
  if (!EditAllowed()) return false;
  const long recId = NextRecId();
  ArrayRef row;
  if (!InsertRow(names, values, Value(recId), row)) return false;
  // A row the query does not give back is in the table only.
  if (row) {
    AddRow(std::move(row));
    topRecId_ = recId;
  }
  SendEvent(didizev::kChangeAppend);
  return true;
}

void TPgTable::SetNoIVar(std::string_view name, Value value) {
  RowSet::SetNoIVar(name, std::move(value));
  topRecId_.reset();
}

bool TPgTable::Append(const didizev::TType& record) {
  const auto [names, values] = fromRecord(record);
  return Append(names, values);
}

bool TPgTable::Update(const Names& names, const Array& values) {
  if (!EditAllowed()) return false;
  const auto rowId = CurrentRowId();
  if (!rowId) return false;
  const long position = curTuple;
  if (!PGUPDATE(DB_, Table_, *rowId, names, values)) return false;
  ArrayRef row = ReRead(*rowId, Get(Value("RecId")));
  if (!row) {
    // The changed row left the query (the fiscal drivers' "plu is null"
    // loop): keep it as written.
    row = Value(*RowAt(position)).ShallowCopy().AsArray();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const long col = ColPos(names[i]);
      if (col > 0 && col < ColCount()) (*row)[col - 1] = i < values.size() ? values[i] : Value();
    }
  }
  (*Data)[position - 1] = Value(std::move(row));
  RowsChanged();
  SendEvent(didizev::kChangeUpdate);
  return true;
}

bool TPgTable::Update(const didizev::TType& record) {
  const auto [names, values] = fromRecord(record);
  return Update(names, values);
}

bool TPgTable::Delete() {
  if (!EditAllowed()) return false;
  const auto rowId = CurrentRowId();
  if (!rowId || !PGDELETE(DB_, Table_, *rowId)) return false;
  RemoveCurrentRow();
  topRecId_.reset();
  SendEvent(didizev::kChangeDelete);
  return true;
}

bool TPgTable::Zap() {
  if (!EditAllowed()) return false;
  if (Rows == 0) return false;
  // Exactly the rows held are deleted; a row without an id cannot be
  // addressed, so then nothing is.
  const long oidCol = ColPos("oid");
  std::string ids;
  for (long r = 1; r <= Rows; ++r) {
    const ArrayRef& row = *RowAt(r);
    const auto rowId = oidCol > 0 ? rowIdOf((*row)[oidCol - 1]) : std::nullopt;
    if (!rowId) return false;
    ids += (r > 1 ? "," : "") + std::to_string(*rowId);
  }
  if (!PGEXEC(DB_, "delete from " + Table_ + " where oid in (" + ids + ");")) return false;
  ClearRows();
  topRecId_.reset();
  SendEvent(didizev::kChangeZap);
  return true;
}

void TPgTable::ReFresh() {
  const ResultRef result = PGUSE(DB_, Statement(Query_));
  if (result && result->exist()) {
    auto rows = std::make_shared<Array>();
    for (result->GoTop(); !result->Eof(); result->Skip())
      rows->push_back(Value(ReadRow(*result, Value(result->curTuple()))));
    Data = std::move(rows);
    Rows = static_cast<long>(Data->size());
  } else {
    ClearRows();
  }
  PGCLOSE(result);
  RowsChanged();
  topRecId_.reset();
  GoTop();
  SendEvent(didizev::kChangeRefresh);
}

bool TPgTable::ReFreshCurrent() {
  if (!EditAllowed()) return false;
  const auto rowId = CurrentRowId();
  if (!rowId) return false;
  const long position = curTuple;
  ArrayRef row = ReRead(*rowId, Get(Value("RecId")));
  if (!row) return false;
  (*Data)[position - 1] = Value(std::move(row));
  RowsChanged();
  SendEvent(didizev::kChangeRefreshCurrent);
  return true;
}

}  // namespace sqlgate
