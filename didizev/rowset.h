#pragma once
// The shared part of the data-set interface: rows held in memory, navigation
// and its marks, field access, sorting and searching, and the change
// notification. `THash` and `TPgTable` derive from it and add how rows come
// in and go out.
//
// IndexOn keeps the sort keys, so that Seek on the sorted rows searches by
// halves; once a row or a key changes after it, Seek reads the rows one by
// one again, with the same results.
//
// Members keep the system's names. `Data` holds the rows (each an array,
// shared by reference); while `Rows` is 0 it holds exactly one row, the one
// standing for the empty set (the blank row itself, or what `Update` stored in
// its place).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/dataset.h"
#include "didizev/rowindex.h"

namespace didizev {

class RowSet : public DataSet {
public:
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  bool Empty() const override { return Rows == 0; }
  void GoTop() override;
  void GoTo(long row) override;
  void GoBottom() override;
  long Skip(long count = 1) override;
  bool Eof() const override { return eofMark; }
  bool Bof() const override { return bofMark; }
  long RecNo() const override { return Rows > 0 ? curTuple : 1; }
  long Skipper(long percent) override;
  long Position() const override;
  long GoPosition(long percent) override;
  Value Get(const Value& key) const override;
  Value GetField(const Value& key) const override { return Get(key); }
  Value GetRow() const override;
  CodeBlock Block(long column) const override;
  CodeBlock ImgBlock(long column, long idle = 22, long ticked = 21,
                     long cleared = 20) const override;
  Value CellAt(long row, long column) const override;
  long RowCount() const override { return Rows; }
  long ColCount() const override { return static_cast<long>(Column.size()); }
  std::string ColName(long column) const override;
  long ColPos(std::string_view name) const override;
  Value Structure() const override { return Value(Struct); }
  long IndexOn(const Value& key, std::string_view order = "ASCENDING") override;
  bool Seek(const Value& value) override;
  bool Found() const override { return foundMark; }
  void Export(const Value& = {}, const Value& = {}, const Value& = {}) override {}
  void SendEvent(long code) override;
  bool IsCreated() const override { return Created; }
  Value GetNoIVar(std::string_view name) const override;
  void SetNoIVar(std::string_view name, Value value) override;
  void RegisterEvent(const std::shared_ptr<DataSetListener>& listener) override;

protected:
  // `seekTitle` is the title of the message that Seek shows without a search
  // column.
  explicit RowSet(std::string seekTitle);
  ~RowSet() override = default;

  // The value a structure row gives a new row: element 5 when present, else
  // by kind ("C"/"M" "", "N" 0, "D" empty date, "L" false, "B" a block
  // returning nil, anything else nil).
  static Value BlankValue(const Value& structureRow);
  // Row `pos` (from 1) of Data, or nullptr.
  const ArrayRef* RowAt(long pos) const;
  // Holds no rows: Data is the blank row alone, positioned as GoTop on an
  // empty set (Bof and Eof true, Found false).
  void ClearRows();
  // Adds a row at the end; it becomes current (as GoBottom).
  void AddRow(ArrayRef row);
  // Removes the current row; the next one (or the new last one) becomes
  // current. False when there is no current row.
  bool RemoveCurrentRow();
  // Releases rows, structure and listeners (what Destroy leaves).
  void ReleaseAll();
  // Must follow every change of Data or of a row in it that is not made by
  // the methods of this class (those call it themselves): Seek then stops
  // searching the rows by halves until the next IndexOn.
  void RowsChanged();

  ArrayRef Blank = std::make_shared<Array>();
  ArrayRef Struct = std::make_shared<Array>();
  std::vector<std::string> Column;
  bool Created = false;
  long curTuple = 0;
  long Rows = 0;
  bool eofMark = false;
  bool bofMark = false;
  bool foundMark = false;
  ArrayRef Data = std::make_shared<Array>();
  long Idx = 1;

private:
  // A row handed out by GetRow, with the key cell it had when the index was
  // built or when it was handed out, whichever was later.
  struct LentRow {
    std::weak_ptr<Array> row;
    Value key;
  };

  // Whether the index still describes Data: built on this column of these
  // rows, no change since, and no handed-out row with a changed key.
  bool IndexUsable();
  // Checks the handed-out rows against their keys and forgets those no one
  // else holds any more.
  void SettleLentRows() const;

  std::string seekTitle_;
  // The keys of the last IndexOn, for Seek.
  RowIndex index_;
  mutable std::uint64_t changes_ = 0;
  std::uint64_t indexedAt_ = 0;
  std::weak_ptr<Array> indexedData_;
  mutable std::vector<LentRow> lent_;
  mutable std::size_t settleAt_ = 16;
  std::vector<std::weak_ptr<DataSetListener>> listeners_;
  // Blocks handed out hold this weakly, so a block evaluated after the data
  // set is gone gives nil instead of reading freed memory.
  std::shared_ptr<const RowSet*> self_ = std::make_shared<const RowSet*>(this);
};

// Order of values for sorting: texts by the Serbian Latin alphabet (Č and Ć
// after C, Đ after D, Š after S, Ž after Z; upper case before lower case, as
// in byte order), everything else as Compare in value.h.
bool SortsBefore(const Value& a, const Value& b);

}  // namespace didizev
