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
#include "brimvel/fiscal/drivers/tests/hcpnet_service.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"
#include "brimvel/hall/tests/road_property.h"
#include "didizev/text.h"

#include <map>
#include <memory>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using net::testing::PeerStep;
using Request = HcpService::Request;

// The replies the road reads, by the rig's names: which request each
// answers, and the attributes read from it, in order. Every reply's status is
// the NUMBER of ROOT's first child; the receipt state's is also told by the
// DESCRIPTION of a receipt not started, or by the running total.
struct ReplyFields {
  std::function<bool(const Request&)> answers;
  std::vector<std::string> attributes;
};
const std::map<std::string, ReplyFields>& Replies() {
  static const std::map<std::string, ReplyFields> replies = {
      {"STANJE_RACUNA",
       {[](const Request& r) { return r.Command("STANJE_RACUNA"); }, {"NUMBER", "DESCRIPTION", "MEDJUZBIR"}}},
      {"ARTICAL", {[](const Request& r) { return r.root == "ARTICAL"; }, {"NUMBER"}}},
      {"RACUN lines", {[](const Request& r) { return r.Sale(); }, {"NUMBER"}}},
      {"RACUN payments", {[](const Request& r) { return r.Pay(); }, {"NUMBER"}}},
  };
  return replies;
}

// The reply with the first value of the field's attribute replaced by the
// fault's text (a reply without that attribute stays as it is).
std::string Damaged(const FieldFault& ff, std::string reply) {
  const std::string name = " " + Replies().at(ff.reply).attributes.at(ff.field - 1) + "='";
  const std::size_t at = reply.find(name);
  if (at == std::string::npos) return reply;
  const std::size_t from = at + name.size(), to = reply.find('\'', from);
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
      if (*done || !Replies().at(ff.reply).answers(r)) return std::nullopt;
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
  std::vector<FieldFault> FieldFaults() const override {
    std::vector<FieldFault> all;
    for (const auto& [reply, fields] : Replies())
      for (FieldFault& ff : EveryFieldDamaged(reply, fields.attributes.size())) all.push_back(std::move(ff));
    return all;
  }
  void InjectField(const FieldFault& ff) override {
    std::lock_guard lock(model.mutex);
    lasting = nullptr;
    if (ff.stage == FieldStage::Sale) {
      model.intercept = DamagedOnce(ff);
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
        lasting = DamagedOnce({"STANJE_RACUNA", 3, "", f == RoadFault::StateLettersAfterRestart ? "ab" : "",
                               FieldStage::Check});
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
    std::lock_guard lock(model.mutex);
    model.intercept = [this, damage](const Request& r) -> std::optional<PeerStep> {
      const std::string what = r.root + (r.Attr("CMD").empty() ? "" : " " + r.Attr("CMD"));
      HcpService::State& st = model.state;
      switch (damage->Next(what)) {
        case ReplyFate::Answer: return std::nullopt;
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
          return net::testing::Reply(damage->DamageAttributes(what, model.Respond(r)));
      }
    };
    return true;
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
  bool KeepsTakings() const override { return false; }
};

struct HcpNetRig {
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

}  // namespace
}  // namespace brimvel::testing
