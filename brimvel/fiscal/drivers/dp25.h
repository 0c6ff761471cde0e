// The DP25 fiscal printer on a serial port. It speaks the FP600's framed
// protocol and many of its commands, so the operations are TFp600's; what
// sets it apart:
//  - the exchange: a reply is awaited 100 s, whatever is left in the port in
//    either direction is discarded before each request, the status bytes are
//    read with the DP25's own rows (the identification numbers and tax rates
//    must be set), and errors show in a box titled "Greska !" without the
//    code in front;
//  - Create keeps no tax-letter table (the articles build the list where they
//    need it), allows no change on cheque, card and voucher payments and
//    limits article names to 22 characters;
//  - articles: a name is trimmed and padded or cut to 22 before it goes into
//    the device's alphabet; the article replies have seven fields (the name
//    last); deleting all articles is one "107" "DA", and fp_artikli is
//    emptied only when the device confirmed it; the test article is PLU 10000;
//  - the receipt has no header lines, is opened with the DP25's operator
//    data (setting Pos_Dp25_Operator), waits for paper before opening, before
//    each line and before the payment (the cashier may give up: not issued),
//    sells with a sign always ("S+17*2.500") and pays only amounts above 0;
//  - the display is written in Latin and cleared with "33" alone; the cash
//    in and out carries "-" only for an amount out; the cross-section report
//    is "69" "1", the daily one "65" "4" for the payments and "69" "0";
//  - no paper feed, drawer, summer/winter switch or non-fiscal text: those
//    send nothing and report false;
//  - the device's clock is never read: its clock is the PC's, so Vreme gives
//    back the date and time it is handed and the daily report takes the PC's.
#pragma once

#include "brimvel/fiscal/drivers/fp600.h"

#include <string>
#include <vector>

namespace brimvel {

class TFpDp25 : public TFp600 {
 public:
  explicit TFpDp25(didizev::Clock& clock = didizev::SystemClock());

  FpClock Vreme(const didizev::Date& date, const std::string& time) override;
  bool Tekst(const std::vector<std::string>& aLines) override;
  bool OffersTekst() const override { return false; }

  // The longest article name the device takes.
  static constexpr int kNameLength = 22;

 protected:
  // The PC's date and time.
  FpClock GetClk() override;
  bool DstSet(const std::string& mode) override;
  bool OpnDrw() override;
  bool LineFeed(int lines = 1) override;
  std::string DisplayCode() const override { return "CP_FPR_LAT"; }
  void ClearDisplay() override;
  void SendHeader(const std::string& cDokId) override;
  bool PaperOutInStatus() const override { return Status(2, 0); }

  const std::vector<unsigned char>& TaxList() const override;
  std::string DeviceName(const std::string& naziv) const override;
  const char* ArticleReply() const override { return "107 R DP25"; }
  bool PluDelAll() override;

  bool TrsHdr(gui::Window* oParent) override;
  bool TrsLine(const didizev::Decimal& plu, const didizev::Decimal& kol) override;
  // Commands of the device's set that the driver keeps but never sends:
  // voiding and reading back a line, and the option word, do nothing here.
  void TrsLineVoid(const didizev::Decimal&, const didizev::Decimal&) {}
  void TrsLineGet() {}
  void GetOpt() {}
  void SetOpt() {}
  // The subtotal ("51" "1"): the first number of the device's reply / 100,
  // read whether the device accepted the command or refused it; 0 when no
  // reply came (the data of an earlier reply says nothing of this receipt).
  didizev::Decimal TrsSub();
  bool Pays(const didizev::Decimal& amount) const override { return amount > didizev::Decimal(0); }
  bool PaperWaits() const override { return true; }
  std::string DepositData(const didizev::Decimal& amount) const override;
  bool InterSec() override;
};

// The data of a DP25 "52": "S", "+" or "-", the PLU, and unless the quantity
// is exactly 1, "*" and the absolute quantity with three decimals.
std::string Dp25SaleLineData(const didizev::Decimal& plu, const didizev::Decimal& kol);

}  // namespace brimvel
