/*
 * Converts between the numbers of date, time and period fields and their date or text values.
 * LeadingNumber does the tolerant reading for ReadTime and ReadPeriod, and Two writes the
 * two-digit pieces that the text builders join. No failure is reported: an unreadable piece
 * becomes 0 and an impossible date the empty date.
 */
#include "vistel/pickers/datetext.h"

#include <cctype>
#include <cstdio>

namespace vistel {

namespace {

// The width is a minimum: 7 gives "07", but 123 stays "123".
std::string Two(long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02ld", n);
  return buf;
}

// The number at the start of `piece` after leading blanks; 0 without digits.
long LeadingNumber(const std::string& piece) {
  std::size_t at = 0;
  while (at < piece.size() && piece[at] == ' ') ++at;
  long n = 0;
  for (int digits = 0; at < piece.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(piece[at]));
       ++at, ++digits)
    n = n * 10 + (piece[at] - '0');
  return n;
}

}  // namespace

didizev::Date ComposeDate(long day, long month, long year) {
  if (day <= 0 || month <= 0 || year <= 0) return {};
  if (year < 100) {
    const int epoch = didizev::Epoch();
    // With an epoch of 1930, year 24 first gives 1924, which lies before the epoch and so becomes
    // 2024, while 45 stays 1945.
    long full = epoch / 100 * 100 + year;
    if (full < epoch) full += 100;
    year = full;
  }
  return didizev::Date::FromYmd(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))
      .value_or(didizev::Date());
}

std::string TimeText(const TimeParts& t) { return Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second); }

TimeParts ReadTime(const std::string& text) {
  long parts[3] = {0, 0, 0};
  std::size_t start = 0;
  for (long& part : parts) {
    if (start > text.size()) break;
    const std::size_t colon = text.find(':', start);
    part = LeadingNumber(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    // After a final colon, as in "7:", start equals the text's length, which substr accepts, and
    // the empty piece reads as 0.
    start = colon + 1;
  }
  return {parts[0], parts[1], parts[2]};
}

std::string PeriodText(long years, long months, long days) { return Two(years) + Two(months) + Two(days); }

PeriodParts ReadPeriod(const std::string& text) {
  auto pair = [&](std::size_t from) { return from < text.size() ? LeadingNumber(text.substr(from, 2)) : 0L; };
  return {pair(4), pair(2), pair(0)};
}

std::string DateTimeText(const didizev::Date& d, const TimeParts& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", d.Year());
  return Two(d.Day()) + "." + Two(d.Month()) + "." + buf + " " + TimeText(t);
}

}  // namespace vistel
