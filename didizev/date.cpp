/*
 * Turns calendar dates into running day numbers and back, and reads and writes them as text.
 * FromYmd checks year, month and day and stores one serial number; Year, Month, Day and Dow work
 * their parts out from it again, with serial 0 kept for the empty date. The text readers end in
 * FromYmd, so bad input comes back as the empty date. DToC and CToD also depend on the
 * process-wide format, and CToD on the epoch.
 */
#include "didizev/date.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <ostream>
#include <vector>

namespace didizev {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day last and lets one formula give
    // the month starts. January and February belong to the year before: 2024-02-29 is day 365,
    // counted from 0, of year 2023.
    y -= m <= 2;
    // Taking off 399 first makes the division round down for negative years, so yoe stays within
    // 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Ymd {
    int y;
    int m;
    int d;
};

Ymd CivilFromDays(std::int64_t z) {
    // Undoes DaysFromCivil in reverse order: block of 400 years, year, month, day. Day 0 gives
    // March-based year 1969 and month index 10, which the last steps turn into January 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Serial day 1 is 0001-01-01.
const std::int64_t kSerialBase = DaysFromCivil(0, 12, 31);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, because it indexes the table.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The lock keeps a reader from copying the format string while another thread replaces it; the
// epoch is a single int, so an atomic is enough.
std::mutex g_formatMutex;
std::string g_format = "dd.mm.yyyy";
std::atomic<int> g_epoch{1991};

// One field of the date format: 'd', 'm' or 'y' with its width, or a
// separator character (field = 0).
struct FormatItem {
    char field;
    std::size_t width;
    char separator;
};

std::vector<FormatItem> ParseFormat(const std::string& format) {
    std::vector<FormatItem> items;
    for (std::size_t i = 0; i < format.size();) {
        // Setting bit 0x20 folds ASCII capitals, so "DD.MM.YYYY" gives the same fields as
        // "dd.mm.yyyy". A separator is stored as written.
        const char c = static_cast<char>(format[i] | 0x20);
        if (c == 'd' || c == 'm' || c == 'y') {
            std::size_t j = i;
            while (j < format.size() && static_cast<char>(format[j] | 0x20) == c) ++j;
            items.push_back({c, j - i, 0});
            i = j;
        } else {
            items.push_back({0, 1, format[i]});
            ++i;
        }
    }
    return items;
}

// Pads with zeros on the left, then keeps the last `width` digits: 5 in two places is "05", and
// 2024 in two places is "24".
std::string Number(int v, std::size_t width) {
    std::string s = std::to_string(v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s.substr(s.size() - width);
}

}  // namespace

std::optional<Date> Date::FromYmd(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, which relies on it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    Date d;
    d.serial_ = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialBase;
    return d;
}

Date Date::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date());
}

int Date::Year() const { return IsEmpty() ? 0 : CivilFromDays(serial_ + kSerialBase).y; }
int Date::Month() const { return IsEmpty() ? 0 : CivilFromDays(serial_ + kSerialBase).m; }
int Date::Day() const { return IsEmpty() ? 0 : CivilFromDays(serial_ + kSerialBase).d; }

int Date::Dow() const {
    if (IsEmpty()) return 0;
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    const std::int64_t days = serial_ + kSerialBase;
    // The inner remainder is negative for days well before 1970, so 7 is added and the remainder
    // taken again. Day -5, 1969-12-27, gives -1, then 6, then 7 for Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

Date Date::AddDays(std::int64_t n) const {
    // Serial days run from 0001-01-01 (1) to 9999-12-31; beyond them the
    // result is the empty date.
    static const std::int64_t last = DaysFromCivil(9999, 12, 31) - kSerialBase;
    // Bounding n before the addition keeps the sum from overflowing; the sum itself is checked
    // afterwards.
    if (IsEmpty() || n > last || n < -last) return Date();
    Date d;
    d.serial_ = serial_ + n;
    if (d.serial_ < 1 || d.serial_ > last) return Date();
    return d;
}

std::string DateFormat() {
    std::lock_guard lock(g_formatMutex);
    return g_format;
}

void SetDateFormat(std::string_view format) {
    std::lock_guard lock(g_formatMutex);
    g_format = std::string(format);
}

int Epoch() { return g_epoch.load(); }
void SetEpoch(int year) { g_epoch.store(year); }

int FullYear(int yy) {
    // The epoch is read once, so both steps use the same value. With 1991, 91 stays 1991, while 90
    // first gives 1990, which lies before the epoch and becomes 2090.
    const int epoch = Epoch();
    int year = epoch / 100 * 100 + yy;
    if (year < epoch) year += 100;
    return year;
}

std::string DToS(const Date& d) {
    if (d.IsEmpty()) return std::string(8, ' ');
    return Number(d.Year(), 4) + Number(d.Month(), 2) + Number(d.Day(), 2);
}

Date SToD(std::string_view s) {
    // The eight blanks DToS writes for an empty date fail the digit test below, so they read back
    // as the empty date.
    if (s.size() != 8) return Date();
    int v[3] = {0, 0, 0};
    const std::size_t widths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int f = 0; f < 3; ++f) {
        for (std::size_t i = 0; i < widths[f]; ++i, ++pos) {
            if (s[pos] < '0' || s[pos] > '9') return Date();
            v[f] = v[f] * 10 + (s[pos] - '0');
        }
    }
    return Date::FromYmd(v[0], v[1], v[2]).value_or(Date());
}

std::string DToC(const Date& d) {
    std::string out;
    // The items hold copies of the format's characters, so the loop does not need the temporary
    // string.
    for (const FormatItem& item : ParseFormat(DateFormat())) {
        if (item.field == 0) {
            out += item.separator;
        } else if (d.IsEmpty()) {
            out += std::string(item.width, ' ');
        } else {
            const int v = item.field == 'd' ? d.Day() : item.field == 'm' ? d.Month() : d.Year();
            out += Number(v, item.width);
        }
    }
    return out;
}

Date CToD(std::string_view s) {
    // The digit groups of the text are taken in the order of the format's
    // fields; a two-digit year goes through the epoch.
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] >= '0' && s[i] <= '9') {
            std::size_t j = i;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            groups.emplace_back(s.substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    int day = 0, month = 0, year = 0;
    std::size_t next = 0;
    for (const FormatItem& item : ParseFormat(DateFormat())) {
        if (item.field == 0) continue;
        // At most four digits per group keeps std::stoi within range. Undivided text such as
        // "15032024" is a single group and gives the empty date.
        if (next >= groups.size() || groups[next].size() > 4) return Date();
        const int v = std::stoi(groups[next]);
        if (item.field == 'd') day = v;
        if (item.field == 'm') month = v;
        // The number of digits typed decides, not the width in the format: "24" becomes 2024 with
        // epoch 1991, but "024" is year 24.
        if (item.field == 'y') year = groups[next].size() <= 2 ? FullYear(v) : v;
        ++next;
    }
    // Left-over groups reject the text. A format without a day, month or year leaves that part 0,
    // which FromYmd refuses.
    if (next != groups.size()) return Date();
    return Date::FromYmd(year, month, day).value_or(Date());
}

std::ostream& operator<<(std::ostream& os, const Date& d) { return os << '[' << DToS(d) << ']'; }

}  // namespace didizev
