// How a value prints under an item's picture, the text after "|" in "{...}".
//
// A picture of only "9", "#", "," and "." formats a number (didizev's
// Transform: digit places, thousands separator, rounding half away from
// zero). A picture of the letters d, M, y, h, H, m, s and the separators
// ". : - / ," formats a date or time ("dd.MM.yyyy hh:mm"): d/dd day, M/MM
// month, yy/yyyy year, h/hh or H/HH hour of 24, m/mm minute, s/ss second,
// the doubled letter with a leading zero. Any other picture formats the value
// as text ("@R XXXX-XX-XX"). SQL NULL prints as nothing under every picture.
#pragma once

#include "report/rows.h"

#include <optional>
#include <string>
#include <string_view>

namespace report {

enum class PictureKind { None, Number, DateTime, Text };

PictureKind KindOf(std::string_view picture);

// For a date/time picture: empty when every letter run is one of the above,
// otherwise what is wrong with it.
std::string CheckDatePicture(std::string_view picture);

// The value as printed. Nothing when a date/time picture meets a value that
// is not a date, a time stamp or a time of day as the server writes them,
// under the program's datestyle "sql, dmy" ("17/05/2024",
// "17/05/2024 12:34:56.5 CEST") or the ISO one ("2024-05-17",
// "2024-05-17 12:34:56+02"), a time of day ("12:34:56"), or the eight-digit
// "20240517"; a value of blanks prints as nothing.
std::optional<std::string> FormatCell(const Cell& value, const std::string& picture);

}  // namespace report
