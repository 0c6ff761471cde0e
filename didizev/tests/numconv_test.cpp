/*
 * Checks the conversions between numbers, digit texts and byte strings, above all what happens
 * with widths that do not fit, negative numbers, wrong digits and the order of bytes.
 */
#include "didizev/numconv.h"

#include <gtest/gtest.h>

#include <string>

using namespace didizev;
using namespace std::string_literals;

TEST(NumConv, DigitTexts) {
  EXPECT_EQ(DECTOHEX(255), "FF");
  // The width counts bytes for hex, so 2 gives four digits. For binary texts it counts digits, so
  // 6 gives six.
  EXPECT_EQ(DECTOHEX(255, 2), "00FF");
  EXPECT_EQ(DECTOHEX(0), "0");
  EXPECT_EQ(DECTOHEX(0, 1), "00");
  EXPECT_EQ(DECTOHEX(Val("255.9")), "FF");
  EXPECT_EQ(DECTOHEX(4096), "1000");
  EXPECT_EQ(DECTOHEX(4660, 1), "34") << "a field too narrow keeps the low byte";
  // A negative number gives an empty text, or zeros over the whole field when a width is given.
  EXPECT_EQ(DECTOHEX(-1), "");
  EXPECT_EQ(DECTOHEX(-1, 1), "00");

  EXPECT_EQ(DECTOBIN(5), "101");
  EXPECT_EQ(DECTOBIN(5, 6), "000101");
  EXPECT_EQ(DECTOBIN(0), "0");
  EXPECT_EQ(DECTOBIN(4294967295LL), std::string(32, '1'));
  EXPECT_EQ(DECTOBIN(-2, 3), "000");
}

TEST(NumConv, ReadingDigitTexts) {
  struct Case {
    std::string text;
    std::int64_t hex;
  };
  // A text too large for 64 bits stops at INT64_MAX instead of wrapping round.
  const Case cases[] = {
      {"FF", 255}, {"00FF", 255}, {"0102", 258}, {"ff", 255}, {"1f", 31},
      {"G1", 1},   {"", 0},       {"7FFFFFFFFFFFFFFF", INT64_MAX},
      {"FFFFFFFFFFFFFFFFFF", INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(HEXTODEC(c.text), c.hex) << c.text;

  EXPECT_EQ(BINTODEC("101"), 5);
  // Digits are not checked against the base: 1 * 2 + 2 = 4. In the next line the "x" counts as 0
  // but keeps its place, 4 + 0 + 1 = 5.
  EXPECT_EQ(BINTODEC("12"), 4);
  EXPECT_EQ(BINTODEC("1x1"), 5);
  EXPECT_EQ(HEXTOSTR("FF"), "255");
}

TEST(NumConv, ByteStrings) {
  EXPECT_EQ(HEXTOBYTE("1"), "\x01");
  EXPECT_EQ(HEXTOBYTE("0102", 2), "\x01\x02");
  EXPECT_EQ(HEXTOBYTE("0102", 2, true), "\x02\x01");
  EXPECT_EQ(HEXTOBYTE("C5A1", 2), "\xC5\xA1") << "bytes, not characters";
  EXPECT_EQ(HEXTOBYTE("C5A1", 2, true), "\xA1\xC5");
  EXPECT_EQ(BYTETOHEX("\x0A\xFF"), "0AFF");
  EXPECT_EQ(BYTETOHEX("\x0A\xFF", true), "FF0A");

  // 258 is 1 * 256 + 2. The high byte comes first unless the last argument is true.
  EXPECT_EQ(NUMTOBYTE(258, 4), "\0\0\x01\x02"s);
  EXPECT_EQ(NUMTOBYTE(258, 4, true), "\x02\x01\0\0"s);
  EXPECT_EQ(NUMTOBYTE(65, 0), "");
  EXPECT_EQ(BYTETONUM("\0\0\x01\x02"s), 258);
  EXPECT_EQ(BYTETONUM("\x02\x01\0\0"s, true), 258);
  // The bytes are read as an unsigned number, so four times FF is not -1.
  EXPECT_EQ(BYTETONUM("\xFF\xFF\xFF\xFF"), 4294967295LL);
}

TEST(NumConv, NumbersAndTexts) {
  EXPECT_EQ(STRTOHEX("255", 2), "00FF");
  EXPECT_EQ(STRTOSEC("01:02:03"), 3723);
  EXPECT_EQ(STRTOSEC("00:00:00"), 0);
  // Minutes and seconds above 59 are simply added up: 90000 + 4200 + 99 = 94299.
  EXPECT_EQ(STRTOSEC("25:70:99"), 25 * 3600 + 70 * 60 + 99);
  EXPECT_EQ(NUMTOINT(Val("12.7")), 12);
  EXPECT_EQ(NUMTOINT(Val("-12.7")), -12);
  EXPECT_EQ(NUMTOINT(5), 5);
  EXPECT_EQ(STRTONUM("  12.50 kom"), Val("12.5"));

  EXPECT_EQ(NUMTOSTR(Val("1234.5"), 2), "1234.50");
  EXPECT_EQ(NUMTOSTR(Val("2.345"), 2), "2.35");
  // Halves are rounded away from zero on both sides, while NUMTOINT above cuts the fraction off.
  EXPECT_EQ(NUMTOSTR(Val("-2.345"), 2), "-2.35");
  EXPECT_EQ(NUMTOSTR(Val("7.6"), 0), "8");
  EXPECT_EQ(NUMTOSTR(Val("12345678901.5"), 1), "12345678901.5");
  EXPECT_EQ(NUMTOSTR(42), "42");
}
