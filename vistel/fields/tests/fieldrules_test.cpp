// The key filters and number forms of the entry fields, as tables.
#include "vistel/fields/fieldrules.h"

#include "didizev/decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistel {
namespace {

using didizev::Decimal;
using didizev::Val;

// Keys that enter no character have codes far above the one-byte character codes used in these
// tables, so a filter can let them through whatever the picture says.
constexpr long kDelete = 65582, kLeft = 65573, kHome = 65572, kEnd = 65571, kF1 = 65648;

TEST(TextKeyFilter, PictureFunctions) {
  struct Case {
    const char* picture;
    long key;
    // 0 means the key is dropped. Otherwise this is the code to enter, which may differ from the
    // key: 'a' under "@!" gives 'A'.
    long want;
  };
  // Being below the blank is not enough to pass "@N": 8, 9, 13 and 27 go through, 31 does not.
  const std::vector<Case> cases = {
      // digits only
      {"@N", '7', '7'},      {"@N", 'a', 0},         {"@N", ' ', 0},          {"@N", '.', 0},
      {"@N", 232, 0},        {"@N", 31, 0},          {"@N", 8, 8},            {"@N", 9, 9},
      {"@N", 13, 13},        {"@N", 27, 27},         {"@N", kDelete, kDelete}, {"@N", kLeft, kLeft},
      // no "@": nothing is filtered
      {"N", 'a', 'a'},       {"", 'x', 'x'},         {"!", 'a', 'a'},
      // no digits
      {"@A", '5', 0},        {"@A", 'a', 'a'},       {"@A", kEnd, kEnd},
      // upper case, Serbian letters by their code page 1250 codes
      {"@!", 'a', 'A'},      {"@!", 232, 200},       {"@!", 154, 138},        {"@!", 158, 142},
      {"@!", 230, 198},      {"@!", 240, 208},       {"@!", 'Z', 'Z'},        {"@!", '5', '5'},
      {"@!", kDelete, kDelete}, {"@!", 13, 13},
      // a key that is not dropped falls through to "!"
      {"@A!", '1', 0},       {"@A!", 240, 208},      {"@N!", 'b', 0},         {"@N!", '4', '4'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextKeyFilter(c.picture, c.key), c.want) << c.picture << " key " << c.key;
}

// The length counts every character of the picture, the digit places only its nines.
// "999,999,999.99" is 14 long: nine places, two separators, the point and two decimals. In
// "99.9.9" the first point divides the number, and both nines after it count as decimals.
TEST(NumberPicture, LengthDecimalsAndDigitPlaces) {
  struct Case {
    const char* picture;
    int length, decimals, whole;
  };
  const std::vector<Case> cases = {
      {"999,999,999.99", 14, 2, 9}, {"9,999,999.99", 12, 2, 7}, {"999.999", 7, 3, 3},
      {"9999", 4, 0, 4},            {"99.9.9", 6, 2, 2},       {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const NumberPicture p = ReadNumberPicture(c.picture);
    EXPECT_EQ(p.length, c.length) << c.picture;
    EXPECT_EQ(p.decimals, c.decimals) << c.picture;
    EXPECT_EQ(p.wholeDigits, c.whole) << c.picture;
  }
}

// The formatted text is filled with blanks on the left up to the picture's length: "1,234.57" has
// 8 characters and "9,999,999.99" has 12, so four blanks go in front.
TEST(NumberForms, FormattedPlainAndReadBack) {
  struct Case {
    const char* number;
    const char* picture;
    const char* formatted;
    const char* plain;
  };
  // A minus needs room too: "9,999,999.00" just fills its picture of 12, and with the sign the
  // text grows to 13. Separators come from the picture, so "999.99" shows 1234.50 without one.
  const std::vector<Case> cases = {
      {"0.00", "999,999,999.99", "          0.00", "0.00"},
      {"1234.57", "9,999,999.99", "    1,234.57", "1234.57"},
      {"-5.000", "999.999", " -5.000", "-5.000"},
      // too big for the picture: shown whole, never as "*" that reads as 0
      {"12345678.00", "9,999,999.99", "12,345,678.00", "12345678.00"},
      {"-9999999.00", "9,999,999.99", "-9,999,999.00", "-9999999.00"},
      {"1234.50", "999.99", "1234.50", "1234.50"},
  };
  for (const Case& c : cases) {
    const Decimal n = Val(c.number);
    EXPECT_EQ(FormatNumber(n, c.picture), c.formatted) << c.number << " / " << c.picture;
    EXPECT_EQ(PlainNumber(n), c.plain) << c.number;
    // A field without the focus holds the formatted text, and GetData reads the amount from it, so
    // this form must give back the same number.
    EXPECT_EQ(ReadNumber(FormatNumber(n, c.picture)), n) << c.number << " / " << c.picture;
  }
}

// Text that is no number, or is empty, reads as 0 and raises no error, so a caller that must tell
// it from a real 0 has to look at the text itself.
TEST(NumberForms, ReadingText) {
  EXPECT_EQ(ReadNumber("  1,234.56 "), Val("1234.56"));
  EXPECT_EQ(ReadNumber("-1,000"), Val("-1000"));
  EXPECT_EQ(ReadNumber("abc"), Decimal(0));
  EXPECT_EQ(ReadNumber(""), Decimal(0));
}

// Unfinished text has to fit, or typing could not pass through it: "-" and "." come before "-.5".
// Only digits before the point count, so "12.345" fits two places, and leading zeros are free, so
// "007" fits one.
TEST(NumberForms, TextThatFits) {
  struct Case {
    const char* text;
    int whole;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"", 2, true},           {"-", 2, true},       {".", 2, true},     {"-.5", 2, true},
      {"12.345", 2, true},     {"123", 2, false},    {"007", 1, true},   {"  1,234.00", 4, true},
      {"5-", 2, false},        {"3-5", 2, false},    {"1.2.3", 5, false}, {"12a", 5, false},
      {"+5", 5, false},        {"1 2", 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberTextFits(c.text, c.whole), c.fits) << '"' << c.text << '"';
}

TEST(NumberKeyFilter, Keys) {
  struct Case {
    const char* name;
    const char* text;
    // Positions count from 1 and the end is one past the last marked character: 1 to 5 marks all
    // of "0.00". Equal values mean a bare caret.
    int start, end;
    long key, want;
  };
  // A minus is taken at the start of a text without one, or over a marking of the whole text. Over
  // the "1" of "123" it is refused, even though "-23" would be a number.
  const std::vector<Case> cases = {
      {"digit replaces the selection", "0.00", 1, 5, '5', '5'},
      {"digit at the caret", "12", 3, 3, '3', '3'},
      {"point", "12", 3, 3, '.', '.'},
      {"comma is entered as a point", "12", 3, 3, ',', '.'},
      {"second point", "1.2", 4, 4, '.', 0},
      {"second comma", "1.2", 4, 4, ',', 0},
      {"letter", "1", 2, 2, 'a', 0},
      {"space", "1", 2, 2, ' ', 0},
      {"plus", "1", 2, 2, '+', 0},
      {"Backspace", "1", 2, 2, 8, 8},
      {"Tab", "1", 2, 2, 9, 9},
      {"Enter", "1", 2, 2, 13, 13},
      {"Esc", "1", 2, 2, 27, 27},
      {"Delete", "1", 1, 1, kDelete, kDelete},
      {"Left", "1", 2, 2, kLeft, kLeft},
      {"Home", "1", 2, 2, kHome, kHome},
      {"End", "1", 1, 1, kEnd, kEnd},
      {"F1", "1", 1, 1, kF1, kF1},
      // minus
      {"minus over the whole text", "12.50", 1, 6, '-', '-'},
      {"minus over the whole text with a minus", "-5", 1, 3, '-', '-'},
      {"minus into an empty field", "", 1, 1, '-', '-'},
      {"minus before the first character", "12", 1, 1, '-', '-'},
      {"minus over part of the text", "123", 1, 2, '-', 0},
      {"minus where there is one", "-12", 1, 1, '-', 0},
      {"minus inside the text", "12", 2, 2, '-', 0},
      {"minus after the only digit", "5", 2, 2, '-', 0},
      {"selection given end first", "12.50", 6, 1, '-', '-'},
      // the text stays a number
      {"digit in front of the minus", "-5", 1, 1, '3', 0},
      {"point in front of the minus", "-5", 1, 1, '.', 0},
      {"digit after the minus", "-5", 2, 2, '3', '3'},
  };
  // Nine places are more than any text here needs, so the digit limit decides none of these cases.
  for (const Case& c : cases)
    EXPECT_EQ(NumberKeyFilter(c.key, c.text, c.start, c.end, 9), c.want) << c.name;
}

TEST(NumberKeyFilter, NoMoreWholeDigitsThanThePictureHas) {
  // "9,999,999.99": seven places before the point
  EXPECT_EQ(NumberKeyFilter('8', "1234567", 8, 8, 7), 0);
  // The caret's place does not matter: in front or behind, the result would have eight digits.
  EXPECT_EQ(NumberKeyFilter('8', "1234567", 1, 1, 7), 0);
  EXPECT_EQ(NumberKeyFilter('8', "123456", 7, 7, 7), '8');
  EXPECT_EQ(NumberKeyFilter('1', "1234567.5", 10, 10, 7), '1');  // decimals are rounded, not refused
  // The limit is checked on the text as it would become, here "8" alone, not on the seven digits
  // still shown.
  EXPECT_EQ(NumberKeyFilter('8', "1234567", 1, 8, 7), '8');      // replaces all of it
  // The text becomes "05", which counts as one digit.
  EXPECT_EQ(NumberKeyFilter('5', "0", 2, 2, 1), '5');            // a leading zero takes no place
}

}  // namespace
}  // namespace vistel
