// The byte-level pieces of the HCP fiscal printers' serial protocol, kept
// apart from the port so they are tested without a device:
//   - numbers as unsigned little-endian fields of a fixed width;
//   - time stamps as milliseconds since 01.01.2000 00:00 of the device clock;
//   - request frames (short: 02 N CMD data S_hi S_lo; long: start N_lo N_hi
//     CMD data S_hi S_lo) with their 16-bit sum of every byte after the start;
//   - reply fields read by descriptor (Extract);
//   - the device's option word of eleven packed fields;
//   - the driver's and the device's error texts;
//   - the letter table and text conversion towards the device's two scripts.
#pragma once

#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/value.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel::hcp {

inline constexpr char kShortStart = 0x02;
inline constexpr char kLongStart = 0x03;
inline constexpr char kPrimaLongStart = 0x01;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x0F;
inline constexpr char kStatus = 0x07;
inline constexpr char kDamaged = 0x09;
inline constexpr unsigned char kErrorReply = 0x7F;

// ---- numbers ----
// `width` bytes, least significant first; a value wider than the field keeps
// its low bytes.
std::string NumToByte(int width, std::uint64_t value);
// The unsigned little-endian value (0 for no bytes; at most 8 bytes count).
std::uint64_t ByteToNum(std::string_view bytes);
// The whole-number part, truncated toward zero, sign kept (12.7 gives 12,
// -12.7 gives -12).
std::int64_t NumToInt(const didizev::Decimal& number);
// An amount in device units (hundredths: decimals 2, thousandths: 3): the
// whole part of amount x 10^decimals, so a fraction of a unit is dropped, not
// rounded (0.3335 goes out as 333 thousandths); negative amounts give 0 (the
// fields are unsigned). The till stores quantities with three decimals and
// amounts with two, so what it sends carries no fraction to drop.
std::uint64_t Units(const didizev::Decimal& amount, int decimals);
// Upper-case hexadecimal (binary) digits of the whole part without leading
// zeros ("0" for zero); a negative number gives the empty text.
std::string DecToHex(std::int64_t value);
std::string DecToBin(std::int64_t value);
// The value of a digit text, most significant digit first. In hex only "A"-"F"
// count as 10 to 15; every other character counts as its decimal digit value,
// and one that is no digit (a lower-case letter too) as 0. In binary each
// character counts as its decimal digit value ("12" is 1 x 2 + 2).
std::uint64_t HexToDec(std::string_view hex);
std::uint64_t BinToDec(std::string_view bin);
// The characters from the last to the first.
std::string SwpStr(std::string_view text);

// ---- time stamps ----
// 00:00 of the date as milliseconds since 01.01.2000, `width` bytes.
std::string DatToByte(int width, const didizev::Date& date);
// The date and "hh:mm:ss" of a time stamp read on the day `today` of the PC's
// calendar: the device counts one hour behind winter time, two behind summer
// time (last Sunday of March up to, not including, the last Sunday of October).
struct Stamp {
  didizev::Date date;
  std::string time;
};
Stamp ByteToDat(std::string_view bytes, const didizev::Date& today);
// The milliseconds that ByteToDat reads as this date and time on `today`.
std::uint64_t StampMillis(const didizev::Date& date, int hour, int minute, int second,
                          const didizev::Date& today);
bool IsSummer(const didizev::Date& day);

// ---- frames ----
// The 2-byte sum (high byte first) of every byte of `frame` but the first.
std::string CalcBCC(std::string_view frame);
// A request frame; the short form holds at most 254 data bytes, the long one
// 65534 (a longer request is cut, which no command comes near).
std::string BuildFrame(unsigned char command, std::string_view data, bool longForm, char longStart);

// ---- reply fields ----
struct Field {
  int width;
  char type;  // 'C' text, 'N' number, 'D' time stamp
  int decimals = 0;
};
// One value per C, N or D field, in order: text, Decimal, or an array {date,
// time text}. Fields past the end of the data read as empty bytes. An N field
// whose unsigned value passes the range the till's numbers hold exactly (its
// high bytes damaged) is nil: no number at all, never one below zero.
didizev::Array Extract(std::string_view data, const std::vector<Field>& fields, const didizev::Date& today);

// ---- the option word ----
using Options = std::array<int, 11>;
Options UnpackOptions(std::uint32_t word);
std::uint32_t PackOptions(const Options& fields);

// ---- errors ----
// The device's text for its error code; unknown codes "<n> - Nepoznata greska".
std::string ErrMsg(int code);
// The driver's text for nError (nErrSub matters for 51); empty for 0.
std::string ErrorText(int nError, int nErrSub);

// ---- text towards and from the device ----
// Case option: "A" upper-cases all, "F" the first letter only; anything else
// leaves the case.
enum class Script { Latin, Cyrillic };
// The program's text to the device's script. The device's one table gives
// [ \ ] { } ~ to ć đ č ž š Đ, so in both scripts those characters go out as
// ( / ) ( ) -; a character the table lacks becomes its nearest letter or a
// blank.
std::string ToDevice(std::string_view text, Script script, std::string_view caseOption = "*");
// A device text (either script) back to the program's text.
std::string FromDevice(std::string_view bytes, std::string_view caseOption = "*");
// The thirty letters: 852 upper, 852 lower, device Cyrillic upper, lower,
// device Latin upper, lower.
const std::array<std::array<unsigned char, 6>, 30>& LetterTable();

}  // namespace brimvel::hcp
