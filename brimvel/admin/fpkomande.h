// The device commands of the administration menu and of the main window's
// options menu: reports on the fiscal device (cross-section, daily, periodic,
// articles) and the clock's change to summer or winter time.
//
// A command runs the device check first and stops when it fails; then it makes
// a driver object of its own from the settings of the moment, opens it, asks
// its question (or, for the periodic report, the dates) and calls the device.
// The driver object is closed and destroyed on every path that made it; one
// that cannot be made is reported in words over the parent.
#pragma once

#include "brimvel/fiscal/fpdriver.h"

#include <functional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

// A command's question and, for the clock changes, the messages afterwards.
struct FpPitanje {
  const char* question;  // null: the periodic report's date form instead
  const char* ok;        // null: nothing shown afterwards
  const char* fail;
};
// Kinds "P", "D", "R", "A", "L", "Z"; null for any other.
const FpPitanje* FpPitanjeOf(const std::string& kind);

// The kind behind a command of the main window's options menu ("DNEVNI",
// "PRESEK", "PERIODICNI", "LETNJE", "ZIMSKO"); "" for any other.
std::string FpKindOfOper(const std::string& cOper);

// A driver object made from the settings and opened (its Open's result is
// not examined); closed and destroyed when this goes.
class OpenedDriver {
 public:
  // Shows why over parent when the driver cannot be made.
  explicit OpenedDriver(gui::Window* parent);
  ~OpenedDriver();
  OpenedDriver(const OpenedDriver&) = delete;
  OpenedDriver& operator=(const OpenedDriver&) = delete;
  TFpDriver* get() const { return driver_.get(); }

 private:
  DriverRef driver_;
};

// One command on an open driver. `parent` owns the questions and messages;
// the periodic report's own messages go over its date form when
// `formOwnsPeriod`, over parent otherwise.
void FpIzvrsi(gui::Window* parent, TFpDriver& fp, const std::string& kind, bool formOwnsPeriod);

// The device check, a driver of the command's own, the command, and the
// driver closed and destroyed.
void FpKomanda(gui::Window* parent, const std::string& kind, bool formOwnsPeriod);

// The main window's device commands by their menu code.
void FpOperacije(gui::Window* main, const std::string& cOper);

}  // namespace brimvel
