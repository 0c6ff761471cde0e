// A stateful model of the HCP fiscal service for the network driver's tests,
// served over TCP by a FakePeer with an answerer: it keeps the programmed
// articles, the open receipt (its total, lines and payments) and the receipts
// it closed, and answers each XML request from that state. Faults are
// injected per request (intercept) or for good (lost: connections are taken
// and never answered).
//
// Where the real service's behaviour is not known the model takes the harsher
// reading: a sale message is carried out line by line, so a refused line
// leaves the receipt open with the lines before it; a sale message adds to an
// open receipt; a payments message that does not cover the total is refused
// whole; the receipt closes once it is paid.
#pragma once

#include "didizev/decimal.h"
#include "didizev/numconv.h"
#include "platform/net/testing/fakepeer.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace brimvel::testing {

class HcpService {
 public:
  // One request: its root element and the attributes of its DATA lines.
  struct Request {
    std::string root;
    std::vector<std::map<std::string, std::string>> data;

    std::string Attr(const char* name) const {
      if (data.empty()) return {};
      const auto found = data.front().find(name);
      return found == data.front().end() ? std::string() : found->second;
    }
    bool Sale() const { return root == "RACUN" && !data.empty() && data.front().count("BCR") != 0; }
    bool Pay() const { return root == "RACUN" && !data.empty() && data.front().count("PAY") != 0; }
    bool Command(const char* cmd) const { return root == "KOMANDE" && Attr("CMD") == cmd; }
  };
  struct Article {
    std::string name, vat;
    long price = 0;  // hundredths
  };
  struct State {
    std::map<long, Article> plu;
    bool open = false;
    long total = 0;  // hundredths
    int lines = 0;
    // The receipts closed: "total lines cash/cheque/card" in hundredths,
    // cash net of the change.
    std::vector<std::string> closed;
    long change = 0;  // printed on the receipts closed, hundredths
    bool lost = false;
    bool paperOut = false;
    int paperAfterLines = 0;  // paper runs out once this many lines were taken (0: never)
    int refuseLine = 0;       // the sale line (counted from the fault on) refused once
    int linesTaken = 0;
    int slipWrites = 0;  // sale and payments messages taken (the device answering)
  };

  // ---- read and set by tests between exchanges, under `mutex` ----
  mutable std::mutex mutex;
  State state;
  // A reply of the test's own for a request (refusal, silence, a lost
  // reply), or none. It may carry the request out first (Respond).
  std::function<std::optional<net::testing::PeerStep>(const Request&)> intercept;

  std::vector<std::string> Closed() const {
    std::lock_guard lock(mutex);
    return state.closed;
  }

  static inline const std::string kOk = "<ROOT><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT>";
  static inline const std::string kNotStarted =
      "<ROOT><ERROR NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>";
  static std::string Refusal(int number) {
    return "<ROOT><ERROR NUMBER='" + std::to_string(number) + "' DESCRIPTION='greska'/></ROOT>";
  }

  // The peer's answerer.
  net::testing::PeerStep Answer(const std::string& text) {
    std::lock_guard lock(mutex);
    if (state.lost) return net::testing::Silent();
    const Request r = Parse(text);
    if (r.Sale() || r.Pay()) ++state.slipWrites;
    if (intercept)
      if (auto step = intercept(r)) return *step;
    return net::testing::Reply(Respond(r));
  }

  // The service's own answer from its state, faults aside.
  std::string Respond(const Request& r) {
    if (r.root == "ARTICAL") return Program(r);
    if (r.Sale()) return Sell(r);
    if (r.Pay()) return PayAndClose(r);
    if (r.Command("STANJE_RACUNA"))
      return state.open ? kOk + "<STANJE_RACUNA MEDJUZBIR='" + std::to_string(state.total) + "'/>"
                        : kNotStarted;
    if (r.Command("ARTIKLI")) return kOk + Articles();
    if (r.Command("STANJE_KASE")) return kOk + "<STANJE_KASE VREME='2026-12-14 10:15:00'/>";
    if (state.open) return Refusal(34);  // reports wait for the receipt's end
    if (r.Command("OBRISI_SVE_ARTIKLE")) state.plu.clear();
    return kOk;
  }

 private:
  static long Hundredths(const std::string& text, int scale = 100) {
    return (didizev::Val(text) * didizev::Decimal(scale)).Round(0).ToInt64();
  }

  static Request Parse(const std::string& text) {
    Request r;
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    const pugi::xml_node root = doc.document_element();
    r.root = root.name();
    for (const pugi::xml_node& d : root.children("DATA")) {
      std::map<std::string, std::string> attributes;
      for (const pugi::xml_attribute& a : d.attributes()) attributes[a.name()] = a.value();
      r.data.push_back(std::move(attributes));
    }
    return r;
  }

  std::string Program(const Request& r) {
    const long p = std::atol(r.Attr("PLU").c_str());
    const std::string cmd = r.Attr("CMD");
    const auto found = state.plu.find(p);
    if (p <= 0) return Refusal(11);
    if (cmd == "D") {
      if (found == state.plu.end()) return Refusal(18);
      state.plu.erase(found);
      return kOk;
    }
    const std::string vat = r.Attr("VAT");
    if (vat.size() != 1 || vat[0] < '0' || vat[0] > '8') return Refusal(14);
    if (cmd == "N" && found != state.plu.end()) return Refusal(10);
    if (cmd == "P" && found == state.plu.end()) return Refusal(18);
    state.plu[p] = {r.Attr("DESC"), vat, std::atol(r.Attr("PRC").c_str())};
    return kOk;
  }

  std::string Sell(const Request& r) {
    for (const auto& line : r.data) {
      if (state.paperOut) return Refusal(218);
      const auto found = state.plu.find(std::atol(line.at("BCR").c_str()));
      if (found == state.plu.end()) return Refusal(18);
      if (++state.linesTaken == state.refuseLine) {
        state.refuseLine = 0;
        return Refusal(33);
      }
      const long qty1000 = Hundredths(line.count("AMN") ? line.at("AMN") : "", 1000);
      if (!state.open) {
        state.open = true;
        state.total = 0;
        state.lines = 0;
      }
      const long amount = found->second.price * qty1000;
      state.total += (amount >= 0 ? amount + 500 : amount - 500) / 1000;
      ++state.lines;
      if (state.paperAfterLines > 0 && state.linesTaken >= state.paperAfterLines) state.paperOut = true;
    }
    return kOk;
  }

  std::string PayAndClose(const Request& r) {
    if (!state.open) return kNotStarted;
    if (state.paperOut) return Refusal(218);
    std::map<std::string, long> paid;
    long sum = 0;
    for (const auto& line : r.data) {
      const long a = Hundredths(line.count("AMN") ? line.at("AMN") : "");
      paid[line.count("PAY") ? line.at("PAY") : ""] += a;
      sum += a;
    }
    if (sum < state.total) return Refusal(21);
    state.change += sum - state.total;
    state.closed.push_back(std::to_string(state.total) + " " + std::to_string(state.lines) + " " +
                           std::to_string(paid["G"] - (sum - state.total)) + "/" + std::to_string(paid["C"]) + "/" +
                           std::to_string(paid["K"]));
    state.open = false;
    return kOk;
  }

  std::string Articles() const {
    pugi::xml_document doc;
    pugi::xml_node list = doc.append_child("ARTICAL");
    for (const auto& [p, a] : state.plu) {
      pugi::xml_node n = list.append_child("A");
      n.append_attribute("PLU") = std::to_string(p).c_str();
      n.append_attribute("DESC") = a.name.c_str();
      n.append_attribute("VAT") = a.vat.c_str();
      n.append_attribute("PRC") = std::to_string(a.price).c_str();
    }
    std::ostringstream out;
    // Values between apostrophes, as in the service's other replies.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_attribute_single_quote);
    return out.str();
  }
};

}  // namespace brimvel::testing
