#include "brimvel/shell/appsys.h"

#include "brimvel/shell/records.h"
#include "didizev/date.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace brimvel {

void APPSYS() { ResetSysRecords(); }

bool GradientFromArg(std::string_view arg) {
  std::string upper(arg);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "TRUE";
}

std::string TimerText(int year, int month, int day, int hour, int minute, int second) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  return buf;
}

std::string TimerNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return TimerText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

}  // namespace brimvel
