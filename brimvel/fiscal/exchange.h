// Small pieces shared by the drivers that talk to an outside program through
// files: the working folder where every file is written first, and the clock
// they report (the PC's, as they cannot read the device's).
#pragma once

#include "brimvel/fiscal/fpdriver.h"

#include <string>

namespace brimvel {

// SysApp:Path + "/Temp" ("./Temp" without a program folder).
std::string ExchangeWorkFolder();

// The date and time given, an empty one replaced by the PC's.
FpClock PcVreme(const didizev::Date& date, const std::string& time);

}  // namespace brimvel
