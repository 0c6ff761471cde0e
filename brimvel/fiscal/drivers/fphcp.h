// The driver of the HCP fiscal printers on a serial port (115200 8N1, DTR
// raised unless the settings say otherwise), and its device models.
//
// Every public operation turns into device commands, one method per command
// (SetAdv, TrsLine, PluAdd, DayRep...); each command goes through Message,
// which frames it and runs the line protocol (LineExchange) over the port.
// Failures are shown in a plain box titled "Greška [<class>:<command>]" as
// they happen; the operations then return false and the driver stays usable.
//
// The device sells by PLU: Racun first programs the document's articles that
// the device does not know yet and the prices that changed (the mirror
// fp_artikli takes a PLU or price only once the device accepted it, or, when
// the reply did not come or the device says it holds the PLU already, once
// reading the article back shows it). A line without a device article (no
// device tax group, PLU refused) stops the receipt before anything is sent,
// naming the article. Then the lines are sold (a negative quantity is voided
// with 32), the device's total, once it matches the lines sold, becomes the
// amount due, the payment is corrected when it no longer fits, and paid.
//
// The receipt goes the confirmed receipt road (receiptroad.h): it is issued
// only when every payment was taken and the device then reports no receipt
// open; at the first refusal or silence Racun stops and the road reads the
// device's state (38). A payment the device refused in its own words, the
// slip unchanged, is asked of the cashier again (the correction dialog) and
// the same slip paid. The driver voids no receipt: a slip emptied of its
// lines is one the device may keep open, and a payment of 0 (which sends
// nothing) cannot close it.
//
// Every exchange starts on an emptied line; after a reply that did not come
// in time, the next exchange first waits it out, and only a reply to the
// command sent is taken. Display lines are best-effort (devicesilence.h);
// a wait of more than a moment shows the device-wait notice (devicewait.h).
//
// The models differ only in what HcpModel holds.
#pragma once

#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "brimvel/fiscal/drivers/fphcp_schema.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/receiptflow.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brimvel {

struct HcpModel {
  std::string className = "TFpHcp";
  char longStart = hcp::kLongStart;  // start byte of long frames, both ways
  bool drawer = true;                // OpnDrw sends command 24
  bool display = true;               // DspOut sends command 21
  int headerWidth = 32;              // text field of a header line (43-byte records)
  bool longArticleRecord = false;    // 8 zero bytes before the name and 1 after it
  bool splitQuantity = false;        // 10 pieces and more: whole pieces and fraction as two lines
  long maxPlu = 65000;               // the test article's PLU; the article memory ends here
};

HcpModel HcpP2DSModel();
HcpModel HcpPrimaModel();
HcpModel HcpSecundaModel();

// A header line and its style ("normal", "bold", "empty").
using HeaderLine = std::pair<std::string, std::string>;

// What TrsInfo reads: a receipt open on the device, its total (field 1), and
// what the device has been paid on it so far (field 2).
struct HcpReceiptState {
  bool open = false;
  didizev::Decimal amount;
  didizev::Decimal paid;
};

// An article as the device holds it.
struct HcpArticle {
  long plu = 0;
  std::string naziv;  // 30 characters
  long tarifa = 0;
  didizev::Decimal cena;
};

class TFpHcp : public TFpDriver {
 public:
  explicit TFpHcp(HcpModel model = {}) : model_(std::move(model)) {}

  // ---- TFpDriver ----
  std::optional<RunError> Init(const didizev::Value& cFile, const didizev::Value& cIp, const didizev::Value& nPort,
                               const didizev::Value& nSpeed, const didizev::Value& lCyr) override;
  std::optional<RunError> Create() override;
  void Destroy() override;
  bool Open() override;
  bool Close() override;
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
  bool Status() override;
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
  // True when every payment was taken and the device then holds no receipt open.
  bool PayReceipt(const ReceiptPayment& p) override;
  std::vector<PayKind> PaymentOrder() const override { return {PayKind::Cash, PayKind::Card, PayKind::Cheque}; }
  // Cash, card and cheque of the day's totals together.
  std::optional<DeviceDay> Takings() override;
  bool ReadsReportNumber() const override { return true; }

  // ---- device commands ----
  FpClock GetClk();
  // {first number, second number, the eleven option fields}; nothing when not read.
  struct HcpOptions {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    hcp::Options fields{};
  };
  std::optional<HcpOptions> GetOpt();
  bool SetOpt(std::uint32_t first = 0, std::uint32_t second = 0, const std::vector<std::pair<int, int>>& changes = {});
  bool DstSet(const std::string& which);
  bool SetAdv(std::vector<HeaderLine> lines = {});
  bool OpnDrw();
  bool DspOut(const std::string& upper = {}, const std::string& lower = {});
  void LineFeed(int count = 1);
  bool PluAdd(long plu, const std::string& naziv, const std::string& jm, long tarifa, const didizev::Decimal& cena);
  bool PluPrc(long plu, const didizev::Decimal& cena);
  bool PluDel(long plu);
  bool PluDelAll();
  std::optional<HcpArticle> PluGet(long plu);
  void TrsHdr();
  // A negative quantity is taken off the receipt (32).
  bool TrsLine(long plu, const didizev::Decimal& kol);
  bool TrsLineVoid(long plu, const didizev::Decimal& kol);
  // Nothing when the device did not answer or its reply failed its schema
  // (fphcp_schema.h): no state.
  std::optional<HcpReceiptState> TrsInfo();
  // The amount of the open receipt (0 when the device did not answer); part
  // of the device's command set that no operation sends.
  didizev::Decimal TrsSub();
  bool TrsEnd(const didizev::Decimal& cash = {}, const didizev::Decimal& cheque = {}, const didizev::Decimal& card = {});
  bool InterSec();
  // Stores the day's totals (56) read two alike before the report (58),
  // and only when the number of the last report moved by one from theirs
  // (ReportShownMade).
  bool DayRep();
  // The day's totals (56) as its schema passed them; nothing when the device
  // did not answer or the reply failed its schema.
  std::optional<CheckedReply> DayTotals();
  // The fields of the day's totals (56) as two readings alike tell them
  // (TwoReadingsAlike): the report number, then each amount in its order.
  std::optional<std::vector<didizev::Decimal>> AgreedDayTotals();
  bool PerRep(const didizev::Date& from, const didizev::Date& to);
  bool DocLine(const std::string& text, const std::string& style = "normal");
  bool DocEnd(const std::string& text, const std::string& style = "normal");

  // ---- the frame layer ----
  // Frames the command ("02", "1A"...) with its data, long or short, and runs
  // the exchange; true when the device accepted it (cBuffer holds the reply).
  bool Message(const std::string& code, const std::string& data = {}, bool longForm = false);
  void ErrDisplay(const std::string& code = {}) const;

  // The correction dialog's runner (tests answer it).
  NaplataRunner naplata = RunNaplata;

  const HcpModel& model() const { return model_; }
  int nCom = 1;
  long nBaud = 115200;
  bool CpCyr = false;
  int nError = 0;
  int nErrSub = 0;
  std::string cBuffer;

 private:
  hcp::Script DeviceScript() const { return CpCyr ? hcp::Script::Cyrillic : hcp::Script::Latin; }

  // The reply in cBuffer read through its schema.
  std::optional<CheckedReply> Checked(std::string_view reply) const;
  bool SaleCommand(const std::string& code, long plu, std::uint64_t thousandths);
  // 30 or 32 with the quantity, split as the model wants it.
  bool SellQuantity(const std::string& code, long plu, std::uint64_t thousandths);
  bool DocRecord(char flag, const std::string& text, const std::string& style);
  bool ProgramArticle(const MirrorRow& a);
  bool ProgramPrice(const MirrorRow& a);
  // The device holds this article under the PLU (read back after a lost
  // reply or a PLU reported as taken).
  bool HoldsArticle(long plu, const std::string& naziv, long tarifa, const didizev::Decimal& cena);
  // The same, asked after the programming command's reply was lost: asked
  // even in a payment that sends nothing more to a silent device, as the
  // answer that settles that one command (a PLU left in doubt would be
  // numbered again for the next article). Not asked when the command itself
  // was never sent.
  bool HoldsAfterLostReply(long plu, const std::string& naziv, long tarifa, const didizev::Decimal& cena);
  bool EveryLineOnDevice(gui::Window* owner, const std::vector<ReceiptLine>& lines);
  bool SellOnReceipt(const ReceiptLine& line);
  // The receipt's device step; false when the device did not issue it.
  bool IssueReceipt(gui::Window* owner, const std::string& dokId, didizev::TType& pay,
                    const std::vector<ReceiptLine>& lines, ReceiptStep& step);
  // The payment corrected to the device's total `total`; false when the
  // cashier left the correction.
  bool SettlePayment(gui::Window* owner, didizev::TType& pay, const didizev::Decimal& total);
  // Whether the device refused the last payment in its own words (not for
  // want of paper), took no part of it, and still holds `slip` as it was,
  // nothing paid on it.
  bool RefusedOnSlip(const FpOpenReceipt& slip);
  // Whether the device refused the last command because a receipt is open
  // on it; its words are kept for the road (receiptOpenSaid).
  bool SaysReceiptOpen();
  // The last exchange got no reply in time.
  bool Lost() const { return nError == 31; }
  // Waits out a reply that may still come for an exchange that timed out.
  void DrainLateReply();
  void SoldArticles(const didizev::Date& from, const didizev::Date& to);
  void Notice(int kind, const std::string& text) const;

  HcpModel model_;
  bool replyOwed_ = false;           // the last exchange timed out: its reply may still come
  bool skipped_ = false;             // the last command was not sent: the device had gone silent
  bool readBack_ = false;            // HoldsAfterLostReply is asking
  bool partTaken_ = false;           // the device took a part of the last payment
  // Set while the exchanges are display lines (devicesilence.h): not sent to
  // a silent device, never shown in a box.
  bool displayLines_ = false;
  // Set while the exchanges are quiet readings (devicesilence.h): a refusal
  // is not shown, silence is.
  bool quiet_ = false;
};

class TFpHcpP2DS : public TFpHcp {
 public:
  TFpHcpP2DS() : TFpHcp(HcpP2DSModel()) {}
};
class TFpHcpPrima : public TFpHcp {
 public:
  TFpHcpPrima() : TFpHcp(HcpPrimaModel()) {}
};
class TFpHcpSecunda : public TFpHcp {
 public:
  TFpHcpSecunda() : TFpHcp(HcpSecundaModel()) {}
};

}  // namespace brimvel
