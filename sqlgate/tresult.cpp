/*
 * Turns one server answer into typed cells and a movable row position. The constructor copies
 * counts, lower-cased column names and type tags out of the library's result, so lookups by name
 * or tag no longer need it, while cell reads still go to the library. A typed read resolves the
 * column to a 1-based number, takes its tag, fetches the raw text through the bounds-checked
 * getValue and converts it. The cursor methods share cur_, eof_ and bof_, and a read without an
 * explicit row uses cur_. Escaping and empty results go through the originating connection while
 * it still exists.
 */
#include "sqlgate/tresult.h"

#include <algorithm>

#include "didizev/date.h"
#include "didizev/text.h"
#include "sqlgate/libpq_binding.h"
#include "sqlgate/typetags.h"
#include "sqlgate/ui_hooks.h"

namespace sqlgate {

using didizev::Value;

namespace {

std::string replaceSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '.');
  return text;
}

// The value a cell's raw text stands for under the column's tag.
Value convert(const std::string& raw, TagKind kind) {
  switch (kind) {
    case TagKind::Number:
      return didizev::Val(raw);
    case TagKind::Date:
      return didizev::CToD(replaceSlashes(raw));
    case TagKind::Logical:
      if (raw == "t") return true;
      if (raw == "f") return false;
      return {};
    case TagKind::Timestamp:
      return replaceSlashes(raw).substr(0, 19);
    case TagKind::Text:
      break;
  }
  return raw;
}

}  // namespace

TResult::TResult(std::weak_ptr<TPostGre> conn, ::pg_result* res, const TypeTable& types, const PqLibrary* lib)
    : conn_(std::move(conn)), res_(res), lib_(lib) {
  if (res_) {
    rows_ = lib_->PQntuples(res_);
    cols_ = lib_->PQnfields(res_);
  }
  eof_ = bof_ = rows_ == 0;
  // Must follow the counts: GetFieldNames loops to cols_ and reads each name through fname, which
  // checks against cols_.
  fieldNames_ = GetFieldNames();
  // An empty fieldTypes_ is what typed() later takes as the sign to hand out raw text.
  if (types.empty()) return;
  for (int i = 0; i < cols_; ++i) {
    Oid type = ftype(i);
    auto pair = std::find_if(types.begin(), types.end(), [type](const auto& p) { return p.first == type; });
    // An unknown type still gets an entry, an empty tag, so that fieldTypes_ stays aligned with
    // the column numbers.
    fieldTypes_.push_back(pair != types.end() ? pair->second : std::string());
  }
}

TResult::~TResult() { destroy(); }

void TResult::destroy() {
  if (res_) lib_->PQclear(res_);
  // Nulling the pointer makes a second call harmless and is what the accessors test, since rows_
  // and cols_ keep their values.
  res_ = nullptr;
}

std::vector<std::string> TResult::GetFieldNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < cols_; ++i) names.push_back(didizev::Lower(fname(i)));
  return names;
}

// ---------------------------------------------------------------- cells

int TResult::column(std::string_view name) const {
  // Both sides are lower case, so the lookup ignores case; when two columns share a name, the
  // first one wins.
  auto it = std::find(fieldNames_.begin(), fieldNames_.end(), didizev::Lower(name));
  return it == fieldNames_.end() ? 0 : static_cast<int>(it - fieldNames_.begin()) + 1;
}

std::string TResult::FieldValue(std::string_view name) const { return FieldValue(column(name)); }

// Column 0, the answer of column() for an unknown name, ends here as "" with no message box,
// unlike FieldGet.
std::string TResult::FieldValue(int col) const { return col > 0 ? getValue(cur_, col - 1) : std::string(); }

void TResult::notFound(const std::string& name) const { showMessageBox("Trazeno polje ne postoji [" + name + "] !"); }

Value TResult::FieldGet(std::string_view name, int row) const {
  int col = column(name);
  if (col <= 0) {
    notFound(std::string(name));
    return {};
  }
  return typed(col, row);
}

Value TResult::FieldGet(int col, int row) const {
  if (col <= 0 || col > cols_) {
    notFound(std::to_string(col));
    return {};
  }
  return typed(col, row);
}

// Callers must have checked that col lies in 1..cols_, because it indexes fieldTypes_ directly.
// Row 3 reads library row 2, while 0 or less means cur_. A result without rows gives the empty
// value of the column's kind; a row past the end yields "" from getValue, which is then converted
// like any cell.
Value TResult::typed(int col, int row) const {
  bool tagged = !fieldTypes_.empty();
  TagKind kind = tagged ? tagKind(fieldTypes_[col - 1]) : TagKind::Text;
  if (rows_ == 0) return emptyValue(kind);
  std::string raw = getValue(row > 0 ? row - 1 : cur_, col - 1);
  return tagged ? convert(raw, kind) : Value(std::move(raw));
}

didizev::CodeBlock TResult::FieldBlock(std::string_view name) const {
  if (rows_ > 0 && column(name) > 0) {
    // The block holds the result weakly, so it doesn't keep it alive, and gives "" once it is
    // gone. The row is looked up at each call, so the value follows the cursor.
    std::weak_ptr<const TResult> self = weak_from_this();
    std::string field(name);
    return [self, field](const std::vector<Value>&) -> Value {
      auto result = self.lock();
      return result ? result->FieldGet(field) : Value("");
    };
  }
  return [](const std::vector<Value>&) -> Value { return ""; };
}

Value TResult::GetData() const {
  didizev::Array pairs;
  for (int i = 1; i <= cols_; ++i) pairs.push_back(Value::MakeArray({fname(i - 1), FieldGet(i)}));
  return Value::MakeArray(std::move(pairs));
}

// ---------------------------------------------------------------- client library view

std::string TResult::getValue(int row, int col) const {
  // The test of res_ is needed besides the range checks because rows_ outlives destroy(). A cursor
  // of -1, as GoTop leaves on an empty result, is also caught here.
  if (!res_ || row < 0 || row >= rows_ || col < 0 || col >= cols_) return {};
  return pqText(lib_->PQgetvalue(res_, row, col));
}

int TResult::getLength(int row, int col) const {
  if (!res_ || row < 0 || row >= rows_ || col < 0 || col >= cols_) return 0;
  return lib_->PQgetlength(res_, row, col);
}

bool TResult::getIsNULL(int row, int col) const {
  if (!res_ || row < 0 || row >= rows_ || col < 0 || col >= cols_) return false;
  return lib_->PQgetisnull(res_, row, col) == 1;
}

std::string TResult::fname(int col) const {
  return res_ && col >= 0 && col < cols_ ? pqText(lib_->PQfname(res_, col)) : std::string();
}

// The library matches names by SQL identifier rules, folding case unless the name is
// double-quoted, so this can answer differently from column().
int TResult::fnumber(const std::string& name) const { return res_ ? lib_->PQfnumber(res_, name.c_str()) : -1; }

Oid TResult::ftype(int col) const { return res_ && col >= 0 && col < cols_ ? lib_->PQftype(res_, col) : 0; }
int TResult::fmod(int col) const { return res_ && col >= 0 && col < cols_ ? lib_->PQfmod(res_, col) : -1; }
int TResult::fsize(int col) const { return res_ && col >= 0 && col < cols_ ? lib_->PQfsize(res_, col) : 0; }
bool TResult::binaryTuples() const { return res_ && lib_->PQbinaryTuples(res_) == 1; }
std::string TResult::cmdStatus() const { return res_ ? pqText(lib_->PQcmdStatus(res_)) : std::string(); }
std::string TResult::cmdTuples() const { return res_ ? pqText(lib_->PQcmdTuples(res_)) : std::string(); }
Oid TResult::oidValue() const { return res_ ? lib_->PQoidValue(res_) : 0; }
std::string TResult::oidStatus() const { return res_ ? pqText(lib_->PQoidStatus(res_)) : std::string(); }

// A freed or missing result reports PGRES_FATAL_ERROR, as the library does.
int TResult::resultStatus() const { return res_ ? lib_->PQresultStatus(res_) : kPgresFatalError; }
std::string TResult::resStatus(int status) const { return lib_ ? pqText(lib_->PQresStatus(status)) : std::string(); }

std::string TResult::resultErrorMessage() const {
  return res_ ? pqText(lib_->PQresultErrorMessage(res_)) : std::string();
}

std::string TResult::resultErrorField(int fieldCode) const {
  return res_ ? pqText(lib_->PQresultErrorField(res_, fieldCode)) : std::string();
}

// Without its connection a result escapes with the library's connection-free
// functions and makes empty results on no connection.
ResultRef TResult::makeEmptyPGResult(int status) const {
  // The locked pointer keeps the connection alive for the length of the call.
  if (auto conn = conn_.lock()) return conn->makeEmptyPGResult(status);
  return std::make_shared<TResult>(std::weak_ptr<TPostGre>(), lib_->PQmakeEmptyPGresult(nullptr, status),
                                   TypeTable{}, lib_);
}

std::string TResult::escapeString(const std::string& from) const {
  auto conn = conn_.lock();
  return conn ? conn->escapeString(from) : TPostGre().escapeString(from);
}

std::string TResult::escapeBytea(const std::string& from) const {
  auto conn = conn_.lock();
  return conn ? conn->escapeBytea(from) : TPostGre().escapeBytea(from);
}

std::string TResult::unescapeBytea(const std::string& from) const {
  auto conn = conn_.lock();
  return conn ? conn->unescapeBytea(from) : TPostGre().unescapeBytea(from);
}

// ---------------------------------------------------------------- cursor

int TResult::Skip(int n) {
  int step;
  if (rows_ == 0) {
    step = 0;
    bof_ = eof_ = true;
  } else if (cur_ + n < 0) {
    step = -cur_;
    bof_ = true;
    eof_ = false;
  } else if (cur_ + n > rows_ - 1) {
    step = rows_ - cur_ - 1;
    bof_ = false;
    eof_ = true;
  } else {
    step = n;
    bof_ = eof_ = false;
  }
  cur_ += step;
  return step;
}

void TResult::GoTop() {
  cur_ = 0;
  eof_ = bof_ = false;
  if (rows_ == 0) {
    cur_ = -1;
    eof_ = true;
  }
}

void TResult::GoBottom() {
  cur_ = rows_ - 1;
  eof_ = bof_ = false;
}

// Unlike Skip, an out-of-range target leaves cur_ where it was and changes only the marks. On an
// empty result, row 0 counts as past the end.
int TResult::GoTo(int n) {
  if (n >= 0 && n <= rows_ - 1) {
    cur_ = n;
    eof_ = bof_ = false;
  } else if (n < 0) {
    bof_ = true;
    eof_ = false;
  } else {
    eof_ = true;
    bof_ = false;
  }
  return cur_;
}

// RecNo counts from 0, so the first row is 0 percent and the last stays below 100: row 3 of 4
// gives 3 * 100 / 4 = 75.
didizev::Decimal TResult::Position() const {
  if (rows_ == 0) return 0;
  return didizev::Decimal(RecNo()) * 100 / didizev::Decimal(rows_);
}

int TResult::GoPosition(const didizev::Decimal& percent) {
  auto row = (didizev::Decimal(rows_) * percent / 100).ToInt64();
  // At 100 percent the product equals rows_, one past the last row, hence the cap: with 4 rows, 75
  // gives row 3 and 100 gives 4, cut to 3.
  cur_ = static_cast<int>(std::min<std::int64_t>(row, rows_ - 1));
  return cur_;
}

}  // namespace sqlgate
