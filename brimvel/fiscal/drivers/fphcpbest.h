// The driver of an HCP fiscal device reached through its fiscal service over
// TCP (by default "localhost", port 3535). Every device operation is one XML
// request on a connection of its own: connect, send the request, end the
// sending side (that ends the request), read the reply until the service
// closes, disconnect. No connection is held between operations.
//
// Each step of an exchange has a time limit. A failing step, or a reply whose
// status reports an error (or carries no status), is shown in one box with
// three lines: the driver's error, the socket error and the service's error,
// each a number with its text (hcpmessages.h).
//
// The receipt goes through the shared receipt frame on the confirmed receipt
// road (receiptroad.h): articles new to the mirror fp_artikli are programmed
// into the service under the next free PLU, changed prices are sent again
// (after a reply that may have been lost, the service's article list tells
// whether it took the article), then the receipt lines travel in one message,
// the running total is read back (it must be the lines' at the prices the
// device bills, else nothing is paid and the road holds the receipt), the
// payment is corrected against it, and the payments close the receipt. A line without its device article stops the
// receipt before anything is sent. Racun reports the receipt issued only when
// the service confirmed the payments of the receipt it held open; at the
// first refusal or silence it stops and leaves the service's state to the
// road. The service voids nothing: a receipt left open is finished by the
// road.
#pragma once

#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/receiptflow.h"
#include "platform/net/tcp.h"

#include <chrono>
#include <string>

namespace brimvel {

class TFpHcpBest : public TFpDriver {
 public:
  std::optional<RunError> Init(const didizev::Value& cFile, const didizev::Value& cIp, const didizev::Value& nPort,
                               const didizev::Value& nSpeed, const didizev::Value& lCyr) override;
  std::optional<RunError> Create() override;
  void Destroy() override;
  bool Open() override { return true; }  // connections are made per request
  bool Close() override { return true; }
  FpClock Vreme(const didizev::Date& date, const std::string& time) override;
  // Paper, display, cash, drawer and status are not offered by the service:
  // nothing is sent and the caller carries on.
  bool Papir(int) override { return true; }
  bool Poruka(const std::optional<std::string>& = std::nullopt,
              const std::optional<std::string>& = std::nullopt) override {
    return true;
  }
  bool Depozit(const didizev::Decimal&) override { return true; }
  bool Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom = {},
                const didizev::Date& dTo = {}) override;
  // The service cannot move the device clock: the user is told, and the
  // result is false.
  bool Letnje() override;
  bool Zimsko() override;
  bool Fioka() override { return true; }
  bool Status() override { return true; }
  bool ArtikalTest() override;
  void ArtikleCitaj(TFpArtikli* oForm) override;
  std::optional<bool> ArtikalBrisi(long nPlu, const std::string& cNaziv) override;
  bool ArtikleBrisi() override;
  didizev::Value Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) override;
  FpOpenReceipt RacunInfo() override;
  bool RacunPlati(const didizev::Decimal& amount) override;
  bool OffersArtikalBrisi() const override { return true; }
  bool AnswersReceiptState() const override { return true; }
  // The state tells the total alone; a payment goes in one message.
  bool TellsPaid() const override { return false; }
  // Nothing when the service gave no reply, refused, or sent an open receipt
  // without the one running total its row reads (hcp::RunningTotal).
  std::optional<FpOpenReceipt> ReceiptState() override;
  bool SellLine(const ReceiptLine& line) override;
  // Cash, then cheque with transfer and voucher, then card, in one message.
  bool PayReceipt(const ReceiptPayment& p) override;
  std::vector<PayKind> PaymentOrder() const override { return {PayKind::Cash, PayKind::Cheque, PayKind::Card}; }

  // One exchange: true when the request went out and a reply without error
  // came back (it is then in Buffer()); every failing step is shown. The
  // reply's status is judged as an answer to what `asked` (hcp::JudgeReply).
  bool Message(const std::string& request, hcp::Asked asked = hcp::Asked::Step);

  const std::string& Host() const { return cHost_; }
  int Port() const { return nPort_; }
  const std::string& Buffer() const { return cBuffer_; }  // the last reply, trimmed
  long Error() const { return nError_; }                  // the driver's error of the last step
  long SocketError() const { return nErrSub_; }
  long ServiceError() const { return nErrFp_; }

  // Time limits of the steps of an exchange, and the largest reply taken.
  std::chrono::milliseconds connectLimit{10'000};
  std::chrono::milliseconds sendLimit{30'000};
  std::chrono::milliseconds replyLimit{100'000};
  std::size_t maxReply = 8u << 20;
  // Runs the payment-correction dialog (tests answer it).
  NaplataRunner runNaplata = RunNaplata;

 private:
  bool iOpen();
  bool iClose();
  bool Send(const std::string& request);
  bool Receive(hcp::Asked asked);
  void ErrDisplay() const;
  bool ProgramArticle(const MirrorRow& row, const char* cmd);
  // Programs the article; after a reply that may have been lost, true only
  // when the service lists the article under its PLU at its price.
  bool Program(const MirrorRow& row, const char* cmd);
  bool HoldsArticle(const MirrorRow& row);
  void ReportCommand(const std::string& cmd, const char* failure);
  // The receipt's device step; false when the receipt was not issued.
  bool IssueReceipt(gui::Window* oParent, const std::vector<ReceiptLine>& lines, didizev::TType& oPay,
                    ReceiptStep& step);
  // False when the cashier left the correction.
  bool CorrectPayment(gui::Window* oParent, didizev::TType& oPay);
  // The receipt's state, or the notice that it is not available.
  std::optional<FpOpenReceipt> StateOrNotice();

  net::TcpClient socket_;
  std::string cHost_ = "localhost";
  int nPort_ = 3535;
  std::string cBuffer_;
  hcp::Reply reply_;  // cBuffer_ as Receive read it: every reader of the reply asks this reading
  long nError_ = 0;
  long nErrSub_ = 0;
  long nErrFp_ = 0;
  // The last request went out, but no reply with a status came back: the
  // service may have carried it out.
  bool inDoubt_ = false;
};

}  // namespace brimvel
