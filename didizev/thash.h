#pragma once
// THash: the data set that keeps its rows in memory. The device-article
// dialog shows one in a grid; the fiscal drivers fill it with one Append per
// device article; CLIP2HASH builds one from clipboard text.
//
// Structure rows are arrays {name, kind, length, decimals[, blank value]};
// length and decimals are kept for views only. Append and Update take
// parallel arrays of column names and values; a value must be of its
// column's kind exactly, else the message "Pogresna struktura podataka !"
// is shown and nothing changes.

#include "didizev/rowset.h"

namespace didizev {

class THash : public RowSet {
public:
  // Keeps `structure` itself (nil: an empty array) and a full copy of `rows`;
  // columns and the blank row come with Create.
  explicit THash(const Value& structure = {}, const Value& rows = {});

  std::string ClassName() const override { return "THash"; }

  // A nil argument takes a copy of what the object holds.
  THash& Create(const Value& structure, const Value& rows);
  DataSet& Create() override { return Create(Value(), Value()); }
  void Destroy() override;
  bool Append(const Names& names, const Array& values) override;
  bool Update(const Names& names, const Array& values) override;
  bool Delete() override;
  void ReFresh() override { SendEvent(kChangeRefresh); }
  void RefreshCurrent() override { SendEvent(kChangeRefreshCurrent); }
  Value GetData() const override;
  bool Zap() override;

private:
  // Sets the named columns of `row`; false (after the message) at the first
  // value of the wrong kind. Names that are no column are skipped.
  bool FillRow(Array& row, const Names& names, const Array& values) const;
};

}  // namespace didizev
