#pragma once
// Weekday names, time stamps in the form the database server reads
// ("yyyy-mm-dd hh:mm:ss"), and times of day as seconds.

#include <string>
#include <string_view>

#include "didizev/date.h"
#include "didizev/decimal.h"

namespace didizev {

// "Nedelja" (Sunday) .. "Subota" (Saturday); the empty text for the empty
// date.
std::string DAYNAME(const Date& date);

// The date as yyyy-mm-dd, a blank and the time text unchanged.
std::string TOTIMESTAMP(const Date& date, std::string_view time);
// The local date and time of this moment (both read at one instant).
std::string TIMESTAMPNOW();
// "1970-01-01 00:00:00".
std::string TIMESTAMPZERO();

// Seconds since midnight of "hh:mm:ss" (STRTOSEC): "00:01:05" -> 65,
// "00:01" -> 60; no part is bounded.
Decimal TIMETOSEC(std::string_view time);
// Seconds as "hh:mm:ss", each part at least two digits: 3723 -> "01:02:03";
// hours are not taken modulo 24 (90000 -> "25:00:00") and 100 hours or more
// show all their digits.
std::string SECTOTIME(const Decimal& seconds);

}  // namespace didizev
