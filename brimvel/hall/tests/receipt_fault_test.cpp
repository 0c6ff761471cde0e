// The fault table of the confirmed receipt road for the framed drivers
// (FP600, GP Galeb, Galeb, DP25), on the stateful FP600-family model.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/framedreplies.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"
#include "brimvel/hall/tests/road_property.h"
#include "brimvel/shell/records.h"
#include "platform/serial/testing/fakedevice.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using serial::testing::Reply;

constexpr int kPort = 14;

// The FP600-family model with the table's faults.
class FaultyFp600 : public FaultyDevice {
 public:
  Fp600Device model;
  JumpClock* clock = nullptr;
  bool numbered = true;  // the driver reads the daily report's number ("64")
  bool resends = false;  // the driver sends a frame again after silence
  // What of the fault outlasts the heal (a damaged reading).
  std::function<std::optional<Reply>(const Request&)> lasting;
  // Whether a damaged field not read yet outlasts the heal (it waits for the
  // check after the restart).
  bool damageLasts = false;

  // The program dies after A's second line: the device takes it and falls
  // silent, the receipt open; `damage`, if any, meets the check afterwards.
  void DieAfterSecondLine(std::optional<Fp600Device::FieldDamage> damage = std::nullopt) {
    damageLasts = damage.has_value();
    model.intercept = [this, damage, n = 0](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != 52 || ++n != 2) return std::nullopt;
      Reply reply = model.Respond(r);
      model.lost = true;
      model.damage = damage;
      return reply;
    };
  }

  // The takings lie (LieAboutTakings): what is left of it, and whether A's
  // payment went out.
  struct LyingDay {
    TakingsLie lie;
    bool paid = false;
  };
  std::shared_ptr<LyingDay> lyingDay;
  using Intercept = std::function<std::optional<Reply>(const Request&)>;
  // `inner` with the takings replies lying while the lie lasts.
  Intercept WithLyingDay(Intercept inner) {
    if (!lyingDay) return inner;
    return [this, day = lyingDay, inner](const Request& r) -> std::optional<Reply> {
      day->paid = day->paid || r.cmd == 53;
      if (r.cmd != (model.dp25 ? 65 : 110) || day->lie.times <= 0 || day->lie.atCheck != day->paid)
        return inner ? inner(r) : std::nullopt;
      --day->lie.times;
      model.card += day->lie.cents;
      std::optional<Reply> reply = inner ? inner(r) : std::nullopt;
      if (!reply) reply = model.Respond(r);
      model.card -= day->lie.cents;
      return reply;
    };
  }
  // The day already counts A's amount by card, so that a lie of A less
  // keeps the field's range.
  bool LieAboutTakings(const TakingsLie& lie) override {
    model.card += kReceiptACents;
    model.dayTotal += kReceiptACents;
    lyingDay = std::make_shared<LyingDay>(LyingDay{lie});
    model.intercept = WithLyingDay(model.intercept);
    return true;
  }

  void Inject(RoadFault f) override {
    lyingDay.reset();
    // A reply 3 s late is late on the driver's own time limit too, not only
    // on the test clock's jumps.
    if (clock != nullptr)
      clock->SetStep(f == RoadFault::CloseLate || f == RoadFault::SecondPaymentLate ? 1s : 30s);
    Fp600Device& d = model;
    lasting = nullptr;
    damageLasts = false;
    auto refuse = [&d](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}}; };
    // Carried out, and the reply lost (or sent late).
    auto carriedOut = [&d](const Request& r, std::chrono::milliseconds late) {
      Reply reply = d.Respond(r);
      if (late.count() == 0) return Reply{};
      for (auto& chunk : reply) chunk.pause = late;
      return reply;
    };
    // The fault on the n-th request of a command.
    auto nth = [this](int cmd, int n, std::function<Reply(const Request&)> fault) {
      model.intercept = [cmd, n, fault, seen = 0](const Request& r) mutable -> std::optional<Reply> {
        if (r.cmd != cmd || ++seen != n) return std::nullopt;
        return fault(r);
      };
    };
    auto once = [nth](int cmd, std::function<Reply(const Request&)> fault) { nth(cmd, 1, std::move(fault)); };
    // The power fails at the first payment: the device comes back without
    // the open receipt.
    auto powerCut = [&d] {
      d.open = false;
      d.total = d.paid = 0;
      return Reply{};
    };
    // The day's payments, or the last report's number, with the cash field
    // or the number written as given.
    auto payments = [&d](const Request& r, const std::string& cash) {
      return Reply{{ReplyFrame(r.seq, r.cmd, d.PaymentsData(r.cmd, cash), d.Status())}};
    };
    auto number = [&d](const Request& r, const std::string& field) -> std::optional<Reply> {
      return Reply{{ReplyFrame(r.seq, r.cmd, Fp600Device::ReportNumberData(field), d.Status())}};
    };
    const int takings = d.dp25 ? 65 : 110;
    // The device's day counts A's amount; the reads of the report's number
    // ("64") meet `fault` (told whether they come after the payment, at the
    // check); the power fails at the first payment (the device, back without
    // the receipt, refuses it), a daily report follows and the device's own
    // sales take twice A.
    using NumberFault = std::function<std::optional<Reply>(const Request&, bool)>;
    auto numberThenReport = [this, &d, refuse, powerCut](NumberFault fault) {
      model.cash = model.dayTotal = kReceiptACents;
      model.intercept = [&d, refuse, powerCut, fault, cut = false](const Request& r) mutable
          -> std::optional<Reply> {
        if (r.cmd == 64)
          if (auto reply = fault(r, cut)) return reply;
        if (r.cmd != 53 || cut) return std::nullopt;
        cut = true;
        powerCut();
        d.DailyReport();
        d.cash = d.dayTotal = 2 * kReceiptACents;
        return refuse(r);
      };
    };
    auto afterLines = [this](int cmd, std::function<Reply(const Request&)> fault) {
      model.intercept = [cmd, fault, sold = false](const Request& r) mutable -> std::optional<Reply> {
        sold = sold || r.cmd == 52;
        if (r.cmd != cmd || !sold) return std::nullopt;
        return fault(r);
      };
    };
    switch (f) {
      case RoadFault::Clean:
      case RoadFault::NoTaxGroup:
        break;
      case RoadFault::LineRefused:
        model.intercept = [refuse, n = 0](const Request& r) mutable -> std::optional<Reply> {
          if (r.cmd == 52 && ++n == 2) return refuse(r);
          return std::nullopt;
        };
        break;
      case RoadFault::PluReplyLost:
        model.intercept = [carriedOut, done = false](const Request& r) mutable -> std::optional<Reply> {
          if (r.cmd != 107 || r.data.empty() || r.data[0] != 'P' || done) return std::nullopt;
          done = true;
          return carriedOut(r, 0ms);
        };
        break;
      case RoadFault::PaymentRefused:
        once(53, refuse);
        break;
      case RoadFault::PaymentSilent:
        once(53, [](const Request&) { return Reply{}; });
        break;
      case RoadFault::CloseRefused:
        afterLines(56, refuse);
        break;
      case RoadFault::CloseSilent:
        afterLines(56, [](const Request&) { return Reply{}; });
        break;
      case RoadFault::ClosedReplyLost:
        once(56, [carriedOut](const Request& r) { return carriedOut(r, 0ms); });
        break;
      case RoadFault::CloseLate:
        once(56, [carriedOut](const Request& r) { return carriedOut(r, 3000ms); });
        break;
      case RoadFault::StateRefused:
        afterLines(76, refuse);
        break;
      case RoadFault::StateSilent:
        afterLines(76, [](const Request&) { return Reply{}; });
        break;
      case RoadFault::DeviceLost:
      case RoadFault::Restarted:
        DieAfterSecondLine();
        break;
      case RoadFault::StateLettersAfterRestart:
        DieAfterSecondLine(Fp600Device::FieldDamage{76, 1, "ab"});
        break;
      case RoadFault::StateEmptyAfterRestart:
        DieAfterSecondLine(Fp600Device::FieldDamage{76, 1, ""});
        break;
      case RoadFault::PaperOutForever:
        model.paperAfterLines = 2;
        break;
      case RoadFault::PowerCutAtClose:
        once(53, [powerCut](const Request&) { return powerCut(); });
        break;
      case RoadFault::SecondPaymentRefused:
        nth(53, 2, refuse);
        break;
      case RoadFault::SecondPaymentLost:
        nth(53, 2, [carriedOut](const Request& r) { return carriedOut(r, 0ms); });
        break;
      case RoadFault::SecondPaymentLate:
        nth(53, 2, [carriedOut](const Request& r) { return carriedOut(r, 3000ms); });
        break;
      case RoadFault::TakingsRefused:
        model.intercept = [refuse, takings](const Request& r) -> std::optional<Reply> {
          if (r.cmd != takings) return std::nullopt;
          return refuse(r);
        };
        break;
      case RoadFault::TakingsRefusedThenPowerCut:  // every reading before A refused
        model.cash = model.dayTotal = kReceiptACents;
        model.intercept = [powerCut, refuse, takings, cut = false](const Request& r) mutable -> std::optional<Reply> {
          if (r.cmd == takings && !cut) return refuse(r);
          if (r.cmd != 53 || cut) return std::nullopt;
          cut = true;
          return powerCut();
        };
        break;
      case RoadFault::DailyReportAfterClose:
        once(56, [carriedOut, &d](const Request& r) {
          Reply lost = carriedOut(r, 0ms);
          d.DailyReport();
          return lost;
        });
        break;
      // Where the model tells no report number, nothing can show the day
      // restarted within the sale: the row is a clean sale there.
      case RoadFault::DailyReportWithinSale:
        if (!numbered) break;
        once(56, [&d](const Request& r) {
          Reply answered = d.Respond(r);
          d.DailyReport();
          return answered;
        });
        break;
      case RoadFault::CardPartRefused:
        model.intercept = [refuse, done = false](const Request& r) mutable -> std::optional<Reply> {
          if (r.cmd != 53 || r.data.empty() || r.data[0] != 'D' || done) return std::nullopt;
          done = true;
          return refuse(r);
        };
        break;
      case RoadFault::NumberRefusedThenReport:  // GP Galeb and DP25 read no number
      case RoadFault::NumberRefusedAtCheckThenReport:
        numberThenReport([refuse, atCheck = f == RoadFault::NumberRefusedAtCheckThenReport](
                             const Request& r, bool cut) -> std::optional<Reply> {
          return cut == atCheck ? std::optional(refuse(r)) : std::nullopt;
        });
        break;
      case RoadFault::TakingsDamagedThenPowerCut:
        model.cash = model.dayTotal = kReceiptACents;
        model.intercept = [payments, powerCut, takings, cut = false](const Request& r) mutable
            -> std::optional<Reply> {
          if (r.cmd == takings && !cut) return payments(r, "ab");
          if (r.cmd != 53 || cut) return std::nullopt;
          cut = true;
          return powerCut();
        };
        break;
      case RoadFault::TakingsDamagedAtCheck:
        model.cash = model.dayTotal = kReceiptACents;
        lasting = [payments, takings](const Request& r) -> std::optional<Reply> {
          if (r.cmd != takings) return std::nullopt;
          return payments(r, "ab");
        };
        model.intercept = [damaged = lasting, carriedOut, closed = false](const Request& r) mutable
            -> std::optional<Reply> {
          if (closed) return damaged(r);
          if (r.cmd != 56) return std::nullopt;
          closed = true;
          return carriedOut(r, 0ms);
        };
        break;
      case RoadFault::NumberLettersAtCheckThenReport:
        numberThenReport([number](const Request& r, bool cut) { return cut ? number(r, "ab") : std::nullopt; });
        model.reportNumber = 0;
        break;
      case RoadFault::NumberEmptyOnBothSidesThenReport:
        numberThenReport([number](const Request& r, bool) { return number(r, ""); });
        break;
      case RoadFault::FinishCloseLost:  // the card goes first, then the cash
        nth(53, 2, refuse);
        lasting = [carriedOut, done = false](const Request& r) mutable -> std::optional<Reply> {
          if (r.cmd != 56 || done) return std::nullopt;
          done = true;
          return carriedOut(r, 0ms);
        };
        break;
      // The day the device tells from the power cut on moves cash to card.
      case RoadFault::TakingsShiftedThenPowerCut:
        model.cash = model.dayTotal = kDayCashCents;
        once(53, [powerCut, &d](const Request&) {
          d.cash -= kShiftedCents;
          d.card += kShiftedCents + kReceiptACents;
          return powerCut();
        });
        break;
    }
  }
  // The rows of the replies the road reads (framedreplies.h): the receipt
  // state, the article programming's verdict, the model's day's payments
  // and, where the driver reads it, the last daily report's number.
  std::vector<FieldFault> FieldFaults() const override {
    const char* payments = model.dp25 ? "65" : model.galeb ? "110 Galeb" : model.galeb350 ? "110 GP Galeb 350" : "110";
    std::vector<FieldFault> all;
    for (const char* reply : {"76", "107", payments, numbered ? "64" : ""}) {
      if (*reply == '\0') continue;
      const auto more = SchemaFieldFaults(SchemaOf(framed::ReplySchemas(), reply));
      all.insert(all.end(), more.begin(), more.end());
    }
    return all;
  }
  // A row's name starts with its command.
  void InjectField(const FieldFault& ff) override {
    Inject(RoadFault::Clean);
    const Fp600Device::FieldDamage damage{std::stoi(ff.reply), ff.field, ff.text, ff.form == kFieldFewer};
    if (ff.stage == FieldStage::Check) return DieAfterSecondLine(damage);
    model.damage = damage;
  }
  // Every reply meets the fate `damage` draws; a damaged one has one of its
  // comma-separated data fields damaged, its status as it was.
  bool DamageAtRandom(RandomDamage* damage) override {
    damage->supported = {ReplyFate::Damaged, ReplyFate::Refused,  ReplyFate::Silent, ReplyFate::ReplyLost,
                         ReplyFate::Late,    ReplyFate::Garbage,  ReplyFate::PowerCut, ReplyFate::Killed,
                         ReplyFate::OtherSale, ReplyFate::DailyReport, ReplyFate::NotDone};
    damage->stateRequest = "\"76\"";
    damage->paymentRequest = "\"53\"";
    damage->paysInParts = true;
    damage->sends = SendsPerCommand();
    model.intercept = [this, damage](const Request& r) { return RandomFate(*damage, r); };
    return true;
  }
  std::optional<Reply> RandomFate(RandomDamage& damage, const Request& r) {
    Fp600Device& d = model;
    const std::string what = "\"" + std::to_string(r.cmd) + "\"";
    const ReplyFate fate = damage.Next(what);
    if (fate == ReplyFate::Answer) {  // kept, to be repeated as a lie; a lie kept told
      Reply reply = d.Respond(r);
      if (reply.empty()) return reply;
      std::string& frame = reply.front().bytes;
      const std::string data = Data(frame), told = damage.Kept(what, data, ",", Read(r.cmd));
      if (told != data) frame = ReplyFrame(r.seq, r.cmd, told, frame.substr(frame.find(framed::kSeparator, 4) + 1, 6));
      return reply;
    }
    if (fate == ReplyFate::NotDone) return d.AnsweredNotDone(r);
    if (fate == ReplyFate::Refused) return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
    if (fate == ReplyFate::Silent) return Reply{};
    if (fate == ReplyFate::PowerCut) {  // the receipt lost, its payments with it
      if (d.open) {
        d.cash -= d.paidCash;
        d.card -= d.paidCard;
        d.cheque -= d.paidCheque;
      }
      d.open = false;
      d.total = d.paid = 0;
      return Reply{};
    }
    Reply reply = d.Respond(r);
    if (reply.empty()) return reply;
    std::string& frame = reply.front().bytes;
    switch (fate) {
      case ReplyFate::ReplyLost:
        return Reply{};
      case ReplyFate::Late:
        for (auto& chunk : reply) chunk.pause = 3000ms;
        break;
      case ReplyFate::Garbage:
        frame = WithBadCheck(frame);
        break;
      case ReplyFate::Killed:
        d.lost = true;
        break;
      case ReplyFate::OtherSale:  // not while a receipt is open on it
        if (d.open) {
          damage.otherSales.pop_back();
          damage.Note("  (not made: a receipt open)");
          break;
        }
        d.cash += damage.saleCents;
        d.dayTotal += damage.saleCents;
        break;
      case ReplyFate::DailyReport:
        if (d.open)
          damage.Note("  (not made: a receipt open)");
        else
          d.DailyReport();
        break;
      default: {
        const std::size_t end = frame.find(framed::kSeparator, 4);
        if (end == std::string::npos) break;
        frame = ReplyFrame(r.seq, r.cmd, damage.DamageFields(what, Data(frame), ",", Read(r.cmd)),
                           frame.substr(end + 1, 6));
      }
    }
    return reply;
  }
  // A frame's data: from after the command byte to the status separator.
  static std::string Data(const std::string& frame) {
    const std::size_t end = frame.find(framed::kSeparator, 4);
    return end == std::string::npos ? "" : frame.substr(4, end - 4);
  }
  // What the road reads in a reply's data, as the protocol lays it out: the
  // receipt state (open, sales, total, paid), the subtotal, the last daily
  // report's number and the day's payments by kind.
  RandomDamage::Layout Read(int cmd) const {
    switch (cmd) {
      case 76: return "fntp";
      case 51: return "t";
      case 64: return "r";
      case 65: return ".kkk";  // "P", cash, cheque, card
      case 110: return model.galeb || model.galeb350 ? "k.kk" : "kkk";
      default: return {};
    }
  }
  void Heal() override {
    if (!damageLasts) model.damage.reset();
    damageLasts = false;
    model.intercept = WithLyingDay(lasting);
    model.lost = false;
    model.paperOut = false;
    model.paperAfterLines = 0;
  }
  // "76" as the protocol writes it: open flag, a field the driver does not
  // read, the receipt's amount and what was paid on it, in hundredths.
  bool LieAboutSlip(const SlipLie& lie) override {
    model.intercept = [this, lie, inner = model.intercept, closed = !lie.afterClose && !lie.afterLine, told = 0,
                       seen = 0](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd == 76 && closed && ++seen > lie.skip && (lie.times == 0 || told < lie.times)) {
        ++told;
        const std::string data = std::string(lie.open ? "1" : "0") + ",0," + model.Number(lie.totalCents) + "," +
                                 model.Number(lie.paidCents);
        std::string status = model.Status();
        if (lie.paperOut) status[2] = static_cast<char>(status[2] | 0x01);
        return Reply{{ReplyFrame(r.seq, r.cmd, data, status)}};
      }
      closed = closed || (lie.afterLine ? r.cmd == 52 : r.cmd == 53 || r.cmd == 56);
      return inner ? inner(r) : std::nullopt;
    };
    return true;
  }
  void Truth() override { model.intercept = lasting; }
  // A's last sale line ("52") or its close ("56") answered as done, and not
  // done.
  bool AnswerWithoutDoing(NotDone what) override {
    Inject(RoadFault::Clean);
    model.intercept = [this, cmd = what == NotDone::Close ? 56 : 52, nth = what == NotDone::Close ? 1 : 3,
                       seen = 0](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != cmd || ++seen != nth) return std::nullopt;
      return model.AnsweredNotDone(r);
    };
    return true;
  }
  int SlipWrites() const override {
    return static_cast<int>(std::count_if(model.log.begin(), model.log.end(), [](const std::string& l) {
      return l.rfind("48:", 0) == 0 || l.rfind("52:", 0) == 0 || l.rfind("53:", 0) == 0 || l.rfind("56:", 0) == 0;
    }));
  }
  bool FinishOnKeys() override {
    model.FinishOnKeys();
    return true;
  }
  // The close's reply confirms the finish: refused, the state tells.
  RoadFault FinishUnconfirmed() const override { return RoadFault::CloseRefused; }
  std::vector<std::string> Fiscalised() const override { return model.closed; }
  long ChangeGiven() const override { return model.change; }
  std::optional<long> OpenSlip() const override { return model.open ? std::optional(model.total) : std::nullopt; }
  std::optional<std::string> OpenSlipPaid() const override {
    if (!model.open) return std::nullopt;
    return std::to_string(model.total) + " " + std::to_string(model.lines) + " " + std::to_string(model.paidCash) +
           "/" + std::to_string(model.paidCheque) + "/" + std::to_string(model.paidCard);
  }
  int AskedWhileLost() const override { return model.askedWhileLost; }
  int SendsPerCommand() const override { return resends ? TFpGaleb::kSilentResends + 1 : 1; }
  bool NumbersReports() const override { return numbered; }
  // The payments read two alike before the report; its groups come only in
  // the report's own answer, never seen.
  std::string KeyedReport() const override {
    if (!numbered || model.reported.empty()) return "";
    const std::vector<long>& r = model.reported;  // total, cash, card, cheque
    return ReportRow(model.reportNumber, r[0], r[1], r[2], r[3]);
  }
  // A driver that sends the close again after silence has it confirmed by
  // the device's repeat: a report number moved by one since is a day that
  // restarted, and the receipt the device confirmed is fiscal.
  bool LeftForHand(RoadFault f) const override {
    if (f == RoadFault::DailyReportAfterClose && resends && numbered) return false;
    return FaultyDevice::LeftForHand(f);
  }
};

// Dp25: the model answers as a DP25; GalebPayments: its day's payments come
// in the Galeb's order (cash, -, card, cheque, -).
template <typename Driver, bool Dp25 = false, bool GalebPayments = false>
struct Fp600Rig {
  static constexpr std::size_t kRoadSuiteSeeds = 4;  // of four drivers
  // A receipt's total negated in "76": at the sale (513909605, found on the
  // FP600) and at the finish of its slip (655332877, found on the DP25); at
  // the check, "76" with paid and due swapped, a due of the other sign than
  // the receipt's total (1029, found on the DP25). A state that lies within
  // range acted on, or believed on one reading (1013 on the FP600, 1006 and
  // 1059 on the DP25, 1098 on the Galeb); takings moved between kinds
  // (1080, 1095 on the Galeb); a printed receipt whose close's reply was
  // lost, the check's one reading of the takings repeating the day before
  // it (920000116, on the FP600).
  static constexpr std::uint64_t kRoadFoundSeeds[] = {513909605, 655332877, 1029,      1013, 1006,
                                                      1059,      1080,      1095,      1098, 920000116};
  FaultyFp600 device;
  serial::testing::FakeDevice fake;
  JumpClock clock;
  std::unique_ptr<Driver> fp;

  bool Start() {
    device.model = Fp600Device{};
    device.model.dp25 = Dp25;
    device.model.galeb = GalebPayments;
    device.clock = &clock;
    // GP Galeb and DP25 take the report's number only from the report itself.
    device.numbered = !Dp25 && !std::is_same_v<Driver, TGpGaleb>;
    device.resends = std::is_base_of_v<TFpGaleb, Driver>;
    clock.SetStep(30s);
    fp = MadeDriver();
    return StartOnFake(*fp, fake, device.model, kPort);
  }
  // A new driver object, as a program started again makes it.
  bool Restart() {
    Stop();
    fp = MadeDriver();
    return !fp->Init({}, {}, kPort, 19200, false) && !fp->Create() && fp->Open();
  }
  // Every payment fits the device's total; a correction dialog that opens
  // anyway is a failure, and is left as the cashier leaves it, not a hang.
  std::unique_ptr<Driver> MadeDriver() {
    auto made = std::make_unique<Driver>(clock);
    made->RunCorrection = [](TNaplata&) -> long {
      ADD_FAILURE() << "a correction dialog opened";
      return 2;
    };
    return made;
  }
  void Stop() { EndDriver(fp); }
};

using FramedRigs = ::testing::Types<Fp600Rig<TFp600>, Fp600Rig<TGpGaleb>, Fp600Rig<TFpGaleb, false, true>,
                                    Fp600Rig<TFpDp25, true>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Framed, ReceiptFaultTest, FramedRigs);
INSTANTIATE_TYPED_TEST_SUITE_P(Framed, RoadPropertyTest, FramedRigs);

// A's total negated in "76" keeps the field's form (a total may be below 0:
// returns) but is no bill of A's lines: at the device check after a restart,
// with A's slip holding two of its lines, no finish of the slip is asked or
// paid on it, and the device and the database agree in the end. (At the sale
// the same damage is held by the road seed 513909605.)
template <typename Rig>
class FramedNegatedTotalTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedNegatedTotalTest, FramedRigs);

// At the sale, A's total negated on both of the driver's readings before
// its payment (every line sold): no correction of a negative amount is put
// to the cashier (the rig fails on any), nothing is paid, and the road
// reads the slip again.
TYPED_TEST(FramedNegatedTotalTest, AtTheSaleOpensNoCorrection) {
  Fp600Device& d = this->rig.device.model;
  d.intercept = [&d, sold = 0, told = 0](const Request& r) mutable -> std::optional<Reply> {
    sold += r.cmd == 52 ? 1 : 0;
    if (r.cmd != 76 || sold < 3 || told >= 2) return std::nullopt;
    ++told;
    return Reply{{ReplyFrame(r.seq, r.cmd, "1,0," + d.Number(-kReceiptACents) + "," + d.Number(0), d.Status())}};
  };
  IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
  EXPECT_EQ(d.change, 0);
  this->rig.device.Heal();
  this->SettleWhatWaitsAndAgree();
}

TYPED_TEST(FramedNegatedTotalTest, IsNoSlipToFinish) {
  this->RunFieldCase({"76", 3, "negated", "-18053", FieldStage::Check});
  for (const auto& b : this->answers.boxes) EXPECT_EQ(b.text.find("iznosu od -"), std::string::npos) << b.text;
}

// A's card part taken at its sale and its cash part refused; the check
// finishes the slip (the cash it lacks), and the device refuses that
// finish: not allowed, or for the paper run out at it. The payment took
// nothing: that check pays no more, the step before the finish stands
// again, and once the device takes payments again the next check pays the
// rest once; the device and the database agree.
template <typename Rig>
class FramedRefusedFinishTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedRefusedFinishTest, FramedRigs);

TYPED_TEST(FramedRefusedFinishTest, PaysNothingMoreInThatCheckAndTheRestOnceAfter) {
  for (const bool paperOut : {false, true}) {
    SCOPED_TRACE(paperOut ? "paper out" : "not allowed");
    if (!RowChosen({paperOut ? "paper out" : "not allowed"})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    this->PayA(RoadPay::CardCash);
    this->rig.device.Inject(RoadFault::SecondPaymentRefused);
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    this->rig.device.Heal();
    ASSERT_EQ(this->Pending(), std::string(this->kA) + ":3") << this->Boxes();
    int payments = 0;
    d.intercept = [&d, &payments, paperOut](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 53) return std::nullopt;
      ++payments;
      if (paperOut) {
        d.paperOut = true;
        return std::nullopt;
      }
      return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
    };
    this->answers.answers = std::deque<int>(8, 2);
    EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
    EXPECT_EQ(payments, 1) << "a payment that took nothing sent again in the same check";
    EXPECT_EQ(this->Pending(), std::string(this->kA) + ":3") << "a refused finish left as the step";
    d.intercept = nullptr;
    d.paperOut = false;
    this->SettleWhatWaitsAndAgree();
    EXPECT_EQ(d.change, 0);
  }
}

// Once A's three lines went out, every state reply counts one sale fewer
// than the slip holds, at its very total.
void CountOneSaleFewer(Fp600Device& model) {
  model.intercept = [&model](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 76 || !model.open || model.lines < 3) return std::nullopt;
    return Reply{{ReplyFrame(r.seq, r.cmd,
                             "1," + model.Number(model.lines - 1) + "," + model.Number(model.total) + "," +
                                 model.Number(model.paid),
                             model.Status())}};
  };
}

// The count of sales in "76", a field the device does not use, on every
// framed family.
template <typename Rig>
class FramedSalesCountTest : public ReceiptFaultTest<Rig> {
 protected:
  using Count = Fp600Device::SalesCount;
  // A fresh till and device whose state replies write the count `count`.
  bool Fresh(Count count) {
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return false;
    this->rig.device.model.salesCount = count;
    return true;
  }
};
TYPED_TEST_SUITE(FramedSalesCountTest, FramedRigs);

// Written empty, left out or always 0, the count tells nothing and the
// slip's total alone decides, as before: a clean sale is fiscal as printed
// and the next one runs; a slip short of the last line (answered cleanly,
// not printed) is held before its payment, nothing paid. A count told and
// one sale short of the lines answered holds the sale at the very total.
TYPED_TEST(FramedSalesCountTest, WithoutACountTheTotalDecides) {
  using Count = typename TestFixture::Count;
  const std::string a = this->kA;
  for (const auto& [name, count] : {std::pair{"empty", Count::Empty}, std::pair{"left out", Count::LeftOut},
                                    std::pair{"zero", Count::Zero}}) {
    SCOPED_TRACE(name);
    if (!this->Fresh(count)) return;
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a))) << this->Boxes();
    EXPECT_TRUE(this->answers.boxes.empty()) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
    EXPECT_TRUE(this->SaleB()) << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal().size(), 2u);
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));

    if (!this->Fresh(count)) return;
    ASSERT_TRUE(this->rig.device.AnswerWithoutDoing(NotDone::LastLine));
    EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
    EXPECT_EQ(this->Pending(), a + ":5") << this->Boxes();
    EXPECT_EQ(this->rig.device.model.paid, 0) << "paid on a slip short of a line";
    EXPECT_TRUE(this->DeviceFiscal().empty());
  }
  if (!this->Fresh(Count::Told)) return;
  Fp600Device& model = this->rig.device.model;
  CountOneSaleFewer(model);
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
  EXPECT_EQ(this->Pending(), a + ":5") << this->Boxes();
  EXPECT_EQ(model.paid, 0);
  EXPECT_TRUE(this->DeviceFiscal().empty());
}

// A line of 0.00 (0.001 of an article at 4.00) between two others, answered
// cleanly and not printed: the slip is at the receipt's very total with one
// sale fewer. The sale holds it before its payment, and no later check
// finishes it: nothing is asked, paid or written to the slip, nothing
// stored fiscal, and what the receipt waits with tells the slip's count.
TYPED_TEST(FramedSalesCountTest, ALineOfNothingAnsweredButNotPrintedIsNeverPaid) {
  const std::string a = this->kA;
  this->Given("insert into artikli (sifra,orgsifra,naziv,tarifa,jm,cena) values "
              "('T5FZ','000504','T5 Kesa','Y9','KOM',4);"
              "delete from kasa_stav where kid='T5F' and dokid='" + a + "';"
              "delete from kasa_dok where kid='T5F' and dokid='" + a + "';");
  this->Receipt(a, {{"T5FA", "1", "120.35"}, {"T5FZ", "0.001", "4"}, {"T5FB", "1", "95.45"}}, "0", "215.80");
  Fp600Device& model = this->rig.device.model;
  model.intercept = [&model, seen = 0](const Request& r) mutable -> std::optional<Reply> {
    if (r.cmd != 52 || ++seen != 2) return std::nullopt;
    return model.AnsweredNotDone(r);
  };
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
  EXPECT_EQ(this->Pending(), a + ":5") << this->Boxes();
  ASSERT_TRUE(model.open);
  EXPECT_EQ(model.lines, 2);
  EXPECT_EQ(model.total, 21580);
  EXPECT_EQ(model.paid, 0);
  this->rig.device.Heal();
  const int writes = this->rig.device.SlipWrites();
  const char* const why = "Broj prodaja na isečku nije broj prodaja stavki računa koje čine njegov iznos.";
  for (int check = 0; check < 2; ++check) {
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
    EXPECT_EQ(this->Pending(), a + ":5");
    EXPECT_EQ(this->Boxes().find("ostao otvoren isečak"), std::string::npos) << this->Boxes();
    EXPECT_NE(this->Boxes().find(why), std::string::npos) << this->Boxes();
  }
  EXPECT_EQ(this->rig.device.SlipWrites(), writes) << "written to the slip at a later check";
  EXPECT_EQ(model.paid, 0);
  EXPECT_TRUE(this->DeviceFiscal().empty());
  EXPECT_TRUE(this->StoredFiscal(false).empty());
  EXPECT_EQ(this->Reported(a), std::string("Otvoren isečak: broj prodaja 2, za naplatu 215.80, plaćeno 0.00. ") + why);
}

// What a clean cash sale costs on each framed device: the check and the sale,
// whose slip ("76") is read once before the payment as it shows every line
// the device answered (21 on the FP600 and Galeb, which read the report's
// number "64" with the day; 19 on the GP Galeb and DP25), then after the
// close the state ("76") and the day ("110", on the DP25 "65"; "64"), each
// read once as it bears out the close the device confirmed: 24 and 21.
template <typename Rig>
class FramedCleanSaleTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedCleanSaleTest, FramedRigs);

template <typename Rig>
constexpr int kCleanSaleCommands = 0;
template <>
constexpr int kCleanSaleCommands<Fp600Rig<TFp600>> = 24;
template <>
constexpr int kCleanSaleCommands<Fp600Rig<TGpGaleb>> = 21;
template <>
constexpr int kCleanSaleCommands<Fp600Rig<TFpGaleb, false, true>> = 24;
template <>
constexpr int kCleanSaleCommands<Fp600Rig<TFpDp25, true>> = 21;

TYPED_TEST(FramedCleanSaleTest, TakesItsExchanges) {
  const Fp600Device& d = this->rig.device.model;
  const int commands = this->CleanCashSale([&d] { return static_cast<int>(d.log.size()); });
  std::string log;
  for (const auto& l : d.log) log += l.substr(0, l.find(':')) + " ";
  EXPECT_EQ(commands, kCleanSaleCommands<TypeParam>) << log;
}

// A sale whose device total differs from the one stored: the device refuses
// a new price of an article it sold that day (the mirror keeps the price the
// device bills), up or down, or bills one price for two lines of an article,
// one of them discounted. The receipt ends fiscal as the device printed it,
// with the payment the device billed and took (cash net of its change), is
// never held, and the next sale goes on.
template <typename Rig>
class FramedDeviceTotalTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedDeviceTotalTest, FramedRigs);

TYPED_TEST(FramedDeviceTotalTest, EndsFiscalAsPrintedWithTheDevicesPayment) {
  using Line = typename TestFixture::Line;
  struct Case {
    const char* name;
    std::vector<Line> lines;
    const char* stored;
  };
  // The device holds T5 Caj at 120.35 (sold in A): 240.70 for two.
  const Case cases[] = {
      {"price up", {{"T5FA", "2", "130.35"}}, "260.70"},      // change 20.00
      {"price down", {{"T5FA", "2", "110.35"}}, "220.70"},    // corrected
      {"discount on one line", {{"T5FA", "1", "120.35"}, {"T5FA", "1", "100"}}, "220.35"},  // corrected
  };
  constexpr const char* kC = "0F5255000003";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    this->Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + this->kA +
                "';");
    ASSERT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    // A price change of an article sold today is refused.
    d.intercept = [&d](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 107 || r.data.empty() || r.data[0] != 'C') return std::nullopt;
      return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
    };
    // The cashier pays the device's total in cash when it asks for more.
    this->rig.fp->RunCorrection = [](TNaplata& dlg) {
      dlg.OutParam.SetData(dlg.InpParam.GetData());
      dlg.OutParam.Set("Got", dlg.InpParam.Get("Izn"));
      return 1L;
    };
    this->Receipt(kC, c.lines, "0", "0");
    this->Given(std::string("update kasa_dok set pl_got=iznos where kid='T5F' and dokid='") + kC + "';");
    this->answers.boxes.clear();
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, kC, this->Payment(kC))) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    for (const auto& b : this->answers.boxes) EXPECT_EQ(b.text.find("nije potvrdio"), std::string::npos) << b.text;
    // The cashier is told that C goes out at the device's prices, and both
    // totals.
    EXPECT_NE(this->Boxes().find(std::string("iznos računa je ") + c.stored + " Din., a uređaj naplaćuje 240.70 Din."),
              std::string::npos)
        << this->Boxes();
    // "total lines cash/cheque/card": the device's bill of C, and C's
    // payment as stored.
    ASSERT_EQ(d.closed.size(), 2u);
    EXPECT_EQ(d.closed.back(), "24070 " + std::to_string(c.lines.size()) + " 24070/0/0");
    const ReceiptPayment stored = this->StoredPayment(kC);
    EXPECT_EQ(stored, (ReceiptPayment{D("240.70"), D("0"), D("0"), D("0")}));
    // Its amount is the device's bill: the day's stored fiscal total is the
    // device's.
    EXPECT_EQ(this->StoredFiscal(false, "", kC), std::vector<std::string>{d.closed.back()});
    d.intercept = nullptr;
    EXPECT_TRUE(this->SaleB()) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
    EXPECT_EQ(d.closed.size(), 3u);
  }
}

// A sale billed at the device's own price (a price change it refused, or
// one price for two lines of one article, 240.70 for the 220.70 or 220.35
// stored) whose slip is left open with every line: the correction left, the
// payment refused once in the device's words, or the program killed after
// the lines. The next check, or the settle by hand that reads the device
// (the payment refused, and one row of the correction left), finishes the
// slip with the rest due on it (its own total is the bill) in the receipt's
// kinds, the receipt is stored as printed, and the next sale runs.
template <typename Rig>
class FramedDeviceBillLeftOpenTest : public ReceiptFaultTest<Rig> {
 protected:
  static constexpr const char* kC = "0F5255000003";
  // A fresh till whose device holds T5 Caj at 120.35 (sold in A) and
  // refuses a new price of it; C stored with `lines`, paid in `kind`.
  bool Fresh(const std::vector<typename ReceiptFaultTest<Rig>::Line>& lines, const char* kind) {
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return false;
    Fp600Device& d = this->rig.device.model;
    this->Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + this->kA +
                "';");
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    d.intercept = [&d](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 107 || r.data.empty() || r.data[0] != 'C') return std::nullopt;
      return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
    };
    this->Receipt(kC, lines, "0", "0");
    const std::string c = std::string(" where kid='T5F' and dokid='") + kC + "';";
    this->Given("update kasa_dok set pl_got=0, pl_kre=0" + c + "update kasa_dok set " + kind + "=iznos" + c);
    this->answers.boxes.clear();
    return true;
  }
  // The cashier pays the device's total in the kind C is paid in.
  void PaysTheDeviceTotal(const char* kind) {
    this->rig.fp->RunCorrection = [kind](TNaplata& dlg) {
      dlg.OutParam.SetData(dlg.InpParam.GetData());
      for (const char* k : {"Got", "Kre"}) dlg.OutParam.Set(k, D("0"));
      dlg.OutParam.Set(kind, dlg.InpParam.Get("Izn"));
      return 1L;
    };
  }
  // The check finishes C as printed, in `kind`, and the next sale runs; or
  // (`byHand`) the settle by hand does, reading the device first.
  void TheCheckFinishesIt(const std::string& printed, const ReceiptPayment& stored, bool byHand = false) {
    Fp600Device& d = this->rig.device.model;
    this->rig.device.Heal();
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    if (byHand) EXPECT_EQ(ReadBeforeHand(*this->rig.fp, nullptr, kC), BeforeHand::Settled) << this->Boxes();
    EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(this->Boxes().find("Iznos isečka"), std::string::npos) << this->Boxes();
    ASSERT_EQ(d.closed.size(), 2u) << this->Boxes();
    EXPECT_EQ(d.closed.back(), printed);
    // Stored as printed: its amount the slip's own total, its payment as
    // the device billed and took it.
    EXPECT_EQ(this->StoredPayment(kC), stored);
    EXPECT_EQ(this->StoredFiscal(false, "", kC), std::vector<std::string>{printed});
    EXPECT_EQ(this->StoredFiscal(false).size(), 2u);
    EXPECT_EQ(d.change, 0);
    EXPECT_TRUE(this->SaleB()) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
    EXPECT_EQ(d.closed.size(), 3u);
  }
};
TYPED_TEST_SUITE(FramedDeviceBillLeftOpenTest, FramedRigs);

TYPED_TEST(FramedDeviceBillLeftOpenTest, IsFinishedByTheNextCheckAsPrinted) {
  using Line = typename TestFixture::Line;
  constexpr const char* kC = TestFixture::kC;
  const ReceiptPayment cash{D("240.70"), D("0"), D("0"), D("0")}, card{D("0"), D("0"), D("240.70"), D("0")};
  const struct Case {
    const char* name;
    std::vector<Line> lines;
    const char* kind;  // the column C is paid in, and the dialog's field
    const char* field;
    ReceiptPayment stored;
    const char* printed;
  } cases[] = {
      {"price down, cash", {{"T5FA", "2", "110.35"}}, "pl_got", "Got", cash, "24070 1 24070/0/0"},
      {"price down, card", {{"T5FA", "2", "110.35"}}, "pl_kre", "Kre", card, "24070 1 0/0/24070"},
      {"discount on one line", {{"T5FA", "1", "120.35"}, {"T5FA", "1", "100"}}, "pl_got", "Got", cash,
       "24070 2 24070/0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool byHand : {false, true}) {
      SCOPED_TRACE(byHand ? "the correction left, settled by hand" : "the correction left");
      if (!this->Fresh(c.lines, c.kind)) return;
      this->rig.fp->RunCorrection = [](TNaplata&) { return 2L; };
      EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, kC, this->Payment(kC)));
      EXPECT_EQ(this->Pending(), std::string(kC) + ":5") << this->Boxes();
      this->TheCheckFinishesIt(c.printed, c.stored, byHand);
    }
    {
      SCOPED_TRACE("the payment refused once");
      if (!this->Fresh(c.lines, c.kind)) return;
      this->PaysTheDeviceTotal(c.field);
      Fp600Device& d = this->rig.device.model;
      d.intercept = [&d, inner = d.intercept, refused = false](const Request& r) mutable -> std::optional<Reply> {
        if (r.cmd != 53 || refused) return inner(r);
        refused = true;
        return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
      };
      EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, kC, this->Payment(kC)));
      EXPECT_EQ(this->Pending(), std::string(kC) + ":3") << this->Boxes();
      this->TheCheckFinishesIt(c.printed, c.stored, true);
    }
    {
      SCOPED_TRACE("killed after the lines");
      if (!this->Fresh(c.lines, c.kind)) return;
      Fp600Device& d = this->rig.device.model;
      d.intercept = [&d, inner = d.intercept, left = static_cast<int>(c.lines.size())](
                        const Request& r) mutable -> std::optional<Reply> {
        if (r.cmd != 52 || --left > 0) return inner(r);
        Reply reply = d.Respond(r);
        d.lost = true;
        return reply;
      };
      EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, kC, this->Payment(kC)));
      EXPECT_EQ(this->Pending(), std::string(kC) + ":5") << this->Boxes();
      this->rig.device.Heal();
      ASSERT_TRUE(this->rig.Restart());
      this->TheCheckFinishesIt(c.printed, c.stored);
    }
  }
}

// A cash sale paid with change (300.00 for A's 275.98) whose payment the
// device took: its answer lost, or the program killed right after it. The
// slip is paid over its total; the check closes it as A, storing what the
// device took (the cash net of its change), and the next sale runs.
template <typename Rig>
class FramedPaidWithChangeTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedPaidWithChangeTest, FramedRigs);

TYPED_TEST(FramedPaidWithChangeTest, IsClosedByTheCheckAsTheReceipt) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed after the payment" : "the payment's answer lost");
    if (!RowChosen({killed ? "killed after the payment" : "the payment's answer lost"})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    this->Given(std::string("update kasa_dok set pl_got=300, pl_kre=0 where kid='T5F' and dokid='") + this->kA +
                "';");
    d.intercept = [&d, killed](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 53 || d.lost) return std::nullopt;
      Reply reply = d.Respond(r);
      if (killed) d.lost = true;
      return Reply{};
    };
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    // A device that closes a receipt paid in full may have closed it.
    if (!d.open) continue;
    ASSERT_EQ(d.paid, 30000);
    EXPECT_NE(this->Pending().find(this->kA), std::string::npos) << this->Boxes();
    this->rig.device.Heal();
    if (killed) {
      ASSERT_TRUE(this->rig.Restart());
    }
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(d.closed, (std::vector<std::string>{"27598 3 27598/0/0"}));
    EXPECT_EQ(this->StoredPayment(this->kA), (ReceiptPayment{D("275.98"), D("0"), D("0"), D("0")}));
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
    EXPECT_TRUE(this->SaleB()) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
  }
}

// The same slip paid over by card alone (300.00 for A's 275.98), its answer
// lost. Change is given from cash: where the payment check lets a card pay
// over the bill by as much (MaxKusurCek 500), the check closes it as A,
// storing the change off the cash; where it does not (0), no payment the
// program could send made it, and the check holds it with the reason,
// writing nothing to the device.
TYPED_TEST(FramedPaidWithChangeTest, ByCardAloneOnlyAsFarAsThePaymentCheckAllows) {
  for (const int over : {500, 0}) {
    SCOPED_TRACE(over);
    if (!RowChosen({std::to_string(over)})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    SysApp().Set("MaxKusurCek", 500);
    this->Given(std::string("update kasa_dok set pl_got=0, pl_kre=300 where kid='T5F' and dokid='") + this->kA +
                "';");
    d.intercept = [&d](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 53) return std::nullopt;
      d.Respond(r);
      return Reply{};
    };
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    // A device that closes a receipt paid in full may have closed it.
    if (!d.open) continue;
    ASSERT_EQ(d.paid, 30000);
    this->rig.device.Heal();
    SysApp().Set("MaxKusurCek", over);
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    const bool held = over == 0;
    EXPECT_EQ(SettlePending(*this->rig.fp, nullptr), !held) << this->Boxes();
    EXPECT_EQ(this->Boxes().find("kusur koji se ne vraća od gotovine") != std::string::npos, held) << this->Boxes();
    if (held) {
      EXPECT_EQ(this->Pending(), std::string(this->kA) + ":3") << this->Boxes();
      EXPECT_TRUE(d.open);
      EXPECT_TRUE(d.closed.empty());
      continue;
    }
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(d.closed, (std::vector<std::string>{"27598 3 -2402/0/30000"}));
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
  }
}

// A's close confirmed, its slip read closed, and the day read after it
// damaged every time: A waits, and the cashier is told what the device said (the
// close confirmed, the slip closed, the day not readable), never that the
// device did not confirm it. A daily report made on the device's own keys
// before the next start leaves A to the administrator.
template <typename Rig>
class FramedDayUnreadAfterCloseTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedDayUnreadAfterCloseTest, FramedRigs);

TYPED_TEST(FramedDayUnreadAfterCloseTest, TellsTheCloseConfirmed) {
  Fp600Device& d = this->rig.device.model;
  d.intercept = [&d, closed = false](const Request& r) mutable -> std::optional<Reply> {
    closed = closed || r.cmd == 56;
    if (!closed || r.cmd != (d.dp25 ? 65 : 110)) return std::nullopt;
    return Reply{{ReplyFrame(r.seq, r.cmd, d.PaymentsData(r.cmd, "ab"), d.Status())}};
  };
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA)));
  EXPECT_EQ(this->Pending(), std::string(this->kA) + ":3");
  ASSERT_EQ(this->answers.boxes.size(), 1u) << this->Boxes();
  const std::string& told = this->answers.boxes.front().text;
  EXPECT_EQ(told.find("nije potvrdio"), std::string::npos) << told;
  for (const char* said : {"potvrdio zaključenje", "isečak je zatvoren", "promet dana", this->kA})
    EXPECT_NE(told.find(said), std::string::npos) << said << " in " << told;
  d.intercept = nullptr;
  d.DailyReport();
  ASSERT_TRUE(this->rig.Restart());
  EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
  EXPECT_EQ(this->Pending(), std::string(this->kA) + ":3");
  this->SettleByJournalAndAgree();
}

// A's close confirmed and not carried out, its slip read open after it
// (paid, not closed), or every reading after it damaged: A waits, and the
// cashier is told that the device confirmed the close and what it showed
// after, never that it did not confirm it.
TYPED_TEST(FramedDayUnreadAfterCloseTest, TellsTheCloseConfirmedOverASlipStillOpenOrUnread) {
  Fp600Device& d = this->rig.device.model;
  struct Case {
    const char* name;
    const char* said;
  };
  for (const Case c : {Case{"open", "otvoren (za naplatu 0.00, plaćeno 275.98)"},
                       Case{"unread", "stanje isečka posle toga nije moglo da se pročita"}}) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    const bool open = std::string(c.name) == "open";
    d.intercept = [&d, open, closed = false](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd == 56 && !closed) {
        closed = true;
        if (open) return d.AnsweredNotDone(r);
        return std::nullopt;
      }
      if (!closed || open || r.cmd != 76) return std::nullopt;
      return Reply{{ReplyFrame(r.seq, r.cmd, "ab", d.Status())}};
    };
    EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA)));
    EXPECT_EQ(this->Pending(), std::string(this->kA) + ":3") << this->Boxes();
    const std::string told = this->Boxes();
    EXPECT_EQ(told.find("nije potvrdio"), std::string::npos) << told;
    for (const char* said : {"potvrdio zaključenje računa", c.said, this->kA})
      EXPECT_NE(told.find(said), std::string::npos) << said << " in " << told;
    d.intercept = nullptr;
    this->SettleWhatWaitsAndAgree();
  }
}

// The check itself pays and closes A's slip (A's card payment refused at
// the sale), and the device answers every close of that check cleanly
// without carrying it out: its word is no deed, A is never stored fiscal
// while the device holds its slip open. Once the device closes, the device
// and the database agree.
template <typename Rig>
class FramedCheckCloseNotDoneTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedCheckCloseNotDoneTest, FramedRigs);

TYPED_TEST(FramedCheckCloseNotDoneTest, IsNotStoredFiscal) {
  Fp600Device& d = this->rig.device.model;
  this->rig.device.Inject(RoadFault::PaymentRefused);
  IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
  this->rig.device.Heal();
  ASSERT_EQ(this->Pending(), std::string(this->kA) + ":3") << this->Boxes();
  int closes = 0;
  d.intercept = [&d, &closes](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 56) return std::nullopt;
    ++closes;
    return d.AnsweredNotDone(r);
  };
  this->answers.answers = std::deque<int>(8, 2);
  EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
  EXPECT_GT(closes, 0) << "the check sent no close";
  EXPECT_TRUE(d.open);
  EXPECT_TRUE(this->DeviceFiscal().empty());
  EXPECT_TRUE(this->StoredFiscal().empty()) << "fiscal on a close the device did not carry out";
  EXPECT_NE(this->Pending().find(this->kA), std::string::npos);
  d.intercept = nullptr;
  this->SettleWhatWaitsAndAgree();
}

using Dp25PaperTest = ReceiptFaultTest<Fp600Rig<TFpDp25, true>>;

// A's second line runs the DP25's paper out: answered, and not printed. A
// waits at its lines sent, never at every line printed; once the paper is
// back the check sells the lines the slip lacks and A ends fiscal with
// every line.
TEST_F(Dp25PaperTest, ALineThatRanThePaperOutIsNotKnown) {
  Fp600Device& d = rig.device.model;
  d.intercept = [&d, seen = 0](const Request& r) mutable -> std::optional<Reply> {
    if (r.cmd != 52 || ++seen != 2) return std::nullopt;
    d.paperOut = true;
    return d.AnsweredNotDone(r);
  };
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  EXPECT_EQ(Pending(), std::string(kA) + ":2") << Boxes();
  EXPECT_EQ(d.lines, 1);
  d.intercept = nullptr;
  d.paperOut = false;
  answers.answers = std::deque<int>(8, 2);
  EXPECT_TRUE(SettlePending(*rig.fp, nullptr)) << Boxes();
  EXPECT_EQ(Pending(), "");
  ASSERT_EQ(d.closed.size(), 1u);
  EXPECT_EQ(d.closed.front().substr(0, 8), "27598 3 ");
  EXPECT_EQ(DeviceFiscal(), StoredFiscal(false));
}

// The program killed with two of A's lines on its slip; the check finishes
// the slip and, right after the close the device confirmed, a daily report
// is made on the device's own keys. The day restarted once settles A fiscal
// as printed, and that report, A in it, is stored once with its "FD" mark:
// not again by a later check. (A device that tells no report number shows
// no report.)
template <typename Rig>
class FramedKeyedReportAtCheckTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedKeyedReportAtCheckTest, FramedRigs);

TYPED_TEST(FramedKeyedReportAtCheckTest, IsStoredOnceWithTheReceiptInIt) {
  if (!this->rig.device.numbered) return;
  this->rig.device.Inject(RoadFault::Restarted);
  IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
  this->rig.device.Heal();
  ASSERT_TRUE(this->rig.Restart());
  Fp600Device& d = this->rig.device.model;
  d.intercept = [&d](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 56) return std::nullopt;
    Reply answered = d.Respond(r);
    d.DailyReport();
    return answered;
  };
  this->answers.answers = std::deque<int>(8, 2);
  EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
  EXPECT_EQ(this->Pending(), "");
  EXPECT_EQ(this->DeviceFiscal(), (std::vector<std::string>{"27598 3 0/0/27598"}));
  EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
  const std::string keyed = ReportRow(42, kReceiptACents, 0, kReceiptACents, 0);
  EXPECT_EQ(this->StoredReports(), keyed) << this->Boxes();
  EXPECT_EQ(this->Marks(), "FD 275.98");
  d.intercept = nullptr;
  EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
  EXPECT_EQ(this->StoredReports(), keyed);
  EXPECT_EQ(this->Marks(), "FD 275.98");
}

// A daily report made on the device's own keys as A's slip is opened, after
// the day was read: A, whose close the device confirmed, is fiscal, and the
// report is stored once. Its "FD" mark counts what the day shows the report
// counted: the receipts before A and not A, where the day since holds A
// alone; none at all where the device's own sale is in the day too, which
// leaves A's place not known. (A device that tells no report number shows
// no report.)
template <typename Rig>
class FramedKeyedReportBeforeTheReceiptTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedKeyedReportBeforeTheReceiptTest, FramedRigs);

TYPED_TEST(FramedKeyedReportBeforeTheReceiptTest, ItsMarkCountsWhatTheDayShowsItCounted) {
  if (!this->rig.device.numbered) return;
  for (const bool otherSale : {false, true}) {
    SCOPED_TRACE(otherSale ? "a sale of the device's own since" : "A alone since");
    if (!RowChosen({otherSale ? "a sale of the device's own since" : "A alone since"})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    d.intercept = [&d, otherSale, done = false](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != 48 || done) return std::nullopt;
      done = true;
      d.DailyReport();
      if (otherSale) d.cash = d.dayTotal = 1000;
      return std::nullopt;
    };
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
    EXPECT_EQ(this->StoredReports(), ReportRow(42, 0, 0, 0, 0));
    EXPECT_EQ(this->Marks(), otherSale ? "" : "FD -");
  }
}

// A daily report made on the device's own keys within A's sale, on a
// device that tells no report number (GP Galeb, DP25): as A's slip is
// opened, after the day was read, or right after the close the device
// confirmed. The day read after the close fell where the report started it
// again, and holds A alone or nothing: A, its close confirmed and its slip
// closed, is fiscal as printed, nothing waits and the next sale runs. No
// report is stored: no number shows it made.
template <typename Rig>
class FramedKeyedReportUnnumberedTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedKeyedReportUnnumberedTest, FramedRigs);

TYPED_TEST(FramedKeyedReportUnnumberedTest, LeavesThePrintedReceiptFiscal) {
  if (this->rig.device.numbered) return;
  for (const int at : {48, 56}) {
    const char* name = at == 48 ? "before the open" : "after the close";
    SCOPED_TRACE(name);
    if (!RowChosen({name})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    Fp600Device& d = this->rig.device.model;
    d.cash = d.dayTotal = kDayCashCents;
    d.intercept = [&d, at, done = false](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != at || done) return std::nullopt;
      done = true;
      if (at == 48) {
        d.DailyReport();
        return std::nullopt;
      }
      Reply answered = d.Respond(r);
      d.DailyReport();
      return answered;
    };
    this->answers.boxes.clear();
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal(), (std::vector<std::string>{"27598 3 0/0/27598"}));
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
    EXPECT_EQ(this->StoredReports(), "");
    EXPECT_TRUE(this->SaleB()) << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
  }
}

// A paid by card over its total (375.98 for 275.98, the change 100.00 off
// the cash, as the payment dialog stores it) and the cashier leaving the
// correction where the driver's payment check refuses a card over the
// total. The check never sends the device a payment below 0 nor the card
// over the bill: it pays the card to the slip's total, and A ends fiscal as
// the device printed it. Where the driver's check lets the card pay over,
// the sale prints it with its change.
template <typename Rig>
class FramedCardOverTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedCardOverTest, FramedRigs);

TYPED_TEST(FramedCardOverTest, NeverSendsAPaymentBelowZero) {
  this->Given(std::string("update kasa_dok set pl_got=-100, pl_kre=375.98 where kid='T5F' and dokid='") + this->kA +
              "';");
  this->rig.fp->RunCorrection = [](TNaplata&) { return 2L; };
  didizev::TType pay;
  pay.SetData(this->Payment(this->kA));
  pay.Set("Izn", D("275.98"));
  pay.Set("Got", D("0"));
  this->answers.boxes.clear();
  IssueFiscal(*this->rig.fp, nullptr, this->kA, pay.GetData());
  EXPECT_TRUE(this->SaleB()) << this->Boxes();
  EXPECT_EQ(this->Pending(), "") << this->Boxes();
  EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
  EXPECT_EQ(this->DeviceFiscal().size(), 2u);
  const auto& log = this->rig.device.model.log;
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("53:P-", 0) == 0; }), 0)
      << "a payment below 0 sent";
  EXPECT_FALSE(this->rig.device.model.open);
}

using Fp600SaleCountTest = ReceiptFaultTest<Fp600Rig<TFp600>>;

// A slip at the very total of A's lines that counts one sale fewer than the
// device answered (a line of 0.00 not printed, or a line and its void): no
// bill of them, nothing is paid and A waits with every line answered.
TEST_F(Fp600SaleCountTest, ASlipShortOfASaleAtTheTotalIsHeld) {
  Fp600Device& model = rig.device.model;
  CountOneSaleFewer(model);
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  EXPECT_EQ(Pending(), std::string(kA) + ":5") << Boxes();
  EXPECT_EQ(model.paid, 0);
  EXPECT_TRUE(DeviceFiscal().empty());
  EXPECT_TRUE(StoredFiscal().empty());
}

// A stranger's slip (A's first two lines, left open by a killed program,
// A then settled by hand "Nije fiskalni") closed by the check on "Da", the
// device answering the check's payment or close as refused: its word is no
// confirmation, and its state and day decide. The close carried out: the
// slip closed and the day grown by it, the receipt is stored as printed.
// The slip lost with the power at the payment: the slip closed and the day
// not grown within one daily report, the receipt is stored not fiscal and
// the cashier told; where the device tells no report number, a daily report
// in between cannot be ruled out: the receipt waits, the cashier is told,
// and the administrator settles it "Nije fiskalni".
template <typename Rig>
class FramedStrangersSlipTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(FramedStrangersSlipTest, FramedRigs);

TYPED_TEST(FramedStrangersSlipTest, AnUnconfirmedCloseIsJudgedByTheDevicesDay) {
  const std::string foreign = "0F5255000002";
  for (const bool carriedOut : {true, false}) {
    SCOPED_TRACE(carriedOut ? "the close carried out" : "the power cut at the payment");
    if (!RowChosen({carriedOut ? "the close carried out" : "the power cut at the payment"})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->SlipOfTwoLinesLeftOpen();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(SettleByHand(this->kA, std::nullopt), HandSettled::Done);
    Fp600Device& d = this->rig.device.model;
    d.intercept = [&d, carriedOut, done = false](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != (carriedOut ? 56 : 53) || done) return std::nullopt;
      done = true;
      if (carriedOut) {
        d.Respond(r);
      } else {
        d.open = false;
        d.total = d.paid = 0;
      }
      return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
    };
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    const bool forHand = !carriedOut && this->rig.device.LeftForHand(RoadFault::PowerCutAtClose);
    EXPECT_EQ(SettlePending(*this->rig.fp, nullptr), !forHand) << this->Boxes();
    EXPECT_EQ(d.closed.size(), carriedOut ? 1u : 0u);
    EXPECT_EQ(this->Pending(), forHand ? foreign + ":3" : "") << this->Boxes();
    const std::string told =
        forHand ? " za taj isečak čeka proveru uređaja" : " za taj isečak je zapisan kao nefiskalni";
    EXPECT_EQ(this->Boxes().find("Račun " + foreign + told) != std::string::npos, !carriedOut) << this->Boxes();
    if (forHand) {
      ASSERT_EQ(SettleByHand(foreign, std::nullopt), HandSettled::Done);
      EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    }
    EXPECT_EQ(WithoutLineCount(this->StoredFiscal(false)), WithoutLineCount(this->DeviceFiscal())) << this->Boxes();
  }
}

// A stranger's slip with nothing on it (opened, no line sold): the check
// closes it on "Da" and stores no record, which no figure of the device's
// day could ever prove, and the next sale runs.
TYPED_TEST(FramedStrangersSlipTest, ASlipOfNothingIsClosedWithoutARecord) {
  const std::string count = "select count(*)::text from kasa_dok where vd='255';";
  const didizev::Value before = this->Get(count);
  Fp600Device& d = this->rig.device.model;
  d.open = true;
  d.total = d.paid = 0;
  this->answers.answers = std::deque<int>(8, 2);
  this->answers.boxes.clear();
  EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
  EXPECT_NE(this->Boxes().find("Postoji otvoren fiskalni isečak u iznosu od 0.00 Din."), std::string::npos)
      << this->Boxes();
  EXPECT_FALSE(d.open);
  EXPECT_EQ(this->Get(count), before) << this->Boxes();
  EXPECT_EQ(this->Pending(), "");
}

}  // namespace
}  // namespace brimvel::testing
