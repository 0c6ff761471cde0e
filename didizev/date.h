// Calendar dates with an empty state, and the runtime's date texts.
//
// The process-wide date format (default "dd.mm.yyyy") and epoch (default
// 1991: two-digit years read as 1991..2090) are set once at start-up.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace didizev {

class Date {
public:
    // The empty date.
    constexpr Date() = default;

    // A valid date of the Gregorian calendar (years 1..9999), nullopt otherwise.
    static std::optional<Date> FromYmd(int year, int month, int day);
    // Today, local time.
    static Date Today();

    bool IsEmpty() const { return serial_ == 0; }
    // 0 for the empty date.
    int Year() const;
    int Month() const;
    int Day() const;
    // 1 = Sunday .. 7 = Saturday; 0 for the empty date.
    int Dow() const;

    // The date n days later (earlier for negative n); the empty date stays empty.
    Date AddDays(std::int64_t n) const;
    // Days from `other` to this date; an empty date counts as day 0.
    std::int64_t DaysSince(const Date& other) const { return serial_ - other.serial_; }

    friend Date operator+(const Date& d, std::int64_t n) { return d.AddDays(n); }
    friend Date operator-(const Date& d, std::int64_t n) { return d.AddDays(-n); }
    friend std::int64_t operator-(const Date& a, const Date& b) { return a.DaysSince(b); }
    // The empty date sorts before every date.
    friend auto operator<=>(const Date&, const Date&) = default;

private:
    std::int64_t serial_ = 0;  // days since 0000-12-31 (1 = 0001-01-01); 0 = empty
};

// Process-wide date format: a pattern of "dd", "mm", "yy" or "yyyy" and
// separators, as "dd.mm.yyyy".
std::string DateFormat();
void SetDateFormat(std::string_view format);
// Process-wide epoch: a two-digit year yy is read as the year of the century
// window [epoch, epoch + 99] that ends in yy.
int Epoch();
void SetEpoch(int year);
// The full year a two-digit year yy (0..99) names in the epoch's window.
int FullYear(int yy);

// "yyyymmdd"; eight blanks for the empty date.
std::string DToS(const Date& d);
// "yyyymmdd" to a date; anything else gives the empty date.
Date SToD(std::string_view s);
// The date in the process format; the empty date gives the format's
// separators with blanks in the digit places ("  .  .    ").
std::string DToC(const Date& d);
// Text in the process format to a date; an invalid date gives the empty date.
Date CToD(std::string_view s);

// DToS form, for logs and test output.
std::ostream& operator<<(std::ostream& os, const Date& d);

inline int Year(const Date& d) { return d.Year(); }
inline int Month(const Date& d) { return d.Month(); }
inline int Day(const Date& d) { return d.Day(); }
inline int Dow(const Date& d) { return d.Dow(); }

}  // namespace didizev
