// Texts the data-set grid builds from its data set: the clipboard copy of
// all rows, the current row, the current column or the current cell, and
// the items of a column's value list. Both read rows by number, so the data
// set's current row and its marks stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "didizev/dataset.h"
#include "didizev/value.h"

namespace vistel {

struct CopyText {
  std::string text;  // lines of TAB-separated export texts, each ended by CR LF
  long count = 0;    // the items copied, for the message
};

// `what` is "ALL", "ROW", "COL" or "FLD"; `names` the shown columns and
// `current` the browse's current column (from 1). The first line holds
// column names; "ALL" and "COL" add one line per row, "ROW" and "FLD" the
// current row (the blank row's values when there are none). Any other
// `what` copies nothing.
CopyText BuildCopyText(const didizev::DataSet& ds, const didizev::Names& names, std::string_view what,
                       long current);

// The message after a copy: "Kopirano <count> stavki.".
std::string CopyMessage(long count);

// The value list of a column: "*", then each distinct value of the column
// once, in ascending order, as text: numbers through `picture` (and left out
// without one), logicals "T"/"F", dates in the process date format, texts as
// they are.
std::vector<std::string> ValueListItems(const didizev::DataSet& ds, std::string_view column,
                                        const didizev::Value& picture);

// A cell's text in the grid: numbers through the picture (plain without
// one), dates in the process date format, texts through the picture when
// one is given.
std::string CellText(const didizev::Value& value, std::string_view picture);

}  // namespace vistel
