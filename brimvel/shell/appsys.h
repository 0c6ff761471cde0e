// Start-up pieces without windows: the application record's defaults, the
// command-line gradient switch and the clock text of the order screen.
#pragma once

#include <string>
#include <string_view>

namespace brimvel {

// Fills SysApp with the start-up values of the application record.
void APPSYS();

// The gradient switch of the command line: the argument in upper case is
// exactly "TRUE"; no argument counts as "False".
bool GradientFromArg(std::string_view arg);

// The clock text: "dd.mm.yyyy HH:MM:SS".
std::string TimerText(int year, int month, int day, int hour, int minute, int second);
// The clock text of the present local time.
std::string TimerNow();

}  // namespace brimvel
