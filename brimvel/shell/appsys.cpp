/*
 * Joins the database and helper libraries to the window layer at start-up, and holds two small
 * text helpers. APPSYS first resets the shared records, then installs the handlers through which
 * library code reaches message boxes, wait pointer and clipboard.
 */
#include "brimvel/shell/appsys.h"

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/admin/reportrun.h"
#include "brimvel/fiscal/devicewaitbox.h"
#include "brimvel/shell/records.h"
#include "didizev/clipboard.h"
#include "didizev/date.h"
#include "didizev/msgbox.h"
#include "platform/gui/app.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/msgbox.h"
#include "sqlgate/ui_hooks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace brimvel {

namespace {

// The desktop's clipboard, as the libraries reach it.
class DesktopClipboard : public didizev::Clipboard {
 public:
  std::string Text() override { return gui::ClipboardGet(); }
  void SetText(const std::string& text) override { gui::ClipboardPut(text); }
  void Clear() override { gui::ClipboardClear(); }
};

void JoinLibrariesToWindows() {
  const auto box = [](const std::string& text, const std::string& title) { gui::MsgBox(text, title); };
  didizev::SetMsgBoxHandler(box);
  sqlgate::setErrorBox(box);
  sqlgate::setMessageBox(box);
  sqlgate::setWaitPointer([](bool busy) { gui::SetWaitPointer(busy); });
  didizev::SetClipboard(std::make_shared<DesktopClipboard>());
}

}  // namespace

void APPSYS() {
  ResetSysRecords();
  JoinLibrariesToWindows();
  gui::LimitDrawingThreads();
  InstallReportRunner();
  InstallDeviceWaitBox();
}

bool GradientFromArg(std::string_view arg) {
  std::string upper(arg);
  // The cast matters: toupper is undefined for negative char values, which bytes above 127 can be.
  // "true" and "True" pass the test below, "TRUE " with a blank does not.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "TRUE";
}

std::string TimerText(int year, int month, int day, int hour, int minute, int second) {
  char buf[40];
  // Day comes first though the parameters start with the year: 2024, 3, 5, 14, 7, 9 gives
  // 05.03.2024 14:07:09.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  return buf;
}

std::string TimerNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // struct tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
  return TimerText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

}  // namespace brimvel
