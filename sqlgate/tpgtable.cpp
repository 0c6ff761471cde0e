/*
 * Turns the answer of one query into rows held in memory. Create runs the statement, derives each
 * column's kind, length, decimals and blank value from the type tags and the first row, copies the
 * rows with a number added at the end, and then closes the result. Column, Struct and Blank must
 * be complete before rows are read, because ReadRow takes its width from the column count. Create
 * can be called again, and replaces the rows held.
 */
#include "sqlgate/tpgtable.h"

#include "didizev/msgbox.h"
#include "didizev/text.h"
#include "sqlgate/statements.h"
#include "sqlgate/typetags.h"

namespace sqlgate {

using didizev::Array;
using didizev::ArrayRef;
using didizev::Decimal;
using didizev::Value;

namespace {

// The structure kind of a column by its type tag.
std::string kindOfTag(std::string_view tag) {
  // Tested before tagKind so that this tag becomes a memo; the other text tags fall through to
  // "C".
  if (tag == "_text") return "M";
  switch (tagKind(tag)) {
    case TagKind::Number: return "N";
    case TagKind::Date: return "D";
    case TagKind::Logical: return "L";
    case TagKind::Text:
    case TagKind::Timestamp: break;
  }
  return "C";
}

// Decimals written in a number's raw text: the characters after its point.
long decimalsOf(std::string_view raw) {
  // "12.50" gives 2; "7" has no point and gives 0.
  const std::size_t point = raw.find('.');
  return point == std::string_view::npos ? 0 : static_cast<long>(didizev::Len(raw.substr(point + 1)));
}

Value blankValue(const std::string& kind, long length, long decimals) {
  if (kind == "C") return Value(didizev::Space(length));
  if (kind == "M") return Value("MEMO");
  if (kind == "N") return Value(Decimal::FromUnits(0, static_cast<int>(decimals)));
  if (kind == "D") return Value(didizev::Date());
  if (kind == "L") return Value(false);
  return Value();
}

// An object passes without a look at its text; nil, a number or blank text counts as empty.
bool emptyQuery(const Value& query) {
  if (query.IsObject()) return false;
  return !query.IsText() || didizev::EmptyText(query.Text());
}

}  // namespace

TPgTable::TPgTable(ConnRef connection, Value query, std::string table)
    : RowSet("Paznja"),
      DB_(connection ? std::move(connection) : oPg),
      Query_(query.IsNil() ? Value("") : std::move(query)),
      Table_(std::move(table)) {}

TPgTable& TPgTable::Create(ConnRef connection, Value query, std::optional<std::string> table) {
  if (connection) DB_ = std::move(connection);
  if (!query.IsNil()) Query_ = std::move(query);
  if (table) Table_ = std::move(*table);
  Edit_ = !didizev::EmptyText(Table_);

  if (emptyQuery(Query_)) {
    // Only the rows are replaced here; Column, Struct and Blank stay as they were.
    Data = std::make_shared<Array>();
    Rows = 0;
    didizev::MsgBox("Zadati upit nije ispravan !", "Paznja");
  } else {
    const ResultRef result = PGUSE(DB_, Statement(Query_));
    // Without any answer (no connection) the object gets the shape of a
    // refused statement: no column but RecId, no rows.
    Column.clear();
    // New arrays instead of emptied ones, so whoever still holds the old ones sees no change.
    Struct = std::make_shared<Array>();
    Blank = std::make_shared<Array>();
    if (result) BuildStructure(*result);
    // RecId has to stay last: ReadRow appends the number after the query's own columns.
    Column.push_back("RecId");
    Struct->push_back(Value::MakeArray({"RecId", "N", 10, 0}));
    Blank->push_back(Value(0));
    if (result && result->exist()) {
      Data = std::make_shared<Array>();
      for (result->GoTop(); !result->Eof(); result->Skip())
        Data->push_back(Value(ReadRow(*result, Value(result->curTuple() + 1))));
      Rows = static_cast<long>(Data->size());
    } else {
      ClearRows();
    }
    PGCLOSE(result);
  }
  RowsChanged();
  // The rows carry new numbers now, so the remembered highest one no longer holds.
  topRecId_.reset();
  GoTop();
  Created = true;
  return *this;
}

void TPgTable::BuildStructure(const TResult& result) {
  const bool hasRows = result.exist();
  const auto& names = result.FieldNames();
  const auto& tags = result.FieldTypes();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string kind = kindOfTag(i < tags.size() ? tags[i] : std::string());
    long length = 0, decimals = 0;
    if (hasRows) {
      // FieldValue counts columns from 1, names from 0. A first row holding "12.50" in a numeric
      // column gives length 5 and decimals 2.
      const std::string raw = result.FieldValue(static_cast<int>(i) + 1);
      length = kind == "L" ? 1 : static_cast<long>(didizev::Len(raw));
      if (kind == "N") decimals = decimalsOf(raw);
    }
    Column.push_back(names[i]);
    Struct->push_back(Value::MakeArray({names[i], kind, length, decimals}));
    Blank->push_back(blankValue(kind, length, decimals));
  }
}

ArrayRef TPgTable::ReadRow(TResult& result, const Value& recId) const {
  auto row = std::make_shared<Array>();
  // Stops one short of ColCount, since the last column is RecId and the result has no such field.
  for (int col = 1; col < ColCount(); ++col) row->push_back(result.Get(col));
  row->push_back(recId);
  return row;
}

void TPgTable::Destroy() {
  ReleaseAll();
  topRecId_.reset();
  DB_ = nullptr;
  Query_ = Value();
  Table_.clear();
  // With the table name gone too, changes are refused until Create is given a table again.
  Edit_ = false;
}

Value TPgTable::GetData(std::string_view prefix) const {
  Array pairs;
  for (long i = 1; i <= ColCount(); ++i)
    pairs.push_back(Value::MakeArray({std::string(prefix) + Column[i - 1], Get(Value(i))}));
  return Value::MakeArray(std::move(pairs));
}

std::string TPgTable::ColName(long column) const { return didizev::Lower(RowSet::ColName(column)); }

}  // namespace sqlgate
