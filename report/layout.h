// Laying a parsed template out on pages, and running its datasets.
//
// RunDatasets runs every dataset of the template through the DataSource with
// its ":NAME" parameters bound (BindNamed); LayOut then places the bands page
// by page without touching a screen or a printer, so page breaks and totals
// are tested as plain data.
//
// Layout rules: the page header opens every page and the page footer closes
// it; detail lines follow the header while they fit above the footer, then a
// new page starts; the summary follows the last line (on a new page when it
// does not fit). In the detail band a plain field is the current row's
// column; elsewhere it is the column of the row printed last (on a page
// header: the row about to be printed). "set.field" is the first row of
// another dataset. sum(field) and count() run over the detail rows printed so
// far: the total in the summary, a carried total in a page footer.
//
// Groups: when a group's key changes, the footers of the groups that end are
// placed innermost first (their fields from the group's last row), then the
// headers of the groups that begin, outermost first (fields from the row
// about to be printed); a change in an outer key ends every group inside it. Headers move to
// a new page together with the first line when they do not fit; on every new
// page the headers of the groups still open come again under the page
// header. In a group's header and footer sum() and count() cover the whole
// group.
//
// A picture item is placed only when its value is there: a NULL field, a
// parameter not given or a bytea text that is not hex leave the box empty.
#pragma once

#include "report/rows.h"
#include "report/template.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report {

struct PlacedText {
  double x = 0, y = 0, width = 0, height = 0;  // millimetres from the page's top-left corner
  std::string text;
  const TextItem* item = nullptr;  // alignment and font
};

struct PlacedImage {
  double x = 0, y = 0, width = 0, height = 0;  // the box, millimetres from the page's top-left corner
  std::shared_ptr<const std::string> bytes;    // the picture file's bytes, shared by every page showing it
  const ImageItem* item = nullptr;             // alignment
};

struct Page {
  std::vector<PlacedText> texts;
  std::vector<PlacedImage> images;  // drawn under the texts
};

struct Layout {
  std::vector<Page> pages;
  std::string error;  // where and what; pages are empty then
};

using DatasetRows = std::map<std::string, Rows>;

// On failure returns nothing and says which dataset failed and why in `error`.
std::optional<DatasetRows> RunDatasets(const Template& t, const Params& params, DataSource& source,
                                       std::string& error);

Layout LayOut(const Template& t, const DatasetRows& data, const Params& params);

}  // namespace report
