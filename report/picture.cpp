/*
 * Formats a cell's text by a picture. KindOf sorts the picture into a number, a date or time, or
 * plain text, and FormatCell acts on that: numbers and texts go to didizev's Transform, while
 * dates are parsed by ReadMoment and written by FormatMoment. The small readers share a
 * string_view as cursor and move it forward as they accept input.
 */
#include "report/picture.h"

#include "didizev/date.h"
#include "didizev/decimal.h"

#include <cctype>
#include <cstdio>

namespace report {
namespace {

constexpr std::string_view kDateLetters = "dMyhHms";
constexpr std::string_view kDateSeparators = " .:-/,";

// A number picture's template holds only "9", "#", "," and "."; a leading
// "@function " part is the text picture's and does not count.
bool NumberPicture(std::string_view picture) {
  if (!picture.empty() && picture[0] == '@') {
    // "@R 999" is judged by "999"; a function part with no blank after it leaves nothing and is no
    // number picture.
    auto blank = picture.find(' ');
    picture = blank == std::string_view::npos ? std::string_view() : picture.substr(blank + 1);
  }
  return !picture.empty() && picture.find_first_not_of("9#,.") == std::string_view::npos;
}

struct Moment {
  // Decides whether year, month and day count: failed date attempts can leave digits in them even
  // when the value turns out to be a time of day.
  bool hasDate = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads exactly n digits at the cursor.
bool Digits(std::string_view& s, std::size_t n, int& out) {
  if (s.size() < n) return false;
  out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  // The cursor moves only once all n digits are read, so a failed call consumes nothing, though
  // `out` may have changed.
  s.remove_prefix(n);
  return true;
}

bool Skip(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

// "hh:mm[:ss[.fraction]]" and an optional zone ("Z", "+02", "-05:30", or a
// blank and "CEST" or "+02" in the sql style), which is left out: the server
// already writes the time in the session's zone.
bool ReadTime(std::string_view& s, Moment& m) {
  if (!Digits(s, 2, m.hour) || !Skip(s, ':') || !Digits(s, 2, m.minute)) return false;
  if (Skip(s, ':')) {
    if (!Digits(s, 2, m.second)) return false;
    if (Skip(s, '.')) {
      int digit;
      // A point needs at least one digit after it; the fraction is read past and not kept.
      if (!Digits(s, 1, digit)) return false;
      while (Digits(s, 1, digit)) {
      }
    }
  }
  // The blank is consumed even when no letter follows, so " +02" goes on to the sign branch.
  if (Skip(s, ' ') && !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]))) {
    while (!s.empty() && std::isalpha(static_cast<unsigned char>(s[0]))) s.remove_prefix(1);
  } else if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    s.remove_prefix(1);
    int part;
    if (!Digits(s, 2, part)) return false;
    while (Skip(s, ':'))
      if (!Digits(s, 2, part)) return false;
  } else {
    Skip(s, 'Z');
  }
  // Leftover input refuses the value. Hour 24 and second 60 pass, as PostgreSQL accepts 24:00:00
  // and a leap second.
  return s.empty() && m.hour <= 24 && m.minute < 60 && m.second <= 60;
}

std::optional<Moment> ReadMoment(std::string_view s) {
  Moment m;
  std::string_view rest = s;
  // "12:34:56" has eight characters too, but fails at its first colon and goes on to the other
  // forms. Each later attempt resets `rest` to the whole value, since a partial match has already
  // moved it.
  if (s.size() == 8 && Digits(rest, 4, m.year) && Digits(rest, 2, m.month) && Digits(rest, 2, m.day)) {
    m.hasDate = true;
  } else if ((rest = s, Digits(rest, 4, m.year) && Skip(rest, '-') && Digits(rest, 2, m.month) &&
              Skip(rest, '-') && Digits(rest, 2, m.day)) ||
             (rest = s, Digits(rest, 2, m.day) && Skip(rest, '/') && Digits(rest, 2, m.month) && Skip(rest, '/') &&
              Digits(rest, 4, m.year))) {
    m.hasDate = true;
    if (!rest.empty() && !((Skip(rest, ' ') || Skip(rest, 'T')) && ReadTime(rest, m))) return std::nullopt;
  } else if (rest = s; !ReadTime(rest, m)) {
    return std::nullopt;
  }
  // Refuses dates the calendar lacks, such as 31/02/2024; a bare time has no date to check.
  if (m.hasDate && !didizev::Date::FromYmd(m.year, m.month, m.day)) return std::nullopt;
  return m;
}

std::string Padded(int n, std::size_t width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(width), n);
  return buf;
}

// Works through runs of the same character: for 17 May 2024, "dd.MM.yy" gives "17", ".", "05",
// ".", and 2024 % 100 = "24".
std::optional<std::string> FormatMoment(const Moment& m, std::string_view picture) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    std::size_t run = picture.find_first_not_of(c, i);
    run = (run == std::string_view::npos ? picture.size() : run) - i;
    i += run;
    if (kDateLetters.find(c) == std::string_view::npos) {
      out.append(run, c);
      continue;
    }
    // A bare time cannot fill a date part, so the whole value is refused rather than printed with
    // zeros.
    if ((c == 'd' || c == 'M' || c == 'y') && !m.hasDate) return std::nullopt;
    switch (c) {
      case 'd': out += Padded(m.day, run); break;
      case 'M': out += Padded(m.month, run); break;
      case 'y': out += run == 2 ? Padded(m.year % 100, 2) : Padded(m.year, 4); break;
      case 'h':
      case 'H': out += Padded(m.hour, run); break;
      case 'm': out += Padded(m.minute, run); break;
      case 's': out += Padded(m.second, run); break;
    }
  }
  return out;
}

}  // namespace

PictureKind KindOf(std::string_view picture) {
  if (picture.empty()) return PictureKind::None;
  if (NumberPicture(picture)) return PictureKind::Number;
  bool letters = picture.find_first_of(kDateLetters) != std::string_view::npos;
  // At least one letter is required as well, so a picture of separators such as "-" is treated as
  // text, not as a date.
  bool onlyDate = picture.find_first_not_of(std::string(kDateLetters) + std::string(kDateSeparators)) ==
                  std::string_view::npos;
  return letters && onlyDate ? PictureKind::DateTime : PictureKind::Text;
}

std::string CheckDatePicture(std::string_view picture) {
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    std::size_t end = picture.find_first_not_of(c, i);
    std::size_t run = (end == std::string_view::npos ? picture.size() : end) - i;
    // Day, month and time letters may stand once or twice and the year two or four times: "yyy"
    // and "ddd" are reported, while separators may repeat freely.
    bool ok = kDateLetters.find(c) == std::string_view::npos || (c == 'y' ? run == 2 || run == 4 : run <= 2);
    if (!ok) return "\"" + std::string(picture.substr(i, run)) + "\" is not a date or time part";
    i += run;
  }
  return {};
}

std::optional<std::string> FormatCell(const Cell& value, const std::string& picture) {
  if (!value) return std::string();
  switch (KindOf(picture)) {
    case PictureKind::None:
      return *value;
    case PictureKind::Number:
      // A value that does not parse as a number is not an error: it leaves the switch and is
      // formatted as text by the last line.
      if (auto n = didizev::Decimal::Parse(*value)) return didizev::Transform(*n, picture);
      break;
    case PictureKind::DateTime: {
      if (value->find_first_not_of(' ') == std::string::npos) return std::string();
      auto moment = ReadMoment(*value);
      if (!moment) return std::nullopt;
      return FormatMoment(*moment, picture);
    }
    case PictureKind::Text:
      break;
  }
  return didizev::Transform(*value, picture);
}

}  // namespace report
