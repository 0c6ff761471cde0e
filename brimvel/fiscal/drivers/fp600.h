// The FP600 fiscal printer on a serial port, and the GP Galeb models that
// speak its protocol with its commands (TGpGaleb, TGpGaleb550, TGpGaleb350).
// The exchange, port and texts are TFpFramed's; this class holds the device
// commands (numbered in decimal, each one Message) and the driver operations
// built from them. The models differ only in data: the daily report's layout
// and the test article's PLU.
//
// The receipt (Racun) runs the shared receipt flow on the confirmed receipt
// road (receiptroad.h): the articles of the document are programmed into the
// device (PLU, tax letter, price, name of 30) and the mirror fp_artikli
// records only what the device confirmed, or, when a reply did not come, what
// reading the article back shows; a line without a device article stops the
// receipt before anything is sent. Then the cashier and document number go
// into the header, the receipt is opened (48), each line sold by PLU (52), the
// device's own total becomes the amount due (76), the payment is corrected
// when it no longer passes the payment check (KOREKTURA), paid by kind (53:
// card "D", cheque, transfer and voucher "C", cash "P") and closed (56). Racun
// reports the receipt issued only when the device confirmed the close of the
// receipt it held open; at the first refusal or silence it stops and leaves
// the device's state to the road. The device voids nothing: a receipt left
// open is finished by the road.
#pragma once

#include "brimvel/fiscal/drivers/framedriver.h"
#include "brimvel/fiscal/korektura.h"
#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/ttype.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct ReceiptLine;
struct ReceiptStep;

// The data of "53": the letter, "-" for a negative amount, the absolute
// amount with two decimals.
std::string PaymentData(char letter, const didizev::Decimal& amount);

// Where a model's daily report finds its numbers.
struct DailyLayout {
  const char* paymentsReply = "110";  // the day's payments: the reply's row (framedreplies.h)
  std::size_t cash = 1, card = 2, cheque = 3;  // their positions in it (from 1)
  bool numberFromClose = false;  // Broj from the reply to "69" (no "64" sent)
  const char* paymentsCmd = "110";  // the day's payments: command and data
  const char* paymentsData = "";
  const char* reportData = "0A";    // the data of the daily report's "69"
};

// One article as the device lists it.
struct FpArticle {
  didizev::Decimal plu;
  std::string naziv;  // the program's text, padded or cut to 30
  int tarifa = -1;    // tax group 0..8, -1 for a letter the device should not have
  didizev::Decimal cena;
};

class TFp600 : public TFpFramed {
 public:
  explicit TFp600(didizev::Clock& clock = didizev::SystemClock());

  FpClock Vreme(const didizev::Date& date, const std::string& time) override;
  bool Papir(int lines) override;
  bool Poruka(const std::optional<std::string>& line1 = std::nullopt,
              const std::optional<std::string>& line2 = std::nullopt) override;
  bool Depozit(const didizev::Decimal& amount) override;
  bool Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom = {},
                const didizev::Date& dTo = {}) override;
  bool Letnje() override;
  bool Zimsko() override;
  bool Fioka() override;
  bool ArtikalTest() override;
  std::optional<bool> ArtikalBrisi(long nPlu, const std::string& cNaziv) override;
  void ArtikleCitaj(TFpArtikli* oForm) override;
  bool ArtikleBrisi() override;
  didizev::Value Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) override;
  FpOpenReceipt RacunInfo() override;
  bool RacunPlati(const didizev::Decimal& amount) override;
  bool Tekst(const std::vector<std::string>& aLines) override;
  bool OffersArtikalBrisi() const override { return true; }
  bool OffersTekst() const override { return true; }
  bool AnswersReceiptState() const override { return true; }
  std::optional<FpOpenReceipt> ReceiptState() override;
  bool SellLine(const ReceiptLine& line) override;
  bool PayReceipt(const ReceiptPayment& p) override;
  // Cash, card and cheque of the day's payments together.
  std::optional<DeviceDay> Takings() override;
  bool ReadsReportNumber() const override { return !layout_.numberFromClose; }
  std::vector<std::int64_t> LineSales(const std::vector<ReceiptLine>& lines) const override;

  // Cash in (above zero) or out: the three amounts the device reports after
  // it (0, 0, 0 when it did not take the command).
  std::vector<didizev::Decimal> DepozitIznosi(const didizev::Decimal& amount);

  // The test article's PLU.
  long TestPlu() const { return testPlu_; }

  // Runs the payment correction's dialog (tests answer it themselves).
  NaplataRunner RunCorrection = RunNaplata;

 protected:
  TFp600(didizev::Clock& clock, DailyLayout layout, long testPlu);
  // A model with an exchange of its own (time limit, resends, status rows).
  TFp600(didizev::Clock& clock, FramedModel model, DailyLayout layout, long testPlu);

  // ---- display, header, drawer, clock and paper ----
  virtual FpClock GetClk();
  void SetAdv(const std::vector<std::string>& lines);
  virtual bool DstSet(const std::string& mode);
  virtual bool OpnDrw();
  bool DspOut(const std::string& line1, const std::string& line2);
  virtual bool LineFeed(int lines = 1);
  // The alphabet of the customer display and how it is cleared.
  virtual std::string DisplayCode() const { return "CP_FPR_CYR"; }
  virtual void ClearDisplay();
  // The receipt's header lines (cashier, document number), before it opens.
  virtual void SendHeader(const std::string& cDokId);
  // True when the paper is out, false when it is not, nothing when the
  // status could not be read.
  std::optional<bool> ProvPapir();
  // Whether the status bytes of the last reply say the paper is out.
  virtual bool PaperOutInStatus() const { return Status(2, 0) || Status(2, 2); }
  std::optional<bool> ProvDisplej();
  void DocLine() {}
  void DocEnd() {}

  // ---- articles ----
  // The tax-group letters, group k at element k.
  virtual const std::vector<unsigned char>& TaxList() const { return aTar; }
  // An article's name as the device stores it (in its alphabet and width).
  virtual std::string DeviceName(const std::string& naziv) const;
  // The row of the reply to "107" "F", "N", "R" (framedreplies.h).
  virtual const char* ArticleReply() const { return "107 R"; }
  bool PluAdd(const didizev::Decimal& plu, const std::string& naziv, const std::string& jm,
              const didizev::Value& tarifa, const didizev::Decimal& cena);
  bool PluPrc(const didizev::Decimal& plu, const didizev::Decimal& cena);
  bool PluDel(const didizev::Decimal& plu);
  // True when every listed article below 65000 was deleted.
  virtual bool PluDelAll();
  // Sends a command answered with a flag: true when the device answered and
  // the flag is set.
  bool Verdict(const std::string& cmd, const std::string& data);
  std::optional<FpArticle> PluGet(const didizev::Decimal& plu);

  // ---- receipt ----
  // Waits (with the cashier's leave) until the device's display is connected
  // and its paper in; false when the cashier gave up or the status could not
  // be read.
  virtual bool TrsHdr(gui::Window* oParent);
  virtual bool TrsLine(const didizev::Decimal& plu, const didizev::Decimal& kol);
  // The absolute quantities of the sales ("52") TrsLine sends for `kol`.
  virtual std::vector<didizev::Decimal> SaleQuantities(const didizev::Decimal& kol) const;
  FpOpenReceipt TrsInfo();
  // The receipt's state from a valid reply to "76"; nothing without one, or
  // when the reply fails its row (an amount paid below 0 among others).
  std::optional<FpOpenReceipt> TrsState();
  didizev::Decimal TrsSub();
  bool TrsEnd(const didizev::Decimal& cash, const didizev::Decimal& cheque, const didizev::Decimal& card);
  // The data of one payment ("53").
  virtual std::string PaymentText(char letter, const didizev::Decimal& amount) const {
    return PaymentData(letter, amount);
  }
  // Whether TrsEnd sends a payment of this amount.
  virtual bool Pays(const didizev::Decimal& amount) const { return !amount.IsZero(); }
  // A model that waits for paper before the receipt, each line and the
  // payment (and goes on after a line that ran the paper out) rather than
  // only when opening the receipt.
  virtual bool PaperWaits() const { return false; }
  // The data of "70" for a cash in (above zero) or out.
  virtual std::string DepositData(const didizev::Decimal& amount) const;

  // ---- reports ----
  virtual bool InterSec();
  // Runs only on a clock that answered; a clock reply that failed its row
  // leaves the record's date and time empty, named to the cashier. A model
  // that reads its last report's number ("64") stores only a report that
  // moved it by one (ReportShownMade).
  bool DayRep();
  // The day's payments as the device counts them ({cash, card, cheque});
  // nothing when the device did not answer or its reply failed its row.
  std::optional<std::array<didizev::Decimal, 3>> DayPayments();
  // The number of the device's last daily report (field 1 of "64"); nothing
  // when the device did not tell it or its reply failed its row.
  std::optional<didizev::Decimal> LastReportNumber();
  // The day's payments as two readings alike tell them (TwoReadingsAlike).
  std::optional<std::array<didizev::Decimal, 3>> AgreedPayments();
  // After a daily report the device did not answer (no reply, or a damaged
  // one), on a model whose report number comes only with the report: the
  // report is taken for made when the day's payments, read two alike before
  // it (`before`) and after it, went from some to none, as only a daily
  // report starts them again. Otherwise the cashier is told that nothing is
  // stored, with the payments before and after.
  bool DayShowsReport(const std::optional<std::array<didizev::Decimal, 3>>& before);
  bool PerRep(const didizev::Date& from, const didizev::Date& to);

  // The last exchange got no reply: the device is gone.
  bool Lost() const { return nError == framed::kNoReply; }

 private:
  // The device's articles through "F" and "N"; false when an exchange failed
  // before the device said there were no more.
  bool ListArticles(std::vector<FpArticle>& articles);
  FpArticle ArticleFrom(const didizev::Decimal& plu, const std::string& letter, const didizev::Decimal& cena,
                        const std::string& name);
  // The listing's lenient types of the article reply: the names are only shown.
  std::vector<std::string> ArticleRecord() const;
  std::size_t ArticleNameField() const;
  // The receipt's device step; false when the receipt was not issued.
  bool IssueReceipt(gui::Window* oParent, const std::string& cDokId, const std::vector<ReceiptLine>& lines,
                    ReceiptStep& step, didizev::TType& oPay);
  // Shows the notice while the condition holds; true once it no longer does,
  // false when the cashier leaves or the condition cannot be told. A notice
  // about a subject (TellOnce) tells it in place of the device's own.
  bool WaitWhile(gui::Window* oParent, const std::function<std::optional<bool>()>& condition,
                 const std::string& notice, const std::string& subject = {});
  bool WaitForPaper(gui::Window* oParent);
  // Every line has its device article; else the article is named.
  bool EveryLineOnDevice(gui::Window* oParent, const std::vector<ReceiptLine>& lines);
  // The device holds this article under the PLU (read back after a lost reply).
  bool HoldsArticle(const didizev::Decimal& plu, const std::string& naziv, const didizev::Decimal& cena);
  // The amount due corrected into oPay; false when the correction was left.
  bool CorrectPayment(gui::Window* oParent, didizev::TType& oPay, const didizev::Decimal& due);

  DailyLayout layout_;
  long testPlu_ = 65000;
};

// GP Galeb: the FP600 whose daily report takes its number from the closing
// command itself and sends no "64".
class TGpGaleb : public TFp600 {
 public:
  explicit TGpGaleb(didizev::Clock& clock = didizev::SystemClock());

 protected:
  TGpGaleb(didizev::Clock& clock, DailyLayout layout, long testPlu) : TFp600(clock, layout, testPlu) {}
};

class TGpGaleb550 : public TGpGaleb {
 public:
  explicit TGpGaleb550(didizev::Clock& clock = didizev::SystemClock()) : TGpGaleb(clock) {}
};

// GP Galeb 350: six payment numbers (cash 1, card 3, cheque 4) and the test
// article under PLU 10000.
class TGpGaleb350 : public TGpGaleb {
 public:
  explicit TGpGaleb350(didizev::Clock& clock = didizev::SystemClock());
};

// The data of "52": "S", "-" for a negative quantity, the PLU, and unless the
// quantity is exactly 1, "*" and the absolute quantity with three decimals.
std::string SaleLineData(const didizev::Decimal& plu, const didizev::Decimal& kol);
// The operator data of "48": the setting (SysPos), or the built-in value
// when the setting is empty.
std::string OperatorData(const char* setting, const char* builtIn);
// A date as "79" takes it: DDMMYY (six blanks for the empty date).
std::string ReportDate(const didizev::Date& d);

}  // namespace brimvel
