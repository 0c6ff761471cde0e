/*
 * Finds a fiscal driver by the name in the settings and hands it back initialised and created, or
 * an error without a driver. The drivers sit in one table of factories keyed by upper-case class
 * name, which MakeDriver searches and ScopedDriverClass changes for its lifetime. Opening the
 * driver is left to the caller. The two Agreed methods repeat a driver's own readings until two
 * match.
 */
#include "brimvel/fiscal/fpdriver.h"

#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/fphcpbest.h"
#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/drivers/fpposnet.h"
#include "brimvel/fiscal/fpcolibri.h"
#include "brimvel/fiscal/fpcomtrade.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/fpvorn.h"
#include "didizev/text.h"

namespace brimvel {

namespace {

std::string Key(const std::string& className) { return didizev::Upper(className); }

// The known driver classes. A new driver adds its line here.
std::map<std::string, DriverFactory>& Table() {
  // Built on the first call, so it is ready even for a ScopedDriverClass made during static
  // initialisation. The reference can be written through, and changes reach every later lookup.
  static std::map<std::string, DriverFactory> table = {
      {Key("TFpTest"), [] { return DriverRef(std::make_unique<TFpTest>()); }},
      {Key("TFpComTrade"), [] { return DriverRef(std::make_unique<TFpComTrade>()); }},
      {Key("TFpColibri"), [] { return DriverRef(std::make_unique<TFpColibri>()); }},
      {Key("TFpVorn"), [] { return DriverRef(std::make_unique<TFpVorn>()); }},
      {Key("TFpHcp"), [] { return DriverRef(std::make_unique<TFpHcp>()); }},
      {Key("TFpHcpP2DS"), [] { return DriverRef(std::make_unique<TFpHcpP2DS>()); }},
      {Key("TFpHcpPrima"), [] { return DriverRef(std::make_unique<TFpHcpPrima>()); }},
      {Key("TFpHcpSecunda"), [] { return DriverRef(std::make_unique<TFpHcpSecunda>()); }},
      {Key("TFp600"), [] { return DriverRef(std::make_unique<TFp600>()); }},
      {Key("TGpGaleb"), [] { return DriverRef(std::make_unique<TGpGaleb>()); }},
      {Key("TGpGaleb550"), [] { return DriverRef(std::make_unique<TGpGaleb550>()); }},
      {Key("TGpGaleb350"), [] { return DriverRef(std::make_unique<TGpGaleb350>()); }},
      {Key("TFpGaleb"), [] { return DriverRef(std::make_unique<TFpGaleb>()); }},
      {Key("TFpGalebPlus"), [] { return DriverRef(std::make_unique<TFpGalebPlus>()); }},
      {Key("TFpDp25"), [] { return DriverRef(std::make_unique<TFpDp25>()); }},
      {Key("TFpHcpBest"), [] { return DriverRef(std::make_unique<TFpHcpBest>()); }},
      {Key("TFpPosNet"), [] { return DriverRef(std::make_unique<TFpPosNet>()); }},
  };
  return table;
}

}  // namespace

// An empty confirms counts as no confirmation, so two matching readings are then needed. If the
// second of three gets no reply but the first and third match, their value is returned; three
// silent readings give nothing.
std::optional<FpOpenReceipt> TFpDriver::AgreedReceiptState(const std::function<bool(const FpOpenReceipt&)>& confirms) {
  return TwoReadingsAlike<FpOpenReceipt>([this] { return ReceiptState(); },
                                         [&](const FpOpenReceipt& r) { return confirms && confirms(r); });
}

std::optional<DeviceDay> TFpDriver::AgreedTakings(const std::function<bool(const DeviceDay&)>& confirms) {
  return TwoReadingsAlike<DeviceDay>([this] { return Takings(); },
                                     [&](const DeviceDay& d) { return confirms && confirms(d); });
}

std::string DriverClassName(const didizev::Value& posDriver) {
  return "T" + didizev::AllTrim(posDriver.Text());
}

const std::map<std::string, DriverFactory>& DriverClasses() { return Table(); }

// Use a name the table does not hold yet: an existing entry is replaced here and erased, not
// restored, by the destructor.
ScopedDriverClass::ScopedDriverClass(std::string className, DriverFactory factory) : key_(Key(className)) {
  Table()[key_] = std::move(factory);
}

ScopedDriverClass::~ScopedDriverClass() { Table().erase(key_); }

MadeDriver MakeDriver(const didizev::TType& settings) {
  const std::string name = DriverClassName(settings.Get("Pos_Driver"));
  // The lookup ignores case, while the error text keeps the name as the setting spells it.
  const auto found = Table().find(Key(name));
  if (found == Table().end()) return {nullptr, RunError{"Nepoznat fiskalni drajver", name + ":New()"}};
  DriverRef driver = found->second();
  // A factory may return no object, so this is tested before Init is called on it.
  if (!driver) return {nullptr, RunError{"Fiskalni drajver nije napravljen", name + ":New()"}};
  const didizev::Value cyr(!settings.Get("Pos_Cp_Latin").Logical());
  // Create runs only after Init succeeded, as it may rely on the settings stored there. On an
  // error the object is deleted without a call to Destroy.
  if (auto err = driver->Init(settings.Get("Pos_File"), settings.Get("Pos_Ip"), settings.Get("Pos_Port"),
                              settings.Get("Pos_Speed"), cyr))
    return {nullptr, err};
  if (auto err = driver->Create()) return {nullptr, err};
  return {std::move(driver), std::nullopt};
}

}  // namespace brimvel
