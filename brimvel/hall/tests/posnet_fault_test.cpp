// The fault table of the confirmed receipt road for the PosNet driver, on the
// stateful PosNet model. The printer pays and closes in one command ("*e"),
// so the payment's faults, a second kind of payment's among them, fall on it
// too; it programs no articles, so a lost
// article reply cannot happen. The generated column damages every field of
// every reply the road reads, in the forms its row of the driver's reply
// table is damaged in, the error reply that only tells a command's end
// included.
#include "brimvel/fiscal/drivers/fpposnet.h"
#include "brimvel/fiscal/drivers/fpposnet_replies.h"
#include "brimvel/fiscal/drivers/tests/posnet_device.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"
#include "brimvel/hall/tests/road_property.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kPort = 15;
// The device's tax group of A's lines: the day counts A there.
constexpr std::size_t kGroupA = 2;

// What becomes of each command: `fate` for the commands it is given, from
// the `nth` on (only that one when `once`).
std::function<PosNetFate(const std::string&)> Befall(std::set<std::string> codes, PosNetFate fate, int nth = 1,
                                                     bool once = true) {
  return [codes = std::move(codes), fate, nth, once, seen = 0](const std::string& code) mutable {
    if (!codes.count(code)) return PosNetFate::Normal;
    ++seen;
    return seen == nth || (!once && seen > nth) ? fate : PosNetFate::Normal;
  };
}

class FaultyPosNet : public FaultyDevice {
 public:
  PosNetDevice model;

  // What of the fault outlasts the heal (a damaged reading).
  std::function<std::string(const std::string&, const std::string&)> lasting;

  // Whether the payment ("*e") went out: the day read before it is the
  // sale's, after it the check's. Every request passes it first (Inject).
  using Paid = std::shared_ptr<bool>;

  void Inject(RoadFault f) override {
    auto s = model.State();
    lasting = nullptr;
    lyingDay.reset();
    paid = std::make_shared<bool>(false);
    Phase(f, s, paid);
    TellingPhase(*s.s);
  }
  // Every request tells the phase first.
  void TellingPhase(PosNetDeviceState& s) {
    s.fate = [paid = paid, inner = s.fate](const std::string& code) {
      *paid = *paid || code == "*e";
      return inner ? inner(code) : PosNetFate::Normal;
    };
  }
  Paid paid = std::make_shared<bool>(false);
  // The takings lie (LieAboutTakings): what is left of it.
  std::shared_ptr<TakingsLie> lyingDay;
  using Garble = std::function<std::string(const std::string&, const std::string&)>;
  // `inner` with A's tax group in the day's totals ("$t") lying while the
  // lie lasts, on its side of the payment.
  Garble WithLyingDay(Garble inner, PosNetDeviceState& s) {
    if (!lyingDay) return inner;
    return [lie = lyingDay, paid = paid, inner, state = &s](const std::string& code, const std::string& body) {
      const std::string reply = inner ? inner(code, body) : body;
      if (code != "$t" || lie->times <= 0 || lie->atCheck != *paid) return reply;
      --lie->times;
      return PosNetWithField(reply, kGroupA, std::to_string(state->totals[kGroupA] + lie->cents));
    };
  }
  bool DayPastItsColumn() override {
    auto s = model.State();
    s->totals[0] = 99999999999999;
    s->totals[1] = 100;
    return true;
  }
  // The day already counts A's amount, so that a lie of A less keeps the
  // field's range.
  bool LieAboutTakings(const TakingsLie& lie) override {
    auto s = model.State();
    s->totals[kGroupA] += kReceiptACents;
    lyingDay = std::make_shared<TakingsLie>(lie);
    s->garble = WithLyingDay(s->garble, *s.s);
    return true;
  }
  template <typename State>
  void Phase(RoadFault f, State& s, const Paid& paid) {
    switch (f) {
      case RoadFault::Clean:
      case RoadFault::NoTaxGroup:
      case RoadFault::PluReplyLost:
      case RoadFault::FinishCloseLost:  // every kind goes in one message: nothing taken first
        break;
      case RoadFault::LineRefused:
        s->fate = Befall({"*l"}, PosNetFate::Refused, 2);
        break;
      case RoadFault::PaymentRefused:
      case RoadFault::SecondPaymentRefused:
        s->fate = Befall({"*e"}, PosNetFate::Refused);
        break;
      case RoadFault::PaymentSilent:
        s->fate = Befall({"*e"}, PosNetFate::Silent);
        break;
      case RoadFault::CloseRefused:
        s->fate = Befall({"*e"}, PosNetFate::Refused, 1, false);
        break;
      case RoadFault::CloseSilent:
        s->fate = Befall({"*e"}, PosNetFate::Silent, 1, false);
        break;
      case RoadFault::ClosedReplyLost:
      case RoadFault::SecondPaymentLost:
        s->fate = Befall({"*e"}, PosNetFate::ReplyLost);
        break;
      case RoadFault::CloseLate:
      case RoadFault::SecondPaymentLate:
        s->fate = Befall({"*e"}, PosNetFate::ReplyLate);
        break;
      case RoadFault::StateRefused:
        s->fate = Befall({"*u", "*i"}, PosNetFate::Refused, 1, false);
        break;
      case RoadFault::StateSilent:
        s->fate = Befall({"*u", "*i"}, PosNetFate::Silent, 1, false);
        break;
      case RoadFault::DeviceLost:
      case RoadFault::Restarted:
        s->fate = Befall({"*l"}, PosNetFate::ThenLost, 2);
        break;
      case RoadFault::PaperOutForever:
        s->paperAfterLines = 2;
        break;
      case RoadFault::PowerCutAtClose:
        s->fate = Befall({"*e"}, PosNetFate::PowerCut);
        break;
      case RoadFault::TakingsRefused:
        s->fate = Befall({"$t"}, PosNetFate::Refused, 1, false);
        break;
      case RoadFault::TakingsRefusedThenPowerCut:  // every reading before A refused
        s->totals[0] = kReceiptACents;
        s->fate = [paid, cut = Befall({"*e"}, PosNetFate::PowerCut)](const std::string& code) mutable {
          return code == "$t" && !*paid ? PosNetFate::Refused : cut(code);
        };
        break;
      case RoadFault::DailyReportAfterClose:
        s->fate = Befall({"*e"}, PosNetFate::ReplyLostThenReport);
        break;
      case RoadFault::DailyReportWithinSale:
        s->fate = Befall({"*e"}, PosNetFate::AnswerThenReport);
        break;
      case RoadFault::CardPartRefused:  // every kind goes in the one payment message
        s->fate = Befall({"*e"}, PosNetFate::Refused);
        break;
      case RoadFault::NumberRefusedThenReport:
      case RoadFault::NumberRefusedAtCheckThenReport:
        NumberRefusedThenReport(*s.s, [paid, atCheck = f == RoadFault::NumberRefusedAtCheckThenReport] {
          return *paid == atCheck;
        });
        break;
      case RoadFault::TakingsDamagedThenPowerCut:  // every reading before A
        s->totals[0] = kReceiptACents;
        s->garble = Damaged("$t", 0, "ab", [paid](int) { return !*paid; });
        s->fate = Befall({"*e"}, PosNetFate::PowerCut);
        break;
      case RoadFault::TakingsDamagedAtCheck: {
        s->totals[0] = kReceiptACents;
        auto closed = std::make_shared<bool>(false);
        lasting = Damaged("$t", 0, "ab", [](int) { return true; });
        s->garble = [closed, damaged = lasting](const std::string& code, const std::string& body) mutable {
          return *closed ? damaged(code, body) : body;
        };
        s->fate = [closed, lost = Befall({"*e"}, PosNetFate::ReplyLost)](const std::string& code) mutable {
          const PosNetFate f = lost(code);
          if (f == PosNetFate::ReplyLost) *closed = true;
          return f;
        };
        break;
      }
      case RoadFault::NumberLettersAtCheckThenReport:  // the printer has made no daily report: number 0
        NumberRefusedThenReport(*s.s, [] { return false; });
        s->garble = Damaged("$j", 1, "ab", [paid](int) { return *paid; });
        break;
      case RoadFault::NumberEmptyOnBothSidesThenReport:
        NumberRefusedThenReport(*s.s, [] { return false; });
        s->garble = Damaged("$j", 1, "", [](int) { return true; });
        break;
      case RoadFault::StateLettersAfterRestart:
        DiesHoldingA(*s.s, DamagedOnce("*i", 0, "ab"));
        break;
      case RoadFault::StateEmptyAfterRestart:
        DiesHoldingA(*s.s, DamagedOnce("*i", 0, ""));
        break;
      // From the first reading of the day's totals after the power cut on,
      // part of the first group reads as the second, and A's
      // amount with it (the amounts unsigned, as the table's printer writes
      // them).
      case RoadFault::TakingsShiftedThenPowerCut: {
        s->totals[0] = kDayCashCents;
        PosNetDeviceState* state = s.s;  // the hooks run with the state locked
        lasting = Edited(
            "$t",
            [state](const std::string& body) {
              const std::string first = std::to_string(state->totals[0] - kShiftedCents),
                                second = std::to_string(state->totals[1] + kShiftedCents + kReceiptACents);
              return PosNetWithField(PosNetWithField(body, 0, first), 1, second);
            },
            [paid](int) { return *paid; });
        s->garble = lasting;
        s->fate = Befall({"*e"}, PosNetFate::PowerCut);
        break;
      }
    }
  }
  void InjectField(const FieldFault& ff) override {
    auto s = model.State();
    lasting = nullptr;
    const auto damaged = ff.form == kFieldFewer ? Edited(ff.reply, PosNetWithoutLastField, Once)
                                                : DamagedOnce(ff.reply, ff.field - 1, ff.text);
    if (ff.stage == FieldStage::Sale)
      s->garble = damaged;
    else
      DiesHoldingA(*s.s, damaged);
  }
  // The replies the road reads, from their rows of the driver's reply table:
  // the device's word on each command that only reports its end (the error
  // reply, under the command's code), the subtotal, the receipt state, the
  // day's totals and the last daily report. A field more is a separator
  // inside the field.
  std::vector<FieldFault> FieldFaults() const override {
    std::vector<FieldFault> all;
    const auto add = [&all](const ReplySchema& row) {
      const std::vector<FieldFault> more = SchemaFieldFaults(row, "\x1F");
      all.insert(all.end(), more.begin(), more.end());
    };
    ReplySchema acknowledgement = SchemaOf(PosNetReplies(), "#Z");
    for (const char* command : {"#i", "*t", "*l", "*e", "*x"}) {
      acknowledgement.reply = command;
      add(acknowledgement);
    }
    for (const char* reply : {"*u", "*i", "$t", "$j"}) add(SchemaOf(PosNetReplies(), reply));
    return all;
  }
  // The program dies after A's second line, the printer holding A open;
  // `damage` outlasts the heal, for the device check of the program started
  // again.
  void DiesHoldingA(PosNetDeviceState& s,
                    std::function<std::string(const std::string&, const std::string&)> damage) {
    s.fate = Befall({"*l"}, PosNetFate::ThenLost, 2);
    lasting = std::move(damage);
  }
  // The first reply to `code` comes with its field `field` (from 0) written
  // as `text`; the replies after it, also once healed, are whole.
  static std::function<std::string(const std::string&, const std::string&)> DamagedOnce(std::string code,
                                                                                       std::size_t field,
                                                                                       std::string text) {
    return Damaged(std::move(code), field, std::move(text), Once);
  }
  static bool Once(int n) { return n == 1; }
  // The n-th reply to `code` for which `when` holds comes with its field
  // `field` written as `text`; the count goes on in the copies that each heal
  // puts back.
  static std::function<std::string(const std::string&, const std::string&)> Damaged(std::string code,
                                                                                   std::size_t field,
                                                                                   std::string text,
                                                                                   std::function<bool(int)> when) {
    return Edited(
        std::move(code), [=](const std::string& body) { return PosNetWithField(body, field, text); },
        std::move(when));
  }
  // The same with the reply's body edited by `edit`.
  static std::function<std::string(const std::string&, const std::string&)> Edited(
      std::string code, std::function<std::string(const std::string&)> edit, std::function<bool(int)> when) {
    return [=, seen = std::make_shared<int>(0)](const std::string& c, const std::string& body) {
      return c == code && when(++*seen) ? edit(body) : body;
    };
  }
  // Every reply meets the fate `damage` draws; a damaged one has one of its
  // fields (each ended by LF, TAB or US) damaged.
  bool DamageAtRandom(RandomDamage* damage) override {
    damage->supported = {ReplyFate::Damaged, ReplyFate::Refused,  ReplyFate::Silent, ReplyFate::ReplyLost,
                         ReplyFate::Late,    ReplyFate::Garbage,  ReplyFate::PowerCut, ReplyFate::Killed,
                         ReplyFate::OtherSale, ReplyFate::DailyReport, ReplyFate::NotDone};
    damage->stateRequest = "*i";
    damage->paymentRequest = "*e";
    auto s = model.State();
    PosNetDeviceState* state = s.s;  // the hooks run with the state locked
    auto drawn = std::make_shared<ReplyFate>(ReplyFate::Answer);
    s->fate = [damage, drawn, state](const std::string& code) {
      state->damaged.clear();
      *drawn = damage->Next(code);
      switch (*drawn) {
        case ReplyFate::Refused: return PosNetFate::Refused;
        case ReplyFate::Silent: return PosNetFate::Silent;
        case ReplyFate::ReplyLost: return PosNetFate::ReplyLost;
        case ReplyFate::Late: return PosNetFate::ReplyLate;
        case ReplyFate::PowerCut: return PosNetFate::PowerCut;
        case ReplyFate::Killed: return PosNetFate::ThenLost;
        case ReplyFate::NotDone: return PosNetFate::NotDone;
        case ReplyFate::Garbage: state->damaged.insert(code); return PosNetFate::Normal;
        default: return PosNetFate::Normal;
      }
    };
    s->garble = [damage, drawn, state](const std::string& code, const std::string& body) {
      const ReplyFate fate = std::exchange(*drawn, ReplyFate::Answer);
      if (fate == ReplyFate::Damaged)
        return body.substr(0, 2) + damage->DamageFields(code, body.substr(2), "\t\n\x1F", Read(code));
      const std::string told = body.substr(0, 2) + damage->Kept(code, body.substr(2), "\t\n\x1F", Read(code));
      if ((fate == ReplyFate::OtherSale || fate == ReplyFate::DailyReport) && state->receiptOpen) {
        if (fate == ReplyFate::OtherSale) damage->otherSales.pop_back();
        damage->Note("  (not made: a receipt open)");
      } else if (fate == ReplyFate::OtherSale) {
        state->totals[0] += damage->saleCents;
      } else if (fate == ReplyFate::DailyReport) {
        PosNetDevice::DailyReport(*state);
      }
      return told;
    };
    return true;
  }
  // What the road reads in a reply, as the protocol lays it out: the
  // receipt state (open, -, total), the subtotal, the day's totals by tax
  // group and the last daily report's number.
  static RandomDamage::Layout Read(const std::string& code) {
    if (code == "*i") return "f.t";
    if (code == "*u") return "t";
    if (code == "$t") return "kkkkkkkk";
    if (code == "$j") return ".r";
    return {};
  }
  void Heal() override {
    auto s = model.State();
    s->fate = nullptr;
    s->garble = WithLyingDay(lasting, *s.s);
    TellingPhase(*s.s);
    s->lost = false;
    s->paperOut = false;
    s->paperAfterLines = 0;
  }
  std::vector<std::string> Fiscalised() const override { return model.State()->closed; }
  // The tax groups read two alike before the report ("$t"); the printer
  // tells no kinds of payment.
  std::string KeyedReport() const override {
    auto s = model.State();
    long total = 0;
    for (long g : s->reported) total += g;
    return ReportRow(s->reportNumber, total, 0, 0, 0, s->reported);
  }
  // "*i" tells whether a receipt is open and its amount; it has no field for
  // what was paid, nor for the paper (the status query tells that).
  bool LieAboutSlip(const SlipLie& lie) override {
    if (lie.paidCents != 0 || lie.paperOut) return false;
    auto s = model.State();
    auto closed = std::make_shared<bool>(!lie.afterClose && !lie.afterLine);
    s->fate = [closed, lie, inner = s->fate](const std::string& code) {
      *closed = *closed || code == (lie.afterLine ? "*l" : "*e");
      return inner ? inner(code) : PosNetFate::Normal;
    };
    s->garble = [closed, lie, told = std::make_shared<int>(0), seen = std::make_shared<int>(0)](
                    const std::string& code, const std::string& body) {
      if (code != "*i" || !*closed || ++*seen <= lie.skip || (lie.times > 0 && *told >= lie.times)) return body;
      ++*told;
      return PosNetWithField(PosNetWithField(body, 0, lie.open ? "1" : "0"), 2, std::to_string(lie.totalCents));
    };
    return true;
  }
  void Truth() override { model.State()->garble = lasting; }
  // A's last sale line ("*l") or the payment that closes it ("*e") answered
  // as done, and not done.
  bool AnswerWithoutDoing(NotDone what) override {
    Inject(RoadFault::Clean);
    auto s = model.State();
    s->fate = what == NotDone::Close ? Befall({"*e"}, PosNetFate::NotDone) : Befall({"*l"}, PosNetFate::NotDone, 3);
    TellingPhase(*s.s);
    return true;
  }
  bool Voids() const override { return true; }
  int SlipWrites() const override {
    const auto codes = model.State()->codes;
    return static_cast<int>(std::count_if(codes.begin(), codes.end(), [](const std::string& c) {
      return c == "*t" || c == "*l" || c == "*s" || c == "*x" || c == "*e";
    }));
  }

  // The day counts A's amount; the reads of the report's number ("$j") are
  // refused while `refused` says so; the power fails at the payment (the
  // printer, back without the receipt, refuses it), a daily report follows
  // and the printer's own sales take twice A.
  static void NumberRefusedThenReport(PosNetDeviceState& s, std::function<bool()> refused) {
    s.totals[0] = kReceiptACents;
    s.fate = [&s, refused, cut = false](const std::string& code) mutable {
      if (code == "$j" && refused()) return PosNetFate::Refused;
      if (code != "*e" || cut) return PosNetFate::Normal;
      cut = true;
      s.receiptOpen = false;
      PosNetDevice::DailyReport(s);
      s.totals[0] = 2 * kReceiptACents;
      return PosNetFate::Refused;
    };
  }
  long ChangeGiven() const override { return model.State()->change; }
  std::optional<long> OpenSlip() const override {
    auto s = model.State();
    return s->receiptOpen ? std::optional(s->receiptTotal) : std::nullopt;
  }
  int AskedWhileLost() const override { return model.State()->askedWhileLost; }
};

struct PosNetRig {
  // A state that lies within range acted on (1035); a tax group's total
  // moved by the receipt in "$t" (1038).
  static constexpr std::uint64_t kRoadFoundSeeds[] = {1035, 1038};
  FaultyPosNet device;
  PosNetTestClock clock;
  std::unique_ptr<TFpPosNet> fp;

  bool Start() {
    *device.model.State().s = PosNetDeviceState{};
    // A silent command is given up after a few reads of the port, and the
    // status query still gets its reply.
    clock.step = 2s;
    if (!device.model.fake.Ok()) return false;
    device.model.fake.UsePort(kPort);
    return Open();
  }
  bool Restart() {
    Stop();
    return Open();
  }
  void Stop() { EndDriver(fp); }

 private:
  bool Open() {
    fp = std::make_unique<TFpPosNet>(clock);
    // Every payment in the table fits the device's total; a dialog that opens
    // anyway is a failure, and is answered with the total in cash so that the
    // sale ends.
    fp->runNaplata = [](TNaplata& dlg) -> long {
      ADD_FAILURE() << "a correction dialog opened";
      dlg.OutParam.SetData(dlg.InpParam.GetData());
      dlg.OutParam.Set("Got", dlg.InpParam.Get("Izn"));
      return 1;
    };
    return !fp->Init({}, {}, kPort, {}, false) && !fp->Create() && fp->Open();
  }
};

using PosNetRigs = ::testing::Types<PosNetRig>;
INSTANTIATE_TYPED_TEST_SUITE_P(PosNet, ReceiptFaultTest, PosNetRigs);
INSTANTIATE_TYPED_TEST_SUITE_P(PosNet, RoadPropertyTest, PosNetRigs);

// The printer writing its amounts and counts as its manual does, with their
// sign ("+000027598"): the day's takings and the report's number read so
// settle a close whose reply was lost, or that never went out, without the
// administrator.
class PosNetSignedNumbersTest : public ReceiptFaultTest<PosNetRig> {};

// A's sale, broken as the test set the printer up: A, never printed, waits
// for the administrator, also once the device is asked again.
class PosNetLostCloseTest : public ReceiptFaultTest<PosNetRig> {
 protected:
  void SaleWaitsForTheAdministrator() {
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    EXPECT_TRUE(DeviceFiscal().empty());
    EXPECT_EQ(Pending(), std::string(kA) + ":3") << Boxes();
    EXPECT_TRUE(StoredFiscal().empty());
    rig.device.Heal();
    EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
    EXPECT_EQ(Pending(), std::string(kA) + ":3");
    EXPECT_TRUE(StoredFiscal().empty());
  }
};

// The day's totals read before A come twice alike with the first group's
// total "-1", a figure the device can give (a group's returns); another sale
// of A's amount is made on the printer, and the power fails at A's payment.
// Weighed as the device gave them, the takings grew by A and a hundredth: A,
// never printed, waits for the administrator, also once the device is asked
// again.
class PosNetDayTotalsTest : public PosNetLostCloseTest {};

TEST_F(PosNetDayTotalsTest, ATotalBelow0BeforeALostCloseCountsAsGiven) {
  {
    auto s = rig.device.model.State();
    s->garble = FaultyPosNet::Damaged("$t", 0, "-1", [](int n) { return n <= 2; });
    s->fate = [&day = *s.s, cut = Befall({"*e"}, PosNetFate::PowerCut)](const std::string& code) mutable {
      const PosNetFate f = cut(code);
      if (f == PosNetFate::PowerCut) day.totals[0] += kReceiptACents;
      return f;
    };
  }
  SaleWaitsForTheAdministrator();
}

// The power fails at A's payment (A never printed, its lines all in group
// 2), and the day's totals then show one tax group up by the whole of A: a
// sale of A's amount made on the printer meanwhile, or a reading that says
// so every time it is asked (also after the heal). A group that grew by
// what A has none of in it is no evidence: A waits for the administrator,
// also once the device is asked again.
class PosNetTaxGroupTest : public PosNetLostCloseTest {};

TEST_F(PosNetTaxGroupTest, OneGroupUpByTheWholeReceiptIsNoEvidence) {
  const struct Case {
    const char* name;
    std::size_t group;
    bool lie;  // else a sale made on the printer
  } cases[] = {{"a sale in group 0", 0, false},
               {"a sale in group 1", 1, false},
               {"group 0 up on every reading", 0, true},
               {"group 1 up on every reading", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    {
      auto s = rig.device.model.State();
      PosNetDeviceState* day = s.s;  // the hooks run with the state locked
      const std::size_t group = c.group;
      rig.device.paid = std::make_shared<bool>(false);
      if (c.lie) {
        rig.device.lasting = FaultyPosNet::Edited(
            "$t",
            [day, group](const std::string& body) {
              return PosNetWithField(body, group, std::to_string(day->totals[group] + kReceiptACents));
            },
            [paid = rig.device.paid](int) { return *paid; });
        s->garble = rig.device.lasting;
      }
      s->fate = [day, group, lie = c.lie, cut = Befall({"*e"}, PosNetFate::PowerCut)](const std::string& code) mutable {
        const PosNetFate f = cut(code);
        if (f == PosNetFate::PowerCut && !lie) day->totals[group] += kReceiptACents;
        return f;
      };
      rig.device.TellingPhase(*s.s);
    }
    SaleWaitsForTheAdministrator();
  }
}

// The payment's answer (the error reply under "*e") comes with its error
// code damaged: letters, out of range, with a sign no printer writes, empty,
// or the field dropped; the printer took the payment and closed A. A damaged
// answer is no refusal and no acceptance: A's payment is stored as not
// known, the cashier is told that the answer could not be read, and the
// day's takings settle A fiscal.
class PosNetDamagedPaymentTest : public ReceiptFaultTest<PosNetRig> {
 protected:
  std::string PaymentStored() {
    return Get(std::string("select array_to_string(fp_delovi, '|') from kasa_dok where kid='T5F' and dokid='") + kA +
               "';")
        .Text();
  }
};

TEST_F(PosNetDamagedPaymentTest, IsStoredNotKnown) {
  const FieldFault cases[] = {{"*e", 2, "letters", "ab"},
                              {"*e", 2, "out of range", "300"},
                              {"*e", 2, "signed", "-1"},
                              {"*e", 2, "signed 0", "-0"},
                              {"*e", 2, "0 with a plus", "+0"},
                              {"*e", 2, "0 with a leading zero", "00"},
                              {"*e", 2, "a refusal with a plus", "+5"},
                              {"*e", 2, "empty", ""},
                              {"*e", 2, kFieldFewer, ""}};
  for (const FieldFault& ff : cases) {
    SCOPED_TRACE(ff.form);
    if (!RowChosen({ff.form})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    rig.device.InjectField(ff);
    answers.boxes.clear();
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    EXPECT_EQ(PaymentStored(), "275.98 ?") << Boxes();
    EXPECT_EQ(DeviceFiscal().size(), 1u);
    EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
    EXPECT_NE(Boxes().find("Komanda    :*e\r\nOdgovor uređaja na komandu nije moguće pročitati."), std::string::npos)
        << Boxes();
    EXPECT_EQ(Boxes().find("Kod greske"), std::string::npos) << Boxes();
  }
}

// The printer refuses A's payment ("*e") and carries nothing out, its error
// code written "-1": no printer writes a code with a sign, so the answer is
// neither the printer's acceptance nor its refusal. The payment is stored as
// not known, and A, never printed, is not stored fiscal.
TEST_F(PosNetDamagedPaymentTest, ARefusalWithASignedCodeIsNoAcceptance) {
  {
    auto s = rig.device.model.State();
    s->fate = Befall({"*e"}, PosNetFate::NotDone);
    s->garble = FaultyPosNet::DamagedOnce("*e", 1, "-1");
  }
  IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
  EXPECT_EQ(PaymentStored(), "275.98 ?") << Boxes();
  EXPECT_TRUE(DeviceFiscal().empty());
  EXPECT_TRUE(StoredFiscal().empty()) << Boxes();
}

// One subtotal ("*u") of A 260.00 short, every other reply true: the
// readings after it refute it, and A, every line printed, ends fiscal as
// printed; nothing is voided.
TEST_F(PosNetDamagedPaymentTest, OneLyingSubtotalCostsAReadingNotTheSale) {
  rig.device.model.State()->garble = FaultyPosNet::DamagedOnce("*u", 0, "1598");
  EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
  EXPECT_EQ(Pending(), "") << Boxes();
  EXPECT_EQ(DeviceFiscal().size(), 1u);
  EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
  const auto& codes = rig.device.model.State()->codes;
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "*x"), 0) << "voided";
}

// A receipt the program did not open is open on the printer, its receipt
// state ("*i") showing none on every reading, and the printer refuses A's
// opening ("*t") with 57, "Transakcioni mod ukljucen": the sale ends before
// a line. Nothing goes onto that slip (no line, no void, no
// payment), A waits with nothing of it sent, and the cashier is told what
// the printer said and that the slip is to be closed on the printer itself.
// Once it is, the next sale on the same driver is fiscal: the printer's
// word was A's alone.
using PosNetReceiptOpenTest = ReceiptFaultTest<PosNetRig>;

TEST_F(PosNetReceiptOpenTest, ThePrintersWordEndsTheSaleBeforeALine) {
  std::size_t before = 0;
  {
    auto s = rig.device.model.State();
    s->receiptOpen = true;
    s->receiptTotal = 1000;
    s->garble = [](const std::string& code, const std::string& body) {
      return code == "*i" ? std::string("*i0\x1F" "0\x1F" "0\x1F") : body;
    };
    before = s->codes.size();
  }
  answers.boxes.clear();
  answers.answers = std::deque<int>(8, 2);
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  std::vector<std::string> codes = rig.device.model.State()->codes;
  codes.erase(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(before));
  for (const char* written : {"*l", "*x", "*e"})
    EXPECT_EQ(std::count(codes.begin(), codes.end(), written), 0) << written << " written onto the slip";
  EXPECT_EQ(Pending(), std::string(kA) + ":1") << Boxes();
  EXPECT_NE(Boxes().find(ReceiptOpenText(kA, "(57) Transakcioni mod ukljucen")), std::string::npos) << Boxes();
  EXPECT_EQ(Reported(kA), "(57) Transakcioni mod ukljucen");

  {
    auto s = rig.device.model.State();
    s->receiptOpen = false;
    s->garble = nullptr;
  }
  EXPECT_TRUE(SaleB()) << Boxes();
  EXPECT_EQ(Pending(), "") << Boxes();
  EXPECT_EQ(DeviceFiscal(), std::vector<std::string>{"19090 1 19090/0/0"});
  EXPECT_EQ(DeviceFiscal(), StoredFiscal()) << Boxes();
}

// The program is killed after A's second line, the printer holding A's slip
// with those lines. Started again, the check voids the slip ("*x"): A, never
// printed, is stored not fiscal, and the cashier is told so.
using PosNetKilledSaleTest = ReceiptFaultTest<PosNetRig>;

TEST_F(PosNetKilledSaleTest, TheSlipVoidedAtTheCheckIsTold) {
  rig.device.Inject(RoadFault::Restarted);
  IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
  rig.device.Heal();
  ASSERT_TRUE(rig.Restart());
  ASSERT_TRUE(rig.device.model.State()->receiptOpen);
  answers.boxes.clear();
  SettlePending(*rig.fp, nullptr);
  EXPECT_EQ(Pending(), "") << Boxes();
  EXPECT_FALSE(rig.device.model.State()->receiptOpen);
  EXPECT_TRUE(DeviceFiscal().empty());
  EXPECT_TRUE(StoredFiscal().empty());
  EXPECT_NE(Boxes().find(SlipVoidedText(kA)), std::string::npos) << Boxes();
}

// The printer refuses A's payment; the program voids A ("*x"), and the
// printer answers the void cleanly but keeps the slip with A's lines. The
// slip is held, and the cashier is told that it still shows the lines the
// program voided, not that its amount is no sum of A's first lines.
using PosNetVoidedSlipTest = ReceiptFaultTest<PosNetRig>;

TEST_F(PosNetVoidedSlipTest, ASlipStillShowingTheLinesSaysSo) {
  rig.device.Inject(RoadFault::PaymentRefused);
  {
    auto s = rig.device.model.State();
    PosNetDeviceState* state = s.s;  // the hooks run with the state locked
    s->garble = [state, inner = s->garble](const std::string& code, const std::string& body) {
      if (code == "*x") state->receiptOpen = true;
      return inner ? inner(code, body) : body;
    };
  }
  answers.boxes.clear();
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  EXPECT_EQ(Pending(), std::string(kA) + ":6") << Boxes();
  EXPECT_NE(Boxes().find("Na isečku su stavke računa čije je stavke program već stornirao."), std::string::npos)
      << Boxes();
  EXPECT_EQ(Boxes().find("Iznos isečka nije zbir prvih stavki računa."), std::string::npos) << Boxes();
}

TEST_F(PosNetSignedNumbersTest, ACloseNotSeenIsSettledByFiguresWrittenWithTheirSign) {
  for (RoadFault f : {RoadFault::ClosedReplyLost, RoadFault::CloseLate, RoadFault::PowerCutAtClose}) {
    if (!RowChosen({FaultName(f)})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    rig.device.model.State()->signedNumbers = true;
    RunCase({f});
  }
}

using PosNetCleanSaleTest = ReceiptFaultTest<PosNetRig>;

// Frames (the one-byte status query besides): 15 for the check and the
// sale, whose state ("*i") is read once before the payment as it shows the
// subtotal and the lines answered; the state and the day ("$t", "$j"), each
// read once as it bears out the payment that closes, which the device
// confirmed: 18.
TEST_F(PosNetCleanSaleTest, TakesItsExchanges) {
  const int frames = CleanCashSale([&] { return static_cast<int>(rig.device.model.State()->frames.size()); });
  std::string log;
  for (const auto& c : rig.device.model.State()->codes) log += c + " ";
  EXPECT_EQ(frames, 18) << log << " status queries " << rig.device.model.State()->statusQueries;
}

}  // namespace
}  // namespace brimvel::testing
