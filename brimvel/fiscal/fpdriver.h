// The fiscal-driver interface: every fiscal device model is served by a
// driver class of its own, and the rest of the program reaches whichever
// driver the settings name through these operations only.
//
// A driver object goes through: made (Init) -> created (Create) -> open (Open,
// lConnected true) -> closed (Close, lConnected false) -> destroyed (Destroy).
// Operations other than the life-cycle ones are sent only to an open driver.
// No operation throws on device or communication trouble: the driver shows the
// problem itself in a plain box and returns failure. A failure of Init or
// Create (an unusable setting, a working folder that cannot be made) is handed
// back as a RunError, which the device check shows.
//
// The class a program uses is found by name ("T" + the trimmed setting
// Pos_Driver) in a closed table of known driver classes (MakeDriver).
#pragma once

#include "brimvel/fiscal/receiptevidence.h"
#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/ttype.h"
#include "didizev/value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

class TFpArtikli;  // the device-article dialog
struct ReceiptLine;

// A run-time error of making a driver: what went wrong, and in which operation.
struct RunError {
  std::string description;
  std::string operation;
};

// The device's clock as Vreme reads it. A reply that carried no date leaves
// the date empty; `noDate` then says why, in the words the device check shows
// (empty: no reply came).
struct FpClock {
  didizev::Date date;
  std::string time;  // "HH:MM:SS"
  std::string noDate = {};
};

// What RacunInfo tells: a fiscal receipt left open on the device, and its
// amount still due; paid is what the device has taken on it so far (0 where
// the device does not say). paperOut: the reply also said the device has no
// paper, so it takes no line and no payment until paper is in (the driver has
// told it). sales: how many sale lines the slip holds, where the state tells
// it (nothing where it does not).
struct FpOpenReceipt {
  bool open = false;
  didizev::Decimal amount;
  didizev::Decimal paid;
  bool paperOut = false;
  std::optional<std::int64_t> sales = {};
  bool operator==(const FpOpenReceipt&) const = default;
};

// The one way the road reads the device: a value that two of at most three
// readings give alike, in every field (a reply that lies within its form and
// range once, or comes damaged, costs one reading more and decides nothing;
// a lie at the second of three is outvoted by the first and the third).
// Nothing when no two agree. A first reading that `confirms` what the device
// already said in words (the slip after every line it answered, the state
// after a close it confirmed) is taken alone: a second reading could only
// refute it, which the first did not. A wrong step then still needs the
// device's clean answer and its state to lie alike.
template <typename T, typename Read, typename Confirms>
std::optional<T> TwoReadingsAlike(Read read, Confirms confirms) {
  const std::optional<T> first = read();
  if (first && confirms(*first)) return first;
  const std::optional<T> second = read();
  if (first && first == second) return first;
  const std::optional<T> third = read();
  if (third && (third == first || third == second)) return third;
  return std::nullopt;
}

template <typename T, typename Read>
std::optional<T> TwoReadingsAlike(Read read) {
  return TwoReadingsAlike<T>(read, [](const T&) { return false; });
}

class TFpDriver {
 public:
  virtual ~TFpDriver() = default;

  // ---- exported variables ----
  // Lamp hooks: evaluated with true when the driver starts receiving
  // (SetRx) or sending (SetTx), with false when it stops.
  std::function<void(bool)> SetRx = [](bool) {};
  std::function<void(bool)> SetTx = [](bool) {};
  bool lConnected = false;

  // ---- the operations, in their order of definition ----
  // The five connection values (file or folder, host, port, serial speed,
  // print in Cyrillic); a nil value keeps the driver's own default.
  virtual std::optional<RunError> Init(const didizev::Value& cFile, const didizev::Value& cIp,
                                       const didizev::Value& nPort, const didizev::Value& nSpeed,
                                       const didizev::Value& lCyr) = 0;
  // Builds the driver's tables and working folders; may set SysApp's
  // MaxKusurCek and MaxLength for the rest of the run.
  virtual std::optional<RunError> Create() = 0;
  virtual void Destroy() = 0;
  virtual bool Open() = 0;
  virtual bool Close() = 0;
  // The device's date and time; a driver that cannot read a clock gives back
  // its arguments.
  virtual FpClock Vreme(const didizev::Date& date, const std::string& time) = 0;
  virtual bool Papir(int lines) = 0;
  // Two lines on the customer display; no lines clears it.
  virtual bool Poruka(const std::optional<std::string>& line1 = std::nullopt,
                      const std::optional<std::string>& line2 = std::nullopt) = 0;
  virtual bool Depozit(const didizev::Decimal& amount) = 0;
  // kind "D" daily (closing) report, "P" cross-section, "R" periodic from
  // dFrom to dTo, "A" sold articles. Questions and messages go over oParent.
  virtual bool Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom = {},
                        const didizev::Date& dTo = {}) = 0;
  virtual bool Letnje() = 0;
  virtual bool Zimsko() = 0;
  virtual bool Fioka() = 0;
  virtual bool Status() = 0;
  virtual bool ArtikalTest() = 0;
  // Deletes one programmed article. Not every device offers it: nothing
  // means "not supported".
  virtual std::optional<bool> ArtikalBrisi(long /*nPlu*/, const std::string& /*cNaziv*/) { return std::nullopt; }
  // Reads the programmed articles into the device-article dialog's table.
  virtual void ArtikleCitaj(TFpArtikli* oForm) = 0;
  virtual bool ArtikleBrisi() = 0;
  // Issues the fiscal receipt of sales document cDokId paid as oPay says;
  // oParent owns the progress and correction windows. Returns the payment
  // record's data ({name, value} pairs) with the driver's corrections, or nil
  // when the device did not issue the receipt.
  virtual didizev::Value Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) = 0;
  virtual FpOpenReceipt RacunInfo() = 0;
  // Pays the open receipt with the amount and closes it.
  virtual bool RacunPlati(const didizev::Decimal& amount) = 0;
  // Non-fiscal text on the fiscal device. False when the device does not
  // offer it (the default) or the text could not be printed.
  virtual bool Tekst(const std::vector<std::string>& /*aLines*/) { return false; }
  // Whether the driver offers the two operations not every device has.
  virtual bool OffersArtikalBrisi() const { return false; }
  virtual bool OffersTekst() const { return false; }

  // ---- the confirmed receipt road (receiptroad.h) ----
  // Whether the driver answers for its receipts through ReceiptState. One
  // that does not is judged by what Racun returns alone.
  virtual bool AnswersReceiptState() const { return false; }
  // The device's own word on its receipt, asked now: nothing when no valid
  // reply came.
  virtual std::optional<FpOpenReceipt> ReceiptState() { return std::nullopt; }
  // The receipt state as two readings alike tell it (TwoReadingsAlike).
  // Every verdict and every step written to the device rests on this one,
  // never on ReceiptState read once, but for a first reading that `confirms`
  // what the device said in words (the lines it answered, a close it
  // confirmed): taken alone, as a second reading could only refute it.
  std::optional<FpOpenReceipt> AgreedReceiptState(const std::function<bool(const FpOpenReceipt&)>& confirms = {});
  // Whether the device's state tells what it was paid on the open receipt.
  // Such a device takes each kind of a payment in a message of its own, in
  // PaymentOrder, so its slip is paid in part only by whole payments; one
  // that does not (the whole payment in one message) shows nothing paid.
  virtual bool TellsPaid() const { return true; }
  // Voids the receipt open on the device; false where the device cannot.
  virtual bool VoidReceipt() { return false; }
  // Sells one more line on the open receipt (finishing one cut short).
  virtual bool SellLine(const ReceiptLine& /*line*/) { return false; }
  // Pays the open receipt by kind and closes it; true when the device
  // confirmed the close.
  virtual bool PayReceipt(const ReceiptPayment& p) { return RacunPlati(p.Total()); }
  // The order in which the driver sends the kinds of a payment.
  virtual std::vector<PayKind> PaymentOrder() const { return {PayKind::Card, PayKind::Cheque, PayKind::Cash}; }
  // The day's takings the device counts: what its fiscal receipts took since
  // its last daily report, and that report's number where the device tells
  // it, read without printing. Nothing where the device keeps none or gave
  // no valid reply, and no number where its field did not hold it whole
  // (ReplyNumber). A refusal is no evidence, not the cashier's business: it
  // shows no box (a device gone silent is still told).
  virtual std::optional<DeviceDay> Takings() { return std::nullopt; }
  // The day's takings as two readings alike tell them (TwoReadingsAlike):
  // the sum, each kind and tax group and the report number. The road judges
  // only these (`confirms`: as for AgreedReceiptState).
  std::optional<DeviceDay> AgreedTakings(const std::function<bool(const DeviceDay&)>& confirms = {});
  // The receipt's part of each tax group Takings tells, in their order: the
  // amounts of `lines` as the device bills them, each in its group. None
  // where Takings tells no groups, or a line's group is none of them.
  virtual std::vector<didizev::Decimal> GroupParts(const std::vector<ReceiptLine>& /*lines*/) const { return {}; }
  // How many sales the device bills for each of `lines`, where its receipt
  // state counts a slip's sales (FpOpenReceipt::sales); none where it does not.
  virtual std::vector<std::int64_t> LineSales(const std::vector<ReceiptLine>& /*lines*/) const { return {}; }
  // Whether Takings tells the daily report's number: where it does, a number
  // missing on one side is no evidence.
  virtual bool ReadsReportNumber() const { return false; }

  // The device's own answer, in its words, that a receipt is already open on
  // it, given to the opening of the receipt on its way (empty: none). A
  // driver that hears it sends nothing more of that receipt: no line goes
  // onto a slip the program did not open. The road clears it before each
  // receipt.
  std::string receiptOpenSaid;
  // Set by a driver whose cashier left its payment correction without a
  // payment: the slip stays open, unpaid, for the check before the next
  // sale. The road clears it before each receipt and tells the cashier so.
  bool correctionLeft = false;

  // Set by the road while a receipt is on its way: the driver tells it the
  // step it is about to take (with the payment it is about to send for
  // Closing) before it sends the command, and goes on only on true.
  std::function<bool(PendingStep, const ReceiptPayment&)> OnReceiptStep;
  // Set by the road while a receipt is on its way or settled: the driver
  // tells it each payment message's amount before it sends it (answer
  // Unknown; it goes on only on true), and the device's answer to it once
  // the device answered (Taken or Refused; a part without an answer stays
  // not known).
  std::function<bool(const PaymentPart&)> OnPaymentPart;

  // One payment or settling of the road, while it lives: once a command got
  // no reply at all, a driver that keeps to it sends nothing more (each
  // command would only wait out its time limit again), so a device lost in
  // the middle of a receipt costs one wait and the receipt is left pending at
  // once. The next road asks the device again. Within a road already under
  // way it changes nothing.
  class OneWait {
   public:
    explicit OneWait(TFpDriver& fp) : fp_(fp), outer_(fp.oneWait_) {
      if (!outer_) fp_.lost_ = false;
      fp_.oneWait_ = true;
    }
    ~OneWait() {
      fp_.oneWait_ = outer_;
      if (!outer_) fp_.lost_ = false;
    }
    OneWait(const OneWait&) = delete;
    OneWait& operator=(const OneWait&) = delete;

   private:
    TFpDriver& fp_;
    bool outer_;
  };

 protected:
  // The cashier left the payment correction: the receipt goes no further.
  bool LeaveCorrection() {
    correctionLeft = true;
    return false;
  }
  bool MarkStep(PendingStep step, const ReceiptPayment& payment = {}) {
    return !OnReceiptStep || OnReceiptStep(step, payment);
  }
  // Sends payment part `amount` by `send` (which gives the device's answer
  // to it), telling the road before (the part is not sent unless it was
  // written down) and after; true when the device took it.
  template <typename Send>
  bool PayPart(const didizev::Decimal& amount, Send send) {
    if (OnPaymentPart && !OnPaymentPart({amount, PartAnswer::Unknown})) return false;
    const PartAnswer answer = send();
    if (OnPaymentPart && answer != PartAnswer::Unknown) OnPaymentPart({amount, answer});
    return answer == PartAnswer::Taken;
  }
  static PartAnswer AnswerOf(bool done, int error) {
    if (done) return PartAnswer::Taken;
    return error == 32 || error == 51 ? PartAnswer::Refused : PartAnswer::Unknown;
  }
  // For the drivers that keep to OneWait: whether the last command got a
  // reply (one sent again after silence may get it); and whether nothing more
  // is to be sent.
  void NoteReplied(bool answered) { lost_ = oneWait_ && !answered; }
  bool GaveUp() const { return oneWait_ && lost_; }

 private:
  bool oneWait_ = false;
  bool lost_ = false;
};

using DriverRef = std::unique_ptr<TFpDriver>;
using DriverFactory = std::function<DriverRef()>;

// The driver class name for a setting: "T" + the setting without blanks at
// both ends ("FpTest" -> "TFpTest").
std::string DriverClassName(const didizev::Value& posDriver);

// The driver classes the program knows, by class name (compared without
// regard to case). Names read from the settings only look up this table.
const std::map<std::string, DriverFactory>& DriverClasses();

// Adds a class to the table for as long as it lives (tests' fake drivers).
class ScopedDriverClass {
 public:
  ScopedDriverClass(std::string className, DriverFactory factory);
  ~ScopedDriverClass();
  ScopedDriverClass(const ScopedDriverClass&) = delete;
  ScopedDriverClass& operator=(const ScopedDriverClass&) = delete;

 private:
  std::string key_;
};

// A driver made from the settings (Pos_Driver, Pos_File, Pos_Ip, Pos_Port,
// Pos_Speed, and the negation of Pos_Cp_Latin): looked up, Init, Create.
// On failure no driver and the error; a half-made object is dropped.
struct MadeDriver {
  DriverRef driver;
  std::optional<RunError> error;
};
MadeDriver MakeDriver(const didizev::TType& settings);

}  // namespace brimvel
