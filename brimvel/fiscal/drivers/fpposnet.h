// The driver of PosNet fiscal printers on a serial port (COM1 at 19200 bits
// per second, 8N1, XON/XOFF unless the settings say otherwise).
//
// Every command is one frame out and one frame back (fpposnet_frame.h):
// MsgPack builds the request, MsgSndRcv empties the port's input, sends,
// waits for the reply and checks it. A frame that answers another command (a
// late reply) is passed over. The wait asks the user after every 30 seconds
// of silence whether to go on waiting; the report commands ("#z", "#w", "#o")
// print for long and are not asked about, but give up after kReportWait. A
// reply that did not come whole or fails its checksum is shown and never used
// as data: the exchange then gives no fields. A device error reply is shown
// with the device's text.
//
// Display lines are best-effort (devicesilence.h), and a wait of more than
// a moment shows the device-wait notice (devicewait.h).
//
// The status query (DLE, one byte back) bypasses the frames; it is bounded
// by kStatusWait. Waits run on an injectable clock. While the printer says it
// has no paper the user is told, and may give the wait up.
//
// The receipt goes through the common receipt frame on the confirmed receipt
// road (receiptroad.h): the device gets name, price, quantity, tax group and
// unit with every line, so the mirror's PLUs are never programmed into it; a
// line without a device tax group stops the receipt before anything is sent.
// After the lines the subtotal ("*u") is the amount due, the payment is
// corrected against it, the device's receipt state ("*i") must show the
// receipt open with that amount, and the payment ("*e") closes it. Racun
// reports the receipt issued only when the device accepted "*e"; at the first
// refusal or silence it stops and leaves the device's state to the road,
// which abandons ("*x") a receipt left open.
//
// Every reply a verdict or a stored figure rests on is read through its row
// of the reply table (fpposnet_replies.h) as it arrives: a reply that fails
// it gives nothing.
#pragma once

#include "brimvel/fiscal/drivers/fpposnet_frame.h"
#include "brimvel/fiscal/drivers/fpposnet_replies.h"
#include "brimvel/fiscal/drivers/fpposnet_text.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/receiptflow.h"
#include "didizev/clock.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

// What one exchange gives: the reply's fields (none when no good reply
// came), or the device's error reply, which refuses with a code above 0 and
// accepts with 0 (one whose code fails its row is damaged).
struct PosNetResult {
  // Damaged: an error reply whose code failed its row, no word of the
  // device's either way (a payment so answered may have been taken).
  enum class Kind { Fields, Accepted, Refused, Damaged };
  Kind kind = Kind::Fields;
  didizev::Array fields;
  std::vector<PosNetField> texts;  // the same fields as the reply wrote them
  // The reply read through its row of the reply table as it arrived; nothing
  // when it has no row or failed it.
  std::optional<CheckedReply> checked;
};

// A receipt header line; style "normal" or "double" (double width).
struct PosNetHeaderLine {
  std::string text;
  std::string style = "normal";
};

class TFpPosNet : public TFpDriver {
 public:
  explicit TFpPosNet(didizev::Clock& clock = didizev::SystemClock()) : clock_(clock) {}

  static constexpr std::chrono::seconds kAskAfter{30};
  static constexpr std::chrono::minutes kReportWait{5};
  static constexpr std::chrono::seconds kStatusWait{3};

  // ---- the fiscal-driver operations ----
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
  // The state tells the total alone; a payment goes in one message.
  bool TellsPaid() const override { return false; }
  // From a reply to "*i" that passed its row only: the open flag and, while
  // a receipt is open, the amount due.
  std::optional<FpOpenReceipt> ReceiptState() override;
  // Abandons the open receipt ("*x"); true when the device accepted.
  bool VoidReceipt() override;
  bool SellLine(const ReceiptLine& line) override;
  // Cash, cheque with voucher and transfer, card, in one "*e".
  bool PayReceipt(const ReceiptPayment& p) override;
  // The day's totals of the tax groups together, as the device gave them
  // (below 0 too: the growth is weighed against the device's own figures).
  std::optional<DeviceDay> Takings() override;
  // Each line in the group it goes out with, each part of it (SellLine) at
  // its price rounded to the hundredth, as the device bills it.
  std::vector<didizev::Decimal> GroupParts(const std::vector<ReceiptLine>& lines) const override;
  bool ReadsReportNumber() const override { return true; }

  // True when the printer reports that it has no paper.
  bool ProvPapir();

  // ---- device commands (one method per command) ----
  bool OpnDrw();
  PosNetResult LineFeed(const didizev::Decimal& nFirst, const didizev::Decimal& nSecond);
  std::optional<FpClock> GetClk();
  // The status byte's bits, the highest first; nothing when it did not come.
  std::optional<std::array<bool, 8>> QrySts();
  PosNetResult GetTot();
  // "summer" or "winter" in any case; false without sending for other texts.
  bool DstSet(const std::string& cMode);
  PosNetResult AdvBmp();
  PosNetResult InterSec();
  // The daily closing ("#z") goes out only once the day's totals, the
  // device's clock and the number of its last report are read whole; else
  // the cashier is told that the report was not made and why. A group total
  // of 0 or below is stored as 0. A closing is stored only when that number
  // moved by one (ReportShownMade).
  bool DayRep();
  // The day's totals of tax groups 0 to 8 ("$t") as the device gave them;
  // nothing without a reply that passed its row.
  std::optional<std::array<didizev::Decimal, 9>> GroupTotals();
  // The number of the device's last daily report (field 2 of "$j"); nothing
  // without a reply that passed its row.
  std::optional<didizev::Decimal> LastReportNumber();
  // kind "fiscal" or "nonfiscal"; false without sending for other texts.
  bool PerRep(const std::string& kind, const didizev::Date& from, const didizev::Date& to);
  PosNetResult DocLine(const std::string& align, const std::string& style, const std::string& bytes);
  PosNetResult DocEnd();
  PosNetResult DspOut(int line, const std::string& text);
  // Names that the article commands take "unchanged" are device bytes.
  PosNetResult PluAdd(const std::string& name, const std::string& unit, const didizev::Decimal& tax,
                      const didizev::Decimal& price);
  PosNetResult PluDel(const std::string& name);
  PosNetResult PluDelAll();
  PosNetResult PluGet(const std::string& name);
  PosNetResult PluFind(const std::string& mode, const std::string& name);
  PosNetResult PluInfo();
  PosNetResult PluReport(const std::string& kind, const std::string& mode, const std::string& range,
                         const didizev::Decimal& n);
  PosNetResult PluRepLine(const std::string& kind, const std::string& mode, const std::string& name);
  PosNetResult PluDefrag(const std::string& mode);
  PosNetResult TrsHdr();
  PosNetResult TrsLine(const std::string& name, const didizev::Decimal& price, const didizev::Decimal& quantity,
                       const didizev::Decimal& tax, const std::string& unit);
  PosNetResult TrsLineVoid(const std::string& name, const didizev::Decimal& price, const didizev::Decimal& quantity);
  PosNetResult TrsInfo();
  PosNetResult TrsLineGet(const didizev::Decimal& line);
  PosNetResult TrsExit();
  PosNetResult TrsSub();
  PosNetResult TrsEnd(const didizev::Decimal& cash, const didizev::Decimal& cheque, const didizev::Decimal& card);
  PosNetResult SetOpt(const didizev::Decimal& nOpt, const didizev::Decimal& nVal);
  // Fills the caller's list up to seven lines and sends the first seven.
  PosNetResult SetAdv(std::vector<PosNetHeaderLine>& lines);
  PosNetResult GetAdv();

  // ---- the exchange ----
  PosNetResult MsgSndRcv(const std::string& frame);
  // Whether the last exchange came back whole and was not refused.
  bool Ok(const PosNetResult& r) const {
    return nError == 0 && r.kind != PosNetResult::Kind::Refused && r.kind != PosNetResult::Kind::Damaged;
  }
  // Program text in the device's code page (Cyrillic or Latin as CpCyr says).
  std::string ToDevice(const std::string& text) const;

  // The correction dialog's runner (tests answer it).
  NaplataRunner runNaplata = RunNaplata;

  // ---- settings and state ----
  int nCom = 1;
  long nBaud = 19200;
  char cParity = 'N';
  int nDataBits = 8;
  int nStop = 1;
  bool lHs = false;
  bool lSs = true;
  bool lDtr = false;
  bool lRts = false;
  PosNetMap aMap;
  int nError = 0;
  bool CpCyr = false;

 private:
  PosNetResult Command(const char* code, const PosNetParams& params = {});
  void Send(const std::string& frame);
  std::string Receive(bool report, std::string_view code);
  // Reads until the reply to command `code` came whole or the wait ended.
  std::string Capture(bool report, std::string_view code);
  void ErrDisplay() const;
  void LedSend(bool on);
  void LedReceive(bool on);
  // Waits while the paper is out; false when the user gave the wait up.
  bool WaitForPaper();
  bool DeviceStep(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay,
                  const std::vector<ReceiptLine>& lines, ReceiptStep& step);

  didizev::Clock& clock_;
  // Set while the exchanges are display lines (devicesilence.h): not sent to
  // a silent device, waited for kDisplayLineWait without a question, never
  // shown in a box.
  bool displayLines_ = false;
  // Set while the exchanges are quiet readings (devicesilence.h): a refusal
  // or a damaged reply is not shown, silence is.
  bool quiet_ = false;
  // The device's error code of the last exchange it refused (0: it did not).
  int refusal_ = 0;
};

}  // namespace brimvel
