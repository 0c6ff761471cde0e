// The Galeb and Galeb Plus fiscal printers on a serial port. They speak the
// FP600's framed protocol with its commands, so the operations are TFp600's;
// what sets them apart is data and four device commands:
//  - the exchange: a reply is awaited 5 s; a silent device gets the port
//    closed and opened again and the identical frame (same SEQ) resent, a
//    bounded number of times, each silence shown with the check list (the
//    cashier's way out is the bound); the cover-open status bit (byte 1,
//    bit 5) is an error; the boxes are titled with the class's own name;
//  - Create allows 500 of change on cheque, card and voucher payments;
//  - a sale line of 10 or more goes as two lines, the whole quantity and the
//    fraction; payments carry their sign ("P+100.00"); the cross-section
//    report is "69" "2N"; the daily report reads cash, card and cheque from
//    fields 1, 3 and 4 of "110" and its number from "64".
// TFpGalebPlus is the same driver with hardware handshake off.
#pragma once

#include "brimvel/fiscal/drivers/fp600.h"

#include <string>
#include <vector>

namespace brimvel {

class TFpGaleb : public TFp600 {
 public:
  explicit TFpGaleb(didizev::Clock& clock = didizev::SystemClock());

  // How often a silent device gets the same frame again.
  static constexpr int kSilentResends = 2;

 protected:
  TFpGaleb(didizev::Clock& clock, const std::string& className, bool handshake);

  bool TrsLine(const didizev::Decimal& plu, const didizev::Decimal& kol) override;
  std::vector<didizev::Decimal> SaleQuantities(const didizev::Decimal& kol) const override;
  std::string PaymentText(char letter, const didizev::Decimal& amount) const override;
  bool InterSec() override;
};

class TFpGalebPlus : public TFpGaleb {
 public:
  explicit TFpGalebPlus(didizev::Clock& clock = didizev::SystemClock());
};

// The data of the one or two "52" commands of a Galeb sale line: "S", "-"
// for a negative quantity, the PLU; quantity 1 alone, below 10 "*" and three
// decimals, from 10 "*" and the whole quantity, then (when a fraction is
// left) a second line with "*" and the fraction. Quantity 0 sends nothing.
std::vector<std::string> GalebSaleLines(const didizev::Decimal& plu, const didizev::Decimal& kol);
// The absolute quantities of those commands, in order.
std::vector<didizev::Decimal> GalebSaleQuantities(const didizev::Decimal& kol);
// The data of a Galeb "53": the letter, "+" or "-", the absolute amount with
// two decimals.
std::string GalebPaymentData(char letter, const didizev::Decimal& amount);

}  // namespace brimvel
