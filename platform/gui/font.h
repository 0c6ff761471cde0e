// Compound font names and the one table that maps them to installed fonts.
//
// The system names a font as point size, a point, the face and optional
// style words: "8.MS Sans Serif Bold", "12.Tahoma Bold CE", "8.Courier NEW".
// Faces are compared without regard to case; a trailing "CE" (the Central
// European character set of the old platform) is dropped, since text here is
// Unicode anyway. The faces the system names are Windows fonts; FontFamily
// picks the installed substitute (Liberation is metric-compatible with Arial
// and Courier New, DejaVu Sans is as wide as Tahoma and Verdana).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QFont;

namespace gui {

struct FontSpec {
  int points = 0;
  std::string face;  // as written, style words removed
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// The parts of a compound name; nothing when it has no "size." prefix or no
// face.
std::optional<FontSpec> ParseFontName(std::string_view compound);

// The installed family that stands for a face of the system.
std::string FontFamily(std::string_view face);

// The Qt font of a compound name; the application's default font for a name
// that does not parse.
QFont ToQFont(std::string_view compound);

}  // namespace gui
