/*
 * Turns a compound font name into a Qt font and measures it. ParseFontName splits the name,
 * FontFamily looks up the face's substitute, and ToQFont joins the two; Font keeps only the name
 * and goes through ToQFont at each measurement.
 */
#include "platform/gui/font.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <vector>

namespace gui {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct FaceSubstitute {
  std::string_view face;  // lower case
  std::string_view family;
};

// Keys must be in lower case, because FontFamily lowers the face before comparing it whole.
constexpr std::array<FaceSubstitute, 10> kFontTable = {{
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"arial", "Liberation Sans"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"times new roman", "Liberation Serif"},
    {"lucida console", "DejaVu Sans Mono"},
}};

constexpr std::string_view kDefaultFamily = "DejaVu Sans";

}  // namespace

std::optional<FontParts> ParseFontName(std::string_view compound) {
  const auto dot = compound.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  FontParts parts;
  for (char c : compound.substr(0, dot)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    parts.points = parts.points * 10 + (c - '0');
    // Checked after each digit, so a long run of digits cannot overflow the int; 1000 still
    // passes.
    if (parts.points > 1000) return std::nullopt;
  }
  std::vector<std::string> words;
  std::istringstream in{std::string(compound.substr(dot + 1))};
  for (std::string w; in >> w;) words.push_back(w);
  // Style words and the character-set mark follow the face.
  while (words.size() > 1) {
    // Words come off the end until one is no style word: "12.Tahoma Bold CE" loses "CE", then
    // "Bold", and leaves "Tahoma". The last remaining word stays as the face, so "8.Bold" is a
    // face named "Bold", not a bold style.
    const std::string w = Lower(words.back());
    if (w == "bold") parts.bold = true;
    else if (w == "italic") parts.italic = true;
    else if (w == "underline") parts.underline = true;
    else if (w != "ce") break;
    words.pop_back();
  }
  if (words.empty()) return std::nullopt;
  // Joining with single spaces evens out extra blanks, which would otherwise miss the table.
  for (size_t i = 0; i < words.size(); ++i)
    parts.face += (i ? " " : "") + words[i];
  return parts;
}

std::string FontFamily(std::string_view face) {
  const std::string key = Lower(face);
  for (const auto& f : kFontTable)
    if (f.face == key) return std::string(f.family);
  return std::string(kDefaultFamily);
}

QFont ToQFont(std::string_view compound) {
  const auto parts = ParseFontName(compound);
  if (!parts) return QApplication::font();
  QFont font(QString::fromStdString(FontFamily(parts->face)));
  // A size of 0, as in "0.Arial", keeps Qt's default size, since setPointSize needs a positive
  // number.
  if (parts->points > 0) font.setPointSize(parts->points);
  font.setBold(parts->bold);
  font.setItalic(parts->italic);
  font.setUnderline(parts->underline);
  return font;
}

int Font::Width() const { return QFontMetrics(ToQFont(name_)).averageCharWidth(); }
int Font::Height() const { return QFontMetrics(ToQFont(name_)).height(); }

}  // namespace gui
