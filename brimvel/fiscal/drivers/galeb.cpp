/*
 * Supplies what the Galeb printers need on top of TFp600: the model's settings, given once through
 * the constructors, and the overrides that shape sale, payment and report data. A sale quantity is
 * first split by GalebSaleQuantities; GalebSaleLines turns the parts into command data and TrsLine
 * sends them in order. SaleQuantities returns the same split, so both must keep to that one
 * function.
 */
#include "brimvel/fiscal/drivers/galeb.h"

#include "didizev/numconv.h"
#include "didizev/texthelpers.h"

namespace brimvel {

using didizev::Decimal;

namespace {

// Settings not named here keep FramedModel's defaults. On a greeted port a silent device holds a
// command for about 15 s: three attempts of 5 s.
FramedModel GalebModel(const std::string& className, bool handshake) {
  FramedModel m;
  m.titlePrefix = "Greška [" + className + ":";
  m.replyLimit = std::chrono::seconds(5);
  m.silentResends = TFpGaleb::kSilentResends;
  m.statusRows = &framed::GalebStatusRows();
  m.errorTexts = &framed::GalebErrorTexts();
  m.hardwareHandshake = handshake;
  m.maxKusurCek = Decimal(500);
  return m;
}

// Cash, card and cheque at fields 1, 3 and 4 of five; the number from "64".
constexpr DailyLayout kGalebDaily{"110 Galeb", 1, 3, 4, false};
constexpr long kGalebTestPlu = 65000;

Decimal Abs(const Decimal& n) { return n.IsNegative() ? -n : n; }

}  // namespace

std::vector<Decimal> GalebSaleQuantities(const Decimal& kol) {
  if (kol.IsZero()) return {};
  // Rounded before the split is chosen: 9.9996 becomes 10000 thousandths and goes as the whole 10,
  // while 12.5 gives 12 and 0.500.
  const std::int64_t thousandths = (Abs(kol) * Decimal(1000)).Round(0).ToInt64();
  if (thousandths < 10000) return {Decimal::FromUnits(thousandths, 3)};
  std::vector<Decimal> parts{Decimal(thousandths / 1000)};
  if (thousandths % 1000 > 0) parts.push_back(Decimal::FromUnits(thousandths % 1000, 3));
  return parts;
}

// The sign is part of the head, so both lines carry it: PLU 7 with -12.5 gives "S-7*12" and
// "S-7*0.500".
std::vector<std::string> GalebSaleLines(const Decimal& plu, const Decimal& kol) {
  const std::string head = std::string("S") + (kol.IsNegative() ? "-" : "") + didizev::NTRIM(plu);
  std::vector<std::string> lines;
  for (const Decimal& part : GalebSaleQuantities(kol)) {
    const std::int64_t thousandths = (part * Decimal(1000)).ToInt64();
    if (lines.empty() && thousandths == 1000)
      lines.push_back(head);
    else if (lines.empty() && thousandths >= 10000)
      lines.push_back(head + "*" + std::to_string(thousandths / 1000));
    else
      lines.push_back(head + "*" + didizev::NUMTOSTR(part, 3));
  }
  return lines;
}

// Zero counts as positive: 'P' and 0 give "P+0.00".
std::string GalebPaymentData(char letter, const Decimal& amount) {
  return std::string(1, letter) + (amount.IsNegative() ? "-" : "+") + didizev::NUMTOSTR(Abs(amount), 2);
}

TFpGaleb::TFpGaleb(didizev::Clock& clock) : TFpGaleb(clock, "TFpGaleb", true) {}

TFpGaleb::TFpGaleb(didizev::Clock& clock, const std::string& className, bool handshake)
    : TFp600(clock, GalebModel(className, handshake), kGalebDaily, kGalebTestPlu) {}

TFpGalebPlus::TFpGalebPlus(didizev::Clock& clock) : TFpGaleb(clock, "TFpGalebPlus", false) {}

// Quantity 0 yields no line, so the result is false. False may also mean that the whole part was
// taken and the fraction failed.
bool TFpGaleb::TrsLine(const Decimal& plu, const Decimal& kol) {
  bool ok = false;
  // The fraction follows only a whole part the device took.
  for (const std::string& data : GalebSaleLines(plu, kol))
    if (!(ok = Message("52", data))) break;
  return ok;
}

std::vector<Decimal> TFpGaleb::SaleQuantities(const Decimal& kol) const { return GalebSaleQuantities(kol); }

std::string TFpGaleb::PaymentText(char letter, const Decimal& amount) const {
  return GalebPaymentData(letter, amount);
}

bool TFpGaleb::InterSec() { return Message("69", "2N"); }

}  // namespace brimvel
