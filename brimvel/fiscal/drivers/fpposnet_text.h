// The PosNet printer's letters and numbers: program text converted into the
// device's Latin (plain ASCII) or Cyrillic (Windows-1251) letters and names
// read back from the device, amounts, quantities and small numbers written
// as plain digit strings, and the checksum's hexadecimal digits.
//
// The letter map holds one row per letter of the Serbian alphabet, in the
// order of the Cyrillic alphabet, with six codes: the Latin capital and small
// letter in code page 852 (250-255 stand for LJ, NJ, DŽ, lj, nj, dž), the
// Cyrillic capital and small letter in code page 1251, and the plain ASCII
// capital and small letter (0 where the Latin letter is not ASCII).
//
// Program text is UTF-8; the device's texts are bytes. The conversion works
// on code page 852 bytes between the two edges (didizev's code-page
// functions). Towards the device a character neither alphabet shows becomes
// its nearest letter or a blank first (PrinterLetters): code page 852 gives
// 250-255 to real characters (a no-break space is 255), which would
// otherwise go out as byte 0 or as Љ Њ Џ.
#pragma once

#include "didizev/decimal.h"
#include "didizev/value.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

using PosNetLetter = std::array<int, 6>;
using PosNetMap = std::vector<PosNetLetter>;

// The 30 rows of the letter map.
PosNetMap PosNetLetters();

// Conversion between code-page names: "CP_852" (program text) to "CP_FPR_LAT"
// or "CP_FPR_CYR" (device bytes), and "CP_FPR" (device bytes) to "CP_852"
// (program text). Any other pair gives an empty text. The case mode "A"
// upper-cases everything, "F" the first character only (the rest lower),
// anything else leaves the case.
std::string PosNetFormatTxt(const PosNetMap& map, std::string_view text, std::string_view from, std::string_view to,
                            std::string_view mode = {});

// Decimal digits without blanks or leading zeros, "-" first when negative:
// the amount in hundredths, the quantity in thousandths, the number itself,
// each rounded half away from zero to a whole number.
std::string PosNetPrice(const didizev::Decimal& amount);
std::string PosNetQuant(const didizev::Decimal& quantity);
std::string PosNetByte(const didizev::Decimal& n);

// A number value as the device commands take it: a number, the number at the
// start of a text, 0 for anything else.
didizev::Decimal PosNetNumber(const didizev::Value& v);

// Upper-case hexadecimal digits padded to 2, 4 or 8; "00" for 0 and below.
std::string PosNetDecToHex(long long n);

// Device bytes filled with blanks or cut to exactly n bytes.
std::string PosNetFit(std::string_view bytes, std::size_t n);

}  // namespace brimvel
