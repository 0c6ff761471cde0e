// TResult: one answer of the server, with a cursor over its rows.
//
// Made only by a connection (exec, execParams, getResult, makeEmptyPGResult);
// it owns the client library's result and frees it exactly once, in
// `destroy` or when the last holder lets go. After `destroy` the counts,
// names and tags stay, and every cell reads as the empty text.
//
// Rows and columns: the cursor `curTuple`, `RecNo`, `GoTo` and the methods that
// mirror the client library (fname, ftype, getValue ...) count from 0; column
// numbers given to FieldValue/FieldGet/Get and row numbers given to
// FieldGet/Get count from 1.
//
// Typed reading. Every column has the tag that the connection's type table
// (PGTYPES) pairs with its type: "_int4", "_numeric", "_date", ... A tag reads as
//   number     _numeric _int2 _int4 _int8 _float4 _float8 _oid
//   date       _date (the server's "25/12/2026" under datestyle sql, dmy)
//   logical    _bool ("t", "f"; anything else, NULL included, is nil)
//   text       _bpchar _char _varchar _name _text _time, and any other or
//              missing tag (a type the table does not know reads as text)
//   time stamp _timestamp _timestamptz: "/" made ".", cut to 19 characters
//              ("25.12.2026 13:45:10"; a time with its zone in the
//              session's zone, the zone's name cut off)
// A result made before the type table was loaded has no tags and gives every
// cell as raw text. A NULL cell reads like the empty text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/decimal.h"
#include "didizev/value.h"
#include "sqlgate/tpostgre.h"

struct pg_result;

namespace sqlgate {

// A result set is also an object of the value model: a read of a member that
// is no method (`Get("naziv")`, GetNoIVar) gives that column's typed value.
class TResult : public didizev::Object, public std::enable_shared_from_this<TResult> {
 public:
  // Takes ownership of `res` (may be null: a result with no rows or columns).
  TResult(std::weak_ptr<TPostGre> conn, ::pg_result* res, const TypeTable& types, const PqLibrary* lib);
  ~TResult();
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;

  // Frees the client library's result; further calls do nothing.
  void destroy();
  void clear() { destroy(); }
  bool freed() const { return res_ == nullptr; }

  // ---- Shape, fixed at creation.
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Column names in lower case, in column order.
  const std::vector<std::string>& FieldNames() const { return fieldNames_; }
  // One tag per column, or none when the type table was empty.
  const std::vector<std::string>& FieldTypes() const { return fieldTypes_; }
  // The connection that made the result (null when it is gone).
  ConnRef connID() const { return conn_.lock(); }
  bool exist() const { return rows_ > 0; }

  // ---- Cells.
  // Raw text of a column in the current row; "" for an unknown column.
  std::string FieldValue(std::string_view name) const;
  std::string FieldValue(int col) const;
  // Typed value of a column (see above) in row `row` (1-based; 0 or less: the
  // current row). An unknown column shows "Trazeno polje ne postoji [name] !"
  // and gives nil.
  didizev::Value FieldGet(std::string_view name, int row = 0) const;
  didizev::Value FieldGet(int col, int row = 0) const;
  using didizev::Object::Get;  // Get(name): the current row
  didizev::Value Get(std::string_view name, int row) const { return FieldGet(name, row); }
  didizev::Value Get(int col, int row = 0) const { return FieldGet(col, row); }
  std::string ClassName() const override { return "TResult"; }
  didizev::Value GetNoIVar(std::string_view name) const override { return FieldGet(name); }
  // A block giving the typed value of the column in the then current row;
  // for no rows or an unknown name a block that always gives "".
  didizev::CodeBlock FieldBlock(std::string_view name) const;
  // One {name, value} pair per column of the current row, names as the server
  // gives them: the form TType's SetData and Append take.
  didizev::Value GetData() const;
  std::vector<std::string> GetFieldNames() const;

  // ---- The client library's view (0-based rows and columns).
  std::string getValue(int row, int col) const;  // "" for NULL or out of range
  int getLength(int row, int col) const;
  bool getIsNULL(int row, int col) const;
  std::string fname(int col) const;
  int fnumber(const std::string& name) const;
  Oid ftype(int col) const;
  int fmod(int col) const;
  int fsize(int col) const;
  bool binaryTuples() const;
  std::string cmdStatus() const;
  std::string cmdTuples() const;
  Oid oidValue() const;
  std::string oidStatus() const;
  int resultStatus() const;
  std::string resStatus(int status) const;
  std::string resultErrorMessage() const;
  std::string resultErrorField(int fieldCode) const;

  // Forwarded to the connection that made the result.
  ResultRef makeEmptyPGResult(int status) const;
  std::string escapeString(const std::string& from) const;
  std::string escapeBytea(const std::string& from) const;
  std::string unescapeBytea(const std::string& from) const;

  // ---- Cursor. It never leaves the rows while there are any; moves past an
  // end stop at the end and set the end's mark.
  int curTuple() const { return cur_; }
  // Moves n rows; returns how many rows it really moved.
  int Skip(int n = 1);
  void GoTop();
  void GoBottom();
  // Goes to row n (0-based) when it exists, else only sets the mark of the
  // side it is off; returns curTuple.
  int GoTo(int n);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const { return rows_ > 0 ? cur_ : 1; }
  // RecNo as a percentage of rows (0 without rows).
  didizev::Decimal Position() const;
  // Goes to the row at `percent` of the rows; returns curTuple.
  int GoPosition(const didizev::Decimal& percent);

 private:
  int column(std::string_view name) const;  // 1-based, 0 when unknown
  didizev::Value typed(int col, int row) const;
  void notFound(const std::string& name) const;

  std::weak_ptr<TPostGre> conn_;
  ::pg_result* res_;
  const PqLibrary* lib_;
  int rows_ = 0;
  int cols_ = 0;
  int cur_ = 0;
  bool eof_ = false;
  bool bof_ = false;
  std::vector<std::string> fieldNames_;
  std::vector<std::string> fieldTypes_;
};

}  // namespace sqlgate
