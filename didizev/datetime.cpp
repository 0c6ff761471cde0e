/*
 * Names weekdays and converts dates and times to the texts and second counts used for time stamps.
 * The date part comes from DToS and a Transform picture, and the arithmetic on seconds is done in
 * Decimal.
 */
#include "didizev/datetime.h"

#include <ctime>

#include "didizev/numconv.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace didizev {
namespace {

constexpr const char* kDayNames[] = {"Nedelja",  "Ponedeljak", "Utorak", "Sreda",
                                     "Cetvrtak", "Petak",      "Subota"};

// At least two digits, never cut.
std::string twoDigits(const Decimal& n) {
  std::string text = NTRIM(n);
  return Len(text) < 2 ? PadL(text, 2, U'0') : text;
}

}  // namespace

std::string DAYNAME(const Date& date) {
  int dow = date.Dow();
  return dow >= 1 && dow <= 7 ? kDayNames[dow - 1] : "";
}

std::string TOTIMESTAMP(const Date& date, std::string_view time) {
  // Function R inserts the dashes between the digits: "20240315" becomes "2024-03-15". The empty
  // date leaves blanks around the dashes.
  return Transform(DToS(date), "@R 9999-99-99") + " " + std::string(time);
}

std::string TIMESTAMPNOW() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string TIMESTAMPZERO() { return "1970-01-01 00:00:00"; }

Decimal TIMETOSEC(std::string_view time) { return STRTOSEC(time); }

std::string SECTOTIME(const Decimal& seconds) {
  // Int cuts the full quotient, not its shown decimals: 3599 / 3600 would show as 1.00 but counts
  // as 0 hours.
  Decimal hours = Int(seconds / 3600);
  Decimal minutes = Int((seconds - hours * 3600) / 60);
  Decimal rest = seconds - (hours * 3600 + minutes * 60);
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
}

}  // namespace didizev
