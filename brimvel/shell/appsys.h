// Start-up pieces: the application record's defaults with the libraries'
// boxes and clipboard joined to the program's windows, the command-line
// gradient switch and the clock text of the order screen.
#pragma once

#include <string>
#include <string_view>

namespace brimvel {

// Fills SysApp with the start-up values of the application record, and joins
// the libraries to the program's windows: the message boxes of didizev and
// sqlgate become the program's message boxes (the questions tests answer),
// didizev's clipboard the desktop's, and sqlgate's wait pointer the mouse
// pointer's; Qt's drawing keeps to one helper thread
// (gui::LimitDrawingThreads).
// The application object must exist.
void APPSYS();

// The gradient switch of the command line: the argument in upper case is
// exactly "TRUE"; no argument counts as "False".
bool GradientFromArg(std::string_view arg);

// The clock text: "dd.mm.yyyy HH:MM:SS".
std::string TimerText(int year, int month, int day, int hour, int minute, int second);
// The clock text of the present local time.
std::string TimerNow();

}  // namespace brimvel
