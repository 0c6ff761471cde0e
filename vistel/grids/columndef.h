// How the data-set grid describes its columns: which data-set columns it
// shows, their heading texts, alignment, width in characters, picture and the
// presentation pairs (ids above 100) that carry the colours, fonts and
// sizes. Pure: built from the data set's structure and the grid's members,
// without any window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/dataset.h"
#include "didizev/value.h"
#include <QWidget>  // window.h's inline members need the whole class

#include "platform/gui/window.h"
#include "vistel/grids/colourschema.h"

namespace vistel {

// Column presentation ids of the grids.
namespace ColPp {
inline constexpr int CellFg = 101;
inline constexpr int CellBg = 102;
inline constexpr int CursorFg = 103;
inline constexpr int CursorBg = 104;
inline constexpr int CellFont = 105;
inline constexpr int CellAlign = 110;
inline constexpr int Width = 116;
inline constexpr int HeadingFg = 117;
inline constexpr int HeadingBg = 118;
inline constexpr int HeadingFont = 119;
inline constexpr int HeadingHeight = 120;
inline constexpr int HeadingAlign = 121;
inline constexpr int HeadingText = 123;
inline constexpr int FooterFg = 124;
inline constexpr int FooterBg = 125;
inline constexpr int FooterFont = 126;
inline constexpr int FooterHeight = 127;
inline constexpr int FooterAlign = 128;
inline constexpr int FooterText = 130;
}  // namespace ColPp

inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 2;

// The value of the last pair with that id (later pairs override earlier
// ones); nothing when there is none.
std::optional<long> PairNumber(const gui::PresParams& pairs, int id);
std::optional<std::string> PairText(const gui::PresParams& pairs, int id);

// "iznos" -> "Iznos", "BROJ" -> "Broj", "x" -> "X".
std::string HeadingText(std::string_view name);

// The data set's columns a grid shows when it is given none: all except
// those whose lower-case name is part of the text "oid recid" (so oid and
// recid, and also id or rec, are left out).
didizev::Names DefaultColNames(const didizev::DataSet& ds);

// Width in characters of a column of type letter `type` and data-set length
// `length`, by the grid's picture element for it and its heading text;
// nothing leaves the toolkit's default width.
std::optional<long> ColumnWidth(std::string_view type, long length, const didizev::Value& picture,
                                std::string_view heading);

// What the grid's members say about its columns.
struct ColumnSettings {
  didizev::Names colNames;    // empty: DefaultColNames
  didizev::Array colPictures;  // empty, or one element per name
  gui::PresParams colAttrib;   // appended to every column's pairs
  didizev::Array colToolTip;   // empty, or one text per name
  long fntSize = 8;
  bool footer = true;
  ColourSchema schema = BuiltInSchema();
};

struct ColumnDef {
  std::string name;       // as in ColNames
  long position = 0;      // the data set's column position
  std::string type;       // the structure's type letter
  std::string heading;
  int align = kAlignLeft;
  bool image = false;     // logical: bitmap cells
  std::string picture;    // display picture, "" none
  std::string toolTip;
  gui::PresParams pairs;  // in the grid's order, ColAttrib last
};

// One description per shown column, in display order. `names` gets the shown
// column names (the settings' own when given).
std::vector<ColumnDef> BuildColumns(const didizev::DataSet& ds, const ColumnSettings& settings,
                                     didizev::Names& names);

}  // namespace vistel
