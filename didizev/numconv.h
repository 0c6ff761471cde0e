#pragma once
// Numbers as decimal, binary and hexadecimal digit texts and as byte strings,
// mostly for the fiscal devices' packet fields and check sums.
//
// Digit texts are most significant digit first, hexadecimal in upper case.
// Byte strings hold one byte per char (any value 0..255); without `swap` the
// most significant byte comes first, with it the least significant.
// Conversions to digits take the whole part of the number (toward zero); a
// number below zero has no digits. Where a field width is given and the digits
// do not fit, the low-order digits are kept (the number modulo the field).
// Digit texts too long for a 64-bit number read as the largest such number.

#include <cstdint>
#include <string>
#include <string_view>

#include "didizev/decimal.h"

namespace didizev {

// Hex digits of the whole part, "0" for zero; with `bytes` not 0 padded with
// "0" on the left to exactly 2 * bytes digits: DECTOHEX(255, 2) = "00FF".
std::string DECTOHEX(const Decimal& n, int bytes = 0);
// Each character weighs 16 to the power of its place from the right:
// "0".."9", "A".."F" and "a".."f" have their digit value, every other character
// 0 ("G1" = 1). The empty text gives 0.
std::int64_t HEXTODEC(std::string_view hex);

// Binary digits of the whole part, "0" for zero; with `width` not 0 padded
// with "0" on the left to exactly `width` digits.
std::string DECTOBIN(const Decimal& n, int width = 0);
// Each character weighs 2 to the power of its place from the right; a digit
// counts its value, any other character 0 ("12" = 4, "101" = 5).
std::int64_t BINTODEC(std::string_view bin);

// `bytes` bytes from hex digits (padded with "0" on the left): "0102", 2 ->
// bytes 1, 2; reversed with `swap`.
std::string HEXTOBYTE(std::string_view hex, int bytes = 1, bool swap = false);
// Two hex digits per byte, after reversing the bytes with `swap`.
std::string BYTETOHEX(std::string_view bytes, bool swap = false);
// The number as `bytes` bytes: NUMTOBYTE(258, 4) = bytes 0, 0, 1, 2.
std::string NUMTOBYTE(const Decimal& n, int bytes = 1, bool swap = false);
// The number the bytes hold.
std::int64_t BYTETONUM(std::string_view bytes, bool swap = false);

// DECTOHEX of the number the text holds.
std::string STRTOHEX(std::string_view decimalText, int bytes = 0);
// The decimal digits of HEXTODEC: "FF" -> "255".
std::string HEXTOSTR(std::string_view hex);
// The number as plain text without blanks, in its default form or with
// exactly `decimals` decimals (rounded half away from zero).
std::string NUMTOSTR(const Decimal& n);
std::string NUMTOSTR(const Decimal& n, int decimals);
// The number at the start of the text (0 when there is none).
Decimal STRTONUM(std::string_view text);
// Seconds of a clock text "HH:MM:SS": characters 1-2 as hours, 4-5 as minutes,
// 7-8 as seconds, each read as a number (a missing part counts 0). The
// separators are not looked at and no part is bounded.
Decimal STRTOSEC(std::string_view clock);
// The whole part, toward zero: 12.7 -> 12, -12.7 -> -12.
Decimal NUMTOINT(const Decimal& n);

}  // namespace didizev
