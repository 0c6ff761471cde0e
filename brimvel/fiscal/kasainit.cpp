#include "brimvel/fiscal/kasainit.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/devicewaitbox.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/shell/records.h"
#include "didizev/numconv.h"
#include "didizev/text.h"

#include <cstdio>
#include <ctime>
#include <cstdlib>

namespace brimvel {

namespace {

constexpr const char* kCrLf = "\r\n";

long SecondsOfDay(const std::string& time) { return didizev::STRTOSEC(time).Int().ToInt64(); }

// Asks about the receipt left open on the device and pays it on "Da".
bool CloseOpenReceipt(gui::Window* oParent, TFpDriver& fp, const FpOpenReceipt& info) {
  if (MYMSGALERT(oParent, OpenReceiptQuestion(info.amount), {"Ne", "Da"}) == 2) {
    // A payment the device refused leaves the receipt open: no sale then.
    if (fp.RacunPlati(info.amount)) return true;
  }
  MYMSGBOX(oParent, kBoxError, kOpenReceiptStopText);
  return false;
}

// Steps after a successful Open: clock, date and open receipt.
bool CheckOpenDevice(gui::Window* oParent, TFpDriver& fp, const PcNow& pc) {
  const FpClock dt = fp.Vreme(pc.date, pc.time);
  // No date is no mismatch: the check tells what kept the date away.
  if (dt.date.IsEmpty()) {
    MYMSGBOX(oParent, kBoxError, dt.noDate.empty() ? kNoDeviceText : dt.noDate);
    return false;
  }
  if (dt.date != pc.date) {
    MYMSGBOX(oParent, kBoxError, DateMismatchText(dt.date, dt.time, pc.date, pc.time));
    return false;
  }
  if (std::labs(SecondsOfDay(pc.time) - SecondsOfDay(dt.time)) > kClockTolerance)
    MYMSGBOX(oParent, kBoxWarning, ClockWarningText(dt.time, pc.time));
  // A device that answers for its receipts settles the pending ones first.
  if (fp.AnswersReceiptState()) return SettlePending(fp, oParent);
  const FpOpenReceipt info = fp.RacunInfo();
  if (info.open) return CloseOpenReceipt(oParent, fp, info);
  return true;
}

}  // namespace

PcNow PcClockNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return {didizev::Date::FromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(didizev::Date()), time};
}

std::string DateMismatchText(const didizev::Date& fpDate, const std::string& fpTime, const didizev::Date& pcDate,
                             const std::string& pcTime) {
  return std::string("Sistemski datum Vašeg fiskalnog uređaja i računara se ne uklapaju !") + kCrLf + kCrLf +
         "Datum u Vašem FP-u " + didizev::DToC(fpDate) + " " + fpTime + kCrLf + "Datum u Vašem PC-u " +
         didizev::DToC(pcDate) + " " + pcTime + kCrLf + kCrLf +
         "Program obustavlja dalji rad dok se ne u usaglase datumi.";
}

std::string ClockWarningText(const std::string& fpTime, const std::string& pcTime) {
  return std::string("Sistemsko vreme Vašeg fiskalnog uređaja i računara se ne uklapaju !") + kCrLf + kCrLf +
         "Vreme u Vašem FP-u " + fpTime + kCrLf + "Vreme u Vašem PC-u " + pcTime + kCrLf + kCrLf +
         "Program nastavlja rad na Vašu odgovornost.";
}

std::string OpenReceiptQuestion(const didizev::Decimal& amount, const didizev::Decimal& paid) {
  const auto money = [](const didizev::Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); };
  return "Postoji otvoren fiskalni isečak u iznosu od " + money(amount) + " Din." +
         (paid.IsZero() ? "" : ", plaćeno " + money(paid) + " Din.") + kCrLf + kCrLf +
         "Izvršiti zatvaranje isečka kako bi dalji rad bio moguć ?";
}

bool KASAINIT(gui::Window* oParent, const std::function<PcNow()>& now) {
  MadeDriver made = MakeDriver(SysPos());
  if (!made.driver) {
    const RunError err = made.error.value_or(RunError{});
    MYMSGBOX(oParent, kBoxError, err.description + kCrLf + err.operation);
    return false;
  }
  TFpDriver& fp = *made.driver;
  // A silent device is waited for under the notice over the check's window.
  const DeviceWaitOver over(oParent);
  bool result = false;
  if (fp.Open()) {
    result = CheckOpenDevice(oParent, fp, now());
    fp.Close();
  } else {
    MYMSGBOX(oParent, kBoxError, kNoDeviceText);
  }
  fp.Destroy();
  return result;
}

}  // namespace brimvel
