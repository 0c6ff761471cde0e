// A PosNet printer for the driver's tests, played on the far end of a
// pseudo-terminal: it takes whole frames, checks their checksums, keeps a
// receipt, an article database, the day's totals and its report number, and
// answers as the printer does. Commands that return no data are answered by
// the error reply with code 0 ("#Z", the command, 0).
//
// Misbehaviour on request: a command refused with a device error code, a
// command never answered, a reply with a wrong checksum, status bytes (no
// paper: 0x02), replies interrupted by XOFF ... XON, and through `fate` one
// command's end: refused, unanswered, carried out with its reply lost or sent
// late (ahead of the next reply), or answered before the device goes silent.
//
// The receipt: "*t" opens it (refused while one is open), "*e" pays and
// closes it (refused with none open or too little paid; nothing paid is the
// whole in cash), "*x" abandons it. The day's totals ("$t") count each
// closed receipt's lines by their tax group. Each closed receipt is recorded as
// "total lines cash/cheque/card" in hundredths, cash net of the change. The
// paper may run out once a receipt has a given number of lines; then the
// printing commands are refused until it is back.
//
// The frame code here is the test's own, written from the printer's rules,
// so the driver's frames are checked against an independent reading.
#pragma once

#include "didizev/clock.h"
#include "platform/serial/testing/fakedevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimvel::testing {

struct PosNetArticle {
  std::string name;
  long price = 0;  // hundredths
  int tax = 0;
  int unit = 0;
};

// PowerCut: not carried out nor answered, and the printer comes back without
// its open receipt.
// ReplyLostThenReport: carried out, the reply lost, and the daily report
// made on the printer's own keys.
// NotDone: answered as carried out, the printer's state unchanged.
// AnswerThenReport: carried out and answered, then the daily report made on
// the printer's own keys.
enum class PosNetFate {
  Normal,
  Refused,
  Silent,
  ReplyLost,
  ReplyLate,
  ThenLost,
  PowerCut,
  ReplyLostThenReport,
  NotDone,
  AnswerThenReport
};

struct PosNetDeviceState {
  std::vector<std::string> frames;  // every frame received, whole, in order
  std::vector<std::string> codes;   // their command codes
  std::map<std::string, int> refuse;  // command code -> device error code
  std::set<std::string> silent;       // commands never answered
  std::set<std::string> damaged;      // commands answered with a wrong checksum
  std::vector<int> statusBytes;       // the next status bytes (then 0: all well)
  bool statusSilent = false;
  int statusQueries = 0;
  bool xoffInReplies = false;
  // The printer.
  // Year, month, day, hour, minute and second, as the printer gives them.
  int clock[6] = {24, 3, 5, 14, 7, 30};
  bool receiptOpen = false;
  long receiptTotal = 0;  // hundredths
  long receiptGroups[9] = {};  // the open receipt's lines by tax group, hundredths
  std::vector<std::vector<std::string>> lines;  // fields of each "*l"
  std::vector<std::string> payments;            // fields of the last "*e"
  int receipts = 0;
  long totals[9] = {};
  int reportNumber = 0;
  // What the last daily report counted, by tax group, as it printed it.
  std::vector<long> reported;
  long change = 0;  // printed on the receipts closed, hundredths
  // Amounts and counts written as the printer's manual writes them: a sign,
  // then nine digits ("+000162000").
  bool signedNumbers = false;
  std::vector<PosNetArticle> articles;
  std::vector<std::string> closed;  // "total lines cash/cheque/card"
  // Faults.
  std::function<PosNetFate(const std::string& code)> fate;
  // The body of a reply the printer gives, changed by the test (a field
  // damaged).
  std::function<std::string(const std::string& code, const std::string& body)> garble;
  std::string heldReply;     // a late reply, sent ahead of the next one
  bool lost = false;         // nothing is answered, the status neither
  int askedWhileLost = 0;    // frames that met the silence
  bool paperOut = false;     // the status says so, printing is refused
  std::size_t paperAfterLines = 0;  // the paper runs out at this line
};

inline std::string PosNetTestFrame(const std::string& body) {
  unsigned char sum = 0xFF;
  for (unsigned char c : body) sum ^= c;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return "\x1BP" + body + hex + "\x1B\\";
}

// Every reading of the clock moves it on by `step`, so waits of minutes pass
// in a few reads of the port.
class PosNetTestClock : public didizev::Clock {
 public:
  TimePoint Now() override { return now_ += step; }
  void SleepFor(std::chrono::milliseconds d) override { now_ += d; }
  std::chrono::seconds step{0};

 private:
  TimePoint now_{};
};

// A reply body (its code, then fields each ended by LF, TAB or US) with its
// field n (from 0) written as `text`, its separator kept.
inline std::string PosNetWithField(const std::string& body, std::size_t n, const std::string& text) {
  static constexpr const char* kSeparators = "\n\t\x1F";
  std::size_t start = 2;
  for (std::size_t i = 0; i < n && start != std::string::npos; ++i) {
    start = body.find_first_of(kSeparators, start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return body;
  return body.substr(0, start) + text + body.substr(std::min(body.find_first_of(kSeparators, start), body.size()));
}

// A reply body with its last field taken out, the separator that ends it
// with it.
inline std::string PosNetWithoutLastField(const std::string& body) {
  const std::size_t end = body.size() > 3 ? body.find_last_of("\n\t\x1F", body.size() - 2) : std::string::npos;
  return body.substr(0, end == std::string::npos || end < 2 ? std::min<std::size_t>(body.size(), 2) : end + 1);
}

// The fields of a frame's body, each ended by LF, TAB or US.
inline std::vector<std::string> PosNetTestFields(std::string_view body) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : body) {
    if (c == '\n' || c == '\t' || c == 0x1F) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// The fields of a whole request frame (after its code, before its checksum).
inline std::vector<std::string> PosNetFrameFields(const std::string& frame) {
  return PosNetTestFields(std::string_view(frame).substr(4, frame.size() - 8));
}

class PosNetDevice {
 public:
  PosNetDevice() : state_(std::make_shared<Shared>()) { fake.SetModel(Model(state_)); }

  // The state, locked while the returned holder lives.
  struct Locked {
    std::unique_lock<std::mutex> lock;
    PosNetDeviceState* s;
    PosNetDeviceState* operator->() const { return s; }
  };
  Locked State() const { return {std::unique_lock(state_->lock), &state_->s}; }

  serial::testing::FakeDevice fake;

  // The daily report: the day's totals start again, the number moves on.
  static void DailyReport(PosNetDeviceState& s) {
    s.reported.assign(std::begin(s.totals), std::end(s.totals));
    ++s.reportNumber;
    for (long& t : s.totals) t = 0;
  }

 private:
  struct Shared {
    std::mutex lock;
    PosNetDeviceState s;
  };

  static std::string Ack(const std::string& code) { return "#Z" + code + "\n0\x1F"; }
  static std::string Refusal(const std::string& code, int err) {
    return "#Z" + code + "\n" + std::to_string(err) + "\x1F";
  }

  // The payment closes the open receipt, the change given from the cash.
  static std::string Close(PosNetDeviceState& s, const std::vector<std::string>& f) {
    auto num = [](const std::string& t) { return std::stol(t.empty() ? "0" : t); };
    if (!s.receiptOpen) return Refusal("*e", 58);
    if (f.size() != 3) return Refusal("*e", 3);
    long cash = num(f[0]);
    const long cheque = num(f[1]), card = num(f[2]);
    if (cash + cheque + card == 0) cash = s.receiptTotal;
    const long paid = cash + cheque + card;
    if (paid < s.receiptTotal) return Refusal("*e", 61);
    s.payments = f;
    s.change += paid - s.receiptTotal;
    s.receiptOpen = false;
    ++s.receipts;
    for (int g = 0; g < 9; ++g) s.totals[g] += s.receiptGroups[g];
    s.closed.push_back(std::to_string(s.receiptTotal) + " " + std::to_string(s.lines.size()) + " " +
                       std::to_string(cash - (paid - s.receiptTotal)) + "/" + std::to_string(cheque) + "/" +
                       std::to_string(card));
    return Ack("*e");
  }

  // An amount or a count as the printer writes it in a reply.
  static std::string Number(const PosNetDeviceState& s, long n) {
    if (!s.signedNumbers) return std::to_string(n);
    char text[16];
    std::snprintf(text, sizeof text, "%c%09ld", n < 0 ? '-' : '+', n < 0 ? -n : n);
    return text;
  }

  // The reply body for one command, the printer's state moved on.
  static std::string Answer(PosNetDeviceState& s, const std::string& code, const std::vector<std::string>& f) {
    auto num = [](const std::string& t) { return std::stol(t.empty() ? "0" : t); };
    if (auto it = s.refuse.find(code); it != s.refuse.end()) return Refusal(code, it->second);
    if (s.paperOut && (code == "*t" || code == "*l" || code == "*e")) return Refusal(code, 12);
    if (code == "$c") {
      std::string b = code;
      for (int v : s.clock) b += std::to_string(v) + "\x1F";
      return b;
    }
    if (code == "*t") {
      if (s.receiptOpen) return Refusal(code, 57);
      s.receiptOpen = true;
      s.receiptTotal = 0;
      for (long& g : s.receiptGroups) g = 0;
      s.lines.clear();
    } else if (code == "*l" && f.size() == 5) {
      s.lines.push_back(f);
      const long thousandths = num(f[1]) * num(f[2]);  // rounded half away from zero
      const long amount = (thousandths + (thousandths < 0 ? -500 : 500)) / 1000;
      s.receiptTotal += amount;
      // The day counts each line in its tax group (0 to 8).
      if (const long group = num(f[3]); group >= 0 && group < 9) s.receiptGroups[group] += amount;
      if (s.paperAfterLines > 0 && s.lines.size() == s.paperAfterLines) s.paperOut = true;
    } else if (code == "*u") {
      return code + Number(s, s.receiptTotal) + "\t";
    } else if (code == "*e") {
      return Close(s, f);
    } else if (code == "*x") {
      s.receiptOpen = false;
    } else if (code == "*i") {
      return code + (s.receiptOpen ? "1" : "0") + "\x1F" "0\x1F" + Number(s, s.receiptOpen ? s.receiptTotal : 0) +
             "\x1F";
    } else if (code == "$t") {
      std::string b = code;
      for (long t : s.totals) b += Number(s, t) + "\x1F";
      return b;
    } else if (code == "#z") {
      DailyReport(s);
    } else if (code == "$j") {
      return code + "0\x1F" + Number(s, s.reportNumber) + "\x1F";
    } else if (code == "#r" && f.size() == 4) {
      const PosNetArticle a{f[0], num(f[1]), static_cast<int>(num(f[2])), static_cast<int>(num(f[3]))};
      bool replaced = false;  // a name already there is programmed anew
      for (PosNetArticle& old : s.articles)
        if (old.name == a.name) old = a, replaced = true;
      if (!replaced) s.articles.push_back(a);
    } else if (code == "%a") {
      s.articles.clear();
    } else if (code == "$d") {
      return code + "0\x1F" + std::to_string(s.articles.size()) + "\x1F";
    } else if (code == "$o" && f.size() == 2) {
      // The article after the name given, in the order they were added.
      std::size_t at = 0;
      if (!f[0].empty()) {
        while (at < s.articles.size() && s.articles[at].name.substr(0, s.articles[at].name.find_last_not_of(' ') + 1) != f[0])
          ++at;
        ++at;
      }
      if (at >= s.articles.size()) return "#Z$o\n20\x1F";
      const PosNetArticle& a = s.articles[at];
      return code + a.name + "\n" + std::to_string(a.price) + "\t" + std::to_string(a.tax) + "\x1F" +
             std::to_string(a.unit) + "\x1F";
    }
    return Ack(code);
  }

  static serial::testing::Model Model(std::shared_ptr<Shared> shared) {
    using serial::testing::Chunk;
    using serial::testing::Reply;
    using serial::testing::Step;
    return [shared](std::string_view pending) -> Step {
      std::lock_guard g(shared->lock);
      PosNetDeviceState& s = shared->s;
      if (pending[0] == 0x10) {  // the status query
        ++s.statusQueries;
        if (s.statusSilent || s.lost) return {1, {}};
        const int status = s.statusBytes.empty() ? (s.paperOut ? 2 : 0) : s.statusBytes.front();
        if (!s.statusBytes.empty()) s.statusBytes.erase(s.statusBytes.begin());
        return {1, {Chunk{std::string(1, static_cast<char>(status))}}};
      }
      const std::size_t start = pending.find("\x1BP");
      if (start == std::string_view::npos) return {pending.size() - (pending.back() == 0x1B ? 1 : 0), {}};
      if (start != 0) return {start, {}};
      const std::size_t end = pending.find("\x1B\\");
      if (end == std::string_view::npos) return {};
      const std::string frame(pending.substr(0, end + 2));
      const std::string body = frame.substr(2, frame.size() - 6);
      const std::string code = body.substr(0, 2);
      s.frames.push_back(frame);
      s.codes.push_back(code);
      if (PosNetTestFrame(body) != frame) return {frame.size(), {Chunk{PosNetTestFrame("#Z" + code + "\n2\x1F")}}};
      if (s.lost) ++s.askedWhileLost;
      const PosNetFate fate = s.lost ? PosNetFate::Silent : s.fate ? s.fate(code) : PosNetFate::Normal;
      if (fate == PosNetFate::PowerCut) s.receiptOpen = false;
      if (s.silent.count(code) || fate == PosNetFate::Silent || fate == PosNetFate::PowerCut) return {frame.size(), {}};
      PosNetDeviceState untouched;
      if (fate == PosNetFate::NotDone) untouched = s;
      std::string answer = fate == PosNetFate::Refused ? Refusal(code, 4)
                                                      : Answer(fate == PosNetFate::NotDone ? untouched : s, code,
                                                               PosNetTestFields(body.substr(2)));
      if (fate != PosNetFate::Refused && s.garble) answer = s.garble(code, answer);
      std::string reply = PosNetTestFrame(answer);
      if (s.damaged.count(code)) reply[reply.size() - 3] = reply[reply.size() - 3] == '0' ? '1' : '0';
      if (fate == PosNetFate::ThenLost) s.lost = true;
      if (fate == PosNetFate::ReplyLostThenReport || fate == PosNetFate::AnswerThenReport) DailyReport(s);
      if (fate == PosNetFate::ReplyLost || fate == PosNetFate::ReplyLostThenReport) return {frame.size(), {}};
      if (fate == PosNetFate::ReplyLate) {
        s.heldReply = reply;
        return {frame.size(), {}};
      }
      reply = std::exchange(s.heldReply, "") + reply;
      if (!s.xoffInReplies || reply.size() < 6) return {frame.size(), {Chunk{reply}}};
      // The printer holds the line in the middle of its reply.
      const std::size_t half = reply.size() / 2;
      return {frame.size(),
              {Chunk{reply.substr(0, half) + "\x13"}, Chunk{"\x11" + reply.substr(half), std::chrono::milliseconds(30)}}};
    };
  }

  std::shared_ptr<Shared> state_;
};

}  // namespace brimvel::testing
