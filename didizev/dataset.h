#pragma once
// The data-set interface: what the grids, the order-line grid and the
// device-article dialog call on the table they show. Two classes implement it
// with the same methods in the same order: the in-memory `THash` and the
// query-backed `TPgTable` (which adds `Sum` and `Count` after `Export`).
//
// Positions (rows and columns) count from 1. While a data set holds no rows it
// keeps one row that stands for the empty set (its blank row), which views
// show; `RecNo` is then 1 and `RowCount` 0.
//
// Change notification: after a change the data set calls `HandleEvent` on
// every registered listener, in registration order and synchronously, with
// `kDataSetEvent` and a change code. Listeners are held weakly: one that has
// been destroyed is skipped.
//
// Most of the shared contract is implemented once in `RowSet` (rowset.h),
// from which both classes derive.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/value.h"

namespace didizev {

inline constexpr long kDataSetEvent = 134217828;

// Change codes sent with kDataSetEvent.
enum DataSetChange : long {
  kChangeAppend = 1,          // a row was added and is now current
  kChangeUpdate = 2,          // the current row's values changed
  kChangeDelete = 3,          // the current row was removed; the position moved
  kChangeZap = 4,             // all rows were removed
  kChangeRefresh = 5,         // re-read all rows
  kChangeRefreshCurrent = 6,  // re-read the current row
};

class DataSetListener {
public:
  virtual ~DataSetListener() = default;
  virtual void HandleEvent(long event, long code) = 0;
};

// Kind letters of structure rows: "C" text, "N" number, "D" date, "M" long
// text, "L" logical, "B" code block, "O" object.
using Names = std::vector<std::string>;

class DataSet : public Object {
public:
  // Init is the constructor of each class, with its own arguments.

  // Builds columns and rows; views call it once, while IsCreated is false.
  virtual DataSet& Create() = 0;
  // Releases the rows and listeners; the object is not used afterwards.
  virtual void Destroy() = 0;
  virtual bool Empty() const = 0;
  // Adds a row from parallel arrays of column names and values.
  virtual bool Append(const Names& names, const Array& values) = 0;
  // Changes the current row from parallel arrays of column names and values.
  virtual bool Update(const Names& names, const Array& values) = 0;
  virtual bool Delete() = 0;
  virtual void ReFresh() = 0;
  virtual void RefreshCurrent() = 0;
  virtual void GoTop() = 0;
  virtual void GoTo(long row) = 0;
  virtual void GoBottom() = 0;
  // Moves `count` rows (back when negative); returns the rows actually moved.
  virtual long Skip(long count = 1) = 0;
  virtual bool Eof() const = 0;
  virtual bool Bof() const = 0;
  virtual long RecNo() const = 0;
  virtual long Skipper(long percent) = 0;
  virtual long Position() const = 0;
  virtual long GoPosition(long percent) = 0;
  // A column by name (text, any case) or by position (number).
  virtual Value Get(const Value& key) const = 0;
  virtual Value GetField(const Value& key) const = 0;
  // {name, value} pairs of the current row.
  virtual Value GetData() const = 0;
  // The stored current row (shared), or nil while there are no rows.
  virtual Value GetRow() const = 0;
  // A block giving column `column` of the current row when evaluated.
  virtual CodeBlock Block(long column) const = 0;
  // A block giving `idle` for nil, `ticked` for true, `cleared` otherwise.
  virtual CodeBlock ImgBlock(long column, long idle = 22, long ticked = 21,
                             long cleared = 20) const = 0;
  // Column `column` of row `row` (both from 1) without moving the current
  // row or its marks: views read the rows they paint this way. Nil for a
  // position outside the rows and columns.
  virtual Value CellAt(long row, long column) const = 0;
  virtual long RowCount() const = 0;
  virtual long ColCount() const = 0;
  virtual std::string ColName(long column) const = 0;
  virtual long ColPos(std::string_view name) const = 0;
  // The structure rows {name, kind, length, decimals[, blank value]}.
  virtual Value Structure() const = 0;
  // Sorts by a column ("ASCENDING" or "DESCENDING"); returns the column used.
  virtual long IndexOn(const Value& key, std::string_view order = "ASCENDING") = 0;
  virtual bool Seek(const Value& value) = 0;
  virtual bool Found() const = 0;
  virtual bool Zap() = 0;
  virtual void Export(const Value& a = {}, const Value& b = {}, const Value& c = {}) = 0;
  virtual void SendEvent(long code) = 0;
  virtual bool IsCreated() const = 0;
  // Reading or assigning a member the class does not declare reads or sets
  // the column of that name in the current row (Object's hooks).
  Value GetNoIVar(std::string_view name) const override = 0;
  void SetNoIVar(std::string_view name, Value value) override = 0;

  // Adds a listener to the `RegisterEvent` list; the data set never removes
  // an entry. Registering twice delivers every event twice.
  virtual void RegisterEvent(const std::shared_ptr<DataSetListener>& listener) = 0;
};

}  // namespace didizev
