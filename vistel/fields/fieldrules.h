// The pure rules of the entry fields: key filters, number pictures and the
// text forms of a number field. No window is involved, so every rule is
// tested as a table.
//
// Key codes are the window layer's: a character key gives its code in code
// page 1250 (1..255), any other key 65536 plus its virtual-key number. A
// filter gives the code to pass on, or 0 for a key that is dropped.
#pragma once

#include "didizev/decimal.h"

#include <string>
#include <string_view>

namespace vistel {

// The key filter of a text field. Only a picture holding "@" filters: with
// "N" a character that is no digit is dropped, with "A" a digit is dropped,
// and a key that is not dropped becomes its upper-case form with "!".
// Codes below 31 and above 255 are never dropped; "!" leaves codes above 255
// as they are.
long TextKeyFilter(std::string_view picture, long key);

// What a number picture ("9,999,999.99") sets: the edit length in characters,
// the decimals (digits after the first "."), and the digit positions before
// the point.
struct NumberPicture {
  int length = 0;
  int decimals = 0;
  int wholeDigits = 0;
};
NumberPicture ReadNumberPicture(std::string_view picture);

// The form shown while the field has no focus: the value formatted by the
// picture. A value too big for the picture is shown with as many more digit
// places (and separators) as it needs, so that it reads back unchanged.
std::string FormatNumber(const didizev::Decimal& value, std::string_view picture);

// The bare form shown while editing: digits, a leading "-" and a ".".
std::string PlainNumber(const didizev::Decimal& value);

// The number a field's text holds: blanks around it and every "," ignored;
// text that holds no number reads as 0.
didizev::Decimal ReadNumber(std::string_view text);

// True when a number field's text is a number as far as typed (blanks around
// it and "," ignored): an optional leading "-", digits, at most one "." and
// digits, with no more significant digits before the point than `wholeDigits`.
bool NumberTextFits(std::string_view text, int wholeDigits);

// The key filter of a number field. `text` is the control's text, `start`
// and `end` its selection (1-based, end not included; equal for a caret).
// Digits, one "." (a "," is taken as "."), a "-" where it begins the number,
// editing and non-character keys pass; a character that would leave the text
// no number, or with more digits before the point than `wholeDigits`, is
// dropped.
long NumberKeyFilter(long key, std::string_view text, int start, int end, int wholeDigits);

}  // namespace vistel
