// The driver of a device run by a fiscal service program on the same machine.
// The driver never touches the device: it hands XML request files and a
// one-line command file ("MainIn.Dat") over in an exchange folder and waits
// for the answer file "MainOut.Dat" ("0" success, else an error code).
//
// Every request file is written whole in the working folder first and then
// copied in; the previous answer is deleted before a new request goes out, so
// no earlier answer is taken for a later one. The wait for an answer is
// bounded (kAnswerLooks looks, nWait apart) and runs on an injectable clock.
#pragma once

#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptflow.h"
#include "didizev/clock.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimvel {

// ---- the pure parts of the exchange ----

// "0_" + port + "_" + baud code (9600 "1", 19200 "2", 38400 "3", 57600 "4",
// any other "1").
std::string ComTradeOpenCommand(long port, long baud);
// "d_" + DDMMYY + "_" + DDMMYY.
std::string ComTradePeriodCommand(const didizev::Date& from, const didizev::Date& to);
// An answer succeeds when it begins with "0".
bool ComTradeAnswerOk(std::string_view answer);
// The text shown for an answer (trimmed and looked up exactly).
std::string ComTradeErrorText(std::string_view answer);
// The device's letters: markup characters become blanks, the local letters
// plain ASCII ("Đuveč" -> "DJuvec").
std::string ComTradeFormatTxt(std::string_view text);
// Every CR LF directly before "</" removed.
std::string ComTradeJoinClosingTags(std::string_view text);
// A value between double quotes, with XML's five markup characters escaped.
std::string ComTradeQuoted(std::string_view value);
// The kol values of one receipt line: 123.25 -> {"100", "23.25"}.
std::vector<std::string> ComTradeQuantities(const didizev::Decimal& kol);

// The request files (before ComTradeJoinClosingTags).
std::string ComTradeTestArticleFile(bool vatPayer);
std::string ComTradeArticleFile(const std::vector<ReceiptLine>& lines, int maxLength);
std::string ComTradeReceiptLineFile(const std::vector<ReceiptLine>& lines);
std::string ComTradePaymentFile(const didizev::Decimal& got, const didizev::Decimal& cek,
                                const didizev::Decimal& rac, const didizev::Decimal& kre);

// The articles of the list "ArtikliRead.Xml" (tarifa holds the VAT code); nothing when it cannot be read, is in an
// encoding the program does not read, or holds no ArtikliRead element with children. The text is read in the
// encoding its declaration names (windows-1250, windows-1251, ibm852 or UTF-8; UTF-8 without one), so the names
// are UTF-8.
std::vector<DeviceArticle> ComTradeReadArticles(std::string text);

class TFpComTrade : public TFpDriver {
 public:
  explicit TFpComTrade(didizev::Clock& clock = didizev::SystemClock()) : clock_(clock) {}

  // Looks for the answer file before the request counts as unanswered
  // (about a minute at the default half second).
  static constexpr int kAnswerLooks = 120;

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
  void ArtikleCitaj(TFpArtikli* oForm) override;
  bool ArtikleBrisi() override;
  didizev::Value Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) override;
  FpOpenReceipt RacunInfo() override;
  bool RacunPlati(const didizev::Decimal& amount) override;

  const std::string& ExchangeFolder() const { return cPath_; }

  // The device step of Racun on its own: articles ("1", "8"), then lines,
  // payments and "2". False when a request failed (its message shown).
  bool SendReceipt(const std::vector<ReceiptLine>& lines, const didizev::TType& oPay, vistel::TProgBar* bar);

 protected:
  void LedSend(bool on);
  void LedReceive(bool on);
  // cName "CMD" is the command file.
  bool ReqSend(const std::string& cName, const std::string& cData);
  bool ReqAnswer();
  bool Request(const std::string& command);
  void ErrDisplay(const std::string& answer);

 private:
  didizev::Clock& clock_;
  long nCom_ = 1;
  long nBaud_ = 9600;
  std::chrono::milliseconds nWait_{500};
  std::string cPath_;
};

}  // namespace brimvel
