/*
 * Checks the date type: which calendar dates can be made, how they turn into text and back,
 * weekday numbers and day arithmetic. Failure has two forms: FromYmd returns an empty optional,
 * while the text readers and the arithmetic return the empty date. CToD and DToC depend on a date
 * format and an epoch shared by the whole process, and the tests here expect dd.mm.yyyy and 1991
 * unless they set something else.
 */
#include "didizev/date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

// For dates known to exist only: value() throws on an empty optional.
Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d).value(); }

TEST(Date, RejectsDatesThatDoNotExist) {
    EXPECT_TRUE(Date::FromYmd(2024, 2, 29));
    EXPECT_FALSE(Date::FromYmd(2023, 2, 29));
    // Century years are leap years only when divisible by 400, so 1900 has no 29 February and 2000
    // has one.
    EXPECT_FALSE(Date::FromYmd(1900, 2, 29));
    EXPECT_TRUE(Date::FromYmd(2000, 2, 29));
    EXPECT_FALSE(Date::FromYmd(2024, 4, 31));
    EXPECT_FALSE(Date::FromYmd(2024, 13, 1));
    EXPECT_FALSE(Date::FromYmd(2024, 0, 1));
}

TEST(Date, TextForms) {
    const Date d = Ymd(2024, 3, 2);
    EXPECT_EQ(DToS(d), "20240302");
    EXPECT_EQ(DToC(d), "02.03.2024");
    EXPECT_EQ(DToS(Date()), "        ");
    EXPECT_EQ(DToC(Date()), "  .  .    ");
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 3);
    EXPECT_EQ(d.Day(), 2);
    EXPECT_EQ(Date().Year(), 0);
}

TEST(Date, SToDReadsEightDigitsOnly) {
    EXPECT_EQ(SToD("20240229"), Ymd(2024, 2, 29));
    for (const char* bad : {"20230229", "2024030", "202403021", "2024-3-2", "        ", ""})
        EXPECT_TRUE(SToD(bad).IsEmpty()) << '"' << bad << '"';
}

TEST(Date, CToDReadsTheProcessFormatWithTheEpoch) {
    struct Case {
        std::string text;
        std::string dtos;  // eight blanks for the empty date
    };
    // With the epoch at 1991 a two-digit year falls in 1991 to 2090: 91 becomes 1991, 99 becomes
    // 1999, 24 becomes 2024 and 90 becomes 2090. Four-digit years are taken as written.
    const std::vector<Case> cases = {
        {"02.03.2024", "20240302"}, {"2.3.2024", "20240302"}, {"02.03.24", "20240302"},
        {"01.01.91", "19910101"},   {"31.12.90", "20901231"}, {"31.12.99", "19991231"},
        {"31.02.2024", "        "}, {"", "        "},         {"  .  .    ", "        "},
        {"1.2", "        "},        {"1.2.3.4", "        "},
    };
    for (const Case& c : cases) EXPECT_EQ(DToS(CToD(c.text)), c.dtos) << '"' << c.text << '"';
}

TEST(Date, FormatAndEpochAreProcessSettings) {
    SetDateFormat("mm/dd/yy");
    SetEpoch(1950);
    EXPECT_EQ(DToC(Ymd(2024, 3, 2)), "03/02/24");
    EXPECT_EQ(CToD("03/02/49"), Ymd(2049, 3, 2));
    EXPECT_EQ(CToD("03/02/50"), Ymd(1950, 3, 2));
    // The settings outlive this test, so they are put back for others in the same process. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches these lines.
    SetDateFormat("dd.mm.yyyy");
    SetEpoch(1991);
    EXPECT_EQ(DToC(Ymd(2024, 3, 2)), "02.03.2024");
}

TEST(Date, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(Dow(Ymd(2024, 3, 3)), 1);  // Sunday
    EXPECT_EQ(Dow(Ymd(2024, 3, 4)), 2);
    EXPECT_EQ(Dow(Ymd(2024, 3, 2)), 7);  // Saturday
    EXPECT_EQ(Dow(Ymd(1970, 1, 1)), 5);  // Thursday
    EXPECT_EQ(Dow(Ymd(1, 1, 1)), 2);     // Monday
    EXPECT_EQ(Dow(Date()), 0);
}

TEST(Date, Arithmetic) {
    EXPECT_EQ(Ymd(2024, 2, 28) + 2, Ymd(2024, 3, 1));
    EXPECT_EQ(Ymd(2023, 12, 31) + 1, Ymd(2024, 1, 1));
    EXPECT_EQ(Ymd(2024, 1, 1) - 1, Ymd(2023, 12, 31));
    EXPECT_EQ(Ymd(2024, 3, 1) - Ymd(2024, 2, 28), 2);
    EXPECT_EQ(Ymd(2025, 1, 1) - Ymd(2024, 1, 1), 366);
    EXPECT_TRUE((Date() + 5).IsEmpty());
    // Results outside 0001-01-01 to 9999-12-31 are empty, and an offset as large as INT64_MAX must
    // not wrap round into a valid date.
    EXPECT_TRUE((Ymd(1, 1, 1) - 1).IsEmpty());
    EXPECT_TRUE((Ymd(9999, 12, 31) + 1).IsEmpty());
    EXPECT_TRUE((Ymd(2024, 1, 1) + INT64_MAX).IsEmpty());
    EXPECT_TRUE((Ymd(2024, 1, 1) - INT64_MAX).IsEmpty());
    // The empty date sorts before the earliest real one.
    EXPECT_LT(Date(), Ymd(1, 1, 1));
    EXPECT_LT(Ymd(2024, 3, 1), Ymd(2024, 3, 2));
}

}  // namespace
}  // namespace didizev
