/*
 * Checks the day names, the timestamp texts and the conversion between seconds and hh:mm:ss. The
 * current timestamp cannot be compared with a fixed text, so its shape is checked character by
 * character and its date part against today's date.
 */
#include "didizev/datetime.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace didizev;

namespace {
// Dereferences without checking, so the date must exist.
Date ymd(int y, int m, int d) { return *Date::FromYmd(y, m, d); }
}  // namespace

TEST(DateTimeHelpers, DayNames) {
  const std::pair<int, const char*> week[] = {
      {20, "Nedelja"}, {21, "Ponedeljak"}, {22, "Utorak"}, {23, "Sreda"},
      {24, "Cetvrtak"}, {25, "Petak"},     {26, "Subota"}, {27, "Nedelja"},
  };
  for (auto [day, name] : week) EXPECT_EQ(DAYNAME(ymd(2026, 12, day)), name) << day;
  EXPECT_EQ(DAYNAME(Date()), "");
}

TEST(DateTimeHelpers, TimeStamps) {
  EXPECT_EQ(TOTIMESTAMP(ymd(2026, 12, 25), "13:45:10"), "2026-12-25 13:45:10");
  // The time part is appended as given, without being checked.
  EXPECT_EQ(TOTIMESTAMP(ymd(2024, 1, 5), "x"), "2024-01-05 x");
  EXPECT_EQ(TIMESTAMPZERO(), "1970-01-01 00:00:00");
  // The form of this moment: digits where the pattern has "9".
  const std::string now = TIMESTAMPNOW();
  const std::string form = "9999-99-99 99:99:99";
  // This must stop the test on failure, because the loop below indexes now by the length of form.
  ASSERT_EQ(now.size(), form.size()) << now;
  for (std::size_t i = 0; i < form.size(); ++i)
    EXPECT_TRUE(form[i] == '9' ? std::isdigit(static_cast<unsigned char>(now[i])) != 0
                               : now[i] == form[i])
        << now;
  EXPECT_EQ(now.substr(0, 10), TOTIMESTAMP(Date::Today(), "").substr(0, 10)) << "local date";
}

TEST(DateTimeHelpers, SecondsAndTimesOfDay) {
  EXPECT_EQ(TIMETOSEC("00:01:05"), 65);
  EXPECT_EQ(TIMETOSEC("00:01"), 60);
  // Parts beyond their usual range are simply added up: 90000 + 4200 + 99 = 94299.
  EXPECT_EQ(TIMETOSEC("25:70:99"), 25 * 3600 + 70 * 60 + 99);

  // Hours do not wrap at 24 and grow to three digits when needed.
  const std::pair<long, const char*> times[] = {
      {3723, "01:02:03"}, {0, "00:00:00"}, {65, "00:01:05"}, {90000, "25:00:00"},
      {359999, "99:59:59"}, {360000, "100:00:00"},
  };
  for (auto [seconds, text] : times) EXPECT_EQ(SECTOTIME(seconds), text) << seconds;

  // Steps of 997 vary the minutes and seconds but end at 359917, so the top value is checked
  // separately below.
  for (long s = 0; s <= 359999; s += 997) ASSERT_EQ(TIMETOSEC(SECTOTIME(s)), s) << s;
  EXPECT_EQ(TIMETOSEC(SECTOTIME(359999)), 359999);
}
