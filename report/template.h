// A report template: page set-up, named datasets (SQL with :NAME parameters),
// parameters written into the SQL as checked lists or names, and bands of
// text items, read from the JSON text described in README.md.
//
// ParseTemplate never throws: a text that is not a valid template gives an
// error naming where it went wrong, as "line L, column C" for bad JSON and as
// a path such as "bands.detail.items[2].x" for a wrong or missing member.
// Expressions inside "{...}" are checked here too, so a template that parses
// only fails later on what depends on the data (an unknown field, a missing
// parameter, a failing query).
#pragma once

#include "report/rows.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace report {

// One "{...}" reference inside an item's text.
struct Expr {
  enum class Kind { Field, Param, Sum, Count, Page };
  Kind kind = Kind::Field;
  std::string name;     // field or parameter name; empty for Count and Page
  std::string picture;  // after "|", empty for none
};

// An item's text cut into literal runs and references, in order.
using Segment = std::variant<std::string, Expr>;

struct TextItem {
  double x = 0, y = 0, width = 0, height = 0;  // millimetres inside the band
  std::vector<Segment> segments;
  enum class Align { Left, Center, Right } align = Align::Left;
  std::string fontFamily = "DejaVu Sans";
  double fontSize = 10;  // points
  bool bold = false;
  std::size_t index = 0;  // place among the band's items, for error paths
};

// A picture whose bytes (PNG, JPEG...) come from a field, bytea as the server
// writes it ("\x89504e47..."), or from a parameter holding the file's bytes.
// It is scaled into its box keeping its aspect, placed by `align` across and
// centred down; a missing or unreadable picture leaves the box empty.
struct ImageItem {
  double x = 0, y = 0, width = 0, height = 0;  // millimetres inside the band
  std::size_t index = 0;                       // place among the band's items, for error paths
  Expr source;                                 // Field or Param, no picture
  TextItem::Align align = TextItem::Align::Left;
};

struct Band {
  double height = 0;  // millimetres
  std::vector<TextItem> items;
  std::vector<ImageItem> images;
};

// Consecutive detail rows with one value of `field` (the rows arrive ordered
// by it). The header opens the group and comes again on every page the group
// continues to; the footer closes it, before the next group's header. In both,
// sum() and count() cover the group's rows.
struct Group {
  std::string field;  // a column of the detail dataset
  std::optional<Band> header, footer;
};

struct Template {
  double pageWidth = 210, pageHeight = 297;  // millimetres
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  std::map<std::string, std::string> datasets;  // name -> SQL
  Spliced spliced;                              // parameters written into the SQL, checked by kind
  std::string detailDataset;                    // the dataset the detail band runs over
  std::optional<Band> pageHeader, pageFooter, detail, summary;
  std::vector<Group> groups;  // outermost first
};

struct ParseResult {
  std::optional<Template> tmpl;
  std::string error;  // where and what, when tmpl is empty
};

ParseResult ParseTemplate(std::string_view text);

// The parameters the template reads (in its datasets' SQL, its items and its
// pictures), each once: the datasets' in the order of their names, then the
// bands'.
std::vector<std::string> ParamNames(const Template& t);

}  // namespace report
