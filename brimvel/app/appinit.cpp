/*
 * Compares the user's registry values with two fixed lists and, once the user agrees, writes the
 * whole list back. The regional list comes first; the border list is looked at only on a system
 * version above 5.1, and correcting it leads to a log-off and APPEXIT.
 */
#include "brimvel/app/appinit.h"

#include "brimvel/app/startup.h"
#include "didizev/registry.h"
#include "didizev/window_api.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {

namespace {

constexpr const char* kInternational = "HKEY_CURRENT_USER\\Control Panel\\International";
constexpr const char* kMetrics = "HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics";
constexpr const char* kVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// How many values of the key are not as needed (a missing value counts).
int CountWrong(const char* key, const std::vector<RegionalValue>& values) {
  didizev::TRegistry reg(key);
  int wrong = 0;
  for (const auto& v : values) {
    const didizev::Value got = reg.GetValue(v.name);
    // A value stored as something other than text counts as wrong too.
    if (!got.IsText() || !RegionalCorrect(got.Text(), v.needed)) ++wrong;
  }
  reg.Destroy();
  return wrong;
}

void WriteAll(const char* key, const std::vector<RegionalValue>& values) {
  didizev::TRegistry reg(key, true);
  for (const auto& v : values) reg.SetValue(v.name, didizev::Value(v.needed));
  reg.Destroy();
}

}  // namespace

const std::vector<RegionalValue>& RegionalValues() {
  static const std::vector<RegionalValue> values = {
      {"sDate", "."},           {"sTime", ":"},       {"sDecimal", "."},          {"sThousand", ","},
      {"sList", ";"},           {"sShortDate", "dd.MM.yyyy"}, {"sLongDate", "dd.MM.yyyy"},
      {"sTimeFormat", "HH:mm:ss"}};
  return values;
}

const std::vector<RegionalValue>& BorderValues() {
  static const std::vector<RegionalValue> values = {{"BorderWidth", "0"}, {"PaddedBorderWidth", "0"}};
  return values;
}

bool RegionalCorrect(const std::string& value, const std::string& needed) {
  // compare stops at the end of a shorter value, which then differs: for "dd.MM.yyyy" the value
  // "dd.MM.yyyy." passes and "dd.MM.yy" fails.
  return value.compare(0, needed.size(), needed) == 0;
}

void APPINIT() {
  if (CountWrong(kInternational, RegionalValues()) > 0) {
    const int answer = vistel::MYMSGALERT(gui::AppDesktop(),
                                          "Vaša regionalna podešavanja ne odgovaraju zahtevima aplikacije.\r\n"
                                          "Želite li da aplikacija podesi parametre?");
    // Any other answer leaves the values as they are, and the border check still follows.
    if (answer == 1) WriteAll(kInternational, RegionalValues());
  }
  const didizev::Value version = didizev::REGREADENTRY(kVersionKey, "CurrentVersion");
  // Compared as text: "6.1" goes on, while "5.1" itself or a missing version returns before the
  // borders are read.
  if (!(version.IsText() && version.Text() > std::string("5.1"))) return;
  if (CountWrong(kMetrics, BorderValues()) == 0) return;
  const int answer = vistel::ALERTBOX(gui::AppDesktop(), "Pažnja",
                                      "Trenutne postavke okvira prozora ne zadovoljavaju potrebe aplikacije.;"
                                      "Želite li da aplikacija podesi paramere?",
                                      {"Da", "Ne"}, 12);
  if (answer != 1) return;
  WriteAll(kMetrics, BorderValues());
  gui::MsgBox("Aplikacija će Vas odjaviti sa sistema.", "Pažnja");
  // The result is not looked at, so APPEXIT runs either way; it copes with an oPg not yet made, as
  // at start-up.
  didizev::APIEXITWINDOWS("LogOff");
  APPEXIT();
}

}  // namespace brimvel
