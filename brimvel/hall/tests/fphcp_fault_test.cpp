// The fault table of the confirmed receipt road for the serial HCP driver and
// its models, on the stateful HCP model. The device closes a receipt when it
// is paid in full: the table's close is its payment.
#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/tests/fphcp_damage.h"
#include "brimvel/fiscal/drivers/tests/fphcp_device.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"
#include "brimvel/hall/tests/road_property.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace brimvel::testing {
namespace {

using hcp::testing::HcpDevice;
using hcp::testing::Request;
using Fate = HcpDevice::Fate;

constexpr int kPort = 39;
constexpr int kRefused = 33;  // a device error code
constexpr int kNotNow = 103;  // "the command cannot be carried out"

bool SaleLine(const Request& r) { return r.command == 0x30 || r.command == 0x32; }

// The n-th request of a command meets the fate.
std::function<Fate(const Request&)> Nth(unsigned char command, int n, Fate fate) {
  return [=, seen = 0](const Request& r) mutable { return r.command == command && ++seen == n ? fate : Fate::Answer; };
}

// Every receipt-state query once a line was sold meets the fate.
std::function<Fate(const Request&)> StateAfterLines(Fate fate) {
  return [=, sold = false](const Request& r) mutable {
    sold = sold || SaleLine(r);
    return sold && r.command == 0x38 ? fate : Fate::Answer;
  };
}

// The cash field of the day's totals (56) past the range numbers hold: its
// high byte damaged.
void DamageCash(std::string& reply) {
  constexpr std::size_t kCashHighByte = 4 + 9 * 8 + 7;
  if (reply.size() > kCashHighByte) reply[kCashHighByte] = static_cast<char>(0xFF);
}

// The n-th reading of the day's totals (56) for which `damaged` holds comes
// with its cash field damaged.
// Whether the first payment (33) of a receipt went out: the day's totals
// read before it are the sale's, those after it the check's. Every request
// passes it first (Phased).
using Paid = std::shared_ptr<bool>;

// The day's totals (56) with their cash field damaged while `damaged` says
// so of the payment: every reading on that side of it.
std::function<void(const Request&, std::string&)> DamagedTotals(Paid paid, std::function<bool(bool)> damaged) {
  return [paid, damaged = std::move(damaged)](const Request& r, std::string& reply) {
    if (r.command == 0x56 && damaged(*paid)) DamageCash(reply);
  };
}

// From the first reading of the day's totals (56) after the payment (the
// power cut) on, kShiftedCents of the cash reads as card, and A's amount
// with it.
std::function<void(const Request&, std::string&)> ShiftedTotals(Paid paid) {
  return [paid](const Request& r, std::string& reply) {
    constexpr std::size_t kCash = 4 + 9 * 8, kCard = kCash + 8;
    if (r.command != 0x56 || !*paid || reply.size() < kCard + 8) return;
    const std::uint64_t cash = hcp::ByteToNum(reply.substr(kCash, 8)), card = hcp::ByteToNum(reply.substr(kCard, 8));
    reply.replace(kCash, 8, hcp::NumToByte(8, cash - kShiftedCents));
    reply.replace(kCard, 8, hcp::NumToByte(8, card + kShiftedCents + kReceiptACents));
  };
}

// The first reply of the fault's command from now on comes with its field
// damaged, as the reply's schema lays its fields out; the copies of this
// garble share that one time.
std::function<void(const Request&, std::string&)> DamagedOnce(const FieldFault& ff) {
  const ReplySchema& schema = SchemaOf(hcp::ReplySchemas(), ff.reply);
  const auto command = static_cast<unsigned char>(hcp::HexToDec(ff.reply));
  return [ff, &schema, command, done = std::make_shared<bool>(false)](const Request& r, std::string& reply) {
    if (*done || r.command != command) return;
    *done = true;
    hcp::testing::DamageField(schema, ff.field, ff.form, ff.text, reply);
  };
}

class FaultyHcp : public FaultyDevice {
 public:
  std::unique_ptr<HcpDevice> model;

  // The device answers nothing more once it took the second sale line.
  std::function<Fate(const Request&)> SilentAfterSecondLine() {
    return [this, n = 0, gone = false](const Request& r) mutable {
      if (gone) {
        ++askedWhileLost;
        return Fate::Silent;
      }
      gone = SaleLine(r) && ++n == 2;
      return Fate::Answer;
    };
  }

  // The replies the road reads, 38 and 56, every field in every form its
  // schema's rule is damaged in (fphcp_damage.h), and each reply a field
  // short, at both stages.
  std::vector<FieldFault> FieldFaults() const override {
    if (!fieldColumn) return {};
    std::vector<FieldFault> all;
    for (FieldStage stage : {FieldStage::Sale, FieldStage::Check})
      for (const char* reply : {"38", "56"})
        for (auto& f : hcp::testing::SchemaFaults(SchemaOf(hcp::ReplySchemas(), reply)))
          all.push_back({reply, f.field, std::move(f.damage.form), std::move(f.damage.text), stage});
    return all;
  }
  void InjectField(const FieldFault& ff) override {
    lasting = nullptr;
    if (ff.stage == FieldStage::Sale) {
      model->garble = DamagedOnce(ff);
      return;
    }
    model->fate = SilentAfterSecondLine();
    lasting = DamagedOnce(ff);
  }

  void Inject(RoadFault f) override {
    HcpDevice& d = *model;
    lasting = nullptr;
    lyingDay.reset();
    paid = std::make_shared<bool>(false);
    Phase(f, d, paid);
    TellingPhase();
  }
  // Every request tells the phase first.
  void TellingPhase() {
    model->refuse = [paid = paid, inner = model->refuse](const Request& r) {
      *paid = *paid || r.command == 0x33;
      return inner ? inner(r) : 0;
    };
  }
  Paid paid = std::make_shared<bool>(false);
  // The takings lie (LieAboutTakings): what is left of it.
  std::shared_ptr<TakingsLie> lyingDay;
  using Garble = std::function<void(const Request&, std::string&)>;
  // `inner` with the card figure of the day's totals (56) lying while the
  // lie lasts, on its side of the payment.
  Garble WithLyingDay(Garble inner) {
    if (!lyingDay) return inner;
    return [lie = lyingDay, paid = paid, inner](const Request& r, std::string& reply) {
      if (inner) inner(r, reply);
      constexpr std::size_t kCard = 4 + 9 * 8 + 8;
      if (r.command != 0x56 || lie->times <= 0 || lie->atCheck != *paid || reply.size() < kCard + 8) return;
      --lie->times;
      const auto card = static_cast<long>(hcp::ByteToNum(reply.substr(kCard, 8)));
      reply.replace(kCard, 8, hcp::NumToByte(8, static_cast<std::uint64_t>(card + lie->cents)));
    };
  }
  bool DayPastItsColumn() override {
    model->SetDay({99999999999999, 100, 0});
    return true;
  }
  // The day already counts A's amount by card, so that a lie of A less
  // keeps the field's range.
  bool LieAboutTakings(const TakingsLie& lie) override {
    model->SetDay({0, kReceiptACents, 0});
    lyingDay = std::make_shared<TakingsLie>(lie);
    model->garble = WithLyingDay(model->garble);
    return true;
  }
  void Phase(RoadFault f, HcpDevice& d, const Paid& paid) {
    switch (f) {
      case RoadFault::Clean:
      case RoadFault::NoTaxGroup:
        break;
      case RoadFault::LineRefused:
        d.refuse = [n = 0](const Request& r) mutable { return SaleLine(r) && ++n == 2 ? kRefused : 0; };
        break;
      case RoadFault::PluReplyLost:
        d.fate = Nth(0x0C, 1, Fate::ReplyLost);
        break;
      case RoadFault::PaymentRefused:
      case RoadFault::CloseRefused:
        d.refuse = [done = false](const Request& r) mutable {
          if (r.command != 0x33 || done) return 0;
          done = true;
          return kRefused;
        };
        break;
      case RoadFault::PaymentSilent:
      case RoadFault::CloseSilent:
        d.fate = Nth(0x33, 1, Fate::Silent);
        break;
      case RoadFault::ClosedReplyLost:
        d.fate = Nth(0x33, 1, Fate::ReplyLost);
        break;
      case RoadFault::CloseLate:
        d.fate = Nth(0x33, 1, Fate::ReplyLate);
        break;
      case RoadFault::StateRefused:
        d.refuse = [sold = false](const Request& r) mutable {
          sold = sold || SaleLine(r);
          return sold && r.command == 0x38 ? kRefused : 0;
        };
        break;
      case RoadFault::StateSilent:
        d.fate = StateAfterLines(Fate::Silent);
        break;
      case RoadFault::DeviceLost:
      case RoadFault::Restarted:
        d.fate = SilentAfterSecondLine();
        break;
      // The receipt marker is binary: every value but all bits set tells a
      // receipt open, so bytes of letters there tell the truth; the reply
      // ending before it tells nothing.
      case RoadFault::StateLettersAfterRestart:
      case RoadFault::StateEmptyAfterRestart:
        d.fate = SilentAfterSecondLine();
        lasting = DamagedOnce({"38", 3, f == RoadFault::StateLettersAfterRestart ? "letters" : hcp::testing::kEmpty, "abcd",
                               FieldStage::Check});
        break;
      case RoadFault::PaperOutForever:
        d.paperAfterLines = 2;
        break;
      case RoadFault::PowerCutAtClose:
        d.fate = Nth(0x33, 1, Fate::PowerCut);
        break;
      case RoadFault::SecondPaymentRefused:
        d.refuse = [n = 0](const Request& r) mutable { return r.command == 0x33 && ++n == 2 ? kRefused : 0; };
        break;
      // A reply lost here is silence, after which the settling asks the device
      // nothing more: the finish's close is answered, the slip finished.
      case RoadFault::FinishCloseLost:
        d.refuse = [n = 0](const Request& r) mutable { return r.command == 0x33 && ++n == 2 ? kRefused : 0; };
        break;
      case RoadFault::SecondPaymentLost:
        d.fate = Nth(0x33, 2, Fate::ReplyLost);
        break;
      case RoadFault::SecondPaymentLate:
        d.fate = Nth(0x33, 2, Fate::ReplyLate);
        break;
      case RoadFault::TakingsRefused:
        d.refuse = [](const Request& r) { return r.command == 0x56 ? kNotNow : 0; };
        break;
      case RoadFault::TakingsRefusedThenPowerCut:  // every reading before A refused
        d.SetDay({kReceiptACents, 0, 0});
        d.refuse = [paid](const Request& r) { return r.command == 0x56 && !*paid ? kNotNow : 0; };
        d.fate = Nth(0x33, 1, Fate::PowerCut);
        break;
      case RoadFault::DailyReportAfterClose:
        d.SetDay({0, 0, 0});
        d.fate = Nth(0x33, 1, Fate::ReplyLostThenReport);
        break;
      case RoadFault::CardPartRefused:
        d.refuse = [done = false](const Request& r) mutable {
          if (r.command != 0x33 || r.data.size() < 9 || r.data[8] != 1 || done) return 0;
          done = true;
          return kRefused;
        };
        break;
      // The number comes in the one reply with the day's totals: refusing
      // it refuses them.
      case RoadFault::NumberRefusedThenReport:
      case RoadFault::NumberRefusedAtCheckThenReport:
        d.SetDay({kReceiptACents, 0, 0});
        d.refuse = [paid, atCheck = f == RoadFault::NumberRefusedAtCheckThenReport](const Request& r) {
          return r.command == 0x56 && *paid == atCheck ? kNotNow : 0;
        };
        d.soldAfterReport = {2 * kReceiptACents, 0, 0};
        d.fate = Nth(0x33, 1, Fate::PowerCutThenReport);
        break;
      case RoadFault::TakingsDamagedThenPowerCut:
        d.SetDay({kReceiptACents, 0, 0});
        d.garble = DamagedTotals(paid, [](bool atCheck) { return !atCheck; });
        d.fate = Nth(0x33, 1, Fate::PowerCut);
        break;
      case RoadFault::TakingsDamagedAtCheck: {
        d.SetDay({kReceiptACents, 0, 0});
        auto closed = std::make_shared<bool>(false);
        lasting = DamagedTotals(paid, [](bool) { return true; });
        d.garble = [closed, damaged = lasting](const Request& r, std::string& reply) mutable {
          if (*closed) damaged(r, reply);
        };
        d.fate = [closed, lost = Nth(0x33, 1, Fate::ReplyLost)](const Request& r) mutable {
          const Fate fate = lost(r);
          if (fate == Fate::ReplyLost) *closed = true;
          return fate;
        };
        break;
      }
      // The number comes in the one reply with the day's totals, and is
      // binary: the totals are damaged on its sides.
      case RoadFault::NumberLettersAtCheckThenReport:
      case RoadFault::NumberEmptyOnBothSidesThenReport:
        d.SetDay({kReceiptACents, 0, 0});
        d.garble = DamagedTotals(paid, [both = f == RoadFault::NumberEmptyOnBothSidesThenReport](bool atCheck) {
          return atCheck || both;
        });
        d.soldAfterReport = {2 * kReceiptACents, 0, 0};
        d.fate = Nth(0x33, 1, Fate::PowerCutThenReport);
        break;
      case RoadFault::DailyReportWithinSale:
        d.fate = Nth(0x33, 1, Fate::AnswerThenReport);
        break;
      case RoadFault::TakingsShiftedThenPowerCut:
        d.SetDay({kDayCashCents, 0, 0});
        lasting = ShiftedTotals(paid);
        d.garble = lasting;
        d.fate = Nth(0x33, 1, Fate::PowerCut);
        break;
    }
  }
  // Every request meets the fate `damage` draws; a damaged reply has one of
  // its binary fields damaged. A program killed asks nothing more: the device
  // meets silence until it is healed.
  bool DamageAtRandom(RandomDamage* damage) override {
    damage->supported = {ReplyFate::Damaged, ReplyFate::Refused, ReplyFate::Silent,  ReplyFate::ReplyLost,
                         ReplyFate::Late,    ReplyFate::PowerCut, ReplyFate::Killed, ReplyFate::DailyReport,
                         ReplyFate::NotDone};
    auto drawn = std::make_shared<ReplyFate>(ReplyFate::Answer);
    model->refuse = [damage, drawn](const Request& r) {
      const bool dead = damage->killed;
      *drawn = damage->Next(CommandName(r.command));
      if (dead) *drawn = ReplyFate::Silent;
      return *drawn == ReplyFate::Refused ? kRefused : 0;
    };
    model->fate = [damage, drawn](const Request&) {
      switch (*drawn) {
        case ReplyFate::Silent: return Fate::Silent;
        case ReplyFate::ReplyLost: return Fate::ReplyLost;
        case ReplyFate::Late: return Fate::ReplyLate;
        case ReplyFate::PowerCut: return Fate::PowerCut;
        case ReplyFate::NotDone: return Fate::NotDone;
        case ReplyFate::DailyReport:  // the model makes it only with the reply lost
          damage->Note("  (its reply lost)");
          return Fate::ReplyLostThenReport;
        default: return Fate::Answer;
      }
    };
    damage->stateRequest = "38";
    damage->paymentRequest = "33";
    damage->paysInParts = true;
    model->garble = [damage, drawn](const Request& r, std::string& reply) {
      if (*drawn == ReplyFate::Damaged) reply = damage->DamageBytes(CommandName(r.command), reply, 0, Read(r.command));
      else if (*drawn == ReplyFate::Answer)
        reply = damage->StagedReply(CommandName(r.command), reply, "tpf", StateFields, WithStateFields);
      else damage->Told(CommandName(r.command), reply);
    };
    return true;
  }
  // "38" as the staged lie reads it: the receipt's total, what was paid on
  // it, and whether one is open (its marker not every bit set).
  static std::string StateFields(const std::string& reply) {
    if (reply.size() < 20) return "";
    return std::to_string(hcp::ByteToNum(reply.substr(0, 8))) + "," +
           std::to_string(hcp::ByteToNum(reply.substr(8, 8))) +
           (hcp::ByteToNum(reply.substr(16, 4)) == 0xFFFFFFFF ? ",0" : ",1");
  }
  // `reply` showing the total and paid of `shown` (StateFields).
  static std::string WithStateFields(std::string reply, const std::string& shown) {
    const std::size_t comma = shown.find(',');
    reply.replace(0, 8, hcp::NumToByte(8, std::stoull(shown.substr(0, comma))));
    reply.replace(8, 8, hcp::NumToByte(8, std::stoull(shown.substr(comma + 1))));
    return reply;
  }
  // What the road reads in a reply, as the protocol lays it out: "38" the
  // receipt's total and paid; "56" the last daily report's number and,
  // after nine figures, the day's cash, card and cheque.
  static std::vector<RandomDamage::BinaryField> Read(unsigned char command) {
    if (command == 0x38) return {{0, 8, 't'}, {8, 8, 'p'}};
    if (command == 0x56) return {{0, 4, 'r'}, {76, 8, 'k'}, {84, 8, 'k'}, {92, 8, 'k'}};
    return {};
  }
  static std::string CommandName(unsigned char command) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", command);
    return hex;
  }
  void Heal() override {
    model->Heal();
    model->garble = WithLyingDay(lasting);
    TellingPhase();
  }
  // What of the fault outlasts the heal (a damaged reading).
  std::function<void(const Request&, std::string&)> lasting;
  // "38": the receipt's amount and what was paid on it (8 bytes each, in
  // hundredths), then the receipt's marker, all bits set when none is open.
  bool LieAboutSlip(const SlipLie& lie) override {
    if (lie.paperOut) return false;  // "38" has no word on the paper
    auto closed = std::make_shared<bool>(!lie.afterClose && !lie.afterLine);
    model->fate = [closed, lie, inner = model->fate](const Request& r) {
      *closed = *closed || (lie.afterLine ? SaleLine(r) : r.command == 0x33);
      return inner(r);
    };
    model->garble = [closed, lie, told = std::make_shared<int>(0), seen = std::make_shared<int>(0)](
                        const Request& r, std::string& reply) {
      if (r.command != 0x38 || !*closed || ++*seen <= lie.skip || (lie.times > 0 && *told >= lie.times)) return;
      ++*told;
      reply = hcp::NumToByte(8, static_cast<std::uint64_t>(lie.totalCents)) +
              hcp::NumToByte(8, static_cast<std::uint64_t>(lie.paidCents)) +
              hcp::NumToByte(4, lie.open ? 7 : 0xFFFFFFFF) + std::string(29, '\0');
    };
    return true;
  }
  void Truth() override { model->garble = lasting; }
  bool PaymentCloses() const override { return true; }
  bool FinishOnKeys() override {
    model->FinishOnKeys();
    return true;
  }
  // A's third sale line, or its payment ("33"), which closes it: answered
  // as done, and not done.
  bool AnswerWithoutDoing(NotDone what) override {
    Inject(RoadFault::Clean);
    if (what == NotDone::Close)
      model->fate = Nth(0x33, 1, Fate::NotDone);
    else
      model->fate = [n = 0](const Request& r) mutable { return SaleLine(r) && ++n == 3 ? Fate::NotDone : Fate::Answer; };
    return true;
  }
  int SlipWrites() const override {
    const auto requests = model->Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const Request& r) {
      return SaleLine(r) || r.command == 0x33;
    }));
  }
  std::vector<std::string> Fiscalised() const override { return model->Fiscalised(); }
  // The kinds read two alike before the report ("56"); the sale reads no
  // tax groups.
  std::string KeyedReport() const override {
    const auto r = model->Reported();  // cash, card, cheque
    const auto cents = [](std::uint64_t c) { return static_cast<long>(c); };
    return ReportRow(static_cast<long>(model->ReportNumber()), cents(r[0] + r[1] + r[2]), cents(r[0]), cents(r[1]),
                     cents(r[2]));
  }
  long ChangeGiven() const override { return static_cast<long>(model->ChangeGiven()); }
  std::optional<long> OpenSlip() const override {
    const auto total = model->OpenTotal();
    return total ? std::optional(static_cast<long>(*total)) : std::nullopt;
  }
  int AskedWhileLost() const override { return askedWhileLost; }
  int askedWhileLost = 0;
  // The models differ in their frames, records and options, not in how they
  // read replies 38 and 56: the generated column runs on one of them.
  bool fieldColumn = true;
};

template <typename Driver>
struct HcpRig {
  static constexpr std::size_t kRoadSuiteSeeds = 2;  // of four drivers, waiting for silent replies
  // A card part, then the program killed at the cheque; the finish that pays
  // the rest in cash cut off in turn, and the slip finished again. Takings
  // moved between kinds in "56" (1015).
  static constexpr std::uint64_t kRoadFoundSeeds[] = {536105675, 1015};
  FaultyHcp device;
  std::unique_ptr<serial::testing::FakeDevice> fake;
  std::unique_ptr<Driver> fp;

  bool Start() {
    fake.reset();  // its thread answers through the model it was made with
    fp = std::make_unique<Driver>();
    device.lasting = nullptr;
    device.fieldColumn = std::is_same_v<Driver, TFpHcp>;
    device.model = std::make_unique<HcpDevice>(fp->model().longStart, fp->model().longArticleRecord);
    fake = std::make_unique<serial::testing::FakeDevice>(device.model->Model());
    if (!fake->Ok()) return false;
    fake->UsePort(kPort);
    return Open();
  }
  // A new driver object, as a program started again makes it.
  bool Restart() {
    Stop();
    fp = std::make_unique<Driver>();
    return Open();
  }
  void Stop() { EndDriver(fp); }
  bool Open() {
    // A payment the device refused is asked again: the cashier confirms the
    // whole amount in cash.
    fp->naplata = [](TNaplata& dlg) {
      dlg.Kraj();
      return std::get<long>(dlg.ModalResult());
    };
    return !fp->Init({}, {}, kPort, {}, false) && !fp->Create() && fp->Open();
  }
};

using HcpRigs = ::testing::Types<HcpRig<TFpHcp>, HcpRig<TFpHcpP2DS>, HcpRig<TFpHcpPrima>, HcpRig<TFpHcpSecunda>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Hcp, ReceiptFaultTest, HcpRigs);
INSTANTIATE_TYPED_TEST_SUITE_P(Hcp, RoadPropertyTest, HcpRigs);

// A report number past the column that stores it (every bit set, or just
// past the largest), read before a sale, is no reading of the day: the sale
// goes on, and neither the number nor the takings of that reply are kept as
// its evidence.
using HcpReportNumberTest = ReceiptFaultTest<HcpRig<TFpHcp>>;

TEST_F(HcpReportNumberTest, ANumberPastItsColumnBeforeASaleIsNotStored) {
  for (const std::uint64_t number : {std::uint64_t{0xFFFFFFFF}, std::uint64_t{2147483648}}) {
    SCOPED_TRACE(number);
    if (!RowChosen({std::to_string(number)})) continue;
    TearDown();
    SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    rig.device.model->garble = [number](const Request& r, std::string& reply) {
      if (r.command == 0x56) reply.replace(0, 4, hcp::NumToByte(4, number));
    };
    EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
    EXPECT_EQ(Get(std::string("select coalesce(fp_izvestaj::text,'-')||'/'||coalesce(fp_promet::text,'-') "
                              "from kasa_dok where kid='T5F' and dokid='") + kA + "';"),
              didizev::Value("-/-"));
  }
}

// A device that keeps a slip voided down to nothing open, empty, until it
// is paid; a payment of 0 sends nothing. A refusal in the device's own words
// never leaves such a slip: a refused payment is asked of the cashier again
// and the same slip paid, or, where the cashier leaves the dialog or a line
// was refused, the slip keeps its lines and the next sale's check finishes
// it. Either way A ends fiscal as the device printed it and the till goes on.
// A is the driver's second receipt: what the first one's payment left in
// the driver changes nothing.
class HcpEmptiedSlipTest : public ReceiptFaultTest<HcpRig<TFpHcp>> {
 protected:
  static constexpr const char* kFirst = "0F5255000003";
  // A receipt paid in cash and issued on the same driver before A. A is
  // stored pending only for its own sale: the first sale's check would
  // settle it.
  void FirstReceipt() {
    const std::string a = std::string("where kid='T5F' and dokid='") + kA + "';";
    Given("update kasa_dok set fp_ceka=0 " + a);
    Receipt(kFirst, {{"T5FB", "1", "95.45"}}, "95.45", "0");
    ASSERT_TRUE(IssueFiscal(*rig.fp, nullptr, kFirst, Payment(kFirst))) << Boxes();
    Given("update kasa_dok set fp_ceka=1 " + a);
  }
};

TEST_F(HcpEmptiedSlipTest, ACleanRefusalLeavesNoSlipTheTillCannotClose) {
  const struct Case {
    const char* name;
    unsigned char command;  // the command refused once
    int nth;                // its n-th request
    int code;
    bool cash = false;          // A paid in cash, else by card
    bool leavesDialog = false;  // the cashier leaves the correction dialog
    bool fiscalAtSale = true;
  } cases[] = {
      {"the card payment refused (103)", 0x33, 1, kNotNow},
      {"the cash payment refused (38)", 0x33, 1, 38, true},
      {"the card payment refused (21), the dialog left", 0x33, 1, 21, false, true, false},
      {"the third line refused (its second sale)", 0x30, 2, kRefused, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    TearDown();
    SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    FirstReceipt();
    if (::testing::Test::HasFatalFailure()) return;
    if (c.cash) Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + kA + "';");
    rig.device.model->keepsEmptiedSlip = true;
    rig.device.model->refuse = [c, seen = 0](const Request& r) mutable {
      return r.command == c.command && ++seen == c.nth ? c.code : 0;
    };
    if (c.leavesDialog) rig.fp->naplata = [](TNaplata&) { return 2L; };
    answers.boxes.clear();
    EXPECT_EQ(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)), c.fiscalAtSale) << Boxes();
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    // Never a slip emptied of A's lines: what the device holds open is A's.
    const auto slip = rig.device.model->Requests();
    EXPECT_EQ(std::count_if(slip.begin(), slip.end(), [](const Request& r) { return r.command == 0x32; }), 1)
        << "only A's own minus line is sold by a void";
    rig.device.Heal();
    EXPECT_TRUE(SaleB()) << Boxes();
    EXPECT_EQ(Pending(), "") << Boxes();
    EXPECT_EQ(DeviceFiscal().size(), 3u) << Boxes();
    EXPECT_EQ(DeviceFiscal(), StoredFiscal(false));
    EXPECT_FALSE(rig.device.model->ReceiptOpen());
  }
}

// The card payment refused (103) in the hall's payment, which gathers its
// notices in one box: the device's refusal is told before the cashier
// chooses in the correction dialog, not after the corrected payment printed.
TEST_F(HcpEmptiedSlipTest, TheRefusalIsToldBeforeTheCorrection) {
  rig.device.model->refuse = [seen = 0](const Request& r) mutable {
    return r.command == 0x33 && ++seen == 1 ? kNotNow : 0;
  };
  std::string toldAtDialog;
  rig.fp->naplata = [&](TNaplata& dlg) {
    toldAtDialog = Boxes();
    dlg.Kraj();
    return std::get<long>(dlg.ModalResult());
  };
  answers.boxes.clear();
  EXPECT_TRUE(PayFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
  EXPECT_NE(toldAtDialog.find("(103) Komanda se ne moze izvrsiti"), std::string::npos) << Boxes();
}

// A slip the program did not open stays open on the device while its
// receipt state shows none on every reading (the marker with every bit
// set), and the device answers A's header with its word that a receipt is
// open on it: "31 Zapocet fiskalni racun" or "34 Mora se zatvoriti fiskalni
// racun". The sale ends before a line: nothing more goes onto that slip, A
// waits with nothing of it sent, and the cashier is told what the device
// said and that the slip is to be closed on the device itself. Once it is,
// the next sale on the same driver is fiscal: the device's word was A's
// alone.
using HcpReceiptOpenTest = ReceiptFaultTest<HcpRig<TFpHcp>>;

TEST_F(HcpReceiptOpenTest, TheDevicesWordEndsTheSaleBeforeALine) {
  const struct {
    int code;
    const char* said;
  } cases[] = {{31, "(31) Zapocet fiskalni racun"}, {34, "(34) Mora se zatvoriti fiskalni racun"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    if (!RowChosen({c.said})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    HcpDevice& d = *rig.device.model;
    d.Program(9000, {"OTHER", 2, 1000});
    ASSERT_TRUE(rig.fp->TrsLine(9000, D("1")));
    ASSERT_TRUE(d.ReceiptOpen());
    d.garble = [](const Request& r, std::string& reply) {
      if (r.command == 0x38 && reply.size() >= 20) reply.replace(16, 4, hcp::NumToByte(4, 0xFFFFFFFF));
    };
    d.refuse = [code = c.code](const Request& r) { return r.command == 0x16 ? code : 0; };
    const std::size_t before = d.Requests().size();
    answers.boxes.clear();
    EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
    const auto requests = d.Requests();
    EXPECT_EQ(std::count_if(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                            [](const Request& r) { return SaleLine(r) || r.command == 0x33; }),
              0)
        << "written onto the slip";
    EXPECT_EQ(Pending(), std::string(kA) + ":1") << Boxes();
    EXPECT_NE(Boxes().find(ReceiptOpenText(kA, c.said)), std::string::npos) << Boxes();
    EXPECT_EQ(Reported(kA), c.said);

    // The cashier closes the slip on the device.
    d.garble = nullptr;
    d.refuse = [](const Request&) { return 0; };
    ASSERT_TRUE(rig.fp->RacunPlati(D("10")));
    ASSERT_FALSE(d.ReceiptOpen());
    EXPECT_TRUE(SaleB()) << Boxes();
    EXPECT_EQ(Pending(), "") << Boxes();
    EXPECT_EQ(StoredFiscal(), std::vector<std::string>{"19090 1 19090/0/0"}) << Boxes();
    const auto printed = DeviceFiscal();
    EXPECT_NE(std::find(printed.begin(), printed.end(), "19090 1 19090/0/0"), printed.end());
  }
}

// A payment is written down with two decimals however it came: the card
// part as the cashier typed it, a whole number, stands beside the cash part
// read back as the database holds it.
using HcpPaymentPartsTest = ReceiptFaultTest<HcpRig<TFpHcp>>;

TEST_F(HcpPaymentPartsTest, AreWrittenWithTwoDecimals) {
  didizev::TType pay;
  pay.SetData(Payment(kA));
  pay.Set("Got", D("75.98"));
  pay.Set("Kre", didizev::Decimal(200));
  EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, pay.GetData())) << Boxes();
  EXPECT_EQ(Get(std::string("select array_to_string(fp_delovi, '|') from kasa_dok where kid='T5F' and dokid='") + kA +
                "';"),
            didizev::Value("75.98 +|200.00 +"));
}

// The receipt state lies once, at the sale's first reading after A's three
// lines, before its payment; every other reading is true. The two readings
// after it agree on the truth: A is paid and printed at its sale, nothing
// waits and the cashier is told nothing.
TEST_F(HcpReportNumberTest, OneLyingStateBeforeThePaymentDecidesNothing) {
  const struct Case {
    const char* name;
    long totalCents, paidCents;
    bool open;
  } cases[] = {
      {"no receipt open", 0, 0, false},
      {"0.01 paid, the due as it was", kReceiptACents + 1, 1, true},
      {"the total 0.01 more", kReceiptACents + 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    TearDown();
    SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    rig.device.model->garble = [c, lines = 0, told = false](const Request& r, std::string& reply) mutable {
      lines += SaleLine(r) ? 1 : 0;
      if (r.command != 0x38 || lines < 3 || told) return;
      told = true;
      reply = hcp::NumToByte(8, static_cast<std::uint64_t>(c.totalCents)) +
              hcp::NumToByte(8, static_cast<std::uint64_t>(c.paidCents)) +
              hcp::NumToByte(4, c.open ? 7 : 0xFFFFFFFF) + std::string(29, '\0');
    };
    answers.boxes.clear();
    EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
    EXPECT_EQ(DeviceFiscal().size(), 1u);
    EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(answers.boxes.empty()) << Boxes();
  }
}

// A sale the device bills at its own price: it refuses the new price of an
// article it sold that day (T5 Caj at 120.35, sold in A), so it bills C's
// 220.70 as 240.70, and the cashier pays its total in cash. C is stored as
// printed: its amount the device's bill, as the day's stored fiscal total
// must be the device's.
using HcpDevicePriceTest = ReceiptFaultTest<HcpRig<TFpHcp>>;

TEST_F(HcpDevicePriceTest, ASaleBilledAtTheDevicesPriceIsStoredAsPrinted) {
  constexpr const char* kC = "0F5255000003";
  Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + kA + "';");
  ASSERT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
  rig.device.model->refuse = [](const Request& r) { return r.command == 0x0B ? kRefused : 0; };
  Receipt(kC, {{"T5FA", "2", "110.35"}}, "0", "0");
  Given(std::string("update kasa_dok set pl_got=iznos where kid='T5F' and dokid='") + kC + "';");
  EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kC, Payment(kC))) << Boxes();
  EXPECT_EQ(Pending(), "") << Boxes();
  EXPECT_EQ(StoredFiscal(false, "", kC), std::vector<std::string>{"24070 1 24070/0/0"}) << Boxes();
  EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
}

// A sale at the device's price (lower than the receipt's: a price change it
// refused, or one price for two lines of one article of which one has a
// discount), paid in cash and 100.00 by card; the cash goes out with the
// change in it and is taken, the card is refused once (103) and the slip is
// left to the check. The check, or the settle by hand that reads the device
// first, pays what the slip lacks in cash: the receipt ends fiscal with what
// the device took (all of it cash), what the device said while it waited is
// no longer its state, and the till goes on.
template <typename Rig>
class HcpDevicePriceCardRefusedTest : public ReceiptFaultTest<Rig> {};
using HcpSerialRigs = ::testing::Types<HcpRig<TFpHcp>, HcpRig<TFpHcpPrima>>;
TYPED_TEST_SUITE(HcpDevicePriceCardRefusedTest, HcpSerialRigs);

TYPED_TEST(HcpDevicePriceCardRefusedTest, EndsFiscalWithWhatTheDeviceTook) {
  using Line = typename ReceiptFaultTest<TypeParam>::Line;
  constexpr const char* kC = "0F5255000003";
  const struct Case {
    const char* name;
    std::vector<Line> lines;
    bool priceRefused;
    const char* printed;
  } cases[] = {
      {"a price change refused", {{"T5FA", "2", "130.35"}}, true, "24070 1 24070/0/0"},
      {"a discount on one of two lines of one article", {{"T5FA", "1", "120.35"}, {"T5FA", "1", "100.35"}}, false,
       ""},
  };
  for (const Case& c : cases)
    for (const bool byHand : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byHand ? ", settled by hand" : ""));
      if (!RowChosen({c.name})) continue;
      this->TearDown();
      this->SetUp();
      if (::testing::Test::HasFatalFailure()) return;
      this->Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + this->kA +
                  "';");
      ASSERT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
      this->Receipt(kC, c.lines, "0", "0");
      this->Given(std::string("update kasa_dok set pl_kre=100, pl_got=iznos-100 where kid='T5F' and dokid='") + kC +
                  "';");
      this->rig.device.model->refuse = [priceRefused = c.priceRefused, payments = 0](const Request& r) mutable {
        if (r.command == 0x0B && priceRefused) return kRefused;
        return r.command == 0x33 && ++payments == 2 ? kNotNow : 0;
      };
      this->answers.boxes.clear();
      EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, kC, this->Payment(kC))) << this->Boxes();
      EXPECT_EQ(this->Pending(), std::string(kC) + ":3") << this->Boxes();
      this->rig.device.Heal();
      this->rig.device.model->refuse = [priceRefused = c.priceRefused](const Request& r) {
        return r.command == 0x0B && priceRefused ? kRefused : 0;
      };
      if (byHand) {
        this->answers.answers = std::deque<int>(8, 2);
        EXPECT_EQ(ReadBeforeHand(*this->rig.fp, nullptr, kC), BeforeHand::Settled) << this->Boxes();
      }
      EXPECT_TRUE(this->SaleB()) << this->Boxes();
      EXPECT_EQ(this->Pending(), "") << this->Boxes();
      if (*c.printed != '\0') EXPECT_EQ(this->StoredFiscal(false, "", kC), std::vector<std::string>{c.printed});
      EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
      EXPECT_EQ(this->DeviceFiscal().size(), 3u);
      EXPECT_EQ(this->Reported(kC), "");
      EXPECT_FALSE(this->rig.device.model->ReceiptOpen());
    }
}

// How often the boxes shown say that the paper is out.
std::size_t PaperTexts(const gui::ScriptedAnswerer& answers) {
  std::size_t n = 0;
  for (const auto& box : answers.boxes)
    for (std::size_t at = box.text.find("nema papira"); at != std::string::npos;
         at = box.text.find("nema papira", at + 1))
      ++n;
  return n;
}

// Paper out on the serial HCP drivers: the paper runs out at the receipt's
// second line and is not put back. The device tells it first with its
// notice that waits for the paper (alone, or followed by the line's reply),
// then by refusing every line and payment. The hall's payment is one event
// and the settling after it another; each tells the paper out once, and the
// receipt stays pending.
template <typename Rig>
class HcpPaperOutTest : public ReceiptFaultTest<Rig> {};
TYPED_TEST_SUITE(HcpPaperOutTest, HcpRigs);

TYPED_TEST(HcpPaperOutTest, IsToldOnceAtTheSaleAndOnceAtTheSettlingAfterIt) {
  for (const bool replyAfterNotice : {false, true}) {
    SCOPED_TRACE(replyAfterNotice ? "the line's reply after the notice" : "the notice alone");
    if (!RowChosen({replyAfterNotice ? "the line's reply after the notice" : "the notice alone"})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    auto& t = *this;
    t.answers.boxes.clear();
    t.answers.answers.clear();
    t.rig.device.Inject(RoadFault::PaperOutForever);
    t.rig.device.model->replyAfterPaperNotice = replyAfterNotice;
    EXPECT_FALSE(PayFiscal(*t.rig.fp, nullptr, t.kA, t.Payment(t.kA)));
    ASSERT_EQ(t.answers.boxes.size(), 1u) << t.Boxes();
    EXPECT_EQ(PaperTexts(t.answers), 1u) << t.Boxes();
    EXPECT_NE(t.Pending(), "");

    // The cashier agrees to whatever is asked; the paper is still out.
    t.answers.boxes.clear();
    t.answers.answers = {2, 2, 2};
    EXPECT_FALSE(SettlePending(*t.rig.fp, nullptr));
    EXPECT_EQ(PaperTexts(t.answers), 1u) << t.Boxes();
    EXPECT_NE(t.Pending(), "");
    EXPECT_TRUE(t.rig.device.Fiscalised().empty());
  }
}

using HcpCleanSaleTest = ReceiptFaultTest<HcpRig<TFpHcp>>;

// 15 for the check and the sale, whose slip ("56") is read once before the
// payment as it shows the lines sold; the state and the day ("86"), each read
// once as it bears out the close the device confirmed: 17.
TEST_F(HcpCleanSaleTest, TakesItsExchanges) {
  const int commands = CleanCashSale([&] { return static_cast<int>(rig.device.model->Requests().size()); });
  std::string log;
  for (const auto& r : rig.device.model->Requests()) log += std::to_string(r.command) + " ";
  EXPECT_EQ(commands, 17) << log;
}

}  // namespace
}  // namespace brimvel::testing
