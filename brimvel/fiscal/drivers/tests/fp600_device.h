// A stateful model of an FP600-like printer for the driver tests: it keeps
// the open receipt with its total and payments, the article (PLU) table, the
// paper (the receipt roll and the control tape) and display state, the clock,
// the day's totals and the report number, and answers each request frame from
// that state. A frame sent again with the number of the last one carried out
// is answered as that one was, not carried out again. Faults are injected per
// request (intercept), for good (lost), or on one field of a reply (damage).
#pragma once

#include "brimvel/fiscal/drivers/framedriver.h"
#include "brimvel/fiscal/drivers/tests/framed_fake.h"
#include "didizev/decimal.h"
#include "didizev/numconv.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brimvel::testing {

class Fp600Device {
 public:
  struct Article {
    unsigned char letter = 0;
    long price = 0;  // hundredths
    std::string name;  // 30 device bytes
  };

  // ---- state (read by tests between exchanges; the model runs on the fake's thread) ----
  bool open = false;
  long total = 0;  // hundredths
  long paid = 0;
  bool paperOut = false;
  bool controlTapeOut = false;
  bool displayOff = false;
  bool lost = false;
  int askedWhileLost = 0;  // requests that met the silence
  std::map<long, Article> plu;
  long cash = 0, card = 0, cheque = 0;  // the day's payments, hundredths
  long dayTotal = 0;
  long reportNumber = 41;
  // What the last daily report counted, as it printed it: the total, cash,
  // card and cheque.
  std::vector<long> reported;
  long change = 0;  // the change printed on the receipts closed
  long drawer = 0;  // cash in and out
  int receipts = 0;
  // The receipts closed, as the device billed them: "total lines
  // cash/cheque/card" in hundredths, cash net of the change.
  std::vector<std::string> closed;
  int lines = 0;  // sale lines on the open receipt
  long paidCash = 0, paidCheque = 0, paidCard = 0;  // payments on the open receipt
  std::string clock = "12-12-26 10:15:00";
  std::map<int, std::string> header;
  std::vector<std::string> display;
  // "110" answers in the Galeb's order (cash, -, card, cheque, -), on the
  // GP Galeb 350 with six numbers.
  bool galeb = false;
  bool galeb350 = false;
  // A DP25: its healthy status has the identification bits (byte 4, bits 1
  // and 2) set, articles are listed with seven fields and "DA" deletes them
  // all, the clock command "62" is refused as unknown, the day's payments
  // come from "65", the daily report is "69" "0", and a cash in carries no
  // sign.
  bool dp25 = false;
  // Paper runs out once this many sale lines have been taken (0: never).
  int paperAfterLines = 0;
  int linesTaken = 0;
  // Amounts and counts in replies written as the devices' manuals write
  // them: a sign and nine digits ("+000162000").
  bool signedNumbers = false;
  // The count of sales in the state reply ("76"), a field the manual calls
  // not used: told, written empty ("1,,162000,0"), left out ("1,162000,0")
  // or always 0.
  enum class SalesCount { Told, Empty, LeftOut, Zero };
  SalesCount salesCount = SalesCount::Told;
  // A damaged field: field `field` (from 1) of the next reply to `cmd`
  // written as `text` in place of the device's own, once; or, `fewer`, the
  // reply's last field taken out with the comma before it.
  struct FieldDamage {
    int cmd = 0;
    std::size_t field = 1;
    std::string text;
    bool fewer = false;
  };
  std::optional<FieldDamage> damage;
  // The commands received, as "cmd:data".
  std::vector<std::string> log;
  // A reply of the test's own for a request (NAK, silence, garbage), or none.
  std::function<std::optional<serial::testing::Reply>(const Request&)> intercept;
  // The number of the last request carried out, and its reply: the same
  // frame sent again (after a reply that did not come) gets that reply again
  // and is not carried out twice.
  int lastSeq = -1;
  serial::testing::Reply lastReply;

  serial::testing::Model AsModel() {
    return Answering([this](const Request& r) { return Answer(r); });
  }

  // The commands of one kind received, their data in order.
  std::vector<std::string> Sent(const std::string& cmd) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(cmd + ":", 0) == 0) out.push_back(l.substr(cmd.size() + 1));
    return out;
  }

  std::string Status(int errByte = -1, int errBit = 0) const {
    std::string s = dp25 ? kDp25Healthy : kHealthy;
    if (paperOut) s[2] = static_cast<char>(s[2] | 0x01);
    if (controlTapeOut) s[2] = static_cast<char>(s[2] | 0x04);
    if (displayOff) s[0] = static_cast<char>(s[0] | 0x08);
    if (errByte >= 0) s[static_cast<std::size_t>(errByte)] = static_cast<char>(s[static_cast<std::size_t>(errByte)] | (1 << errBit));
    return s;
  }

  static inline const std::string kDp25Healthy = Bytes({0x80, 0x80, 0x80, 0x80, 0x86, 0xBA});

  // The data of the day's payments ("110", on the DP25 "65") and of the last
  // daily report ("64"), with the cash field or the number written as given
  // (a damaged field).
  std::string PaymentsData(int cmd, const std::string& cashField) const {
    const std::string c = Number(card), q = Number(cheque);
    if (cmd == 65) return "P," + cashField + "," + q + "," + c;
    if (galeb350) return cashField + ",7," + c + "," + q + ",0,0";
    if (galeb) return cashField + ",7," + c + "," + q + ",0";
    return cashField + "," + c + "," + q + ",0,0";
  }
  static std::string ReportNumberData(const std::string& numberField) {
    return numberField + ",0,0,0,0,0,0,0,0,0,12-12-26";
  }

  // An amount or a count as the replies write it.
  std::string Number(long n) const {
    if (!signedNumbers) return std::to_string(n);
    const std::string digits = std::to_string(n < 0 ? -n : n);
    return (n < 0 ? "-" : "+") + std::string(digits.size() < 9 ? 9 - digits.size() : 0, '0') + digits;
  }

  // The state reply's count of sales with the comma after it, as the model
  // writes it.
  std::string CountField(long n) const {
    switch (salesCount) {
      case SalesCount::Told: return Number(n) + ",";
      case SalesCount::Empty: return ",";
      case SalesCount::LeftOut: return "";
      case SalesCount::Zero: return Number(0) + ",";
    }
    return "";
  }

  // `data` with its field `field` (from 1, fields split at ",") written as
  // `text`; a field past the last is added.
  static std::string WithField(const std::string& data, std::size_t field, const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : data)
      if (c == ',')
        fields.emplace_back();
      else
        fields.back() += c;
    if (fields.size() < field) fields.resize(field);
    fields[field - 1] = text;
    std::string out;
    for (std::size_t n = 0; n < fields.size(); ++n) out += (n ? "," : "") + fields[n];
    return out;
  }

  // The daily report, also as made on the device's own keys: the day's
  // totals start again and the report number moves on.
  void DailyReport() {
    reported = {dayTotal, cash, card, cheque};
    ++reportNumber;
    cash = card = cheque = dayTotal = 0;
  }

 private:
  serial::testing::Reply Answer(const Request& r) {
    log.push_back(std::to_string(r.cmd) + ":" + r.data);
    if (lost) {
      ++askedWhileLost;
      return {};
    }
    if (r.seq == lastSeq) return lastReply;
    if (intercept)
      if (auto reply = intercept(r)) return *reply;
    return Respond(r);
  }

  static long Cents(const std::string& text) {
    const didizev::Decimal d = didizev::Val(text) * didizev::Decimal(100);
    return d.Round(0).ToInt64();
  }

  serial::testing::Reply Frame(const Request& r, const std::string& data, const std::string& status) {
    if (damage && damage->cmd == r.cmd) {
      const FieldDamage d = *std::exchange(damage, std::nullopt);
      const std::string damaged = d.fewer ? data.substr(0, data.rfind(',') == std::string::npos ? 0 : data.rfind(','))
                                          : WithField(data, d.field, d.text);
      return {{ReplyFrame(r.seq, r.cmd, damaged, status)}};
    }
    return {{ReplyFrame(r.seq, r.cmd, data, status)}};
  }


 public:
  // The device's own answer from its state, faults aside (a fault may carry
  // the command out and then lose or delay the reply).
  serial::testing::Reply Respond(const Request& r) {
    lastSeq = r.seq;
    lastReply = CarryOut(r);
    return lastReply;
  }
  // The cashier pays what the open slip still lacks in cash on the device's
  // own keys and closes it.
  void FinishOnKeys() {
    if (!open) return;
    const long rest = std::max(total - paid, 0L);
    paid += rest;
    paidCash += rest;
    cash += rest;
    Close();
  }
  // The answer the device gives when it carries the request out, while it
  // does not: its state stays as it was.
  serial::testing::Reply AnsweredNotDone(const Request& r) {
    Fp600Device untouched = *this;
    untouched.intercept = nullptr;
    return untouched.CarryOut(r);
  }

 private:
  // The open slip, paid in full, closed and counted in the day.
  void Close() {
    cash -= paid - total;  // the change leaves the drawer
    change += paid - total;
    dayTotal += total;
    open = false;
    ++receipts;
    closed.push_back(std::to_string(total) + " " + std::to_string(lines) + " " +
                     std::to_string(paidCash - (paid - total)) + "/" + std::to_string(paidCheque) + "/" +
                     std::to_string(paidCard));
  }
  serial::testing::Reply CarryOut(const Request& r) {
    const bool prints = r.cmd == 48 || r.cmd == 52 || r.cmd == 53 || r.cmd == 56 || r.cmd == 69;
    // Without either roll the device prints nothing and carries nothing out.
    if (prints && (paperOut || controlTapeOut)) return Frame(r, "", Status());
    auto refuse = [&] { return Frame(r, "F", Status(1, 1)); };  // 21: not allowed now
    switch (r.cmd) {
      case 48:
        if (open) return refuse();
        open = true;
        total = paid = 0;
        lines = 0;
        paidCash = paidCheque = paidCard = 0;
        return Frame(r, "P", Status());
      case 52: {
        if (!open) return refuse();
        std::string d = r.data.substr(1);
        const bool negative = !d.empty() && d[0] == '-';
        if (negative) d = d.substr(1);
        const auto star = d.find('*');
        const long p = std::stol(d.substr(0, star));
        const long qty1000 = star == std::string::npos ? 1000 : Cents(d.substr(star + 1)) * 10;
        auto it = plu.find(p);
        if (it == plu.end()) return Frame(r, "F", Status(0, 1));
        const long amount = (it->second.price * qty1000 + 500) / 1000;
        total += negative ? -amount : amount;
        ++lines;
        if (paperAfterLines > 0 && ++linesTaken >= paperAfterLines) paperOut = true;
        return Frame(r, "P", Status());
      }
      case 53: {
        if (!open) return refuse();
        const long a = Cents(r.data.substr(1));
        paid += a;
        (r.data[0] == 'D' ? card : r.data[0] == 'C' ? cheque : cash) += a;
        (r.data[0] == 'D' ? paidCard : r.data[0] == 'C' ? paidCheque : paidCash) += a;
        return Frame(r, "P," + std::to_string(paid), Status());
      }
      case 56:
        if (!open || paid < total) return refuse();
        // A slip with nothing sold or paid on it closes without a receipt:
        // nothing is printed or counted.
        if (lines == 0 && paid == 0) {
          open = false;
          return Frame(r, "P", Status());
        }
        Close();
        return Frame(r, "P", Status());
      case 76:  // open, the sale lines on the slip, its total, paid
        return Frame(r, std::string(open ? "1" : "0") + "," + CountField(open ? lines : 0) +
                            Number(open ? total : 0) + "," + Number(open ? paid : 0),
                     Status());
      case 51:
        return Frame(r, std::to_string(total) + ",0,0,0,0,0,0,0,0,0", Status());
      case 62:  // a command the DP25 does not know
        return dp25 ? Frame(r, "", Status(0, 1)) : Frame(r, clock, Status());
      case 43:
        header[std::stoi(r.data.substr(0, 1))] = r.data.substr(1);
        return Frame(r, "P", Status());
      case 47:
      case 35:
      case 33:
      case 63:
        display.push_back(std::to_string(r.cmd) + ":" + r.data);
        return Frame(r, "", Status());
      case 70: {
        const bool out = !r.data.empty() && r.data[0] == '-';
        const bool signed_ = !r.data.empty() && (r.data[0] == '+' || out);
        const long a = Cents(r.data.substr(signed_ ? 1 : 0));
        drawer += out ? -a : a;
        return Frame(r, "P," + std::to_string(drawer) + "," + std::to_string(out ? 0 : a) + "," +
                            std::to_string(out ? a : 0),
                     Status());
      }
      case 65:
      case 110:
        return Frame(r, PaymentsData(r.cmd, Number(cash)), Status());
      case 107:
        return Articles(r);
      case 69:
        if (r.data == (dp25 ? "0" : "0A")) {
          const long total = dayTotal;
          DailyReport();
          const std::string zero = Number(0);
          return Frame(r,
                       Number(reportNumber) + "," + Number(total) + "," + zero + "," + zero + "," + Number(total) +
                           "," + zero + "," + zero + "," + zero + "," + zero + "," + zero + "," + zero,
                       Status());
        }
        return Frame(r, "", Status());
      case 64:
        return Frame(r, ReportNumberData(Number(reportNumber)), Status());
      default:
        return Frame(r, "", Status());
    }
  }

 private:
  serial::testing::Reply Articles(const Request& r) {
    const char op = r.data.empty() ? ' ' : r.data[0];
    const std::string rest = r.data.substr(r.data.empty() ? 0 : 1);
    auto record = [&](std::map<long, Article>::iterator it) {
      if (it == plu.end()) return Frame(r, "F", Status());
      listed_ = it;
      return Frame(r, "P," + std::to_string(it->first) + "," + std::string(1, static_cast<char>(it->second.letter)) +
                          "," + didizev::NUMTOSTR(didizev::Decimal::FromUnits(it->second.price, 2), 2) +
                          (dp25 ? ",0,0," : ",0,") + it->second.name,
                   Status());
    };
    switch (op) {
      case 'P': {
        const auto c1 = rest.find(','), c2 = rest.find(',', c1 + 1);
        Article a{static_cast<unsigned char>(rest[0]), Cents(rest.substr(c1 + 1, c2 - c1 - 1)), rest.substr(c2 + 1)};
        plu[std::stol(rest.substr(1, c1 - 1))] = a;
        return Frame(r, "P", Status());
      }
      case 'C': {
        const auto c1 = rest.find(',');
        auto it = plu.find(std::stol(rest.substr(0, c1)));
        if (it == plu.end()) return Frame(r, "F", Status());
        it->second.price = Cents(rest.substr(c1 + 1));
        return Frame(r, "P", Status());
      }
      case 'D':
        if (rest == "A") {
          plu.clear();
          return Frame(r, "P", Status());
        }
        return Frame(r, plu.erase(std::stol(rest)) > 0 ? "P" : "F", Status());
      case 'I':
        return Frame(r, "0,0," + std::to_string(plu.size()), Status());
      case 'F':
        return record(plu.begin());
      case 'N':
        return record(listed_ == plu.end() ? plu.end() : std::next(listed_));
      case 'R':
        return record(plu.find(std::stol(rest)));
      default:
        return Frame(r, "F", Status());
    }
  }

  std::map<long, Article>::iterator listed_ = plu.end();
};

// The fake answers through the model on COM `port`, and the driver is made,
// created and opened on it; false when a step failed.
inline bool StartOnFake(TFpFramed& fp, serial::testing::FakeDevice& fake, Fp600Device& device, int port) {
  if (!fake.Ok()) return false;
  fake.UsePort(port);
  fake.SetModel(device.AsModel());
  return !fp.Init({}, {}, port, 19200, false) && !fp.Create() && fp.Open();
}

}  // namespace brimvel::testing
