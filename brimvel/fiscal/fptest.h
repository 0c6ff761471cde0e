// The simulated fiscal device: a driver without hardware, for work and
// training. Every operation succeeds; each exchange with the imagined device
// is two short pauses (send, then receive) with the lamp hooks switched on
// and off, and operations that would print or change something on a real
// device say in a plain box what was done. The pauses run on an injectable
// clock, so tests do not wait.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "didizev/clock.h"

namespace brimvel {

class TFpTest : public TFpDriver {
 public:
  // What reading the device's articles says.
  static constexpr const char* kNoArticles = "Simulirani FP nema programiranih artikala.";

  explicit TFpTest(didizev::Clock& clock = didizev::SystemClock()) : clock_(clock) {}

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
  bool Tekst(const std::vector<std::string>& aLines) override;
  bool OffersTekst() const override { return true; }
  // The imagined device never keeps a receipt open.
  bool AnswersReceiptState() const override { return true; }
  std::optional<FpOpenReceipt> ReceiptState() override { return RacunInfo(); }

  // One simulated exchange: Send, then Receive (about 60 ms).
  void Message();
  void Send();
  void Receive();
  void LedSend(bool on);
  void LedReceive(bool on);

  // The pause of each half of an exchange.
  static constexpr std::chrono::milliseconds kPause{30};

 private:
  // An exchange, then a plain box saying what the device did.
  bool Done(const std::string& text);
  didizev::Clock& clock_;
};

}  // namespace brimvel
