// The driver of a cash register that takes its receipts and commands as files:
// each receipt is a fixed-layout text file "<last five of the id>.bon" dropped
// into the folder "Bon", each command an empty file ("of.sys" drawer, "ik.sys"
// delete the articles) dropped into "UKasu", both under the exchange folder.
// Nothing is read back; the register does reports and clock changes itself.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptflow.h"

#include <string>
#include <vector>

namespace brimvel {

struct PcNow;

// The receipt file: header, one item record per line, tenders (card, cheque
// plus transfer, cash; each above 0 only). Amounts in hundredths and
// quantities in thousandths, truncated, zero-padded.
std::string ColibriReceipt(const std::string& dokId, const didizev::Date& date, const std::string& time,
                           const std::vector<ReceiptLine>& lines, const didizev::TType& oPay);

class TFpColibri : public TFpDriver {
 public:
  std::optional<RunError> Init(const didizev::Value& cFile, const didizev::Value& cIp, const didizev::Value& nPort,
                               const didizev::Value& nSpeed, const didizev::Value& lCyr) override;
  std::optional<RunError> Create() override;
  void Destroy() override;
  bool Open() override;
  bool Close() override;
  FpClock Vreme(const didizev::Date& date, const std::string& time) override;
  bool Papir(int) override { return true; }
  bool Poruka(const std::optional<std::string>& = std::nullopt,
              const std::optional<std::string>& = std::nullopt) override {
    return true;
  }
  bool Depozit(const didizev::Decimal& amount) override;
  bool Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom = {},
                const didizev::Date& dTo = {}) override;
  bool Letnje() override;
  bool Zimsko() override;
  bool Fioka() override;
  bool Status() override { return true; }
  bool ArtikalTest() override;
  void ArtikleCitaj(TFpArtikli* oForm) override;
  bool ArtikleBrisi() override;
  didizev::Value Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) override;
  FpOpenReceipt RacunInfo() override { return {false, didizev::Decimal()}; }
  bool RacunPlati(const didizev::Decimal&) override { return true; }

  // Hands a file of the working folder over: ".bon" to "Bon", others to
  // "UKasu". False (and a notice) when it could not be handed over or a file
  // of that name is still waiting there.
  bool Send(const std::string& cFile, const std::string& text);

 private:
  std::string cPath_;
};

}  // namespace brimvel
