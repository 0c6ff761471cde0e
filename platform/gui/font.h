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

struct FontParts {
  int points = 0;
  std::string face;  // as written, style words removed
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontParts&) const = default;
};

// The parts of a compound name; nothing when it has no "size." prefix or no
// face.
std::optional<FontParts> ParseFontName(std::string_view compound);

// The installed family that stands for a face of the system.
std::string FontFamily(std::string_view face);

// The Qt font of a compound name; the application's default font for a name
// that does not parse.
QFont ToQFont(std::string_view compound);

// A font object: made from a compound name, it reports the measures the
// forms lay text out with (average character width and line height, pixels).
class Font {
 public:
  explicit Font(std::string compound = {}) : name_(std::move(compound)) {}
  const std::string& CompoundName() const { return name_; }
  int Width() const;
  int Height() const;

 private:
  std::string name_;
};

}  // namespace gui
