// The common body of the framed serial fiscal drivers: the driver object and
// its serial port, one request/reply exchange (Message), the status bytes of
// the last reply, the error boxes, and the device's texts. The device commands
// and operations are the model's own (TFp600 and the classes built on it).
//
// Life cycle: Init (settings) -> Create (letter map, tax letters where the
// model keeps them, the SysApp limits) -> Open (the port) -> operations -> Close -> Destroy.
//
// One exchange: the sequence number moves on (0x20..0x7F; a new object goes on
// from the last number any object of the program sent on its port). The
// device answers a frame that carries the number of the last one it saw with
// its last reply again, without carrying the request out, and after a start
// the program cannot know that number: the first exchange on a port is
// preceded by a status request, harmless whether carried out or answered by
// a repeat, whose reply (of any command, with the request's number) leaves
// the device's last number known; a status request that got no good reply
// is the command's failure, and the next command tries it again. The request frame
// (framecodec.h) goes out between the send lamp's on and off, and the driver
// reads what arrives until a NAK (refused, 32), a reply that ends with ETX, or
// the model's time limit (31) on a monotonic clock. A reply whose frame and
// check are right but whose SEQ or CMD is not the request's is a late answer
// to an earlier request: it is dropped and the wait goes on, so it never
// confirms another command. A damaged reply is 41/42/43, a reply whose status
// bytes report a device error 51 (its data and status are kept). Every
// failure is shown once, in a plain box titled with the model's prefix (the
// command and "]" after it where the model names the command); nothing
// throws. One attempt per command unless the model allows resends after
// silence; within one payment of the road (TFpDriver::OneWait) nothing more is
// sent once a command got no reply. Display lines are best-effort
// (devicesilence.h), and a long wait shows the device-wait notice
// (devicewait.h).
//
// The clock is injectable, so tests of a silent device do not wait the real
// time.
#pragma once

#include "brimvel/fiscal/drivers/framecodec.h"
#include "brimvel/fiscal/drivers/framedreplies.h"
#include "brimvel/fiscal/drivers/fptext.h"
#include "brimvel/fiscal/devicesilence.h"
#include "brimvel/fiscal/fpdriver.h"
#include "didizev/clock.h"
#include "didizev/decimal.h"

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimvel {

// What one framed model sets apart from another; everything else is shared.
struct FramedModel {
  std::string titlePrefix = "Greska [Fp600:";  // the box title: prefix, command, "]"
  // Without it the title is the prefix alone.
  bool titleNamesCommand = true;
  // The box text starts with the error code in parentheses.
  bool codeInText = true;
  std::chrono::milliseconds replyLimit{100000};
  // After a reply that did not come: the port is closed and opened again and
  // the same frame sent again, this many times (0: one attempt only).
  int silentResends = 0;
  // Bytes left in either direction (a reply nobody read, a frame not sent
  // out) are discarded before each request.
  bool flushBeforeSend = false;
  // Create keeps the tax-group letters (aTar); a model without them builds
  // the list where it needs it.
  bool keepsTaxLetters = true;
  const std::vector<framed::StatusRow>* statusRows = &framed::Fp600StatusRows();
  const std::vector<framed::CodeText>* errorTexts = &framed::Fp600ErrorTexts();
  const std::vector<framed::CodeText>* subTexts = &framed::Fp600SubTexts();
  bool hardwareHandshake = false;
  // SysApp limits written by Create.
  didizev::Decimal maxKusurCek = 0;
  int maxLength = 30;
};

class TFpFramed : public TFpDriver {
 public:
  explicit TFpFramed(FramedModel model, didizev::Clock& clock = didizev::SystemClock());

  // Port 1, 19200 baud and Latin texts when the setting is nil.
  std::optional<RunError> Init(const didizev::Value& cFile, const didizev::Value& cIp, const didizev::Value& nPort,
                               const didizev::Value& nSpeed, const didizev::Value& lCyr) override;
  std::optional<RunError> Create() override;
  void Destroy() override;
  bool Open() override;
  bool Close() override;
  // A fresh status request answered without a device error.
  bool Status() override { return GetStatus(); }
  // Bit nBit of status byte nByte of the last reply that passed the check.
  bool Status(int nByte, int nBit) const;

  // The pause after an empty read, so that a port that is not open is not
  // polled in a tight loop (an open port's read already waits for bytes).
  static constexpr std::chrono::milliseconds kIdlePause{5};
  // How long a read waits for the first byte (COM_READMODE 2).
  static constexpr int kReadWaitMs = 100;

  // No port has a last sequence number any more, as at the program's start:
  // the next driver object begins at 0x20, with the status request. Nor is
  // the form of any device's replies known.
  static void ForgetSequences();

 protected:
  // ---- the exchange ----
  // One request: the command number in decimal digits and the data bytes
  // (already in the device's code). True when a reply came whose frame and
  // check are right and whose status reports no error.
  virtual bool Message(const std::string& cCmd, std::string_view cData = {});
  void Send(const std::string& cFrame);
  bool Receive(const std::string& cCmd, int seq, int cmd);
  // Waits for the reply carrying seq and cmd (any command: kAnyCommand) and
  // notes whether the device answered.
  void Hear(int seq, int cmd);
  void Capture(int seq, int cmd);
  // Shows the failure of cCmd in its box (as the flags allow); true when none.
  bool Report(const std::string& cCmd);
  void Check();
  bool GetStatus();
  void ErrDisplay(const std::string& cCmd = {});
  std::string ErrMsg() const;
  void LedSend(bool on);
  void LedReceive(bool on);

  // The last exchange on this port (by any driver object) got no reply
  // (devicesilence.h).
  bool DeviceSilent() const;

  // The last reply said a roll is out: the receipt's paper or the control tape.
  bool PaperOut() const {
    return nError == framed::kDeviceError && (nErrSub == kPaperRoll || nErrSub == kControlTape);
  }
  static constexpr int kPaperRoll = 30;
  static constexpr int kControlTape = 32;
  // What the notice of a roll out is about. The device reports it on every
  // reply until the roll is in, so it is told once in a payment or settling
  // (TellOnce, boxes.h).
  static std::string RollSubject(int sub) { return "roll " + std::to_string(sub); }

  // Set while the exchanges are display lines (DisplayLineScope): not sent
  // to a silent device (31 at once), waited for kDisplayLineWait at most,
  // never sent again and never shown in a box.
  bool displayLines_ = false;
  // Set while the exchanges are quiet readings (QuietScope): a refusal or a
  // damaged reply is not shown; silence is.
  bool quiet_ = false;
  // Set while an attempt of Message runs that a silence sends again: its
  // silence is not shown.
  bool resendFollows_ = false;

  // ---- texts ----
  // Typed fields of the last reply's data (fptext.h), for what is only shown.
  std::vector<didizev::Value> Extract(const std::vector<std::string>& types, std::string_view sep = ",");
  // The last reply's data read whole through the family's row `reply`
  // (framedreplies.h), for what a verdict or a stored figure rests on. A
  // reply whose row has a field the device does not use is read only in the
  // form the port's device writes it in (WrittenForm).
  std::optional<CheckedReply> Read(std::string_view reply) const;
  std::string FormatTxt(std::string_view text, std::string_view from, std::string_view to,
                        std::string_view cCase = {}) const;
  // A text for the printer in the alphabet the settings chose.
  std::string PrinterText(std::string_view text) const;

  // ---- the driver object ----
  FramedModel model_;
  didizev::Clock& clock_;
  int nCom = 1;
  long nBaud = 19200;
  char cParity = 'N';
  int nDataBits = 8;
  int nStop = 1;
  bool lHs = false;
  bool lSs = false;
  bool lDtr = false;
  bool lRts = false;
  int nError = 0;
  int nErrSub = 0;
  std::string cBuffer;
  std::string cRet;
  std::string cReg;
  int nSEQ = framed::kFirstSeq - 1;
  std::vector<framed::LetterRow> aMap;
  std::vector<unsigned char> aTar;
  bool CpCyr = false;

 private:
  bool OpenPort();
  // The next sequence number of the port, taken.
  int TakeSeq();
  // The start's status request on the port; true once its reply came.
  bool Greet();
  bool Greeted() const;
  static constexpr int kGreeting = 74;
  static constexpr int kAnyCommand = -1;
  // The last sequence number sent on each COM port by any driver object of
  // this process (0: none yet).
  static std::map<int, int>& LastSeqSent();
  // The ports whose device answered the start's status request.
  static std::set<int>& GreetedPorts();
  // The form each port's device writes each reply with a field it does not
  // use in, as its replies have shown it.
  static std::map<std::pair<int, std::string>, WrittenForm>& WrittenForms();
  std::chrono::milliseconds ReplyLimit() const;
};

// The values of a reply read with Extract: a missing position reads as 0,
// the empty text or false.
didizev::Decimal NumberAt(const std::vector<didizev::Value>& v, std::size_t i);
bool FlagAt(const std::vector<didizev::Value>& v, std::size_t i);
std::string TextAt(const std::vector<didizev::Value>& v, std::size_t i);
// A reply's amount in hundredths as money: divided by 100, two decimals.
didizev::Decimal Hundredths(const didizev::Decimal& n);

}  // namespace brimvel
