/*
 * Carries one command at a time to the device and turns what comes back, or does not, into nError,
 * nErrSub and a box. Message greets the port if needed, takes a number, sends the frame and lets
 * Receive wait for and judge the reply. Capture leaves the raw frame in cBuffer, Check splits it
 * into cRet (data) and cReg (status bytes), and Extract, Read and Status(nByte, nBit) work on
 * those until the next reply replaces them. Numbers, greetings and reply forms are kept per port
 * for the whole process and outlive a driver object.
 */
#include "brimvel/fiscal/drivers/framedriver.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/devicesilence.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/shell/records.h"
#include "didizev/texthelpers.h"
#include "platform/serial/com.h"

#include <algorithm>
#include <map>
#include <set>

namespace brimvel {

using didizev::Decimal;
using didizev::Value;
using namespace serial;

TFpFramed::TFpFramed(FramedModel model, didizev::Clock& clock) : model_(std::move(model)), clock_(clock) {}

std::optional<RunError> TFpFramed::Init(const Value& /*cFile*/, const Value& /*cIp*/, const Value& nPort,
                                        const Value& nSpeed, const Value& lCyr) {
  nCom = nPort.IsNil() ? 1 : static_cast<int>(nPort.Number().ToInt64());
  nBaud = nSpeed.IsNil() ? 19200 : static_cast<long>(nSpeed.Number().ToInt64());
  CpCyr = lCyr.IsNil() ? false : lCyr.Logical();
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  lConnected = false;
  cParity = 'N';
  nDataBits = 8;
  nStop = 1;
  lHs = model_.hardwareHandshake;
  lSs = lDtr = lRts = false;
  aMap.clear();
  aTar.clear();
  nError = nErrSub = 0;
  cBuffer.clear();
  cRet.clear();
  cReg.clear();
  // One below the first number, so that the step in TakeSeq gives 0x20 on a port with no number
  // recorded.
  nSEQ = framed::kFirstSeq - 1;
  return std::nullopt;
}

std::optional<RunError> TFpFramed::Create() {
  const auto& map = framed::SerbianLetterMap();
  // Appended, not assigned: Create relies on Init or Destroy having emptied aMap, or the rows
  // would stand in it twice.
  aMap.insert(aMap.end(), map.begin(), map.end());
  if (model_.keepsTaxLetters) aTar = framed::TaxLetters();
  SysApp().Set("MaxKusurCek", model_.maxKusurCek);
  SysApp().Set("MaxLength", model_.maxLength);
  return std::nullopt;
}

void TFpFramed::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
  aMap.clear();
  aTar.clear();
  cBuffer.clear();
  cRet.clear();
  cReg.clear();
}

bool TFpFramed::DeviceSilent() const { return PortSilent(nCom); }

std::chrono::milliseconds TFpFramed::ReplyLimit() const {
  return displayLines_ ? std::min(model_.replyLimit, kDisplayLineWait) : model_.replyLimit;
}

std::map<int, int>& TFpFramed::LastSeqSent() {
  static std::map<int, int> sent;
  return sent;
}

std::set<int>& TFpFramed::GreetedPorts() {
  static std::set<int> greeted;
  return greeted;
}

std::map<std::pair<int, std::string>, WrittenForm>& TFpFramed::WrittenForms() {
  static std::map<std::pair<int, std::string>, WrittenForm> forms;
  return forms;
}

// The three go together: a port still marked greeted but without its last number would skip the
// status request and start at 0x20, which the device might take for a repeat.
void TFpFramed::ForgetSequences() {
  LastSeqSent().clear();
  GreetedPorts().clear();
  WrittenForms().clear();
}

bool TFpFramed::OpenPort() {
  if (!COM_OPEN(nCom)) {
    nError = 12;
    return false;
  }
  if (!COM_INIT(nCom, nBaud, cParity, nDataBits, nStop)) {
    // Closed again because Open leaves lConnected false on this path, and Close would then refuse
    // with 21.
    COM_CLOSE(nCom);
    nError = 13;
    return false;
  }
  COM_HARD(nCom, lHs);
  COM_SOFT(nCom, lSs);
  COM_DTR(nCom, lDtr);
  COM_RTS(nCom, lRts);
  COM_READMODE(nCom, 2, kReadWaitMs);
  COM_SENDMODE(nCom, 1);
  COM_FLUSH(nCom);
  COM_SFLUSH(nCom);
  return true;
}

bool TFpFramed::Open() {
  nError = 0;
  if (lConnected)
    nError = 11;
  else if (OpenPort())
    lConnected = true;
  if (nError > 0) ErrDisplay();
  return nError == 0;
}

bool TFpFramed::Close() {
  nError = 0;
  if (!lConnected)
    nError = 21;
  else if (COM_CLOSE(nCom))
    lConnected = false;
  else
    nError = 22;
  if (nError > 0) ErrDisplay();
  return nError == 0;
}

void TFpFramed::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpFramed::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

bool TFpFramed::Message(const std::string& cCmd, std::string_view cData) {
  // Nothing goes to a silent device for a display line, nor again in a
  // payment whose device went silent (OneWait); the silence was told once.
  if ((displayLines_ && DeviceSilent()) || GaveUp()) {
    nError = framed::kNoReply;
    return false;
  }
  const int cmd = static_cast<int>(didizev::Val(cCmd).ToInt64());
  // A trial with the first number, made before TakeSeq, so that a request too long uses up no
  // number. The frame built further down is dereferenced unchecked on the strength of this test.
  if (!framed::Pack(framed::kFirstSeq, cmd, cData)) {
    // Too long to frame: the request is not valid and nothing goes out.
    nError = framed::kRefused;
    nErrSub = 0;
    ErrDisplay(cCmd);
    return false;
  }
  std::string frame;
  int seq = 0;
  for (int attempt = 0;; ++attempt) {
    // A silence the same frame goes out again after is not told: the repeat
    // may still be answered, and the exchange then ends well.
    const bool last = displayLines_ || attempt >= model_.silentResends;
    resendFollows_ = !last;
    if (!Greeted() && !Greet()) {
      Report(cCmd);
    } else {
      // Built once, after the greeting took its own number, and kept for the repeats. If the
      // device carried out the request but its reply was lost, the same number makes it answer
      // again without, say, selling the article twice.
      if (frame.empty()) {
        seq = TakeSeq();
        frame = *framed::Pack(seq, cmd, cData);
      }
      Send(frame);
      Receive(cCmd, seq, cmd);
    }
    resendFollows_ = false;
    // Silence alone leads to a repeat; a refusal or a damaged reply ends the command. With
    // silentResends 2 the attempts are 0, 1 and 2, and a greeting without reply uses one up too.
    if (nError != framed::kNoReply || last) return nError == 0;
    // A silent device: the port is opened anew before the same frame goes again.
    if (lConnected) COM_CLOSE(nCom);
    // The 12 or 13 of a failed reopening does not last: the next attempt's Capture sets nError
    // anew.
    lConnected = OpenPort();
  }
}

int TFpFramed::TakeSeq() {
  // Every driver object goes on from the last number sent on its port, by
  // whichever object sent it: a frame must never look like a repeat of the
  // last one the device saw, which the device answers without carrying out.
  int& last = LastSeqSent()[nCom];
  // 0 is what the map gives for a port not yet in it; real numbers start at 0x20, so the two
  // cannot be confused.
  nSEQ = framed::NextSeq(last != 0 ? last : nSEQ);
  last = nSEQ;
  return nSEQ;
}

bool TFpFramed::Greeted() const { return GreetedPorts().count(nCom) > 0; }

// Judges the frame and its check, not the status bytes: a device that reports an error, such as
// paper out, still counts as greeted, since its last number is now known.
bool TFpFramed::Greet() {
  const int seq = TakeSeq();
  Send(*framed::Pack(seq, kGreeting, "X"));
  Hear(seq, kAnyCommand);
  nErrSub = 0;
  if (nError == 0) nError = framed::CheckReply(cBuffer).code;
  if (nError == 0) GreetedPorts().insert(nCom);
  return nError == 0;
}

void TFpFramed::Send(const std::string& cFrame) {
  if (model_.flushBeforeSend) {
    COM_FLUSH(nCom);
    COM_SFLUSH(nCom);
  }
  LedSend(true);
  COM_SEND(nCom, cFrame);
  LedSend(false);
}

// Runs while nError is -1. It ends with 0 when a frame came, even a damaged one, which Check then
// turns into its error code; so 0 here does not yet mean a good reply. Bytes behind a dropped late
// answer are kept in local, as the awaited reply may already have begun there.
void TFpFramed::Capture(int seq, int cmd) {
  nError = -1;
  nErrSub = 0;
  cBuffer.clear();
  const auto start = clock_.Now();
  const auto limit = ReplyLimit();
  DeviceWait wait(clock_, start, limit);
  std::string local;
  while (nError == -1) {
    wait.Step();
    const std::string got = COM_READ(nCom);
    local += got;
    switch (framed::Scan(local)) {
      case framed::Arrival::Refused:
        nError = framed::kRefused;
        continue;
      case framed::Arrival::Ended: {
        std::string rest;
        std::string reply = framed::TakeReply(local, &rest);
        const framed::Reply r = framed::CheckReply(reply);
        if (r.code == 0 && (r.seq != seq || (cmd != kAnyCommand && r.cmd != cmd))) {
          local = std::move(rest);  // a late answer to an earlier request
          continue;
        }
        cBuffer = std::move(reply);
        nError = 0;
        continue;
      }
      case framed::Arrival::Waiting:
        break;
    }
    // Tested after the scan, so a reply completed by the last read still counts even if the limit
    // has just passed.
    if (clock_.Now() - start > limit)
      nError = framed::kNoReply;
    else if (got.empty())
      clock_.SleepFor(kIdlePause);
  }
}

void TFpFramed::Check() {
  const framed::Reply r = framed::CheckReply(cBuffer);
  nError = r.code;
  cRet = r.data;
  cReg = r.status;
}

void TFpFramed::Hear(int seq, int cmd) {
  LedReceive(true);
  Capture(seq, cmd);
  LedReceive(false);
  // Any frame at all (a NAK included) shows the device is there again.
  NoteReply(nCom, nError != framed::kNoReply);
  // A display line's silence is noted for the port above but not for the payment, which a missing
  // display must not stop.
  if (!displayLines_) NoteReplied(nError != framed::kNoReply);
}

bool TFpFramed::Receive(const std::string& cCmd, int seq, int cmd) {
  Hear(seq, cmd);
  if (nError == 0) {
    Check();
    nErrSub = 0;
    if (nError == 0) {
      // The status bytes are judged once the frame has passed its check, so 51 never hides a 41,
      // 42 or 43.
      nErrSub = framed::FirstReporting(cReg, *model_.statusRows);
      if (nErrSub > 0) nError = framed::kDeviceError;
    }
  }
  return Report(cCmd);
}

// A quiet reading hides a 32 but shows a 31, unless a repeat follows; a display line hides both.
// The return value is the same whether or not a box was shown.
bool TFpFramed::Report(const std::string& cCmd) {
  if (nError != 0 && !displayLines_ && !(quiet_ && nError != framed::kNoReply) &&
      !(resendFollows_ && nError == framed::kNoReply))
    ErrDisplay(cCmd);
  return nError == 0;
}

bool TFpFramed::GetStatus() { return Message("74", "X"); }

bool TFpFramed::Status(int nByte, int nBit) const { return framed::StatusBit(cReg, nByte, nBit); }

std::string TFpFramed::ErrMsg() const { return framed::TextOf(*model_.subTexts, nErrSub); }

// With the default model, command 53 and paper out, the title is "Greska [Fp600:53]" and the text
// "(51) ...", then "(30) ..." on a second line. Open and Close pass no command, which leaves the
// title's place for it empty.
void TFpFramed::ErrDisplay(const std::string& cCmd) {
  if (nError <= 0) return;
  std::string text = framed::TextOf(*model_.errorTexts, nError);
  if (nError == framed::kDeviceError) text += "\r\n(" + std::to_string(nErrSub) + ") " + ErrMsg();
  if (model_.codeInText) text = "(" + std::to_string(nError) + ") " + text;
  const std::string title = model_.titleNamesCommand ? model_.titlePrefix + cCmd + "]" : model_.titlePrefix;
  if (PaperOut()) return PlainBoxAbout(RollSubject(nErrSub), text, title);
  PlainBox(text, title);
}

std::vector<Value> TFpFramed::Extract(const std::vector<std::string>& types, std::string_view sep) {
  return framed::Extract(cRet, types, sep);
}

std::optional<CheckedReply> TFpFramed::Read(std::string_view reply) const {
  std::optional<CheckedReply> read = framed::ReadReply(reply, cRet);
  // The form is consulted after the row has accepted the reply, so a malformed one teaches it
  // nothing. The lookup adds the port's entry at first use, which makes this const method change
  // shared state.
  if (read && HasUnused(read->Schema()) && !WrittenForms()[{nCom, std::string(reply)}].Read(read->LeftOut()))
    return std::nullopt;
  return read;
}

std::string TFpFramed::FormatTxt(std::string_view text, std::string_view from, std::string_view to,
                                 std::string_view cCase) const {
  return framed::FormatTxt(text, from, to, cCase, aMap);
}

std::string TFpFramed::PrinterText(std::string_view text) const {
  return FormatTxt(text, "CP_852", CpCyr ? "CP_FPR_CYR" : "CP_FPR_LAT", "*");
}

Decimal NumberAt(const std::vector<Value>& v, std::size_t i) { return i < v.size() ? v[i].Number() : Decimal(); }
bool FlagAt(const std::vector<Value>& v, std::size_t i) { return i < v.size() && v[i].Logical(); }
std::string TextAt(const std::vector<Value>& v, std::size_t i) { return i < v.size() ? v[i].Text() : std::string(); }
// 12345 gives 123.45.
Decimal Hundredths(const Decimal& n) { return (n / Decimal(100)).Round(2); }

}  // namespace brimvel
