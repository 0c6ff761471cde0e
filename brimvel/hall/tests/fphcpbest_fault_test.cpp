// The fault table of the confirmed receipt road for the HCP network driver,
// on the stateful model of the fiscal service over TCP.
//
// The service takes all sale lines in one message and the payments, which
// close the receipt, in another; the table's faults map onto those:
// - a payment, the second of two kinds and the close are the same payments
//   message (refused, or neither carried out nor answered);
// - a late reply comes on the connection the driver has already given up
//   (every request has a connection of its own), so it is a lost reply;
// - the device lost, and the program killed, come after the sale message;
// - paper running out is the service's refusal 218 from the second line on,
//   until the paper is put back.
#include "brimvel/fiscal/drivers/fphcpbest.h"
#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "brimvel/fiscal/drivers/tests/hcpnet_service.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"
#include "brimvel/hall/tests/road_property.h"
#include "didizev/text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using net::testing::PeerStep;
using Request = HcpService::Request;

// The replies the road reads, by the rig's names: which request each
// answers, and the rows of the family's schema table its elements are read
// through (every reply's status, ROOT's children; the open receipt; the
// articles listed when a programming reply was lost). The device check
// after a restart reads the receipt state, the missing line and the
// payments.
struct ReplyRows {
  std::string name;
  std::function<bool(const Request&)> answers;
  std::vector<std::string_view> rows;
  bool readAtCheck = false;
  bool readBack = false;  // read only after a programming reply was lost
};
const std::vector<ReplyRows>& Replies() {
  static const std::vector<ReplyRows> replies = {
      {"STANJE_RACUNA", [](const Request& r) { return r.Command("STANJE_RACUNA"); }, {"ROOT", "STANJE_RACUNA"}, true},
      {"ARTICAL", [](const Request& r) { return r.root == "ARTICAL"; }, {"ROOT"}},
      {"ARTIKLI", [](const Request& r) { return r.Command("ARTIKLI"); }, {"ROOT", "ARTICAL"}, false, true},
      {"RACUN lines", [](const Request& r) { return r.Sale(); }, {"ROOT"}, true},
      {"RACUN payments", [](const Request& r) { return r.Pay(); }, {"ROOT"}, true},
  };
  return replies;
}

// A field fault names its reply and row as "reply/row".
const ReplyRows& ReplyOf(const FieldFault& ff) {
  const std::string name = ff.reply.substr(0, ff.reply.find('/'));
  return *std::find_if(Replies().begin(), Replies().end(), [&](const ReplyRows& r) { return r.name == name; });
}
const ReplySchema& RowOf(const FieldFault& ff) {
  return SchemaOf(hcp::NetworkReplySchemas(), std::string_view(ff.reply).substr(ff.reply.find('/') + 1));
}

// What ends one attribute's value and starts another's in the model's
// replies: inside a value, a field more of its element.
constexpr std::string_view kAttributeBoundary = "' X='";

// The reply with the first value of the field's attribute replaced by the
// fault's text, or the attribute taken out (a field fewer); a reply without
// that attribute stays as it is.
std::string Damaged(const FieldFault& ff, std::string reply) {
  const std::string name = " " + std::string(RowOf(ff).fields.at(ff.field - 1).name) + "='";
  const std::size_t at = reply.find(name);
  if (at == std::string::npos) return reply;
  const std::size_t from = at + name.size(), to = reply.find('\'', from);
  if (ff.form == kFieldFewer) return reply.erase(at, to + 1 - at);
  return reply.replace(from, to - from, ff.text);
}

class FaultyHcpService : public FaultyDevice {
 public:
  HcpService model;
  using Intercept = std::function<std::optional<PeerStep>(const Request&)>;
  // What of the fault outlasts the heal (a damaged reply not yet read).
  Intercept lasting;

  // The first reply to the fault's request from now on comes with its field
  // damaged, the request carried out; the copies share that one time.
  Intercept DamagedOnce(const FieldFault& ff) {
    return [this, ff, done = std::make_shared<bool>(false)](const Request& r) -> std::optional<PeerStep> {
      if (*done || !ReplyOf(ff).answers(r)) return std::nullopt;
      *done = true;
      return net::testing::Reply(Damaged(ff, model.Respond(r)));
    };
  }
  // The service answers the sale message and nothing more (the program dies).
  Intercept LostAfterSale() {
    return [this](const Request& r) -> std::optional<PeerStep> {
      if (!r.Sale()) return std::nullopt;
      const std::string reply = model.Respond(r);
      model.state.lost = true;
      return net::testing::Reply(reply);
    };
  }
  // The first new article is programmed, its reply lost: the article list
  // is read back.
  Intercept ArticleReplyLost() {
    return [this, done = std::make_shared<bool>(false)](const Request& r) -> std::optional<PeerStep> {
      if (*done || r.root != "ARTICAL" || r.Attr("CMD") != "N") return std::nullopt;
      *done = true;
      model.Respond(r);
      return net::testing::CloseEarly("", 0);
    };
  }
  static Intercept Either(Intercept first, Intercept second) {
    return [first, second](const Request& r) {
      if (auto step = first(r)) return step;
      return second(r);
    };
  }
  // Every field of every row of every reply in each of its damaged forms,
  // at the sale, and at the check for the replies the check reads.
  std::vector<FieldFault> FieldFaults() const override {
    std::vector<FieldFault> all;
    for (const ReplyRows& reply : Replies())
      for (std::string_view row : reply.rows)
        for (FieldFault& ff : SchemaFieldFaults(SchemaOf(hcp::NetworkReplySchemas(), row), kAttributeBoundary)) {
          if (ff.stage == FieldStage::Check && !reply.readAtCheck) continue;
          ff.reply = reply.name + "/" + ff.reply;
          all.push_back(std::move(ff));
        }
    return all;
  }
  void InjectField(const FieldFault& ff) override {
    std::lock_guard lock(model.mutex);
    lasting = nullptr;
    if (ff.stage == FieldStage::Sale) {
      model.intercept = ReplyOf(ff).readBack ? Either(ArticleReplyLost(), DamagedOnce(ff)) : DamagedOnce(ff);
      return;
    }
    model.intercept = LostAfterSale();
    lasting = DamagedOnce(ff);
  }

  void Inject(RoadFault f) override {
    std::lock_guard lock(model.mutex);
    HcpService& m = model;
    lasting = nullptr;
    const auto refuse = [](int number) {
      return [number](const Request&) { return net::testing::Reply(HcpService::Refusal(number)); };
    };
    const auto silent = [](const Request&) { return net::testing::Silent(); };
    // Carried out, and the reply lost (the connection closed without one,
    // or held until the driver has given up).
    const auto lostReply = [&m](const Request& r) {
      m.Respond(r);
      return net::testing::CloseEarly("", 0);
    };
    const auto lateReply = [&m](const Request& r) {
      m.Respond(r);
      return net::testing::Silent();
    };
    // The fault on the first request of a kind, or on every one once the sale
    // lines were taken.
    const auto once = [this](std::function<bool(const Request&)> kind, std::function<PeerStep(const Request&)> fault) {
      model.intercept = [kind, fault, done = false](const Request& r) mutable -> std::optional<PeerStep> {
        if (done || !kind(r)) return std::nullopt;
        done = true;
        return fault(r);
      };
    };
    const auto afterLines = [this](std::function<bool(const Request&)> kind,
                                   std::function<PeerStep(const Request&)> fault) {
      model.intercept = [kind, fault, sold = false](const Request& r) mutable -> std::optional<PeerStep> {
        sold = sold || r.Sale();
        if (!sold || !kind(r)) return std::nullopt;
        return fault(r);
      };
    };
    const auto payments = [](const Request& r) { return r.Pay(); };
    const auto state = [](const Request& r) { return r.Command("STANJE_RACUNA"); };
    switch (f) {
      case RoadFault::Clean:
      case RoadFault::NoTaxGroup:      // the service refuses the article without a tax group
      case RoadFault::TakingsRefused:  // the service is asked for no takings
      case RoadFault::FinishCloseLost:  // every kind goes in the one payments message: nothing taken first
      case RoadFault::DailyReportWithinSale:  // the service tells no takings: nothing to read across a report
        break;
      case RoadFault::LineRefused:
        m.state.refuseLine = 2;
        break;
      case RoadFault::PluReplyLost:
        once([](const Request& r) { return r.root == "ARTICAL" && r.Attr("CMD") == "N"; }, lostReply);
        break;
      case RoadFault::PaymentRefused:
      case RoadFault::CardPartRefused:  // every kind goes in the one payments message
        once(payments, refuse(103));
        break;
      case RoadFault::CloseRefused:
      case RoadFault::SecondPaymentRefused:
        once(payments, refuse(100));
        break;
      case RoadFault::PaymentSilent:
      case RoadFault::CloseSilent:
        once(payments, silent);
        break;
      case RoadFault::ClosedReplyLost:
      case RoadFault::SecondPaymentLost:
      case RoadFault::DailyReportAfterClose:  // the service tells no takings: only the lost reply counts
      case RoadFault::TakingsDamagedAtCheck:
        once(payments, lostReply);
        break;
      case RoadFault::CloseLate:
      case RoadFault::SecondPaymentLate:
        once(payments, lateReply);
        break;
      case RoadFault::StateRefused:
        afterLines(state, refuse(100));
        break;
      case RoadFault::StateSilent:
        afterLines(state, silent);
        break;
      case RoadFault::DeviceLost:
      case RoadFault::Restarted:
        m.intercept = LostAfterSale();
        break;
      // The receipt held open answers with its running total alone: that is
      // the field that tells it open.
      case RoadFault::StateLettersAfterRestart:
      case RoadFault::StateEmptyAfterRestart:
        m.intercept = LostAfterSale();
        lasting = DamagedOnce({"STANJE_RACUNA/STANJE_RACUNA", 1, "",
                               f == RoadFault::StateLettersAfterRestart ? "ab" : "", FieldStage::Check});
        break;
      case RoadFault::PaperOutForever:
        m.state.paperAfterLines = 2;
        break;
      case RoadFault::PowerCutAtClose:
      case RoadFault::TakingsRefusedThenPowerCut:  // nor has takings to refuse
      case RoadFault::NumberRefusedThenReport:     // nor a report number
      case RoadFault::NumberRefusedAtCheckThenReport:
      case RoadFault::TakingsDamagedThenPowerCut:
      case RoadFault::NumberLettersAtCheckThenReport:
      case RoadFault::NumberEmptyOnBothSidesThenReport:
      case RoadFault::TakingsShiftedThenPowerCut:
        once(payments, [&m](const Request&) {
          m.state.open = false;
          m.state.total = 0;
          m.state.lines = 0;
          return net::testing::Silent();
        });
        break;
    }
  }
  // Every request meets the fate `damage` draws; a damaged reply has one of
  // its attributes damaged, dropped or given twice.
  bool DamageAtRandom(RandomDamage* damage) override {
    damage->supported = {ReplyFate::Damaged, ReplyFate::Refused, ReplyFate::Silent,   ReplyFate::ReplyLost,
                         ReplyFate::Late,    ReplyFate::Garbage, ReplyFate::PowerCut, ReplyFate::Killed};
    damage->stateRequest = "KOMANDE STANJE_RACUNA";
    damage->paymentRequest = "RACUN PAY";
    std::lock_guard lock(model.mutex);
    model.intercept = [this, damage](const Request& r) -> std::optional<PeerStep> {
      const std::string what =
          r.root + (!r.Attr("CMD").empty() ? " " + r.Attr("CMD") : r.Pay() ? std::string(" PAY") : std::string());
      HcpService::State& st = model.state;
      switch (damage->Next(what)) {
        case ReplyFate::Answer:  // kept, to be repeated as a lie; a staged lie told
          return net::testing::Reply(damage->StagedReply(what, model.Respond(r), "ft", StateFields, WithStateFields));
        case ReplyFate::Refused: return net::testing::Reply(HcpService::Refusal(33));
        case ReplyFate::Silent: return net::testing::Silent();
        case ReplyFate::PowerCut:
          st.open = false;
          st.total = 0;
          st.lines = 0;
          return net::testing::Silent();
        case ReplyFate::ReplyLost:
          model.Respond(r);
          return net::testing::Silent();
        case ReplyFate::Late: {
          const std::string reply = model.Respond(r);
          return net::testing::Chunks(reply, reply.size() / 2 + 1, 400ms);
        }
        case ReplyFate::Garbage: {  // the connection closed in the middle of the reply
          const std::string reply = model.Respond(r);
          return net::testing::CloseEarly(reply, reply.size() / 2);
        }
        case ReplyFate::Killed: {
          const std::string reply = model.Respond(r);
          st.lost = true;
          return net::testing::Reply(reply);
        }
        default:
          // The receipt state's subtotal is what the road reads.
          return net::testing::Reply(damage->DamageAttributes(what, model.Respond(r), {{"MEDJUZBIR", 't'}}));
      }
    };
    return true;
  }
  // The receipt state as the staged lie reads it: whether one is open, and
  // its running total; nothing for any other reply.
  static std::string StateFields(const std::string& reply) {
    if (reply.find("ERROR_FISCAL_BILL_NOT_STARTED") != std::string::npos) return "0,0";
    const std::size_t at = reply.find(kTotalAt);
    if (at == std::string::npos) return "";
    const std::size_t from = at + std::strlen(kTotalAt);
    return "1," + reply.substr(from, reply.find('\'', from) - from);
  }
  // `reply` showing the running total of `shown` (StateFields).
  static std::string WithStateFields(std::string reply, const std::string& shown) {
    const std::size_t from = reply.find(kTotalAt) + std::strlen(kTotalAt);
    return reply.replace(from, reply.find('\'', from) - from, shown.substr(shown.find(',') + 1));
  }
  static constexpr const char* kTotalAt = "<STANJE_RACUNA MEDJUZBIR='";
  // The state reply tells whether a receipt is open and its running total;
  // it has no field for what was paid, nor for the paper.
  bool LieAboutSlip(const SlipLie& lie) override {
    if (lie.paidCents != 0 || lie.paperOut) return false;
    std::lock_guard lock(model.mutex);
    lying_ = std::make_shared<bool>(true);
    model.intercept = [lie, lying = lying_, inner = model.intercept, closed = !lie.afterClose && !lie.afterLine,
                       told = 0, seen = 0](const Request& r) mutable -> std::optional<PeerStep> {
      closed = closed || (lie.afterLine ? r.Sale() : r.Pay());
      if (!*lying || !r.Command("STANJE_RACUNA") || !closed || ++seen <= lie.skip ||
          (lie.times > 0 && told >= lie.times))
        return inner ? inner(r) : std::nullopt;
      ++told;
      return net::testing::Reply(lie.open ? HcpService::kOk + "<STANJE_RACUNA MEDJUZBIR='" +
                                                std::to_string(lie.totalCents) + "'/>"
                                          : HcpService::kNotStarted);
    };
    return true;
  }
  void Truth() override {
    std::lock_guard lock(model.mutex);
    if (lying_) *lying_ = false;
  }
  // A's sale message taken without its last line, or the payments message
  // (which closes the receipt) not carried out, answered as done.
  bool AnswerWithoutDoing(NotDone what) override {
    Inject(RoadFault::Clean);
    std::lock_guard lock(model.mutex);
    model.intercept = [this, what, done = false](const Request& r) mutable -> std::optional<PeerStep> {
      if (what == NotDone::Close) {
        if (!r.Pay()) return std::nullopt;
      } else {
        if (done || !r.Sale()) return std::nullopt;
        done = true;
        Request taken = r;
        taken.data.pop_back();
        model.Respond(taken);
      }
      return net::testing::Reply(HcpService::kOk);
    };
    return true;
  }
  bool OneMessageEach() const override { return true; }
  int SlipWrites() const override {
    std::lock_guard lock(model.mutex);
    return model.state.slipWrites;
  }
  void Heal() override {
    std::lock_guard lock(model.mutex);
    model.intercept = lasting;
    model.state.lost = false;
    model.state.paperOut = false;
    model.state.paperAfterLines = 0;
    model.state.refuseLine = 0;
  }
  std::vector<std::string> Fiscalised() const override { return model.Closed(); }
  // Not counted: every request has a connection of its own.
  int AskedWhileLost() const override { return -1; }
  long ChangeGiven() const override {
    std::lock_guard lock(model.mutex);
    return model.state.change;
  }
  std::optional<long> OpenSlip() const override {
    std::lock_guard lock(model.mutex);
    return model.state.open ? std::optional(model.state.total) : std::nullopt;
  }
  bool KeepsTakings() const override { return false; }

 private:
  std::shared_ptr<bool> lying_;  // the slip lie told, until the truth again
};

struct HcpNetRig {
  // A running total that lies within range acted on, or an earlier "no
  // receipt started" believed on one reading.
  static constexpr std::uint64_t kRoadFoundSeeds[] = {1063, 1066, 1115, 1169, 1172, 1178};
  FaultyHcpService device;  // outlives the peer that serves it
  std::unique_ptr<net::testing::FakePeer> peer;
  std::unique_ptr<TFpHcpBest> fp;

  bool Start() {
    peer.reset();
    {
      std::lock_guard lock(device.model.mutex);
      device.model.state = {};
      device.model.intercept = nullptr;
      device.lasting = nullptr;
    }
    peer = std::make_unique<net::testing::FakePeer>(
        [this](const std::string& request) { return device.model.Answer(request); });
    return Restart();
  }
  // A new driver object, as a program started again makes it.
  bool Restart() {
    Stop();
    fp = std::make_unique<TFpHcpBest>();
    if (fp->Init(didizev::Value(), "127.0.0.1", peer->Port(), didizev::Value(), didizev::Value(false)) ||
        fp->Create())
      return false;
    fp->replyLimit = 300ms;
    // Every payment in the table passes the check against the device's total.
    fp->runNaplata = [](TNaplata&) -> long {
      ADD_FAILURE() << "a correction dialog opened";
      return 1;
    };
    return fp->Open();
  }
  void Stop() { EndDriver(fp); }
};

using HcpRigs = ::testing::Types<HcpNetRig>;
INSTANTIATE_TYPED_TEST_SUITE_P(HcpNet, ReceiptFaultTest, HcpRigs);
INSTANTIATE_TYPED_TEST_SUITE_P(HcpNet, RoadPropertyTest, HcpRigs);

// A reply nested far deeper than any the service sends (150,000 levels, 1 MB,
// inside the size a reply may have) answers the receipt-state request in the
// middle of a sale: it is a reply without a status, and the sale ends as
// after a refused state, the device and the database agreeing.
using HcpNetSale = ReceiptFaultTest<HcpNetRig>;
TEST_F(HcpNetSale, AReceiptStateNestedDeepIsNoState) {
  const std::string deep = "<ROOT><E NUMBER='0'/></ROOT><STANJE_RACUNA MEDJUZBIR='27598'>" +
                           didizev::Replicate("<a>", 150'000) + didizev::Replicate("</a>", 150'000) +
                           "</STANJE_RACUNA>";
  {
    std::lock_guard lock(rig.device.model.mutex);
    rig.device.model.intercept = [deep, sold = false](const Request& r) mutable -> std::optional<PeerStep> {
      sold = sold || r.Sale();
      if (!sold || !r.Command("STANJE_RACUNA")) return std::nullopt;
      return net::testing::Reply(deep);
    };
  }
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  EXPECT_NE(Boxes().find("Informacija o stanju racuna nije dostupna."), std::string::npos) << Boxes();
  EXPECT_TRUE(DeviceFiscal().empty());
  EXPECT_TRUE(StoredFiscal().empty());
  EXPECT_NE(Pending(), "");
}

// What a clean cash sale costs on the service: the check's state read two
// alike (no slip open), the two new articles programmed, the sale message,
// the slip read once as it shows the lines sold, the payments, then the
// state after the close: once as it shows the slip closed and, as the
// service tells no day that could bear the close out, two alike again: 10.
TEST_F(HcpNetSale, ACleanSaleTakesItsExchanges) {
  const int requests = CleanCashSale([&] { return static_cast<int>(rig.peer->Requests().size()); });
  std::string log;
  for (const std::string& r : rig.peer->Requests()) log += r.substr(r.find("?>") + 2, 40) + " | ";
  EXPECT_EQ(requests, 10) << log;
}

// A's three lines taken, and every state reading from then on shows the
// slip open at its first two lines (180.53 for 275.98), alike: nothing is
// paid against it, and no line is sold again, also where the answer to the
// lines was lost. A waits at its Sold step, the cashier told that the slip
// lacks a line the service took, and a check while the lie lasts writes
// nothing. Once the state tells the truth, the check finishes the slip as
// A's own and A is fiscal as printed.
TEST_F(HcpNetSale, ASlipReadShortOfTheLinesSoldIsPaidNothing) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "the lines answered" : "the answer to the lines lost");
    if (!RowChosen({answered ? "the lines answered" : "the answer to the lines lost"})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    const auto lying = std::make_shared<bool>(true);
    {
      std::lock_guard lock(rig.device.model.mutex);
      HcpService& m = rig.device.model;
      m.intercept = [&m, lying, answered, sold = false](const Request& r) mutable -> std::optional<PeerStep> {
        if (r.Sale() && !sold) {
          sold = true;
          const std::string reply = m.Respond(r);
          return answered ? net::testing::Reply(reply) : net::testing::CloseEarly("", 0);
        }
        if (!*lying || !sold || !r.Command("STANJE_RACUNA") || !m.state.open) return std::nullopt;
        return net::testing::Reply(HcpService::kOk + "<STANJE_RACUNA MEDJUZBIR='18053'/>");
      };
    }
    EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
    EXPECT_EQ(Pending(), std::string(kA) + ":5") << Boxes();
    EXPECT_NE(Boxes().find("Na isečku nema stavke koju je uređaj već primio."), std::string::npos) << Boxes();
    answers.answers = std::deque<int>(8, 2);
    EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
    EXPECT_EQ(Pending(), std::string(kA) + ":5") << Boxes();
    EXPECT_EQ(rig.device.SlipWrites(), 1) << "paid against a slip short of the lines sold, or a line sold again";
    EXPECT_EQ(rig.device.OpenSlip(), std::optional<long>(kReceiptACents));
    EXPECT_TRUE(DeviceFiscal().empty());

    {
      std::lock_guard lock(rig.device.model.mutex);
      *lying = false;
    }
    EXPECT_TRUE(SettlePending(*rig.fp, nullptr)) << Boxes();
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(DeviceFiscal(), std::vector<std::string>{"27598 3 0/0/27598"});
    EXPECT_EQ(StoredFiscal(), DeviceFiscal()) << Boxes();
    EXPECT_EQ(rig.device.ChangeGiven(), 0);
  }
}

// The device loses its open receipt (a power failure) after the sale lines
// and the state read: the payment is answered 38, no receipt started. The
// receipt is not on the device, so A is never stored fiscal; it waits. The
// check reads "no receipt open" from the state query's 38 (no notice that
// the state is not available), the administrator settles A as not printed,
// and only B, which the device printed, is fiscal.
TEST_F(HcpNetSale, APaymentAnsweredNoReceiptStartedIsNoPayment) {
  {
    std::lock_guard lock(rig.device.model.mutex);
    HcpService& m = rig.device.model;
    m.intercept = [&m, done = false](const Request& r) mutable -> std::optional<PeerStep> {
      if (done || !r.Pay()) return std::nullopt;
      done = true;
      m.state = {.plu = m.state.plu};
      return net::testing::Reply(m.Respond(r));
    };
  }
  EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
  EXPECT_TRUE(DeviceFiscal().empty());
  EXPECT_TRUE(StoredFiscal().empty()) << Boxes();
  EXPECT_NE(Pending().find(kA), std::string::npos);

  answers.boxes.clear();
  SettlePending(*rig.fp, nullptr);
  EXPECT_EQ(Boxes().find("Informacija o stanju racuna nije dostupna."), std::string::npos) << Boxes();
  EXPECT_TRUE(StoredFiscal().empty()) << Boxes();
  if (!Pending().empty()) EXPECT_EQ(SettleByHand(kA, std::nullopt), HandSettled::Done);
  EXPECT_TRUE(SaleB()) << Boxes();
  EXPECT_EQ(DeviceFiscal(), std::vector<std::string>{"19090 1 19090/0/0"});
  EXPECT_EQ(StoredFiscal(), DeviceFiscal()) << Boxes();
}

// A slip the program did not open stays open on the device while the
// service's receipt state shows none, and the service answers A's sale with
// its word that a receipt is open on the device (31, 34): nothing more of A
// goes out, A waits with nothing of it sent, and the cashier is told what the
// service said and that the slip is to be closed on the device itself. Once
// it is, the next sale on the same driver is fiscal: the service's word was
// A's alone.
TEST_F(HcpNetSale, TheServicesWordThatAReceiptIsOpenEndsTheSale) {
  for (const long code : {31L, 34L}) {
    SCOPED_TRACE(code);
    if (!RowChosen({std::to_string(code)})) continue;
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
    {
      std::lock_guard lock(rig.device.model.mutex);
      rig.device.model.intercept = [code](const Request& r) -> std::optional<PeerStep> {
        if (!r.Sale()) return std::nullopt;
        return net::testing::Reply(HcpService::Refusal(static_cast<int>(code)));
      };
    }
    answers.boxes.clear();
    EXPECT_FALSE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA)));
    const std::string said = "(" + std::to_string(code) + ") " + hcp::ErrorText(hcp::ServiceErrors(), code);
    EXPECT_EQ(Pending(), std::string(kA) + ":1") << Boxes();
    EXPECT_EQ(Reported(kA), said);
    EXPECT_NE(Boxes().find(ReceiptOpenText(kA, said)), std::string::npos) << Boxes();
    EXPECT_TRUE(DeviceFiscal().empty());

    {
      std::lock_guard lock(rig.device.model.mutex);
      rig.device.model.intercept = nullptr;
    }
    EXPECT_TRUE(SaleB()) << Boxes();
    EXPECT_EQ(Pending(), "") << Boxes();
    EXPECT_EQ(DeviceFiscal(), std::vector<std::string>{"19090 1 19090/0/0"});
    EXPECT_EQ(StoredFiscal(), DeviceFiscal()) << Boxes();
  }
}

}  // namespace
}  // namespace brimvel::testing
