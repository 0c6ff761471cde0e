// Texts between the program and a framed fiscal printer, as pure functions:
// FormatTxt converts the program's text to the device's Latin or Cyrillic
// letters (and names read back from the device home again), Extract takes the
// typed fields of a reply's data leniently, for what is only shown (what a
// verdict or a stored figure rests on is read through framedreplies.h).
//
// The device's alphabets: Latin is ASCII with the device's own codes for
// Đ Ž Ć Č Š (218..222, small 250..254); Cyrillic is the code page 1251
// position of each of the 30 Serbian letters. The conversion goes through
// code page 852 and a letter map of one row per letter (LetterRow). The three
// letters that Latin writes with two characters (Lj, Nj, Dž) travel through
// the map as one-byte placeholders (capital 250..252, small 253..255); the
// Latin alphabet has no code for them (0) and keeps the two characters.
//
// Code-page names: "CP_852" (the program's text), "CP_FPR_LAT" and
// "CP_FPR_CYR" (the device's alphabets, targets only), "CP_FPR" (a text read
// from the device in either alphabet, source only). Three conversions exist:
// CP_852 -> CP_FPR_LAT, CP_852 -> CP_FPR_CYR, CP_FPR -> CP_852; any other pair
// gives the empty text.
//
// A text goes to the device with only what the device's table shows: before
// the code page step every other character becomes its nearest letter or a
// blank (PrinterLetters), and an ASCII character whose code the map gives to
// a letter ("[" for "ć") its stand-in. So no character of code page 852 can
// reach the device as a placeholder (a no-break space is 255, dž's
// placeholder) or as a byte the device reads as another letter. Letters
// outside the Serbian alphabet without diacritics (Q, W, X, Y) stay, in
// Cyrillic too.
#pragma once

#include "didizev/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace brimvel::framed {

// One letter: capital and small in code page 852 (or the placeholders), in
// the device's Cyrillic, in the device's Latin (0 for the two-character ones).
struct LetterRow {
  unsigned char cap852, small852, capCyr, smallCyr, capLat, smallLat;
};
// The 30 letters in Cyrillic alphabet order; look-ups take the first match.
const std::vector<LetterRow>& SerbianLetterMap();
// The device's tax-group letters (code page 1251 А Г Д Ђ Е Ж И Ј К): group k
// is element k.
const std::vector<unsigned char>& TaxLetters();

// cCase "A" upper-cases the text, "F" upper-cases the first character and
// lower-cases the rest, anything else leaves the case. `map` is the driver's
// letter map; with an empty map no letter is replaced.
std::string FormatTxt(std::string_view text, std::string_view from, std::string_view to,
                      std::string_view cCase, const std::vector<LetterRow>& map);

// Typed fields of reply data. Types: "C" or "T" text, "N" number (empty 0),
// "D" date ("-" read as ".", then the program's date format), "L" logical
// (true when the field is contained in "1TP"); an unknown type gives nothing
// and the values after it move up. Fields are split at `sep` (PARSESTRING:
// all but the last trimmed); with sep "," surplus fields are joined back onto
// the last typed one, and a flag glued to the next field ("P12,...") is split
// off when the first type is "L" - `data` then keeps the inserted comma.
// As many values as the data has fields, at most one per type.
std::vector<didizev::Value> Extract(std::string& data, const std::vector<std::string>& types,
                                    std::string_view sep = ",");

// A reply that opens with a flag may glue it to the next field ("P12,...",
// also with blanks around the flag: " P 12,..."): the comma the device left
// out is put in after the flag. Blanks before a comma are no gluing
// (" P , 0"), nor is a flag alone (" P ").
void SplitGluedFlag(std::string& data);

// The device's bytes of a name padded with blanks or cut to `width`.
std::string FitBytes(std::string_view bytes, std::size_t width);

}  // namespace brimvel::framed
