/*
 * Decides which keys a text or number field accepts, and turns number values into field text and
 * back. The functions keep no state between calls, so they can be called in any order.
 * NumberKeyFilter builds the text a key would produce and lets NumberTextFits judge it.
 * FormatNumber counts the picture's places with ReadNumberPicture and widens the picture when the
 * value overflows it; ReadNumber drops the separators again.
 */
#include "vistel/fields/fieldrules.h"

#include "didizev/text.h"
#include "platform/gui/keys.h"

#include <algorithm>

namespace vistel {

using didizev::Decimal;

namespace {

// 65536 plus virtual-key number 46.
constexpr long kDelete = 65582;

bool IsDigitKey(long key) { return key >= '0' && key <= '9'; }
bool IsCharacterKey(long key) { return key >= 31 && key <= 255; }

long UpperKey(long key) {
  if (key < 1 || key > 255) return key;
  const char32_t c = gui::UnicodeFromCp1250(static_cast<int>(key));
  // A 0 from either conversion means there is no counterpart, and the key is then kept as typed.
  if (c == 0) return key;
  const int upper = gui::Cp1250FromUnicode(didizev::UpperChar(c));
  return upper != 0 ? upper : key;
}

// The control's text after a typed character replaced the selection.
std::string Typed(std::string_view text, int start, int end, char ch) {
  // Positions are 1-based and end is excluded: "1234" with start 2, end 4 and a typed 9 keeps "1"
  // and "4" and gives "194".
  const long from = std::max(start, 1);
  const long to = std::max(end, start);
  return didizev::Left(text, from - 1) + ch + didizev::SubStr(text, to);
}

// The picture with `whole` digit places before its point, grouped by
// thousands when the picture groups.
std::string WidenedPicture(std::string_view picture, int whole) {
  const std::size_t point = picture.find('.');
  const std::string_view wholePart = picture.substr(0, point);
  const bool grouped = wholePart.find(',') != std::string_view::npos;
  std::string out;
  for (int i = whole; i > 0; --i) {
    out += '9';
    // Counting down to the point puts the separators in the right places: 7 places give
    // "9,999,999". Without i > 1 a comma would also follow the last digit.
    if (grouped && i > 1 && (i - 1) % 3 == 0) out += ',';
  }
  if (point != std::string_view::npos) out += picture.substr(point);
  return out;
}

}  // namespace

long TextKeyFilter(std::string_view picture, long key) {
  if (picture.find('@') == std::string_view::npos) return key;
  const bool digitsOnly = picture.find('N') != std::string_view::npos;
  const bool noDigits = picture.find('A') != std::string_view::npos;
  // Both tests are limited to character codes, so Tab or an arrow key still passes.
  if (digitsOnly && IsCharacterKey(key) && !IsDigitKey(key)) return 0;
  if (noDigits && IsCharacterKey(key) && IsDigitKey(key)) return 0;
  if (picture.find('!') != std::string_view::npos) return UpperKey(key);
  return key;
}

// "9,999,999.99" gives length 12, wholeDigits 7 and decimals 2; separators count towards the
// length only.
NumberPicture ReadNumberPicture(std::string_view picture) {
  NumberPicture p;
  p.length = static_cast<int>(didizev::Len(picture));
  const std::size_t point = picture.find('.');
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (point != std::string_view::npos && i > point) {
      if (c >= '0' && c <= '9') ++p.decimals;
    } else if (i != point && (c == '9' || c == '#')) {
      ++p.wholeDigits;
    }
  }
  return p;
}

std::string FormatNumber(const Decimal& value, std::string_view picture) {
  std::string shown = didizev::Transform(value, picture);
  // Transform marks a value that does not fit with asterisks.
  if (shown.find('*') == std::string::npos) return shown;
  // Too big for the picture: add digit places until it fits (a number has
  // at most 19 digits and a sign).
  const int whole = ReadNumberPicture(picture).wholeDigits;
  // For 12345 in "999.99", 4 places still overflow and 5 fit.
  for (int places = whole + 1; places <= whole + 21; ++places) {
    shown = didizev::Transform(value, WidenedPicture(picture, places));
    if (shown.find('*') == std::string::npos) break;
  }
  return shown;
}

std::string PlainNumber(const Decimal& value) { return didizev::AllTrim(didizev::Str(value)); }

Decimal ReadNumber(std::string_view text) {
  return didizev::Val(didizev::StrTran(didizev::AllTrim(text), ","));
}

bool NumberTextFits(std::string_view text, int wholeDigits) {
  const std::string t = didizev::StrTran(didizev::AllTrim(text), ",");
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  // Leading zeros are not counted, so "007" has one significant digit and "0.5" has none.
  int significant = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    if (significant > 0 || t[i] != '0') ++significant;
  if (i < t.size() && t[i] == '.') ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  // Anything left unread, such as a second point or the minus in "12-3", fails here. Empty text
  // and a lone "-" pass, because typing goes through them.
  return i == t.size() && significant <= wholeDigits;
}

long NumberKeyFilter(long key, std::string_view text, int start, int end, int wholeDigits) {
  if (start > end) std::swap(start, end);
  const std::string trimmed = didizev::AllTrim(text);
  const bool hasMinus = trimmed.find('-') != std::string::npos;
  if (key <= 31 || key == kDelete) return key;
  if (key > 255) return key;
  // A candidate only, tested below on the resulting text: with wholeDigits 3, a 4 typed at the end
  // of "123" is dropped, but after "123." it passes.
  long pass = 0;
  if (IsDigitKey(key)) {
    pass = key;
  } else if (key == '-') {
    // This chain does not settle every case: for "5" with the caret behind it "-" gets through,
    // and the final check then drops it because of "5-".
    const int length = static_cast<int>(didizev::Len(trimmed));
    if (end - start == length)
      pass = key;  // the whole text (or nothing) is replaced
    else if (start != end)
      pass = 0;
    else if (start == 1 && !hasMinus)
      pass = key;
    else if (hasMinus || length > 1)
      pass = 0;
    else
      pass = key;
  } else if (key == '.' || key == ',') {
    pass = trimmed.find('.') != std::string::npos ? 0 : '.';
  }
  // A character goes in only where the text stays a number that fits: a "-"
  // after digits, or a digit in front of the "-", would change the amount
  // read back.
  if (pass != 0 && !NumberTextFits(Typed(text, start, end, static_cast<char>(pass)), wholeDigits))
    return 0;
  return pass;
}

}  // namespace vistel
