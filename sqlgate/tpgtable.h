// TPgTable: the data set over an SQL query.
//
// `Create` runs the query once, copies every row into memory with a row
// number of its own in an extra last column "RecId", and frees the result at
// once; navigation, reading, sorting and searching then work on the copy,
// exactly as for the in-memory THash. The order entry screen, the fiscal
// drivers, the hall's order views and the journals' grids use it.
//
// With a table name the object writes changes back to that table
// (Append/Update/Delete/Zap), addressing rows by the query's `oid` column,
// re-reads the written row through its own query and tells its listeners.
// When the query is an SQL text template (TQuery) its "#OID" placeholder
// narrows the re-read to that row. With ReadOnInsert set, Append stores the
// row and reads it back through the query in one statement instead of two. Without a table name (view mode) every
// change but ReFresh is refused with "Operacija nije dozvoljena u View modu !".
//
// Columns are classified by their type tag:
//   _numeric _int2 _int4 _int8 _float4 _float8 _oid   "N"
//   _bpchar _char _varchar _name _timestamp _timestamptz _time  "C"
//   _text                                              "M"
//   _date "D", _bool "L"; a type the type table does not know reads as text, "C"
// Length and decimals are measured on the first row's raw text (0 without
// rows). Blank values: "C" as many blanks as the length, "M" "MEMO", "N" 0
// with the column's decimals, "D" the empty date, "L" false; RecId 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "didizev/rowset.h"
#include "didizev/ttype.h"
#include "didizev/value.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"

namespace sqlgate {

class TPgTable : public didizev::RowSet {
 public:
  // A nil connection is oPg as it is now; `query` is SQL text or an object
  // whose member Result gives the text (a TQuery); an empty table means view
  // mode.
  explicit TPgTable(ConnRef connection = nullptr, didizev::Value query = {}, std::string table = {});

  std::string ClassName() const override { return "TPgTable"; }

  // An argument left out (nil / nullopt) keeps what the object holds.
  TPgTable& Create(ConnRef connection, didizev::Value query = {}, std::optional<std::string> table = {});
  didizev::DataSet& Create() override { return Create(nullptr); }
  void Destroy() override;

  // ---- Write-back (sqlgate/tpgtable_writeback.cpp).
  bool Append(const didizev::Names& names, const didizev::Array& values) override;
  // The record's entries in its order, names in lower case.
  bool Append(const didizev::TType& record);
  bool Update(const didizev::Names& names, const didizev::Array& values) override;
  bool Update(const didizev::TType& record);
  bool Delete() override;
  bool Zap() override;
  void ReFresh() override;
  // What ReFresh leaves when its query answers no row, listeners told alike,
  // without asking the server: for a query known to find nothing.
  void ReFreshEmpty();
  bool ReFreshCurrent();
  void RefreshCurrent() override { ReFreshCurrent(); }

  // {prefix + column name, value} for every column, RecId included.
  didizev::Value GetData(std::string_view prefix) const;
  didizev::Value GetData() const override { return GetData(""); }
  // The column's name in lower case ("recid" for the last one).
  std::string ColName(long column) const override;

  // ---- Totals over the rows held (sqlgate/tpgtable_sums.cpp). `expressions`
  // is one text or an array of texts, each an expression over "::column"
  // reads, optionally followed by " AS " and a name (else Expr01, Expr02...);
  // `condition` (nil: every row) picks the rows. Result: {name, total} pairs.
  // Sum's totals start at 0; Count's start as nil and take the first matching
  // row's value. A text that is no expression, a value that cannot be added
  // and a condition that is not true leave the totals as they are. The
  // current row is put back afterwards.
  didizev::Value Sum(const didizev::Value& expressions, const didizev::Value& condition = {});
  didizev::Value Count(const didizev::Value& expressions, const didizev::Value& condition = {});

  // Whoever sets this vouches that the query is a select that reads the
  // table once, by its plain name, and gives the row's `oid`: Append then
  // runs the query over the inserted row alone (PGAPPENDREAD).
  bool ReadOnInsert = false;

  // Assigning a member also may change a row number: the next Append counts
  // the rows' numbers again.
  void SetNoIVar(std::string_view name, didizev::Value value) override;

  // ---- Members.
  const ConnRef& DB() const { return DB_; }
  const didizev::Value& Query() const { return Query_; }
  const std::string& Table() const { return Table_; }
  bool Edit() const { return Edit_; }

 private:
  // Builds Column, Struct and Blank from a result set.
  void BuildStructure(const TResult& result);
  // A row of the result's current row, `recId` as RecId.
  didizev::ArrayRef ReadRow(TResult& result, const didizev::Value& recId) const;
  // Runs the query narrowed to `rowId` and reads that row, when the answer
  // holds it; the query is left unnarrowed afterwards.
  didizev::ArrayRef ReRead(std::int64_t rowId, const didizev::Value& recId);
  // Sets the query's row id (TQuery's "#OID"); nothing for plain text.
  void Narrow(std::int64_t rowId);
  // The current row's row id, when there is a current row holding one.
  std::optional<std::int64_t> CurrentRowId() const;
  // False (after the view-mode message) when changes are not allowed.
  bool EditAllowed() const;
  // The row number an appended row gets: one above the highest one held.
  long NextRecId();
  // The inserted row as the query gives it back, with `recId` as RecId; null
  // when it does not come back. False when the insert failed.
  bool InsertRow(const didizev::Names& names, const didizev::Array& values, const didizev::Value& recId,
                 didizev::ArrayRef& row);
  didizev::Value Totals(const didizev::Value& expressions, const didizev::Value& condition, bool count);

  ConnRef DB_;
  didizev::Value Query_;
  std::string Table_;
  bool Edit_ = true;
  // The highest row number held, while known: kept by Append, forgotten by
  // every other change of the rows.
  std::optional<long> topRecId_;
};

}  // namespace sqlgate
