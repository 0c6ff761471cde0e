#include "brimvel/fiscal/drivers/dp25.h"

#include "brimvel/fiscal/kasainit.h"
#include "didizev/numconv.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "sqlgate/statements.h"

namespace brimvel {

using didizev::Decimal;

namespace {

// The operator data of "48" when the setting holds none: operator 1, its
// one-digit password, till 1.
constexpr const char* kDefaultOperator = "1;0,1";
constexpr long kTestPlu = 10000;

FramedModel Dp25Model() {
  FramedModel m;
  m.titlePrefix = "Greska !";
  m.titleNamesCommand = false;
  m.codeInText = false;
  m.replyLimit = std::chrono::seconds(100);
  m.flushBeforeSend = true;
  m.keepsTaxLetters = false;
  m.statusRows = &framed::Dp25StatusRows();
  m.errorTexts = &framed::Dp25ErrorTexts();
  m.subTexts = &framed::Dp25SubTexts();
  m.maxKusurCek = Decimal(0);
  m.maxLength = TFpDp25::kNameLength;
  return m;
}

// Payments from "65" "4" (a flag, cash, cheque, card); the report "69" "0"
// carries its own number.
const DailyLayout kDp25Daily{"65", 2, 4, 3, true, "65", "4", "0"};

}  // namespace

std::string Dp25SaleLineData(const Decimal& plu, const Decimal& kol) {
  const std::string data = SaleLineData(plu, kol);
  return kol.IsNegative() ? data : "S+" + data.substr(1);
}

TFpDp25::TFpDp25(didizev::Clock& clock) : TFp600(clock, Dp25Model(), kDp25Daily, kTestPlu) {}

FpClock TFpDp25::Vreme(const didizev::Date& date, const std::string& time) { return {date, time}; }

FpClock TFpDp25::GetClk() {
  const PcNow now = PcClockNow();
  return {now.date, now.time};
}

bool TFpDp25::Tekst(const std::vector<std::string>&) { return false; }

bool TFpDp25::DstSet(const std::string&) { return false; }

bool TFpDp25::OpnDrw() { return false; }

bool TFpDp25::LineFeed(int) { return false; }

void TFpDp25::ClearDisplay() { Message("33"); }

void TFpDp25::SendHeader(const std::string&) {}

const std::vector<unsigned char>& TFpDp25::TaxList() const { return framed::TaxLetters(); }

// Padded before the conversion: a name with Lj, Nj or Dž may go out shorter.
std::string TFpDp25::DeviceName(const std::string& naziv) const {
  return PrinterText(didizev::PadR(didizev::Left(didizev::AllTrim(naziv), kNameLength), kNameLength));
}

// One command empties the device's article memory; the mirror is emptied only
// when the device confirmed, so it never forgets articles the device still
// holds.
bool TFpDp25::PluDelAll() {
  if (!Verdict("107", "DA")) return false;
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return true;
}

bool TFpDp25::TrsHdr(gui::Window*) { return Message("48", OperatorData("Pos_Dp25_Operator", kDefaultOperator)); }

bool TFpDp25::TrsLine(const Decimal& plu, const Decimal& kol) {
  if (plu.IsZero() || kol.IsZero()) return false;
  return Message("52", Dp25SaleLineData(plu, kol));
}

Decimal TFpDp25::TrsSub() {
  Message("51", "1");
  if (nError == framed::kNoReply || nError == framed::kRefused) return Decimal();
  return Hundredths(NumberAt(Extract(std::vector<std::string>(10, "N")), 0));
}

std::string TFpDp25::DepositData(const Decimal& amount) const {
  return (amount.IsNegative() ? "-" : "") + didizev::NUMTOSTR(amount.IsNegative() ? -amount : amount, 2);
}

bool TFpDp25::InterSec() { return Message("69", "1"); }

}  // namespace brimvel
