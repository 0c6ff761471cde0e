// The property test of the confirmed receipt road: seeded random damage.
//
// Each case (a seed) makes a few sales of random receipts on a rig's device
// model while its replies come, at random, damaged in one random field in one
// random form, lying within range, refused, silent, lost, late or garbled,
// answered cleanly for a step not carried out, and while the device loses its
// power, the program is killed, the device makes a sale of its own of the
// same amount or a daily report, at random steps. A lie is told once, or (in
// half the seeds) a lie told to the receipt's state is kept on every reading
// after it. Where the rig names its state request, a seed (but the seeds
// once found failing, run as found) also stages one lie where it decides a
// receipt, kept to the end: the state frozen as it was before a step the
// device took (a payment, a void, a close), or a slip of every line shown
// with its first lines, at the sale or (the seed's first payment then not
// carried out and not answered) once its payment went out, or, where the
// device takes a payment in parts, a part it took with its answer lost shown
// gone once the check's finish went out unanswered; until the staged lie
// is told, and through the sale that tells it, no damage is drawn (a staged
// silence or loss meets every send of a driver that sends again). The rigs whose
// state replies are binary or attributes read and write the staged lie's
// fields themselves (StagedReply). After each sale, and
// once the device is healed, the program started again, the device checked
// and what still waits settled by hand as the device's journal shows: nothing
// is fiscal that the device did not print, nothing printed is stored
// non-fiscal, the stored payments and lines are the device's, no payment
// was made twice (change given, or a card or cheque part above the
// receipt's, printed or on a slip left open) and no line sold twice (a slip left open
// holding more than a receipt). A failure names its seed and what was
// damaged, so that it can be replayed (POS_ROAD_SEED) and written as a row of
// the fault table.
//
// The damage is written from the protocols (a reply split at its separators,
// its attributes or its bytes), not from the drivers' reply schemas: it is a
// second reading of what a reply may hold.
//
// The suite runs a fixed list of seeds. POS_ROAD_SEED replays one seed;
// POS_ROAD_MINUTES runs new seeds until the time is up (POS_ROAD_FAMILY: only
// the rigs whose name holds it); each failing seed is printed as a line
// "ROAD FAILURE seed=<n> family=<rig>".
#pragma once

#include "brimvel/hall/tests/receipt_fault_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel::testing {

// What becomes of one reply.
enum class ReplyFate {
  Answer,       // as the device gives it
  Damaged,      // one field damaged (Damage*)
  Refused,      // the device's refusal, the request not carried out
  Silent,       // not carried out, no reply
  ReplyLost,    // carried out, the reply lost
  Late,         // carried out, the reply late
  Garbage,      // carried out, the reply's check spoiled
  PowerCut,     // not carried out; the device comes back without its open receipt
  Killed,       // carried out and answered, then the program dies (the device falls silent)
  OtherSale,    // carried out and answered, then the device makes a sale of its own of the receipt's amount
  DailyReport,  // carried out and answered, then a daily report is made on the device's keys
  NotDone,      // answered as carried out, and not carried out
};

inline const char* ReplyFateName(ReplyFate f) {
  static const char* const names[] = {"answer",   "damaged", "refused", "silent",     "reply lost",  "late",
                                      "garbage",  "power cut", "killed", "other sale", "daily report",
                                      "answered, not done"};
  return names[static_cast<int>(f)];
}

// The seeded source of a case's damage and its log.
class RandomDamage {
 public:
  // The damage's own draws come from `seed`; what it adds to them (a step
  // answered and not done, a lie kept) from a second source, so that a seed
  // written before them still meets the faults it met.
  RandomDamage(std::uint64_t seed, double rate) : rng_(seed), more_(seed ^ 0x9E3779B97F4A7C15ull), rate_(rate) {
    keepLies = std::bernoulli_distribution(0.5)(more_);
  }

  // The fates the rig's model can give; the others are never drawn.
  std::set<ReplyFate> supported = {ReplyFate::Damaged};
  // Off while the device is checked healthy at the end.
  bool on = true;
  // The seed's sale now being made (1 the first).
  int sale = 0;
  // The amount of the receipt being sold (a sale of its own of the device).
  long saleCents = 0;
  // Set by a Killed fate: the program is to be started again.
  bool killed = false;
  // Amounts of the device's own sales, and whether a daily report was made.
  std::vector<long> otherSales;
  bool dailyReport = false;
  std::vector<std::string> log;

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // The fate of the next reply to `what`; a road event is noted.
  ReplyFate Next(const std::string& what) {
    if (resendsLeft_ > 0 && on && what == paymentRequest) {
      --resendsLeft_;
      return resentFate_;
    }
    const ReplyFate fate = Drawn(what);
    if (what == paymentRequest && !paid_) {
      paid_ = true;
      paidLines_ = lineCents;
    }
    if (staging == Staging::PaidGone) return PaidGoneFate(what, fate);
    if (fate != ReplyFate::Answer || !on || !whenPaid || what != paymentRequest || paymentStaged_) return fate;
    paymentStaged_ = true;
    return StagedFate(what, ReplyFate::Silent);
  }

  // How many times the driver sends a request that met no reply (the rig
  // says so: the Galeb sends it again): a staged fate meets every send, else
  // the device takes the payment sent again, or repeats its answer.
  int sends = 1;
  ReplyFate StagedFate(const std::string& what, ReplyFate fate) {
    Note(what + ": " + ReplyFateName(fate) + " (staged)");
    resentFate_ = fate;
    resendsLeft_ = sends - 1;
    return fate;
  }

  // The fates of a seed whose part taken is shown gone: the first part of a
  // receipt in two kinds taken, its answer lost; the next payment (the
  // check's finish) neither carried out nor answered.
  ReplyFate PaidGoneFate(const std::string& what, ReplyFate fate) {
    if (fate != ReplyFate::Answer || !on || what != paymentRequest || (gone_ != 0 && gone_ != 2) ||
        (gone_ == 0 && !twoKinds))
      return fate;
    const ReplyFate staged = gone_ == 0 ? ReplyFate::ReplyLost : ReplyFate::Silent;
    ++gone_;
    return StagedFate(what, staged);
  }

  // The fate drawn for the next reply to `what`.
  ReplyFate Drawn(const std::string& what) {
    if (!on || killed || HeldBack()) return ReplyFate::Answer;
    if (!Chance(rate_)) {
      // Now and then a request answered cleanly is not carried out.
      if (!supported.count(ReplyFate::NotDone) || !std::bernoulli_distribution(rate_ * 0.08)(more_))
        return ReplyFate::Answer;
      Note(what + ": " + ReplyFateName(ReplyFate::NotDone));
      return ReplyFate::NotDone;
    }
    // Field damage most often; the rest rarer, road events rarest.
    static const std::vector<std::pair<ReplyFate, int>> weights = {
        {ReplyFate::Damaged, 60},   {ReplyFate::Refused, 7},   {ReplyFate::Silent, 5},
        {ReplyFate::ReplyLost, 6},  {ReplyFate::Late, 3},      {ReplyFate::Garbage, 4},
        {ReplyFate::PowerCut, 4},   {ReplyFate::Killed, 3},    {ReplyFate::OtherSale, 4},
        {ReplyFate::DailyReport, 2}};
    int sum = 0;
    for (const auto& [f, w] : weights)
      if (supported.count(f)) sum += w;
    int pick = static_cast<int>(Below(static_cast<std::size_t>(sum)));
    ReplyFate fate = ReplyFate::Answer;
    for (const auto& [f, w] : weights)
      if (supported.count(f) && (pick -= w) < 0) {
        fate = f;
        break;
      }
    if (fate == ReplyFate::Killed) killed = true;
    if (fate == ReplyFate::OtherSale) otherSales.push_back(saleCents);
    if (fate == ReplyFate::DailyReport) dailyReport = true;
    if (fate != ReplyFate::Damaged) Note(what + ": " + ReplyFateName(fate));
    return fate;
  }

  // The receipt being sold: its lines' amounts in the order sold (a slip
  // holding only its first lines shows their sum as its total).
  std::vector<long> lineCents;

  // A reply's fields as its protocol gives them, one letter a field: 'f' a
  // flag (0 or 1), 'n' a count of the receipt's sales, 't' the receipt's
  // total, 'p' paid on it, 'd' still due, 'k' the day's takings of one
  // payment kind (or tax group), 'r' a report number; '.' (or past the
  // layout's end) a field the road does not read. A reply with a layout may
  // lie: a value that keeps its field's form and range but is not the
  // device's (Lie), or the whole earlier reply to the same request.
  using Layout = std::string_view;

  // The reply to `what` as the device gave it, the earlier one kept to be
  // repeated (Damage* keep the replies they are given).
  void Told(const std::string& what, const std::string& data) {
    auto& [before, last] = told_[what];
    if (data != last) before = std::exchange(last, data);
    lied_.erase(what);
  }
  // Whether the seed keeps a lie told to the receipt's state: from then on
  // every reading of the state tells it (the fields it changed keep the
  // values it gave them), the device healed at the end tells the truth.
  // The one lie never kept is a slip shown closed while it is open: read
  // alike, that is the device's word that the receipt was never printed,
  // which no reading can refute.
  bool keepLies = false;

  // The request that reads the receipt's state, as the rig names it: its
  // readings are the ones a staged lie keeps.
  std::string stateRequest;
  // A lie staged on the receipt's state at the step that decides a receipt,
  // kept on every reading after it while the device is damaged: the state
  // frozen as it was before a step the device took (a payment, a void, a
  // close: taken, then not shown), or a slip holding every line shown with
  // only its first lines (total and count alike). Drawn per seed (Stage).
  enum class Staging { None, Frozen, FirstLines, PaidGone };
  Staging staging = Staging::None;
  // Draws the seed's staged lie from a source of its own, so that the
  // damage drawn besides stays the seed's.
  void Stage(std::uint64_t seed) {
    stage_.seed(seed ^ 0xD1B54A32D192ED03ull);
    staging = std::bernoulli_distribution(0.5)(stage_) ? Staging::Frozen : Staging::FirstLines;
    // When a slip of first lines is shown goes by the seed's number: at the
    // sale, once its payment went out, or, where the device takes a payment
    // in parts, a part it took is shown gone instead. The first seed, the
    // least damaged, shows it at the sale: elsewhere the damage mostly ends
    // a sale before the lie can meet its slip.
    const std::uint64_t when = (seed + 2) % 3;
    whenPaid = staging == Staging::FirstLines && when != 0;
    if (whenPaid && when == 2 && paysInParts) staging = Staging::PaidGone;
  }
  // The device takes a receipt's payment in parts and tells what it was
  // paid (the rig says so): a seed may stage a part it took shown gone. The
  // first part of the first receipt paid in two kinds is then taken with
  // its answer lost, the finish of the rest that a check sends goes
  // unanswered and is not carried out, and from then on the slip, while
  // open, shows nothing paid: a finish the device holds nothing of.
  bool paysInParts = false;
  // The receipt being sold is paid in two kinds.
  bool twoKinds = false;
  // A slip of first lines shown only once the receipt's payment went out:
  // the seed's first payment is then not carried out and not answered, so
  // that the lie meets a slip of every line left unpaid after its payment.
  bool whenPaid = false;
  // The request that pays the receipt, as the rig names it.
  std::string paymentRequest;

  // `truth`, the reply to `what`, as a lie kept on it shows it.
  std::string Kept(const std::string& what, const std::string& truth, std::string_view separators,
                   Layout layout) {
    const std::string before = told_[what].second;
    Told(what, truth);
    if (on && what == stateRequest)
      if (auto shown = StagedTold(Staged(before, truth, separators, layout))) return *shown;
    const auto kept = kept_.find(what);
    if (!on || kept == kept_.end()) return truth;
    auto [fields, seps] = Split(truth, separators);
    for (const auto& [i, value] : kept->second) {
      if (i >= fields.size()) continue;
      if (i < layout.size() && layout[i] == 'f' && fields[i] == "1" && value == "0") return truth;
      fields[i] = value;
    }
    return Join(fields, seps);
  }

  // `truth`, the reply to `what` in a form of its own (binary, attributes),
  // as the staged lie shows it: `fields` gives a reply's numbers the road
  // reads as fields split at ',' of `layout`, `written` writes the fields
  // shown back into the reply. A frozen state is the earlier reply whole.
  std::string StagedReply(const std::string& what, const std::string& truth, Layout layout,
                          const std::function<std::string(const std::string&)>& fields,
                          const std::function<std::string(const std::string&, const std::string&)>& written) {
    const std::string before = told_[what].second;
    Told(what, truth);
    if (!on || what != stateRequest || fields(truth).empty()) return truth;
    const bool wasFrozen = frozen_.has_value();
    const auto shown = StagedTold(Staged(fields(before), fields(truth), ",", layout));
    if (!shown) return truth;
    if (!frozen_) return written(truth, *shown);
    if (!wasFrozen) frozenReply_ = before;
    return frozenReply_;
  }

  // Whether a lie may be told to `what` now: never twice in a row, so that
  // a second reading of the same request tells the truth (or is damaged).
  bool MayLie(const std::string& what, bool drawn) { return drawn && lied_.count(what) == 0; }

  // `data` split at any of `separators` with one field damaged: letters,
  // empty, "-1", negated, past any range, a separator inside it, a decimal
  // comma, dropped, or a field added; or, with a layout, a lie half the time.
  std::string DamageFields(const std::string& what, const std::string& data, std::string_view separators,
                           Layout layout = {}) {
    const bool lie = MayLie(what, !layout.empty() && Chance(0.5));
    Told(what, data);
    if (lie)
      if (auto lied = LieInFields(what, data, separators, layout)) {
        KeepLie(what, data, *lied, separators, layout);
        return Lied(what, *lied);
      }
    auto [fields, seps] = Split(data, separators);
    const char sep = seps.empty() ? separators[0] : seps[0];
    const std::size_t n = Below(fields.size());
    static const char* const forms[] = {"letters", "empty",         "-1",      "negated", "past range",
                                        "separator inside", "decimal comma", "dropped", "added"};
    const std::string form = forms[Below(std::size(forms))];
    std::string& f = fields[n];
    const std::string was = f;
    if (form == "letters") f = "ab";
    else if (form == "empty") f.clear();
    else if (form == "-1") f = "-1";
    else if (form == "negated") f = "-" + f;
    else if (form == "past range") f = "99999999999999999999";
    else if (form == "separator inside") f = (f.empty() ? "1" : f) + sep + "50";
    else if (form == "decimal comma") f = f.find('.') != std::string::npos ? f.replace(f.find('.'), 1, ",") : f + ",5";
    else if (form == "added") f += sep + std::string("0");
    if (form == "dropped" && fields.size() > 1) {  // with the separator after it (before it, the last)
      fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(n));
      seps.erase(std::min(n, seps.size() - 1), 1);
    } else if (form == "dropped") {
      f.clear();
    }
    Note(what + " field " + std::to_string(n + 1) + " \"" + Printable(was) + "\" " + form);
    return Join(fields, seps);
  }

  // One lie told on `v` (hundredths, counts), its fields of the kinds
  // `layout` gives: another value the field can hold; in the receipt's
  // state a sum of its first lines, 0.01, its total, paid and due swapped;
  // a count off by one; the takings of one kind down by x and of another up
  // by x and the receipt. The lie's name; empty when no field is read.
  std::string Lie(std::vector<long>& v, Layout layout) {
    auto of = [&](std::string_view kinds) {
      std::vector<std::size_t> at;
      for (std::size_t i = 0; i < v.size() && i < layout.size(); ++i)
        if (kinds.find(layout[i]) != std::string_view::npos) at.push_back(i);
      return at;
    };
    const auto read = of("fntpdkr"), receipt = of("tpd"), paid = of("p"), due = of("td"),
               counts = of("nr"), takings = of("k");
    std::vector<std::string> forms;
    if (!read.empty()) forms.push_back("in range");
    if (!receipt.empty()) forms.insert(forms.end(), {"first lines", "0.01", "the total"});
    if (!paid.empty() && !due.empty()) forms.push_back("paid and due swapped");
    if (!counts.empty()) forms.push_back("off by one");
    if (takings.size() > 1) forms.push_back("takings moved");
    if (forms.empty()) return "";
    const std::string form = forms[Below(forms.size())];
    auto any = [this](const std::vector<std::size_t>& at) { return at[Below(at.size())]; };
    if (form == "in range") {
      const std::size_t i = any(read);
      const char kind = layout[i];
      v[i] = kind == 'f'   ? (v[i] == 0 ? 1 : 0)
             : kind == 'n' ? static_cast<long>(Below(10))
             : kind == 'r' ? static_cast<long>(Below(2147483648u))  // an integer column
                           : static_cast<long>(Below(2 * static_cast<std::size_t>(std::max(saleCents, 1L)) + 1));
    } else if (form == "first lines") {
      const std::size_t k = Below(lineCents.size());
      v[any(receipt)] = std::accumulate(lineCents.begin(), lineCents.begin() + static_cast<std::ptrdiff_t>(k), 0L);
    } else if (form == "0.01" || form == "the total") {
      v[any(receipt)] = form == "0.01" ? 1 : saleCents;
    } else if (form == "paid and due swapped") {
      std::swap(v[paid[0]], v[due[0]]);
    } else if (form == "off by one") {
      long& c = v[any(counts)];
      c += c > 0 && Chance(0.5) ? -1 : 1;
    } else {  // takings moved: one kind down by x, another up by x and the receipt
      const std::size_t from = any(takings);
      std::size_t to = any(takings);
      while (to == from) to = any(takings);
      const long x = v[from] > 0 ? 1 + static_cast<long>(Below(static_cast<std::size_t>(v[from]))) : 0;
      v[from] -= x;
      v[to] += x + saleCents;
    }
    return form;
  }

  // `data` (fields split at `separators`) with a lie told in the fields
  // `layout` names, or the earlier reply to `what` whole; none when there is
  // nothing to lie about.
  std::optional<std::string> LieInFields(const std::string& what, const std::string& data,
                                         std::string_view separators, Layout layout) {
    if (auto earlier = Repeated(what, data)) return earlier;
    auto [fields, seps] = Split(data, separators);
    std::string kinds(layout.substr(0, std::min(layout.size(), fields.size())));
    std::vector<long> v(kinds.size(), 0);
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (const auto value = ValueOf(fields[i])) v[i] = *value;
      else kinds[i] = '.';  // not a number as the device writes one: no lie keeps its form
    const std::vector<long> was = v;
    const std::string form = Lie(v, kinds);
    if (form.empty()) return std::nullopt;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] != was[i]) fields[i] = Written(fields[i], v[i]);
    std::string lied = Join(fields, seps);
    Note(what + " lie " + form + ": \"" + Printable(data) + "\" as \"" + Printable(lied) + "\"");
    return lied;
  }

  // The earlier reply to `what`, now and then, when it differs from `data`.
  std::optional<std::string> Repeated(const std::string& what, const std::string& data) {
    const std::string& before = told_[what].first;
    if (before.empty() || before == data || !Chance(0.2)) return std::nullopt;
    Note(what + " lie: the earlier reply \"" + Printable(before) + "\" for \"" + Printable(data) + "\"");
    return before;
  }

  // The attributes of a reply the road reads: name, kind (as a layout's).
  using Attributes = std::vector<std::pair<std::string, char>>;

  // `data` with one attribute value (name='value') damaged as a field is, or
  // the attribute dropped or given twice; or, where `read` names what the
  // reply holds, a lie half the time.
  std::string DamageAttributes(const std::string& what, std::string data, const Attributes& read = {}) {
    const bool lie = MayLie(what, !read.empty() && Chance(0.5));
    Told(what, data);
    if (lie)
      if (auto lied = LieInAttributes(what, data, read)) return Lied(what, *lied);
    std::vector<std::pair<std::size_t, std::size_t>> values;  // [from, to) of each value
    for (std::size_t at = data.find("='"); at != std::string::npos; at = data.find("='", at + 2)) {
      const std::size_t to = data.find('\'', at + 2);
      if (to == std::string::npos) break;
      values.push_back({at + 2, to});
    }
    if (values.empty()) return data;
    const auto [from, to] = values[Below(values.size())];
    std::size_t name = data.rfind(' ', from);
    name = name == std::string::npos ? from : name;
    static const char* const forms[] = {"letters", "empty", "-1", "negated", "past range", "decimal comma",
                                        "dropped", "twice"};
    const std::string form = forms[Below(std::size(forms))];
    const std::string was = data.substr(from, to - from), attribute = data.substr(name, to + 1 - name);
    if (form == "dropped") data.erase(name, to + 1 - name);
    else if (form == "twice") data.insert(to + 1, attribute);
    else
      data.replace(from, to - from,
                   form == "letters" ? "ab" : form == "empty" ? "" : form == "-1" ? "-1" : form == "negated" ? "-" + was
                   : form == "past range" ? "99999999999999999999" : (was.empty() ? "1" : was) + ",50");
    Note(what + " attribute \"" + Printable(attribute) + "\" " + form);
    return data;
  }

  // `data` with a lie told in the attributes `read` names, or the earlier
  // reply to `what` whole; none when it holds none of them.
  std::optional<std::string> LieInAttributes(const std::string& what, const std::string& data,
                                             const Attributes& read) {
    if (auto earlier = Repeated(what, data)) return earlier;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // [from, to) of each value read
    std::string kinds;
    std::vector<long> v;
    for (const auto& [name, kind] : read) {
      const std::size_t from = data.find(" " + name + "='");
      const std::size_t to = from == std::string::npos ? from : data.find('\'', from + name.size() + 3);
      if (to == std::string::npos) continue;
      const std::size_t at = from + name.size() + 3;
      if (const auto value = ValueOf(data.substr(at, to - at))) {
        spans.push_back({at, to});
        kinds += kind;
        v.push_back(*value);
      }
    }
    const std::vector<long> was = v;
    const std::string form = Lie(v, kinds);
    if (form.empty()) return std::nullopt;
    std::string lied = data;
    for (std::size_t i = v.size(); i-- > 0;)  // from the last, the earlier spans staying where they are
      if (v[i] != was[i]) {
        const auto [from, to] = spans[i];
        lied.replace(from, to - from, Written(data.substr(from, to - from), v[i]));
      }
    Note(what + " lie " + form + ": \"" + Printable(data) + "\" as \"" + Printable(lied) + "\"");
    return lied;
  }

  // A binary reply's number the road reads: where it starts, how many bytes
  // (least first), its kind (as a layout's).
  struct BinaryField {
    std::size_t at, width;
    char kind;
  };

  // `data`, a binary reply, with one field from `from` on damaged: four bytes
  // with every bit set, one byte's high bit set, or the reply cut short; or,
  // where `read` lays out what the reply holds, a lie half the time.
  std::string DamageBytes(const std::string& what, std::string data, std::size_t from = 0,
                          const std::vector<BinaryField>& read = {}) {
    const bool lie = MayLie(what, !read.empty() && Chance(0.5));
    Told(what, data);
    if (lie)
      if (auto lied = LieInBytes(what, data, read)) return Lied(what, *lied);
    if (data.size() <= from) return data;
    const std::size_t at = from + Below(data.size() - from);
    static const char* const forms[] = {"every bit set", "high byte set", "cut short"};
    const std::string form = forms[Below(std::size(forms))];
    if (form == "every bit set")
      for (std::size_t i = at; i < std::min(at + 4, data.size()); ++i) data[i] = static_cast<char>(0xFF);
    else if (form == "high byte set")
      data[at] = static_cast<char>(data[at] | 0x80);
    else
      data.resize(at);
    Note(what + " byte " + std::to_string(at) + " of " + std::to_string(data.size()) + " " + form);
    return data;
  }

  // `data` with a lie told in the numbers `read` lays out, or the earlier
  // reply to `what` whole.
  std::optional<std::string> LieInBytes(const std::string& what, const std::string& data,
                                        const std::vector<BinaryField>& read) {
    if (auto earlier = Repeated(what, data)) return earlier;
    std::string kinds;
    std::vector<long> v;
    for (const BinaryField& f : read) {
      long value = 0;
      for (std::size_t i = f.width; i-- > 0;)
        value = (value << 8) | (f.at + i < data.size() ? static_cast<unsigned char>(data[f.at + i]) : 0);
      kinds += f.kind;
      v.push_back(value);
    }
    const std::vector<long> was = v;
    const std::string form = Lie(v, kinds);
    if (form.empty() || data.size() < read.back().at + read.back().width) return std::nullopt;
    std::string lied = data;
    std::string told;
    for (std::size_t k = 0; k < read.size(); ++k) {
      for (std::size_t i = 0; i < read[k].width; ++i)
        lied[read[k].at + i] = static_cast<char>((static_cast<unsigned long>(v[k]) >> (8 * i)) & 0xFF);
      if (v[k] != was[k]) told += " " + std::to_string(was[k]) + " as " + std::to_string(v[k]);
    }
    Note(what + " lie " + form + ":" + told);
    return lied;
  }

  // Whether each line is also printed as it is noted (a replay: a seed that
  // hangs shows what it met).
  bool echo = false;
  void Note(const std::string& line) {
    log.push_back(line);
    if (echo) std::printf("  %s\n", line.c_str()), std::fflush(stdout);
  }
  std::string Log() const {
    std::string all;
    for (const std::string& l : log) all += "  " + l + "\n";
    return all;
  }

 private:
  static std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  }

  static std::pair<std::vector<std::string>, std::string> Split(const std::string& data,
                                                                 std::string_view separators) {
    std::vector<std::string> fields(1);
    std::string seps;  // the separator after each field
    for (char c : data)
      if (separators.find(c) != std::string_view::npos) {
        seps += c;
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    return {fields, seps};
  }
  static std::string Join(const std::vector<std::string>& fields, const std::string& seps) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += fields[i] + (i < seps.size() ? seps.substr(i, 1) : "");
    return out;
  }
  // A number as the replies write one (a sign, digits, a decimal point),
  // in its least unit; none for any other text.
  static std::optional<long> ValueOf(const std::string& f) {
    std::string digits;
    for (std::size_t i = 0; i < f.size(); ++i)
      if (std::isdigit(static_cast<unsigned char>(f[i]))) digits += f[i];
      else if (!(f[i] == '.' || (i == 0 && (f[i] == '+' || f[i] == '-')))) return std::nullopt;
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    return (f[0] == '-' ? -1 : 1) * std::stol(digits);
  }
  // `value` in the form of `was`: its sign and width, its decimals.
  static std::string Written(const std::string& was, long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t point = was.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : was.size() - point - 1;
    if (decimals > 0) {
      digits.insert(0, digits.size() <= decimals ? decimals + 1 - digits.size() : 0, '0');
      digits.insert(digits.size() - decimals, ".");
    }
    const bool signed_ = !was.empty() && (was[0] == '+' || was[0] == '-');
    if (signed_ && digits.size() < was.size() - 1) digits.insert(0, was.size() - 1 - digits.size(), '0');
    return (signed_ ? (value < 0 ? "-" : "+") : value < 0 ? "-" : "") + digits;
  }

  // Keeps the lie `lied` told on `truth` (fields split at `separators`) where
  // the seed keeps lies and `what` tells the receipt's state.
  void KeepLie(const std::string& what, const std::string& truth, const std::string& lied,
               std::string_view separators, Layout layout) {
    if (!keepLies || !on || kept_.count(what) || layout.find_first_of("fnp") == Layout::npos) return;
    const auto was = Split(truth, separators).first, now = Split(lied, separators).first;
    if (was.size() != now.size()) return;
    std::map<std::size_t, std::string>& kept = kept_[what];
    for (std::size_t i = 0; i < was.size(); ++i)
      if (was[i] != now[i]) kept[i] = now[i];
    Note("  (kept on every reading)");
  }

  // The state reply `truth` (the one read before it: `before`) as the
  // seed's staged lie shows it; none where it tells the truth. A slip is
  // never shown closed while it is open: frozen, it shows a slip that was
  // open; with its first lines, it shows the slip open.
  std::optional<std::string> Staged(const std::string& before, const std::string& truth,
                                    std::string_view separators, Layout layout) {
    if (frozen_) return frozen_;
    auto [fields, seps] = Split(truth, separators);
    // A reply without the count of sales (an older model) lays out the rest.
    std::string kinds(layout);
    if (fields.size() + 1 == kinds.size() && kinds.find('n') != std::string::npos) kinds.erase(kinds.find('n'), 1);
    auto at = [&](char kind) { return std::min(kinds.find(kind), fields.size()); };
    auto value = [&](const std::vector<std::string>& f, char kind) {
      return at(kind) < f.size() ? ValueOf(f[at(kind)]) : std::nullopt;
    };
    const bool open = at('f') < fields.size() && fields[at('f')] == "1";
    if (staging == Staging::PaidGone) {
      // The part taken seen on the slip (a finish follows, not a repeat of
      // the part); once the finish went out, while the slip is open:
      // nothing paid. A slip closed ends it.
      const auto paid = value(fields, 'p');
      if (!open && gone_ > 0) gone_ = 5;
      if (gone_ == 1 && paid && *paid != 0) gone_ = 2;
      if (gone_ < 3 || gone_ > 4 || !paid) return std::nullopt;
      if (gone_ == 3) Note("receipt state shows nothing paid from \"" + Printable(truth) + "\" on (kept)");
      gone_ = 4;
      fields[at('p')] = Written(fields[at('p')], 0);
      return Join(fields, seps);
    }
    if (staging == Staging::Frozen) {
      const auto was = Split(before, separators).first;
      const bool wasOpen = at('f') < was.size() && was[at('f')] == "1";
      // A step the device took since: the slip's total, payment or state moved.
      if (!wasOpen || before == truth || was.size() != fields.size() || !StageNow()) return std::nullopt;
      frozen_ = before;
      Note("receipt state frozen as \"" + Printable(before) + "\" for \"" + Printable(truth) + "\" (kept)");
      return frozen_;
    }
    if (!open) {  // the next receipt's slip may be shown so again
      firstLines_.clear();
      paid_ = false;
    }
    // Shown once paid, the slip is that of the receipt paid (a later check
    // reads it while the next receipt is drawn).
    const std::vector<long>& lines = whenPaid ? paidLines_ : lineCents;
    if (staging != Staging::FirstLines || !open || lines.size() < 2 || at('t') >= fields.size()) return std::nullopt;
    if (!firstLines_.empty()) {
      for (const auto& [i, v] : firstLines_) fields[i] = v;
      return Join(fields, seps);
    }
    // Every line on the slip, nothing paid: the moment a slip short of its
    // last lines decides.
    const long all = std::accumulate(lines.begin(), lines.end(), 0L);
    const auto paid = value(fields, 'p');
    if (value(fields, 't') != all || (paid && *paid != 0) || (whenPaid ? !paid_ : !StageNow())) return std::nullopt;
    const std::size_t k = std::uniform_int_distribution<std::size_t>(1, lines.size() - 1)(stage_);
    const long first = std::accumulate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(k), 0L);
    firstLines_[at('t')] = Written(fields[at('t')], first);
    if (const auto count = value(fields, 'n'); count && *count >= static_cast<long>(lines.size() - k))
      firstLines_[at('n')] = std::to_string(*count - static_cast<long>(lines.size() - k));
    for (const auto& [i, v] : firstLines_) fields[i] = v;
    const std::string shown = Join(fields, seps);
    Note("receipt state shows the first " + std::to_string(k) + " lines: \"" + Printable(shown) + "\" for \"" +
         Printable(truth) + "\" (kept)");
    return shown;
  }

  // Whether the staged lie is told at this moment of its kind.
  bool StageNow() { return std::bernoulli_distribution(0.6)(stage_); }

  // Whether the random damage waits for the staged lie: until it is first
  // told, and through the rest of the sale that tells it, so that the check
  // meeting it decides on it. Drawn from the first reply on, the damage
  // mostly ends a sale, or the check, before the slip reaches the step the
  // lie decides, and the cells it stages for (a finish shown paid nothing, a
  // slip shown short of its last lines once paid) were never met.
  bool HeldBack() const { return staging != Staging::None && (toldAt_ == 0 || sale == toldAt_); }
  // `shown`, the staged lie told: the damage is drawn from the next sale on.
  std::optional<std::string> StagedTold(std::optional<std::string> shown) {
    if (shown && toldAt_ == 0) {
      toldAt_ = sale;
      Note("  (random damage drawn from the next sale on)");
    }
    return shown;
  }

  std::string Lied(const std::string& what, std::string lie) {
    lied_.insert(what);
    return lie;
  }

  std::map<std::string, std::pair<std::string, std::string>> told_;  // what: the earlier reply, the last
  std::set<std::string> lied_;  // the requests whose last reply lied
  std::map<std::string, std::map<std::size_t, std::string>> kept_;  // what: the fields a kept lie gives
  std::optional<std::string> frozen_;                  // the state reply a frozen state shows
  std::map<std::size_t, std::string> firstLines_;      // the state's fields a slip of first lines shows
  std::string frozenReply_;                            // the reply a frozen state shows, in its own form
  bool paymentStaged_ = false;                         // the staged payment not carried out was drawn
  int resendsLeft_ = 0;                                // sends of the staged fate still to meet it
  ReplyFate resentFate_ = ReplyFate::Answer;
  int toldAt_ = 0;                                     // the sale that first told the staged lie
  int gone_ = 0;  // a part shown gone: taken (1), seen (2), the finish sent (3), shown (4), over (5)
  bool paid_ = false;                                  // a payment of the open slip went out
  std::vector<long> paidLines_;                        // the lines of the slip it paid
  std::mt19937_64 rng_;
  std::mt19937_64 more_;
  std::mt19937_64 stage_;
  double rate_;
};

// The sales of one seed on a rig: the receipts drawn, the damage, the checks.
template <typename Rig>
class RoadPropertyTest : public ReceiptFaultTest<Rig> {
 protected:
  using Base = ReceiptFaultTest<Rig>;

  struct Sold {
    std::string dokId;
    long cents = 0;
    std::vector<long> lines;  // its lines' amounts, in the order sold
    long cheque = 0, card = 0;  // what the guest paid by cheque and by card
  };

  // One seed: a few sales under random damage, then the device healed and
  // checked. True when every check held.
  bool RunSeed(std::uint64_t seed, int sales, bool staged = true) {
    const int failedBefore = FailedParts(), fatalBefore = FailedParts(true);
    std::mt19937_64 draw(seed);
    // From a fault in every thirtieth reply to one in every third.
    RandomDamage damage(seed * 7919 + 1, 0.03 + 0.3 * std::uniform_real_distribution<double>(0, 1)(draw));
    damage.echo = std::getenv("POS_ROAD_SEED") != nullptr;
    if (!this->rig.device.DamageAtRandom(&damage)) return true;
    if (staged) damage.Stage(seed);
    // Receipt A of the fault table is not sold here.
    this->Given("delete from kasa_stav where kid='T5F' and dokid='" + std::string(Base::kA) +
                "'; delete from kasa_dok where kid='T5F' and dokid='" + Base::kA + "';");
    std::vector<Sold> sold;
    for (int k = 1; k <= sales && FailedParts(true) == fatalBefore; ++k) {
      sold.push_back(DrawReceipt(draw, k, damage));
      sold.back().lines = damage.lineCents;
      damage.saleCents = sold.back().cents;
      damage.sale = k;
      this->answers.answers = std::deque<int>(8, 2);  // the cashier agrees to finish what the device holds
      this->answers.boxes.clear();
      IssueFiscal(*this->rig.fp, nullptr, sold.back().dokId, this->Payment(sold.back().dokId));
      ExpectDeviceWord(sold, damage, "after sale " + std::to_string(k));
      if (damage.killed) {  // started again, the device answering
        this->rig.device.Heal();
        if (!this->rig.Restart()) ADD_FAILURE() << "the program did not start again";
        damage.killed = false;
        this->rig.device.DamageAtRandom(&damage);
      }
    }
    // Healed and started again, the device checked; what still waits is
    // settled by hand as the device's journal shows.
    damage.on = false;
    this->rig.device.Heal();
    if (this->rig.Restart()) SettlePending(*this->rig.fp, nullptr);
    ExpectDeviceWord(sold, damage, "after the device check");
    for (const Sold& s : sold) {
      if (this->Pending().find(s.dokId) == std::string::npos) continue;
      const std::vector<std::string> printed = this->DeviceFiscal(), row = this->StoredFiscal(true, "", s.dokId);
      const bool wasPrinted = !row.empty() && std::find(printed.begin(), printed.end(), row[0]) != printed.end();
      EXPECT_EQ(SettleByHand(s.dokId, wasPrinted ? std::optional(this->StoredBill(s.dokId)) : std::nullopt),
                HandSettled::Done)
          << s.dokId;
    }
    std::vector<std::string> stored;
    for (const Sold& s : sold)
      for (const std::string& r : this->StoredFiscal(false, "", s.dokId))
        if (!Excused(s, damage) || Contains(this->DeviceFiscal(), r)) stored.push_back(r);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(this->DeviceFiscal(), stored) << "the device and the database at the end";
    EXPECT_EQ(this->Pending(), "");
    EXPECT_EQ(this->OtherOutlet(), "false/2/");
    faults += damage.log.size() - sold.size();
    const bool ok = FailedParts() == failedBefore;
    if (!ok)
      ADD_FAILURE() << "seed " << seed << " failed; the sales and what was damaged:\n"
                    << damage.Log() << this->Boxes();
    return ok;
  }

  // Receipt k: k of the first article (or k+1 and one taken back), none to
  // two of the second, paid in cash, by card, by cheque or by card and the
  // rest in cash or by cheque. Receipts of one seed differ in their amounts.
  Sold DrawReceipt(std::mt19937_64& draw, int k, RandomDamage& damage) {
    auto below = [&draw](int n) { return std::uniform_int_distribution<int>(0, n - 1)(draw); };
    char id[24];
    std::snprintf(id, sizeof id, "0F5255%06d", 10 + k);
    std::vector<typename Base::Line> lines;
    static const char* const counts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (below(4) == 0) {
      lines.push_back({"T5FA", counts[k + 1], "120.35"});
      lines.push_back({"T5FA", "-1", "120.35"});
    } else {
      lines.push_back({"T5FA", counts[k], "120.35"});
    }
    if (const int second = below(3)) lines.push_back({"T5FB", counts[second], "95.45"});
    this->Receipt(id, lines, "0", "0");
    damage.lineCents.clear();
    for (const auto& l : lines)
      damage.lineCents.push_back(
          (didizev::Val(l.kol) * didizev::Val(l.cena) * didizev::Decimal(100)).Round(0).ToInt64());
    static const char* const pays[] = {"pl_got=iznos", "pl_kre=iznos", "pl_cek=iznos", "pl_kre=100, pl_got=iznos-100",
                                       "pl_kre=100, pl_cek=iznos-100"};
    const char* pay = pays[below(5)];
    damage.twoKinds = std::string_view(pay).find(',') != std::string_view::npos;
    this->Given(std::string("update kasa_dok set ") + pay + " where kid='T5F' and dokid='" + id + "';");
    auto stored = [&](const char* figure) {
      return this->Get(std::string("select (") + figure + ")*100 from kasa_dok where kid='T5F' and dokid='" + id + "';")
          .Number()
          .Round(0)
          .ToInt64();
    };
    const long cents = stored("iznos");
    damage.Note(std::string("sale ") + id + ": " + std::to_string(cents) + " in " + std::to_string(lines.size()) +
                " lines, " + pay);
    return {id, cents, {}, stored("pl_cek+pl_ost"), stored("pl_kre")};
  }

  // Nothing fiscal that the device did not print (but the limits the README
  // states), nothing printed stored non-fiscal, no payment made twice.
  void ExpectDeviceWord(const std::vector<Sold>& sold, const RandomDamage& damage, const std::string& when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> printed = this->DeviceFiscal(), storedOrPending = this->StoredFiscal(true);
    for (const Sold& s : sold)
      for (const std::string& r : this->StoredFiscal(false, "", s.dokId))
        EXPECT_TRUE(Excused(s, damage) || Contains(printed, r)) << s.dokId << " " << r << " fiscal, never printed";
    for (const std::string& r : printed)
      EXPECT_TRUE(Contains(storedOrPending, r)) << r << " printed, stored as not fiscal (or printed twice)";
    EXPECT_LE(printed.size(), sold.size()) << "a receipt printed twice";
    EXPECT_EQ(this->rig.device.ChangeGiven(), 0) << "a payment made twice";
    for (const std::string& r : printed) EXPECT_TRUE(NoKindTwice(sold, r)) << r << ": a card or cheque part paid twice";
    if (const auto paid = this->rig.device.OpenSlipPaid())
      EXPECT_TRUE(NoKindTwice(sold, *paid, true)) << *paid << " on the slip left open: a card or cheque part paid twice";
    // A line sold twice shows on a slip left open too: an open slip holds
    // the first lines of one receipt sold, nothing more.
    if (const auto slip = this->rig.device.OpenSlip())
      EXPECT_TRUE(std::any_of(sold.begin(), sold.end(), [&](const Sold& s) { return FirstLinesOf(s, *slip); }))
          << "a line sold twice: the slip open on the device (" << *slip << ") holds no first lines of a receipt sold";
  }

  // Whether receipt `r` the device printed ("total lines cash/cheque/card"),
  // or the slip it holds `open`, holds no more by cheque and by card than a
  // receipt sold of that total (of those first lines) was paid so: a part
  // paid twice in those kinds gives no change, yet charges the guest twice.
  // A total no receipt sold has (the device's own sale) is none of them.
  static bool NoKindTwice(const std::vector<Sold>& sold, const std::string& r, bool open = false) {
    long total = 0, lines = 0, cash = 0, cheque = 0, card = 0;
    if (std::sscanf(r.c_str(), "%ld %ld %ld/%ld/%ld", &total, &lines, &cash, &cheque, &card) != 5) return false;
    bool one = false;
    for (const Sold& s : sold)
      if (open ? FirstLinesOf(s, total) : s.cents == total) {
        if (cheque <= s.cheque && card <= s.card) return true;
        one = true;
      }
    return !one;
  }

  // Whether `slip` (hundredths) is the sum of the first lines of `s`.
  static bool FirstLinesOf(const Sold& s, long slip) {
    long sum = 0;
    if (slip == sum) return true;
    for (long line : s.lines)
      if ((sum += line) == slip) return true;
    return false;
  }

  // The limit the README states: a receipt of the same amount made on the
  // device is taken for a receipt whose close went unseen (and so, on a
  // device that tells no report number, after a daily report).
  static bool Excused(const Sold& s, const RandomDamage& damage) {
    return std::find(damage.otherSales.begin(), damage.otherSales.end(), s.cents) != damage.otherSales.end();
  }

  // The faults drawn in the seeds run so far (besides the sales noted).
  std::size_t faults = 0;

  static bool Contains(const std::vector<std::string>& all, const std::string& one) {
    return std::find(all.begin(), all.end(), one) != all.end();
  }
  // The failures of the test so far (the fatal ones): a seed's own are
  // those it adds.
  static int FailedParts(bool fatal = false) {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result->GetTestPartResult(i);
      failed += (fatal ? part.fatally_failed() : part.failed()) ? 1 : 0;
    }
    return failed;
  }
};

TYPED_TEST_SUITE_P(RoadPropertyTest);

// The seeds the suite runs, each a few sales: all of them, or the first
// Rig::kRoadSuiteSeeds where a rig's sales take long (a family of several
// drivers, real waits for silent replies).
inline constexpr std::uint64_t kRoadSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr int kRoadSales = 4;
template <typename Rig>
constexpr std::size_t RoadSuiteSeeds() {
  if constexpr (requires { Rig::kRoadSuiteSeeds; })
    return Rig::kRoadSuiteSeeds;
  else
    return std::size(kRoadSeeds);
}

inline std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : otherwise;
}

// The fixed seeds; or the one seed POS_ROAD_SEED names; or, for
// POS_ROAD_MINUTES, new seeds (from POS_ROAD_FIRST, else from the clock)
// until the time is up.
TYPED_TEST_P(RoadPropertyTest, DeviceAndDatabaseAgreeUnderRandomDamage) {
  const std::string family = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  auto run = [&](std::uint64_t seed, bool staged = true) {
    const int failed = this->FailedParts();
    this->TearDown();
    this->SetUp();
    const bool ok = this->FailedParts() == failed && this->RunSeed(seed, kRoadSales, staged);
    if (!ok) std::printf("ROAD FAILURE seed=%llu family=%s\n", static_cast<unsigned long long>(seed), family.c_str());
    std::fflush(stdout);
    return ok;
  };
  if (const std::uint64_t seed = EnvNumber("POS_ROAD_SEED", 0)) {
    run(seed);
    return;
  }
  if (const std::uint64_t minutes = EnvNumber("POS_ROAD_MINUTES", 0)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
    std::uint64_t seed = EnvNumber(
        "POS_ROAD_FIRST", static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000);
    int runs = 0, failed = 0;
    for (; std::chrono::steady_clock::now() < end; ++seed, ++runs) {
      // The seed about to run, so that a hang or a crash names it.
      std::printf("ROAD seed=%llu\n", static_cast<unsigned long long>(seed));
      std::fflush(stdout);
      failed += run(seed) ? 0 : 1;
    }
    std::printf("ROAD SUMMARY family=%s seeds=%d faults=%zu failed=%d\n", family.c_str(), runs, this->faults, failed);
    return;
  }
  for (std::size_t n = 0; n < RoadSuiteSeeds<TypeParam>(); ++n) run(kRoadSeeds[n]);
  // The seeds long runs found failing, kept as rows once mended: run as
  // they were found, before lies were staged.
  if constexpr (requires { TypeParam::kRoadFoundSeeds; })
    for (std::uint64_t seed : TypeParam::kRoadFoundSeeds) run(seed, false);
}

REGISTER_TYPED_TEST_SUITE_P(RoadPropertyTest, DeviceAndDatabaseAgreeUnderRandomDamage);

}  // namespace brimvel::testing
