/*
 * Checks the decimal number type: reading from text, exact arithmetic, rounding, overflow and
 * formatting with Str and Transform. A number is a 64-bit count of units plus a number of
 * decimals, so 12.50 is 1250 units at 2. Equality looks at the value alone, which is why many
 * cases also compare ToString to pin down the decimals shown. Quotients and very large results may
 * hold more or fewer decimals than they show.
 */
#include "didizev/decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

struct ValCase {
    std::string text;
    std::string shown;  // plain form with the decimals the number carries
};

TEST(Decimal, ValReadsTheNumberAtTheFrontWithItsDecimals) {
    // Reading stops at the first character that does not fit, and text with no number at its front
    // gives 0. Decimals are kept as typed, so 007.000 shows three, while a bare point as in "10."
    // adds none.
    const std::vector<ValCase> cases = {
        {"  0042", "42"}, {"12.50", "12.50"}, {"-3", "-3"},      {" -0.5", "-0.5"}, {"+7.25", "7.25"},
        {"1.5x", "1.5"},  {"abc", "0"},       {"", "0"},         {"10.", "10"},     {".5", "0.5"},
        {"007.000", "7.000"},
    };
    for (const ValCase& c : cases) EXPECT_EQ(Val(c.text).ToString(), c.shown) << '"' << c.text << '"';
}

TEST(Decimal, ParseAcceptsOnlyAWholeNumber) {
    EXPECT_EQ(Decimal::Parse(" 12.50 ")->ToString(), "12.50");
    EXPECT_EQ(Decimal::Parse("-0.25")->ToString(), "-0.25");
    // Unlike Val, Parse refuses trailing characters, exponents and a decimal comma; only
    // surrounding blanks are tolerated.
    for (const char* bad : {"", " ", "1.5x", "1e5", "--1", "1,5", "."}) EXPECT_FALSE(Decimal::Parse(bad)) << bad;
}

TEST(Decimal, ProductsOfMoneyAreExact) {
    // The amounts that binary floating point gets wrong (28.999..., 114.999...).
    EXPECT_EQ(Val("0.29") * 100, Decimal(29));
    // Int cuts rather than rounds, so a product of 28.999... would come out as 28.
    EXPECT_EQ(Int(Val("0.29") * 100), Decimal(29));
    EXPECT_EQ(Int(Val("1.15") * 100), Decimal(115));
    EXPECT_EQ(Int(Val("4.35") * 100), Decimal(435));
    // A product shows the decimals of both factors added together: 2 + 0 here, 2 + 1 in the next
    // line. Sums and differences keep the larger count.
    EXPECT_EQ((Val("0.29") * 100).ToString(), "29.00");
    EXPECT_EQ((Val("1.15") * Val("3.5")).ToString(), "4.025");
    EXPECT_EQ(Val("0.1") + Val("0.2"), Val("0.3"));
    EXPECT_EQ((Val("10.5") - 11).ToString(), "-0.5");
}

TEST(Decimal, QuotientsKeepPrecisionAndShowDefaultDecimals) {
    // A quotient shows at least two decimals, or more when the dividend carries more, as 1.2345 /
    // 1 does below.
    EXPECT_EQ((Decimal(10) / 4).ToString(), "2.50");
    EXPECT_EQ((Decimal(10) / 3).ToString(), "3.33");
    EXPECT_EQ((Decimal(2) / 3).ToString(), "0.67");
    // One third is held with many digits but not exactly, so the product needs rounding before it
    // equals 1.
    EXPECT_EQ((Decimal(1) / 3 * 3).Round(2), Decimal(1));
    EXPECT_EQ((Val("1.2345") / 1).ToString(), "1.2345");
    EXPECT_EQ((Decimal(-7) / 2).ToString(), "-3.50");
    // Divide reports a zero divisor through an empty optional, while the operator gives 0.
    EXPECT_FALSE(Decimal::Divide(5, 0));
    EXPECT_EQ(Decimal(5) / 0, Decimal(0));
}

// Results checked against exact arithmetic (the true value rounded half away
// from zero to the decimals the result holds), at the limits of 64 units.
TEST(Decimal, ArithmeticAgreesWithExactReference) {
    // Dereferences without checking, so the text must be a valid number.
    const auto P = [](const char* text) { return *Decimal::Parse(text); };
    struct Case {
        const char* name;
        Decimal result;
        const char* value;  // exact reference, to the decimals held
        const char* shown;  // ToString
    };
    // Held to 18 decimals although it shows 7.33. The second row divides by it to prove the hidden
    // digits are used: dividing 100 by 7.33 would give about 13.6426, not 13.6363.
    const Decimal twentyTwoThirds = Decimal(22) / 3;
    // Decimals are given up only as far as the units need to fit 64 bits: 22/3 holds 18, but
    // 100/(22/3) only 17, since 18 would need about 1.36e19 units. Dropped places are shown as
    // zeros, as in 9.223372036854775810. Min units/-1 is one above INT64_MAX and stays at that
    // limit, whereas -0.01 minus min units fits exactly, so the minimum must not be negated on its
    // own first.
    const std::vector<Case> cases = {
        {"22/3", twentyTwoThirds, "7.333333333333333333", "7.33"},
        {"100/(22/3)", Decimal(100) / twentyTwoThirds, "13.63636363636363636", "13.64"},
        {"1/7.000000000000000000", Decimal(1) / P("7.000000000000000000"), "0.142857142857142857", "0.14"},
        {"1/max units at 18", Decimal(1) / Decimal::FromUnits(INT64_MAX, 18), "0.108420217248550443", "0.11"},
        {"-5/3e-18", Decimal(-5) / P("0.000000000000000003"), "-1666666666666666667", "-1666666666666666667.00"},
        {"2/7e-18", Decimal(2) / P("0.000000000000000007"), "285714285714285714.3", "285714285714285714.30"},
        {"1.000/8", P("1.000") / 8, "0.125", "0.125"},
        {"-1e-18/2", P("-0.000000000000000001") / 2, "-0.000000000000000001", "-0.000000000000000001"},
        {"min units/-1", Decimal::FromUnits(INT64_MIN, 0) / -1, "9223372036854775807", "9223372036854775807.00"},
        {"max units at 4/1", Decimal::FromUnits(INT64_MAX, 4) / 1, "922337203685477.5807", "922337203685477.5807"},
        {"min units at 4/1", Decimal::FromUnits(INT64_MIN, 4) / 1, "-922337203685477.5808", "-922337203685477.5808"},
        {"max units at 2/-1", Decimal::FromUnits(INT64_MAX, 2) / -1, "-92233720368547758.07", "-92233720368547758.07"},
        {"-0.01 - min units at 2", P("-0.01") - Decimal::FromUnits(INT64_MIN, 2), "92233720368547758.07",
         "92233720368547758.07"},
        {"0 - min units at 18", Decimal(0) - Decimal::FromUnits(INT64_MIN, 18), "9.22337203685477581",
         "9.223372036854775810"},
        {"min units + 0", Decimal::FromUnits(INT64_MIN, 2) + 0, "-92233720368547758.08", "-92233720368547758.08"},
        {"449e-18 * 0.01", P("0.000000000000000449") * P("0.01"), "0.000000000000000004", "0.000000000000000004"},
        {"123456789.123456789^2", P("123456789.123456789") * P("123456789.123456789"), "15241578780673678.52",
         "15241578780673678.520000000000000000"},
        {"1e17 showing 2", Decimal(100000000000000000LL).WithDecimals(2), "100000000000000000",
         "100000000000000000.00"},
        {"max showing 3", Decimal(INT64_MAX).WithDecimals(3), "9223372036854775807", "9223372036854775807.000"},
        {"12345678901234567.8 showing 4", P("12345678901234567.8").WithDecimals(4), "12345678901234567.8",
         "12345678901234567.8000"},
        {"min units at 18", Decimal::FromUnits(INT64_MIN, 18), "-9.223372036854775808", "-9.223372036854775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, P(c.value)) << c.name << ": " << c.result;
        EXPECT_EQ(c.result.ToString(), c.shown) << c.name;
    }
    // With no width given, a number longer than the default width is written in full instead of as
    // asterisks.
    EXPECT_EQ(Str(Decimal(100000000000000000LL).WithDecimals(2)), "100000000000000000.00");
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case {
        std::string in;
        int decimals;
        std::string out;
    };
    // 1.005 gives 1.01 because it is held exactly; as a binary double it lies slightly below the
    // half. A negative number that rounds to zero loses its minus sign.
    const std::vector<Case> cases = {
        {"2.5", 0, "3"},      {"-2.5", 0, "-3"},     {"2.4999", 0, "2"}, {"1.005", 2, "1.01"},
        {"-1.005", 2, "-1.01"}, {"1.004", 2, "1.00"}, {"7", 2, "7.00"},   {"-0.004", 2, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Val(c.in).Round(c.decimals).ToString(), c.out) << c.in;
}

TEST(Decimal, IntCutsTowardZero) {
    EXPECT_EQ(Int(Val("3.7")), Decimal(3));
    // Rounding down would give -4 here.
    EXPECT_EQ(Int(Val("-3.7")), Decimal(-3));
    EXPECT_EQ(Val("-3.7").ToInt64(), -3);
    EXPECT_EQ(Int(Val("-3.7")).ToString(), "-3");
}

TEST(Decimal, ComparesByValue) {
    EXPECT_EQ(Val("12.5"), Val("12.50"));
    // Units cannot be compared directly: 1.10 is 110 units and 1.2 is 12, yet 1.10 is the smaller.
    EXPECT_LT(Val("1.10"), Val("1.2"));
    EXPECT_GT(Decimal(-1), Val("-1.5"));
}

TEST(Decimal, PlainTextNeverUsesExponents) {
    EXPECT_EQ(Decimal(5).ToString(), "5");
    EXPECT_EQ(Decimal(-3).ToString(), "-3");
    EXPECT_EQ(Decimal(0).ToString(), "0");
    EXPECT_EQ(Decimal(1000000000000LL).ToString(), "1000000000000");
    EXPECT_EQ(Val("0.000001").ToString(), "0.000001");
    EXPECT_DOUBLE_EQ(Val("-12.25").ToDouble(), -12.25);
}

TEST(Decimal, OverflowKeepsTheWholePartAndDropsDecimals) {
    const Decimal big = Decimal(1000000000LL) * Decimal(1000000000LL);  // 10^18
    EXPECT_EQ(big.ToString(), "1000000000000000000");
    EXPECT_EQ((Val("123456789.123456789") * 10).Int(), Decimal(1234567891));
    // The true product is 10^20, and dropping decimals cannot help a whole number, so it stops at
    // the largest 64-bit value.
    EXPECT_EQ((big * 100).ToInt64(), INT64_MAX);  // held at the limit
}

TEST(Decimal, StrRightAlignsInTheRuntimeWidths) {
    struct Case {
        std::string got;
        std::string want;
    };
    // The default width is 10 for whole numbers and 13 for two decimals, and it grows for longer
    // numbers. A given width is fixed, so 12345 in 3 columns becomes asterisks. A width without
    // decimals rounds to a whole number: 3.7 gives 4 and -2.5 gives -3.
    const std::vector<Case> cases = {
        {Str(5), "         5"},
        {Str(-3), "        -3"},
        {Str(Val("12.50")), "        12.50"},
        {Str(Val("3.7"), 5), "    4"},
        {Str(Val("-2.5"), 4), "  -3"},
        {Str(Val("1234.567"), 8, 2), " 1234.57"},
        {Str(12345, 3), "***"},
        {Str(Val("-0.001"), 5, 2), " 0.00"},
        {Str(7, 4, 2), "7.00"},
        {Str(Decimal(12345678901LL)), "12345678901"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Decimal, NumberPictures) {
    struct Case {
        std::string number;
        std::string picture;
        std::string want;
    };
    // The result is as wide as the picture without its @ function, and the minus sign needs a
    // place of its own, so -12 fits 999 but -123 does not. Rounding comes before the fit test:
    // 999.995 becomes 1000.00, seven characters for six places. It also comes before @Z blanks a
    // zero, so 0.004 vanishes but 0.006 shows 0.01. @E swaps point and comma, and @B aligns left.
    const std::vector<Case> cases = {
        {"1234567.891", "999,999,999.99", "  1,234,567.89"},
        {"0.5", "999,999,999.99", "          0.50"},
        {"0", "999,999,999.99", "          0.00"},
        {"999", "999,999,999.99", "        999.00"},
        {"1000", "999,999,999.99", "      1,000.00"},
        {"-5", "9,999,999.99", "       -5.00"},
        {"-1234.5", "9,999,999.99", "   -1,234.50"},
        {"-123", "9,999", " -123"},
        {"12.3456", "99.999", "12.346"},
        {"-1.5", "99.999", "-1.500"},
        {"123", "99.999", "******"},
        {"-12", "999", "-12"},
        {"-123", "999", "***"},
        {"999.995", "999.99", "******"},
        {"0.004", "@Z 999.99", "      "},
        {"0.006", "@Z 999.99", "  0.01"},
        {"1234.5", "@E 9,999.99", "1.234,50"},
        {"42", "@B 9999", "42  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transform(Val(c.number), c.picture), c.want) << c.number << " / " << c.picture;
}

TEST(Decimal, TextPictures) {
    struct Case {
        std::string text;
        std::string picture;
        std::string want;
    };
    // With @R the dash is inserted and no text is lost; without it the dash takes the place of a
    // character, so abcd loses its c. Short text is padded with blanks and surplus text is cut.
    // Places count letters, not bytes, so the two-byte ć fills one X.
    const std::vector<Case> cases = {
        {"123456789012", "@R XXX-XXX-XXXXXX", "123-456-789012"},
        {"20240302", "@R XXXX-XX-XX", "2024-03-02"},
        {"12", "@R XX-XX", "12-  "},
        {"abcd", "XX-X", "ab-d"},
        {"abc", "@!", "ABC"},
        {"šđ", "@!", "ŠĐ"},
        {"čaj", "!XX", "Čaj"},
        {"ćevap", "@R! XX/XX", "ĆE/VA"},
    };
    for (const Case& c : cases) EXPECT_EQ(Transform(c.text, c.picture), c.want) << c.text << " / " << c.picture;
}

}  // namespace
}  // namespace didizev
