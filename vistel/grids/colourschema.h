// Colour schemas of the data-set grid: ten colours read from the table
// root.qbrwcolor by the grid's schema key, or the built-in grey-and-white
// schema when the table or the row is missing.
//
// A colour is stored as the text of a triple "{r,g,b}", each 0 to 255. The
// text is read by a strict parser, never evaluated: anything else is not a
// colour.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/colour.h"

namespace vistel {

// Positions (from 0) of the ten colours, in the table's column order.
namespace Schema {
inline constexpr int PanBg = 0;  // the empty area behind and below the rows
inline constexpr int HdrBg = 1;
inline constexpr int HdrFg = 2;
inline constexpr int FutBg = 3;
inline constexpr int FutFg = 4;
inline constexpr int DatBg = 5;  // even rows
inline constexpr int DatEx = 6;  // odd rows and the data area's base
inline constexpr int DatFg = 7;
inline constexpr int SelBg = 8;  // the current row
inline constexpr int SelFg = 9;
}  // namespace Schema

// Colour numbers (gui's RGB colour numbers) in the order above.
using ColourSchema = std::array<long, 10>;

// The triple of "{r,g,b}" (blanks allowed around the numbers); nothing for
// any other text or a component outside 0..255.
std::optional<gui::Rgb> ParseColourTriple(std::string_view text);

// Grey panel, headings and footers, white rows, black text, a pale blue
// current row.
ColourSchema BuiltInSchema();

// The grid's BfrCreate: the schema stored under `key` on the process-wide
// connection. The key reaches SQL only as a quoted literal. A missing table,
// a missing row, a failed statement or a stored text that is not a triple
// gives the built-in schema.
ColourSchema LoadColourSchema(const std::string& key);

}  // namespace vistel
