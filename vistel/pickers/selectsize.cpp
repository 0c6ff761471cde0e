/*
 * Does the arithmetic of a row-picking dialog on plain values, without windows or registry access.
 * EstimateSelectSize gives a size from the data, while StoredSizeText and ReadStoredSize write and
 * strictly read back a remembered one. SelectPosition fits a dialog of a given size on the screen,
 * and ColumnLook interprets a column's picture entry.
 */
#include "vistel/pickers/selectsize.h"

#include <algorithm>
#include <cctype>

#include "didizev/text.h"

namespace vistel {

using didizev::Value;

gui::Size EstimateSelectSize(const std::vector<Value>& row, long fontSize, long width) {
  long estimate = 0;
  // Texts of 5 and 10 characters at font size 8 give 120; values of other types add nothing.
  for (const Value& v : row)
    if (v.IsText()) estimate += static_cast<long>(didizev::Len(v.Text())) * fontSize;
  if (width != 0) estimate = width;
  return {static_cast<double>(estimate), 200 + 8};
}

std::string SelectSizeKey(const std::string& family, const std::string& edition) {
  return "HKEY_CURRENT_USER\\Software\\" + family + "\\" + edition + "\\Forms\\pSelect";
}

std::string StoredSizeText(gui::Size size) {
  return "{" + std::to_string(gui::Pixel(size.width)) + ", " + std::to_string(gui::Pixel(size.height)) + "}";
}

namespace {

// Reads blanks, then a whole number of at most six digits, then blanks.
std::optional<long> WholeNumber(const std::string& text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  const std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  // The length is checked before std::stol, which throws on a number too large for long. Leading
  // zeros count towards the six digits.
  if (at == start || at - start > 6) return std::nullopt;
  const long n = std::stol(text.substr(start, at - start));
  while (at < text.size() && text[at] == ' ') ++at;
  return n;
}

}  // namespace

std::optional<gui::Size> ReadStoredSize(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || text[at] != '{') return std::nullopt;
  ++at;
  const auto w = WholeNumber(text, at);
  if (!w || at >= text.size() || text[at] != ',') return std::nullopt;
  ++at;
  const auto h = WholeNumber(text, at);
  if (!h || at >= text.size() || text[at] != '}') return std::nullopt;
  ++at;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at != text.size()) return std::nullopt;
  return gui::Size{static_cast<double>(*w), static_cast<double>(*h)};
}

gui::Point SelectPosition(gui::Point anchor, gui::Size anchorSize, gui::Size dialog, gui::Size screen) {
  gui::Point pos{anchor.x + 4, anchor.y - dialog.height};
  // pos.y is the dialog's lower edge. An anchor at y 100, 20 high, with a dialog 208 high gives
  // -108, so the dialog moves up to 120.
  if (pos.y < 0) pos.y = anchor.y + anchorSize.height;  // no room below: above the anchor
  // The inner max keeps the upper bound from going below 0, as std::clamp requires; a dialog
  // higher than the screen ends at 0.
  pos.y = std::clamp(pos.y, 0.0, std::max(0.0, screen.height - dialog.height));
  pos.x = std::clamp(pos.x, 0.0, std::max(0.0, screen.width - dialog.width));
  return pos;
}

SelectColumnLook ColumnLook(const Value& entry) {
  // Tested first, so that a number 0 leaves the width unset instead of setting it to 0.
  if (didizev::Empty(entry)) return {};
  if (entry.IsNumber()) return {static_cast<long>(entry.Number().ToInt64()), {}};
  if (entry.IsText()) return {static_cast<long>(didizev::Len(entry.Text())), entry.Text()};
  return {};
}

}  // namespace vistel
