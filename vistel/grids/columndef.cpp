/*
 * Turns a data set's structure and a grid's settings into column descriptions. BuildColumns
 * settles the list of names first, then looks up each name's position, type letter and length,
 * derives heading, alignment and width from them, and gathers the result in the column's pair
 * list. Structure rows, pictures and tool tips are read through Element, so a list that is short
 * or absent gives nil instead of an error. PairNumber and PairText read such a pair list from its
 * end, which is what lets attributes appended last win over the built-in ones.
 */
#include "vistel/grids/columndef.h"

#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace vistel {
namespace {

using didizev::Value;

// An index past the end gives one shared static nil, so callers can hold the result by reference.
// A real element's reference lives only as long as the array does.
const Value& Element(const didizev::Array& a, std::size_t i) {
  static const Value nil;
  return i < a.size() ? a[i] : nil;
}

// A value that holds no array also gives nil, which lets lookups be chained without a test at each
// step.
const Value& Element(const Value& array, std::size_t i) {
  static const Value nil;
  const auto& a = array.AsArray();
  return a ? Element(*a, i) : nil;
}

long AsLong(const Value& v) { return static_cast<long>(v.Number().ToInt64()); }

std::string Font(long size, std::string_view face) {
  return didizev::NTRIM(didizev::Decimal(size)) + "." + std::string(face);
}

}  // namespace

// The search ends at the last pair with the id even when its value is of another type: {116, 10L}
// followed by {116, "x"} gives nothing, not 10.
std::optional<long> PairNumber(const gui::PresParams& pairs, int id) {
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
    if (it->id == id) {
      if (const long* n = std::get_if<long>(&it->value)) return *n;
      return std::nullopt;
    }
  return std::nullopt;
}

std::optional<std::string> PairText(const gui::PresParams& pairs, int id) {
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
    if (it->id == id) {
      if (const auto* s = std::get_if<std::string>(&it->value)) return *s;
      return std::nullopt;
    }
  return std::nullopt;
}

std::string HeadingText(std::string_view name) {
  if (didizev::Len(name) <= 1) return didizev::Upper(name);
  return didizev::Upper(didizev::Left(name, 1)) + didizev::Lower(didizev::SubStr(name, 2));
}

didizev::Names DefaultColNames(const didizev::DataSet& ds) {
  didizev::Names names;
  for (long i = 1; i <= ds.ColCount(); ++i) {
    const std::string name = ds.ColName(i);
    // The name is looked for inside the fixed text, not the other way round: "Recid" is dropped,
    // "recid_no" stays, and an empty name is dropped because it is found at position 0.
    if (std::string_view("oid recid").find(didizev::Lower(name)) == std::string_view::npos)
      names.push_back(name);
  }
  return names;
}

std::optional<long> ColumnWidth(std::string_view type, long length, const Value& picture,
                                std::string_view heading) {
  if (!didizev::Empty(picture)) {
    // A text element counts by its length, a number as it is.
    const long given = picture.IsText() ? static_cast<long>(didizev::Len(picture.Text())) : AsLong(picture);
    // The picture may widen a numeric column but not narrow it: with length 10, a 6-character
    // picture gives 10 and a 12-character one gives 12. A character column takes the picture's
    // width as it is.
    if (type == "N") return std::max(given, length);
    if (type == "C") return given;
    // Dates show in the process date format.
    if (type == "D") return static_cast<long>(didizev::Len(didizev::DateFormat()));
    return std::nullopt;
  }
  // Without a picture only logical columns get a width, just enough for the heading: "Placeno"
  // gives 7.
  if (type == "L") return static_cast<long>(didizev::Len(heading));
  return std::nullopt;
}

std::vector<ColumnDef> BuildColumns(const didizev::DataSet& ds, const ColumnSettings& s,
                                     didizev::Names& names) {
  // Written before the loop, so the caller's names and the returned descriptions match index for
  // index.
  names = s.colNames.empty() ? DefaultColNames(ds) : s.colNames;
  // Kept in a local for the whole loop because row below is a reference into it.
  const Value structure = ds.Structure();
  const ColourSchema& c = s.schema;
  std::vector<ColumnDef> specs;
  for (std::size_t i = 0; i < names.size(); ++i) {
    ColumnDef col;
    col.name = names[i];
    col.position = ds.ColPos(names[i]);
    // Positions count from 1 and array elements from 0. A position of 0 turns into the largest
    // size_t, which Element answers with nil.
    const Value& row = Element(structure, static_cast<std::size_t>(col.position - 1));
    col.type = Element(row, 1).Text();
    const long length = AsLong(Element(row, 2));
    col.heading = HeadingText(col.name);
    col.align = col.type == "N" ? kAlignRight : kAlignLeft;
    col.image = col.type == "L";
    const Value& picture = Element(s.colPictures, i);
    // Only a text element is a display picture; a numeric one affects nothing but the width.
    if (picture.IsText() && !didizev::Empty(picture)) col.picture = picture.Text();
    const Value& tip = Element(s.colToolTip, i);
    if (tip.IsText() && !didizev::Empty(tip)) col.toolTip = tip.Text();

    auto& p = col.pairs;
    const long align = col.align;
    p = {{ColPp::HeadingText, col.heading},
         {ColPp::HeadingHeight, 18L},
         {ColPp::HeadingBg, c[Schema::HdrBg]},
         {ColPp::HeadingFg, c[Schema::HdrFg]},
         {ColPp::HeadingAlign, align},
         {ColPp::HeadingFont, Font(s.fntSize, "Courier New CE Bold")},
         {ColPp::CellFont, Font(s.fntSize, "Courier New CE")},
         {ColPp::CellAlign, align},
         {ColPp::CellFg, c[Schema::DatFg]},
         {ColPp::CellBg, c[Schema::DatEx]},
         {111, 1L},
         {112, 1L},
         {113, 2L},
         {114, 2L},
         {115, 18L},
         {ColPp::CursorFg, c[Schema::SelFg]},
         {ColPp::CursorBg, c[Schema::SelBg]}};
    if (s.footer) {
      p.push_back({ColPp::FooterText, std::string()});
      p.push_back({ColPp::FooterHeight, 34L});
      p.push_back({ColPp::FooterBg, c[Schema::FutBg]});
      p.push_back({ColPp::FooterFg, c[Schema::FutFg]});
      p.push_back({ColPp::FooterAlign, align});
      p.push_back({ColPp::FooterFont, Font(s.fntSize, "Courier New CE")});
    }
    if (const auto width = ColumnWidth(col.type, length, picture, col.heading))
      p.push_back({ColPp::Width, *width});
    // Must stay the last insertion: a {116, 20L} given here then overrides the width computed
    // above.
    p.insert(p.end(), s.colAttrib.begin(), s.colAttrib.end());
    specs.push_back(std::move(col));
  }
  return specs;
}

}  // namespace vistel
