#include "brimvel/fiscal/exchange.h"

#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"

namespace brimvel {

std::string ExchangeWorkFolder() {
  const std::string path = SysApp().Get("Path").Text();
  return (path.empty() ? std::string(".") : path) + "/Temp";
}

FpClock PcVreme(const didizev::Date& date, const std::string& time) {
  FpClock clock{date, time};
  if (clock.date.IsEmpty() || clock.time.empty()) {
    const PcNow now = PcClockNow();
    if (clock.date.IsEmpty()) clock.date = now.date;
    if (clock.time.empty()) clock.time = now.time;
  }
  return clock;
}

}  // namespace brimvel
