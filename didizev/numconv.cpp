/*
 * Converts between numbers, digit texts and byte strings. Numbers become digits through
 * wholeDigits, which fits them to a width, and digits become numbers through weightedSum. Byte
 * strings go by way of hex text: NUMTOBYTE chains DECTOHEX and HEXTOBYTE, BYTETONUM chains
 * BYTETOHEX and HEXTODEC. Unknown digits count as 0 and oversized values are cut or capped, with
 * no error reported.
 */
#include "didizev/numconv.h"

#include <algorithm>
#include <limits>

#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace didizev {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string digitsOf(std::uint64_t m, unsigned base) {
  if (m == 0) return "0";
  std::string digits;
  // The lowest digit comes out first, so 26 in base 16 gives "A1" until reversed.
  for (; m > 0; m /= base) digits.push_back(kHexDigits[m % base]);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Pads with "0" on the left to `width`; a longer text keeps its low-order
// (rightmost) digits. A width of 0 or less leaves the text as it is.
std::string fitWidth(std::string digits, int width) {
  if (width <= 0) return digits;
  std::size_t w = static_cast<std::size_t>(width);
  if (digits.size() >= w) return digits.substr(digits.size() - w);
  return std::string(w - digits.size(), '0') + digits;
}

std::string wholeDigits(const Decimal& n, unsigned base, int width) {
  std::int64_t m = n.ToInt64();
  // A negative number has no digits, yet a width still pads it: -1 at width 4 gives "0000".
  return fitWidth(m < 0 ? std::string() : digitsOf(static_cast<std::uint64_t>(m), base), width);
}

unsigned decimalDigit(char c) { return c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 0; }

unsigned hexDigit(char c) {
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return decimalDigit(c);
}

// Sum of the characters' values weighted by powers of `base` from the right,
// held at the largest 64-bit number.
std::int64_t weightedSum(std::string_view text, unsigned base, unsigned (*value)(char)) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::uint64_t sum = 0;
  for (char c : text) {
    unsigned d = value(c);
    // Tested before multiplying, since sum * base + d stays within kMax exactly when sum is at
    // most this quotient.
    if (sum > (kMax - d) / base) return static_cast<std::int64_t>(kMax);
    sum = sum * base + d;
  }
  return static_cast<std::int64_t>(sum);
}

}  // namespace

std::string DECTOHEX(const Decimal& n, int bytes) { return wholeDigits(n, 16, bytes * 2); }

std::int64_t HEXTODEC(std::string_view hex) { return weightedSum(hex, 16, hexDigit); }

std::string DECTOBIN(const Decimal& n, int width) { return wholeDigits(n, 2, width); }

std::int64_t BINTODEC(std::string_view bin) { return weightedSum(bin, 2, decimalDigit); }

std::string HEXTOBYTE(std::string_view hex, int bytes, bool swap) {
  if (bytes <= 0) return {};
  // An even digit count lets the loop below take whole pairs: "102" for 2 bytes becomes "0102",
  // bytes 1 and 2.
  std::string digits = fitWidth(std::string(hex), bytes * 2);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    out.push_back(static_cast<char>(HEXTODEC(std::string_view(digits).substr(i, 2))));
  if (swap) std::reverse(out.begin(), out.end());
  return out;
}

std::string BYTETOHEX(std::string_view bytes, bool swap) {
  std::string ordered(bytes);
  if (swap) std::reverse(ordered.begin(), ordered.end());
  std::string hex;
  // Unsigned, because a negative char would index outside the digit table.
  for (unsigned char b : ordered) {
    hex.push_back(kHexDigits[b >> 4]);
    hex.push_back(kHexDigits[b & 15]);
  }
  return hex;
}

std::string NUMTOBYTE(const Decimal& n, int bytes, bool swap) {
  // The hex is made at full length and cut by HEXTOBYTE: 258 in one byte is "102", then "02", byte
  // 2.
  return HEXTOBYTE(DECTOHEX(n), bytes, swap);
}

std::int64_t BYTETONUM(std::string_view bytes, bool swap) {
  // Bytes read as unsigned, so eight bytes of 255 give the largest 64-bit signed number, not -1.
  return HEXTODEC(BYTETOHEX(bytes, swap));
}

std::string STRTOHEX(std::string_view decimalText, int bytes) {
  return DECTOHEX(Val(decimalText), bytes);
}

std::string HEXTOSTR(std::string_view hex) { return NTRIM(HEXTODEC(hex)); }

std::string NUMTOSTR(const Decimal& n) { return NTRIM(n); }

std::string NUMTOSTR(const Decimal& n, int decimals) {
  return n.Round(std::clamp(decimals, 0, Decimal::kMaxScale)).ToString();
}

Decimal STRTONUM(std::string_view text) { return Val(text); }

Decimal STRTOSEC(std::string_view clock) {
  // "01:02:03" gives 3600 + 120 + 3 = 3723.
  return Val(SubStr(clock, 1, 2)) * 3600 + Val(SubStr(clock, 4, 2)) * 60 + Val(SubStr(clock, 7, 2));
}

Decimal NUMTOINT(const Decimal& n) { return n.Int(); }

}  // namespace didizev
