// Composing and reading the values of the date and time entries, apart from
// windows: a date from its day, month and year, the six-digit period text and
// the "HH:MM:SS" time text.
#pragma once

#include <string>

#include "didizev/date.h"

namespace vistel {

struct TimeParts {
  long hour = 0, minute = 0, second = 0;
};

// The date of day.month.year, or the empty date when a part is 0 or the day
// does not exist in its month and year (29.02.2023, 31.04.2024). A year
// below 100 is read through the process epoch as two-digit years are
// (24 -> 2024), never as the year 0024.
didizev::Date ComposeDate(long day, long month, long year);

// "HH:MM:SS" of the parts, two digits each.
std::string TimeText(const TimeParts& t);

// Reads hours, minutes and seconds from a time text: pieces separated by ":",
// each read as a number up to its first non-digit after leading blanks; a
// missing or empty piece is 0 ("7:5" -> 7, 5, 0; "23:59:59" -> 23, 59, 59).
TimeParts ReadTime(const std::string& text);

// The period text: years, months and days, two digits each ("051203").
std::string PeriodText(long years, long months, long days);

// Days, months and years read from characters 5-6, 3-4 and 1-2 of a period
// text; a pair missing or holding no number reads as 0.
struct PeriodParts {
  long days = 0, months = 0, years = 0;
};
PeriodParts ReadPeriod(const std::string& text);

// "DD.MM.YYYY HH:MM:SS".
std::string DateTimeText(const didizev::Date& d, const TimeParts& t);

}  // namespace vistel
