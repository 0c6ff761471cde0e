// A stateful HCP printer for the driver's tests, to run behind a fake serial
// device: it checks every request frame, keeps programmed articles and one
// open receipt, answers with 0x06 and a reply frame, and can be told to
// refuse a command with a device error, to fall silent, to carry a command
// out and lose or delay its reply, or to run out of paper. It records every
// receipt it closed as "total lines cash/cheque/card" (hundredths, cash net
// of the change). A void (32) takes a quantity of a PLU off the open receipt;
// a receipt voided down to nothing is cancelled (or, keepsEmptiedSlip, kept
// open with nothing on it until it is paid); once a payment was taken no
// line is sold or voided any more. The state query (38) tells the receipt's
// total and what it has been paid so far; the day's totals (56) grow by every
// receipt closed, by kind of payment, and carry the number of the last daily
// report, which the daily report (58) moves on as it clears them.
#pragma once

#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "platform/serial/testing/fakedevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brimvel::hcp::testing {

struct DeviceArticle {
  std::string name;  // device bytes
  int tarifa = 0;
  std::uint64_t price = 0;  // hundredths
};

struct Request {
  unsigned char command;
  std::string data;
  bool longForm;
};

class HcpDevice {
 public:
  explicit HcpDevice(char longStart = kLongStart, bool longRecord = false)
      : longStart_(longStart), longRecord_(longRecord) {}

  serial::testing::Model Model() {
    return [this](std::string_view pending) { return Handle(pending); };
  }

  // ---- what the test sets ----
  // A device error code for a command, or nothing.
  std::function<int(const Request&)> refuse = [](const Request&) { return 0; };
  // After this many requests the device answers no more (0: never silent).
  int silentAfter = 0;
  // What becomes of a request the device does not refuse.
  // PowerCut: not carried out nor answered, and the device comes back
  // without its open receipt. ReplyLostThenReport: carried out, the reply
  // lost, and the daily report made on the device's own keys.
  // PowerCutThenReport: PowerCut, then the daily report made on the device's
  // own keys, after which its own sales take `soldAfterReport`.
  // NotDone: answered as carried out, with no reply data, and not carried
  // out (for commands whose reply carries none).
  // AnswerThenReport: carried out and answered, then the daily report made
  // on the device's own keys.
  enum class Fate {
    Answer,
    Silent,
    ReplyLost,
    ReplyLate,
    PowerCut,
    ReplyLostThenReport,
    PowerCutThenReport,
    NotDone,
    AnswerThenReport
  };
  std::function<Fate(const Request&)> fate = [](const Request&) { return Fate::Answer; };
  std::array<std::uint64_t, 3> soldAfterReport{};  // cash, card, cheque
  // The reply data of a command carried out, changed by the test (a field
  // damaged).
  std::function<void(const Request&, std::string& reply)> garble;
  std::chrono::milliseconds lateBy{3000};
  // The paper runs out at the n-th sale line (0: never); the line is carried
  // out and answered with the status notice 07 00 alone, or followed by the
  // line's reply (replyAfterPaperNotice: the wait for it goes on after the
  // notice), and every printing command after it is refused until paperOut
  // is cleared.
  int paperAfterLines = 0;
  bool paperOut = false;
  bool replyAfterPaperNotice = false;
  int articlesPerReply = 2;
  // A receipt voided down to nothing stays open, empty.
  bool keepsEmptiedSlip = false;

  // ---- what the test reads (after the driver's call returned) ----
  std::vector<Request> Requests() const {
    std::lock_guard<std::mutex> l(lock_);
    return requests_;
  }
  std::vector<unsigned char> Commands() const {
    std::vector<unsigned char> out;
    for (const auto& r : Requests()) out.push_back(r.command);
    return out;
  }
  std::map<std::uint64_t, DeviceArticle> Articles() const {
    std::lock_guard<std::mutex> l(lock_);
    return articles_;
  }
  // Sale lines of the receipts: PLU and thousandths.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> Sold() const {
    std::lock_guard<std::mutex> l(lock_);
    return sold_;
  }
  // Payments: hundredths and kind.
  std::vector<std::pair<std::uint64_t, int>> Payments() const {
    std::lock_guard<std::mutex> l(lock_);
    return payments_;
  }
  bool ReceiptOpen() const {
    std::lock_guard<std::mutex> l(lock_);
    return open_;
  }
  // The open receipt's total (hundredths); none while none is open.
  std::optional<std::uint64_t> OpenTotal() const {
    std::lock_guard<std::mutex> l(lock_);
    return open_ ? std::optional(total_) : std::nullopt;
  }
  std::vector<std::string> Fiscalised() const {
    std::lock_guard<std::mutex> l(lock_);
    return closed_;
  }
  // The cashier pays what the open receipt still lacks in cash on the
  // device's own keys, which closes it.
  void FinishOnKeys() {
    std::lock_guard<std::mutex> l(lock_);
    if (!open_) return;
    if (total_ > paid_) paidBy_[0] += total_ - paid_;
    paid_ = std::max(paid_, total_);
    CloseReceipt(true);
  }
  // The change printed on the receipts closed, hundredths.
  std::uint64_t ChangeGiven() const {
    std::lock_guard<std::mutex> l(lock_);
    return change_;
  }
  // The number of the device's last daily report.
  std::uint64_t ReportNumber() const {
    std::lock_guard<std::mutex> l(lock_);
    return reportNumber_;
  }
  // What the last daily report counted, as it printed it: cash, card and
  // cheque in hundredths.
  std::array<std::uint64_t, 3> Reported() const {
    std::lock_guard<std::mutex> l(lock_);
    return reported_;
  }
  // The day as the device counts it: cash, card and cheque in hundredths.
  void SetDay(std::array<std::uint64_t, 3> day) {
    std::lock_guard<std::mutex> l(lock_);
    day_ = day;
  }
  // Healthy again: no faults, paper in, answering.
  void Heal() {
    std::lock_guard<std::mutex> l(lock_);
    refuse = [](const Request&) { return 0; };
    fate = [](const Request&) { return Fate::Answer; };
    garble = nullptr;
    silentAfter = 0;
    paperAfterLines = 0;
    paperOut = false;
  }
  void Program(std::uint64_t plu, DeviceArticle a) {
    std::lock_guard<std::mutex> l(lock_);
    articles_[plu] = std::move(a);
  }

 private:
  serial::testing::Step Handle(std::string_view pending) {
    const char first = pending[0];
    if (first != kShortStart && first != longStart_) return {1, {}};  // the driver's 0x06 and anything else
    const std::size_t w = first == kShortStart ? 1 : 2;
    if (pending.size() < 1 + w) return {0, {}};
    const std::size_t n = ByteToNum(pending.substr(1, w));
    const std::size_t whole = 1 + w + n + 2;
    if (pending.size() < whole) return {0, {}};
    const std::string frame(pending.substr(0, whole));
    if (CalcBCC(frame.substr(0, whole - 2)) != frame.substr(whole - 2)) return {whole, {{std::string(1, kNak)}}};
    Request r{static_cast<unsigned char>(frame[1 + w]), frame.substr(2 + w, n - 1), w == 2};
    std::lock_guard<std::mutex> l(lock_);
    requests_.push_back(r);
    if (silentAfter > 0 && static_cast<int>(requests_.size()) > silentAfter) return {whole, {}};
    std::string reply;
    int code = refuse(r);
    const Fate f = code == 0 ? fate(r) : Fate::Answer;
    if (f == Fate::Silent) return {whole, {}};
    if (f == Fate::PowerCut || f == Fate::PowerCutThenReport) {
      CloseReceipt(false);
      if (f == Fate::PowerCutThenReport) {
        DailyReport();
        day_ = soldAfterReport;
      }
      return {whole, {}};
    }
    const bool paperBefore = paperOut;
    if (code == 0 && f != Fate::NotDone) code = Run(r, reply);
    if (code == 0 && garble) garble(r, reply);
    if (f == Fate::ReplyLostThenReport || f == Fate::AnswerThenReport) DailyReport();
    if (f == Fate::ReplyLost || f == Fate::ReplyLostThenReport) return {whole, {}};
    std::string answer(1, kAck);
    const bool notice = !paperBefore && paperOut;  // carried out, and the paper is out
    if (notice) answer += std::string{kStatus, '\0'};
    if (!notice || replyAfterPaperNotice)
      answer += code != 0 ? BuildFrame(kErrorReply, std::string(1, static_cast<char>(code)), false, longStart_)
                          : BuildFrame(r.command, reply, reply.size() > 200, longStart_);
    return {whole, {{answer, f == Fate::ReplyLate ? lateBy : std::chrono::milliseconds(0)}}};
  }

  // A quantity of a PLU onto (sale) or off (void) the open receipt.
  int SaleLine(std::string_view d, bool isVoid) {
    if (paid_ > 0) return kNotNow;
    auto a = articles_.find(ByteToNum(d.substr(0, 4)));
    if (a == articles_.end()) return 18;
    const std::uint64_t q = ByteToNum(d.substr(4, 4));
    const std::uint64_t amount = (a->second.price * q + 500) / 1000;
    if (isVoid) {
      if (onReceipt_[a->first] < q || total_ < amount) return 18;
      onReceipt_[a->first] -= q;
      total_ -= amount;
    } else {
      sold_.emplace_back(a->first, q);
      onReceipt_[a->first] += q;
      total_ += amount;
    }
    ++lines_;
    open_ = true;
    bool empty = true;
    for (const auto& [plu, left] : onReceipt_) empty = empty && left == 0;
    if (empty && !keepsEmptiedSlip) CloseReceipt(false);  // voided down to nothing: cancelled
    if (paperAfterLines > 0 && ++linesTaken_ >= paperAfterLines) paperOut = true;
    return 0;
  }

  void CloseReceipt(bool fiscal) {
    if (fiscal) {
      const std::uint64_t change = paid_ - total_;
      change_ += change;
      day_[0] += paidBy_[0] - change;
      day_[1] += paidBy_[1];
      day_[2] += paidBy_[2];
      closed_.push_back(std::to_string(total_) + " " + std::to_string(lines_) + " " +
                        std::to_string(paidBy_[0] - change) + "/" + std::to_string(paidBy_[2]) + "/" +
                        std::to_string(paidBy_[1]));
    }
    open_ = false;
    paid_ = total_ = 0;
    lines_ = 0;
    paidBy_ = {};
    onReceipt_.clear();
  }

  // The command's work; a device error code, or 0 with the reply data.
  int Run(const Request& r, std::string& reply) {
    const std::string_view d(r.data);
    switch (r.command) {
      case 0x02: reply = NumToByte(8, 86'400'000); return 0;
      case 0x0C: {
        const std::uint64_t plu = ByteToNum(d.substr(0, 4));
        if (articles_.count(plu)) return 10;
        const std::size_t fixed = longRecord_ ? 18 : 9, at = longRecord_ ? 12 : 4;
        articles_[plu] = {std::string(d.substr(at, d.size() - fixed)), static_cast<unsigned char>(d[d.size() - 5]),
                          ByteToNum(d.substr(d.size() - 4))};
        return 0;
      }
      case 0x0B: {
        auto a = articles_.find(ByteToNum(d.substr(0, 4)));
        if (a == articles_.end()) return 18;
        a->second.price = ByteToNum(d.substr(4, 4));
        return 0;
      }
      case 0x0D: return articles_.erase(ByteToNum(d.substr(0, 4))) ? 0 : 18;
      case 0x0E: articles_.clear(); return 0;
      case 0x13: {
        int count = 0;
        for (auto a = articles_.lower_bound(ByteToNum(d.substr(0, 4))); a != articles_.end() && count < articlesPerReply;
             ++a, ++count) {
          std::string rec = NumToByte(4, a->first) + (longRecord_ ? std::string(8, '\0') : "") + a->second.name +
                            (longRecord_ ? std::string(1, '\0') : "") + NumToByte(1, a->second.tarifa) +
                            NumToByte(4, a->second.price);
          reply += static_cast<char>(rec.size()) + rec;
        }
        return count == 0 ? 43 : 0;
      }
      case 0x30:
      case 0x32:
        if (paperOut) return 218;
        return SaleLine(d, r.command == 0x32);
      case 0x33: {
        if (paperOut) return 218;
        if (!open_) return 38;
        const std::uint64_t amount = ByteToNum(d.substr(0, 8));
        const auto kind = static_cast<unsigned char>(d[8]);
        payments_.emplace_back(amount, kind);
        paid_ += amount;
        paidBy_[kind % 3] += amount;
        if (paid_ >= total_) CloseReceipt(true);
        return 0;
      }
      case 0x38:
        reply = NumToByte(8, total_) + NumToByte(8, paid_) + NumToByte(4, open_ ? 7 : 0xFFFFFFFF) +
                std::string(29, '\0');
        return 0;
      case 0x56: {
        reply = NumToByte(4, reportNumber_);
        for (int i = 0; i < 9; ++i) reply += NumToByte(8, static_cast<std::uint64_t>(i) * 100);
        for (std::uint64_t kind : day_) reply += NumToByte(8, kind);
        return 0;
      }
      case 0x58:
        DailyReport();
        return 0;
      case 0x6F: reply = NumToByte(4, 11) + NumToByte(4, 22) + NumToByte(4, 1u << 15); return 0;
      case 0x16: return r.data.size() == 473 ? 0 : 101;
      case 0x1A: return r.data.size() == 34 ? 0 : 101;
      case 0x21: return r.data.size() == 40 ? 0 : 101;
      default: return 0;
    }
  }

  void DailyReport() {
    reported_ = day_;
    day_ = {};
    ++reportNumber_;
  }

  static constexpr int kNotNow = 103;  // "the command cannot be carried out"

  char longStart_;
  bool longRecord_;
  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::map<std::uint64_t, DeviceArticle> articles_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> sold_;
  std::vector<std::pair<std::uint64_t, int>> payments_;
  std::uint64_t total_ = 0, paid_ = 0;
  bool open_ = false;
  int lines_ = 0;
  int linesTaken_ = 0;
  std::map<std::uint64_t, std::uint64_t> onReceipt_;  // PLU: thousandths on the open receipt
  std::array<std::uint64_t, 3> paidBy_{};               // cash, card, cheque
  std::array<std::uint64_t, 3> day_{900, 1000, 1100};   // the day's cash, card, cheque
  std::uint64_t reportNumber_ = 41;                     // of the last daily report
  std::array<std::uint64_t, 3> reported_{};             // what it counted
  std::uint64_t change_ = 0;
  std::vector<std::string> closed_;
};

// A driver of the model, open on a device model of the same model behind a
// fake serial device on COM `port`.
struct HcpBench {
  void Connect(const HcpModel& model, int port) {
    // The fake's thread answers through the device: it goes first.
    Disconnect();
    device = std::make_unique<HcpDevice>(model.longStart, model.longArticleRecord);
    fake = std::make_unique<serial::testing::FakeDevice>(device->Model());
    ASSERT_TRUE(fake->Ok());
    fake->UsePort(port);
    fp = std::make_unique<TFpHcp>(model);
    ASSERT_FALSE(fp->Init({}, {}, port, {}, false));
    ASSERT_FALSE(fp->Create());
    ASSERT_TRUE(fp->Open());
  }
  void Disconnect() {
    if (fp && fp->lConnected) fp->Close();
    fp.reset();
    fake.reset();
  }

  std::unique_ptr<HcpDevice> device;
  std::unique_ptr<serial::testing::FakeDevice> fake;
  std::unique_ptr<TFpHcp> fp;
};

}  // namespace brimvel::hcp::testing
