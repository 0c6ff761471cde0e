// The driver of a device served by an outside fiscal program that shares a
// folder with us. Every operation is one request file "P<kind><number>.DAT"
// handed over into the exchange folder (kind "K" command, "F" receipt, "N"
// text); the program answers with "V<kind><number>.DAT" in the folder
// "Odgovor" below it, fields separated by ";" (field 2 "T" done, "F" failed,
// field 3 the error text). The driver reads and deletes the answer.
//
// A command's number is the time of day in hundredths of a second, in hex;
// a receipt's is the last six characters of its document id. Two requests in
// the same hundredth get consecutive numbers, a request file still waiting in
// the folder is never overwritten by another request, and an answer left from
// an earlier request under the same name is deleted before the request goes
// out, so it is never taken for the new one. The wait for an answer is bounded
// (kAnswerLooks looks, kLookPause apart) and runs on an injectable clock.
#pragma once

#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptflow.h"
#include "didizev/clock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// ---- the pure parts of the exchange ----

// The hundredths since midnight as six upper-case hex digits (0 "000000",
// 12:34:56.25 "451DD9", the day's last "83D5FF").
std::string VornRequestNumber(long hundredths);
// The PC's time of day in hundredths of a second since midnight.
long PcHundredthsNow();

// The receipt text: "INF" (cashier, document id as "XXX.XXX.XXXXXX"), one
// "PRO" line per receipt line (article code, name, tax group, quantity, the
// mirror's price), "UPL" (cash; cheque plus transfer; card) without a line end.
// A text field never adds a field or a line: its ";" become "," and its line
// ends (any byte below 0x20) blanks, as in the display lines and text lines.
std::string VornReceiptText(const std::string& cashier, const std::string& dokId,
                            const std::vector<ReceiptLine>& lines, const didizev::TType& oPay);
// The question after a receipt that was not done: field 3 (and field 4 when
// the answer has exactly four fields), then whether to send it again.
std::string VornReceiptQuestion(const std::vector<std::string>& fields);
// The article-list answer: one article per line that has all seven fields.
std::vector<DeviceArticle> VornReadArticles(const std::string& answer);

class TFpVorn : public TFpDriver {
 public:
  // `dayClock` gives the time of day for request numbers (hundredths).
  explicit TFpVorn(didizev::Clock& clock = didizev::SystemClock(),
                   std::function<long()> dayClock = PcHundredthsNow)
      : clock_(clock), dayClock_(std::move(dayClock)) {}

  // Looks for the answer file before a request counts as unanswered (about
  // 30 seconds).
  static constexpr int kAnswerLooks = 121;
  static constexpr std::chrono::milliseconds kLookPause{250};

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
  bool Status() override { return true; }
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

  // The device step of Racun on its own: sends the receipt text until the
  // program has done it (true) or the user gives up (false).
  bool SendReceipt(gui::Window* oParent, const std::string& cDokId, const std::string& text);

 protected:
  // One exchange: the answer's text, or nothing when the request could not be
  // handed over or no answer came (then Failure() says which). No number
  // takes the next time-based one.
  std::optional<std::string> Message(const std::string& cKind, const std::string& cCommand = {},
                                     const std::string& cData = {}, std::optional<std::string> cNumber = {});
  bool Send(const std::string& cFileName, const std::string& text);
  std::optional<std::string> Receive(const std::string& cAnswerPath);
  void LedSend(bool on);
  void LedReceive(bool on);
  const char* Failure() const { return failure_; }

 private:
  std::string NextNumber(const std::string& kind);
  // A command of kind "K": the answer's fields, after telling the user when
  // the exchange broke down.
  std::optional<std::vector<std::string>> Command(const std::string& code, const std::string& data = {});
  // A command whose answer says only whether it was done.
  bool Done(const std::string& code, const std::string& data = {});

  didizev::Clock& clock_;
  std::function<long()> dayClock_;
  std::string cPath_;
  std::optional<long> lastNumber_;
  const char* failure_ = nullptr;
};

}  // namespace brimvel
