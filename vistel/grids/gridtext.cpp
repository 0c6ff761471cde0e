/*
 * Formats data-set values as text for the clipboard, for a column's value list and for single
 * cells. Whole-table reads go through CellAt by row and column position, while a copy of the
 * current row uses Get, so neither has to move the data set.
 */
#include "vistel/grids/gridtext.h"

#include <algorithm>

#include "didizev/clipboard.h"
#include "didizev/rowset.h"
#include "didizev/texthelpers.h"

namespace vistel {
namespace {

using didizev::Value;

std::string Line(const didizev::Array& values) { return didizev::EXPORTDATA(Value::MakeArray(values)); }

}  // namespace

CopyText BuildCopyText(const didizev::DataSet& ds, const didizev::Names& names, std::string_view what,
                       long current) {
  CopyText out;
  const bool allColumns = what == "ALL" || what == "ROW";
  const bool allRows = what == "ALL" || what == "COL";
  if (!allColumns && what != "COL" && what != "FLD") return out;
  // Checked before names is indexed below. Only the one-column copies depend on the current
  // column; out of range, they give empty text and a count of 0.
  if (!allColumns && (current < 1 || current > static_cast<long>(names.size()))) return out;
  const didizev::Names shown = allColumns ? names : didizev::Names{names[current - 1]};

  didizev::Array header;
  std::vector<long> positions;
  for (const auto& name : shown) {
    header.push_back(Value(name));
    positions.push_back(ds.ColPos(name));
  }
  out.text = Line(header);
  // The heading line is not counted: three rows give four lines and a count of 3.
  if (allRows) {
    for (long row = 1; row <= ds.RowCount(); ++row) {
      didizev::Array values;
      for (long pos : positions) values.push_back(ds.CellAt(row, pos));
      out.text += Line(values);
    }
    out.count = ds.RowCount();
  } else {
    didizev::Array values;
    for (const auto& name : shown) values.push_back(ds.Get(Value(name)));
    out.text += Line(values);
    out.count = 1;
  }
  return out;
}

std::string CopyMessage(long count) {
  return "Kopirano " + didizev::NTRIM(didizev::Decimal(count)) + " stavki.";
}

std::vector<std::string> ValueListItems(const didizev::DataSet& ds, std::string_view column,
                                        const Value& picture) {
  const long pos = ds.ColPos(column);
  std::vector<Value> values;
  // The test on pos keeps the loop from starting for a column without a valid position, which
  // leaves "*" as the sole item.
  for (long row = 1; pos > 0 && row <= ds.RowCount(); ++row) {
    Value v = ds.CellAt(row, pos);
    // A linear search per row, so the cost grows with the rows times the distinct values.
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(std::move(v));
  }
  // Sorted as values, before formatting, so the pictures and the date format have no influence on
  // the order.
  std::stable_sort(values.begin(), values.end(), didizev::SortsBefore);

  std::vector<std::string> items{"*"};
  const bool hasPicture = picture.IsText() && !didizev::Empty(picture);
  for (const Value& v : values) {
    // Kinds not named in this chain, nil among them, add no item.
    if (v.IsNumber()) {
      if (hasPicture) items.push_back(didizev::Transform(v.Number(), picture.Text()));
    } else if (v.IsLogical()) {
      items.push_back(v.Logical() ? "T" : "F");
    } else if (v.IsDate()) {
      items.push_back(didizev::DToC(v.AsDate()));
    } else if (v.IsText()) {
      items.push_back(v.Text());
    }
  }
  return items;
}

// Dates and logicals ignore the picture, and nil shows as an empty cell.
std::string CellText(const Value& value, std::string_view picture) {
  switch (value.GetKind()) {
    case didizev::Kind::Number:
      return picture.empty() ? didizev::NTRIM(value.Number()) : didizev::Transform(value.Number(), picture);
    case didizev::Kind::Text:
      return picture.empty() ? value.Text() : didizev::Transform(value.Text(), picture);
    case didizev::Kind::Date:
      return didizev::DToC(value.AsDate());
    case didizev::Kind::Logical:
      return value.Logical() ? "T" : "F";
    case didizev::Kind::Nil:
      return "";
    default:
      return didizev::Var2Char(value);
  }
}

}  // namespace vistel
