// The framed driver's port and exchange against a fake device on a
// pseudo-terminal: life cycle, the request bytes, and every way a reply can
// go wrong, each ending in its own error box and never in a hang.
#include "brimvel/fiscal/drivers/framedriver.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/drivers/tests/framed_fake.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/serial/com.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using serial::testing::Chunk;
using serial::testing::FakeDevice;
using serial::testing::Reply;

// The exchange of the framed drivers, reached from the test; the device
// operations are not part of it.
class Probe : public TFpFramed {
 public:
  explicit Probe(didizev::Clock& clock, FramedModel model = {}) : TFpFramed(std::move(model), clock) {}
  using TFpFramed::aMap;
  using TFpFramed::aTar;
  using TFpFramed::cReg;
  using TFpFramed::cRet;
  using TFpFramed::CpCyr;
  using TFpFramed::Extract;
  using TFpFramed::GetStatus;
  using TFpFramed::Message;
  using TFpFramed::nBaud;
  using TFpFramed::nCom;
  using TFpFramed::nErrSub;
  using TFpFramed::nError;
  using TFpFramed::Status;

  FpClock Vreme(const didizev::Date&, const std::string&) override { return {}; }
  bool Papir(int) override { return false; }
  bool Poruka(const std::optional<std::string>&, const std::optional<std::string>&) override { return false; }
  bool Depozit(const didizev::Decimal&) override { return false; }
  bool Izvestaj(gui::Window*, const std::string&, const didizev::Date&, const didizev::Date&) override {
    return false;
  }
  bool Letnje() override { return false; }
  bool Zimsko() override { return false; }
  bool Fioka() override { return false; }
  bool ArtikalTest() override { return false; }
  void ArtikleCitaj(TFpArtikli*) override {}
  bool ArtikleBrisi() override { return false; }
  didizev::Value Racun(gui::Window*, const std::string&, didizev::TType&) override { return {}; }
  FpOpenReceipt RacunInfo() override { return {}; }
  bool RacunPlati(const didizev::Decimal&) override { return false; }
};

constexpr int kPort = 7;

// A model that answers the start's status request as a healthy device and
// hands every other request to `answer`: for the tests of what follows it.
serial::testing::Model AfterStart(std::function<Reply(const Request&)> answer) {
  return Answering([answer = std::move(answer)](const Request& r) {
    return r.cmd == 74 && r.data == "X" ? Reply{{ReplyFrame(r.seq, r.cmd, "")}} : answer(r);
  });
}

class FramedPortTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    ASSERT_TRUE(device.Ok());
    device.UsePort(kPort);
    ASSERT_FALSE(fp.Init({}, {}, kPort, 9600, {}));
    ASSERT_FALSE(fp.Create());
  }
  void TearDown() override {
    if (fp.lConnected) fp.Close();
    FiscalTest::TearDown();
  }
  // The one box shown, as "title|text".
  std::string OnlyBox() const {
    if (boxes.boxes.size() != 1) return "boxes: " + std::to_string(boxes.boxes.size());
    return boxes.boxes[0].title + "|" + boxes.boxes[0].text;
  }

  FakeDevice device;
  JumpClock clock;
  Probe fp{clock};
};

TEST_F(FramedPortTest, LifeCycleAndSettings) {
  Probe plain(clock);
  ASSERT_FALSE(plain.Init({}, {}, {}, {}, {}));
  EXPECT_EQ(plain.nCom, 1);
  EXPECT_EQ(plain.nBaud, 19200);
  EXPECT_FALSE(plain.CpCyr);
  EXPECT_TRUE(plain.aMap.empty());
  SysApp().Set("MaxKusurCek", 500);
  ASSERT_FALSE(plain.Create());
  EXPECT_EQ(plain.aMap.size(), 30u);
  EXPECT_EQ(plain.aTar.size(), 9u);
  EXPECT_EQ(SysApp().Get("MaxKusurCek").Number(), 0);
  EXPECT_EQ(SysApp().Get("MaxLength").Number(), 30);

  ASSERT_TRUE(fp.Open());
  EXPECT_TRUE(fp.lConnected);
  EXPECT_FALSE(fp.Open());
  EXPECT_EQ(OnlyBox(), "Greska [Fp600:]|(11) COM port je vec otvoren");
  EXPECT_TRUE(fp.lConnected);
  EXPECT_TRUE(fp.Close());
  EXPECT_FALSE(fp.lConnected);
  EXPECT_FALSE(fp.Close());
  EXPECT_EQ(boxes.boxes.back().text, "(21) COM port nije otvoren");

  Probe missing(clock);
  serial::SetPortPath(kPort + 1, "/nonexistent/tty");
  ASSERT_FALSE(missing.Init({}, {}, kPort + 1, {}, {}));
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.nError, 12);
  EXPECT_EQ(boxes.boxes.back().text, "(12) COM port se ne moze otvoriti");
  serial::SetPortPath(kPort + 1, "");

  Probe badSpeed(clock);
  ASSERT_FALSE(badSpeed.Init({}, {}, kPort, 12345, {}));
  EXPECT_FALSE(badSpeed.Open());
  EXPECT_EQ(badSpeed.nError, 13);
  ASSERT_FALSE(badSpeed.Init({}, {}, kPort, 9600, {}));
  EXPECT_TRUE(badSpeed.Open());  // the refused port was closed again
  EXPECT_TRUE(badSpeed.Close());
}

TEST_F(FramedPortTest, RequestsCarryTheirSequenceAndEveryByteValuePasses) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::vector<Request> seen;
  device.SetModel(Answering([&](const Request& r) {
    seen.push_back(r);
    // Reply data cannot hold ETX/NAK/SYN; the other 253 values come back.
    std::string back;
    for (char c : all)
      if (c != framed::kEtx && c != framed::kNak && c != framed::kSyn) back += c;
    return Reply{{ReplyFrame(r.seq, r.cmd, r.cmd == 74 ? "" : back)}};
  }));
  ASSERT_TRUE(fp.Open());
  ASSERT_TRUE(fp.Message("74", "X"));
  // The start's status request first, numbered 0x20; the request after it.
  EXPECT_EQ(device.Received(), Bytes({0x01, 0x25, 0x20, 0x4A, 0x58, 0x05, 0x30, 0x30, 0x3E, 0x3C, 0x03}) +
                                   Bytes({0x01, 0x25, 0x21, 0x4A, 0x58, 0x05, 0x30, 0x30, 0x3E, 0x3D, 0x03}));
  // Data without ETX so the fake reads the whole frame: all other values.
  std::string data;
  for (char c : all)
    if (c != framed::kEtx) data += c;
  ASSERT_TRUE(fp.Message("42", data.substr(0, 219)));
  ASSERT_TRUE(fp.Message("42", data.substr(219)));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].seq, 0x22);
  EXPECT_EQ(seen[2].data + seen[3].data, data);
  EXPECT_EQ(fp.cRet.size(), 253u);
  EXPECT_TRUE(boxes.boxes.empty());
}

struct FaultCase {
  const char* name;
  std::function<Reply(const Request&)> answer;
  int error;
  int sub;
  std::string box;
};

// One exchange against a misbehaving device; the error, the box, and whether
// the previous reply's data survives (a missing or refused reply leaves it).
TEST_F(FramedPortTest, EveryFaultEndsInItsOwnError) {
  const std::string noPaper = Bytes({0x80, 0x80, 0x81, 0x80, 0x80, 0xBA});
  const FaultCase cases[] = {
      {"silence", [](const Request&) { return Reply{}; }, 31, 0, "Greska [Fp600:62]|(31) Uredjaj se ne odaziva"},
      {"syn only", [](const Request&) { return Reply{{Bytes({0x16, 0x16, 0x16})}, {Bytes({0x16}), 20ms}}; }, 31, 0,
       "Greska [Fp600:62]|(31) Uredjaj se ne odaziva"},
      {"nak", [](const Request&) { return Reply{{Bytes({0x15})}}; }, 32, 0,
       "Greska [Fp600:62]|(32) Poslata poruka ka FP-u nije ispravna"},
      {"nak and etx", [](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "x") + Bytes({0x15})}}; }, 32, 0,
       "Greska [Fp600:62]|(32) Poslata poruka ka FP-u nije ispravna"},
      {"bad check",
       [](const Request& r) {
         std::string f = ReplyFrame(r.seq, r.cmd, "12-12-26 10:15:00");
         f[f.size() - 2] ^= 1;
         return Reply{{f}};
       },
       41, 0, "Greska [Fp600:62]|(41) Ceksum primljene poruke nije ispravan"},
      {"garbage", [](const Request&) { return Reply{{"garbage\x03"}}; }, 43, 0,
       "Greska [Fp600:62]|(43) Poruka ostecena, Ceksum nije ispravan."},
      {"lost mid-reply", [](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "12-12").substr(0, 9)}}; }, 31,
       0, "Greska [Fp600:62]|(31) Uredjaj se ne odaziva"},
      {"no paper", [&](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "new", noPaper)}}; }, 51, 30,
       "Greska [Fp600:62]|(51) Fiskalni printer:\r\n(30) Nema papira"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    boxes.boxes.clear();
    clock.SetStep(0ms);
    bool first = true;
    device.SetModel(AfterStart([&](const Request& r) {
      if (first) {
        first = false;
        return Reply{{ReplyFrame(r.seq, r.cmd, "old")}};
      }
      return c.answer(r);
    }));
    ASSERT_TRUE(fp.Open());
    ASSERT_TRUE(fp.Message("62"));
    clock.SetStep(30s);  // a silent wait ends after a few looks
    EXPECT_FALSE(fp.Message("62"));
    EXPECT_EQ(fp.nError, c.error);
    EXPECT_EQ(fp.nErrSub, c.sub);
    EXPECT_EQ(OnlyBox(), c.box);
    if (c.error == 31 || c.error == 32) {
      EXPECT_EQ(fp.cRet, "old");
    }
    if (c.error >= 41 && c.error <= 43) {
      EXPECT_EQ(fp.cReg, "");
    }
    if (c.error == 51) {
      EXPECT_EQ(fp.cRet, "new");  // an error status keeps the reply
      EXPECT_TRUE(fp.Status(2, 0));
      EXPECT_FALSE(fp.Status(2, 1));
    }
    ASSERT_TRUE(fp.Close());
  }
}

TEST_F(FramedPortTest, SlowSplitAndSynFilledRepliesAreWhole) {
  device.SetModel(Answering([](const Request& r) {
    const std::string f = ReplyFrame(r.seq, r.cmd, "P,1234567,15000,2050");
    Reply reply{{Bytes({0x16, 0x16})}};
    for (char c : f) reply.push_back({std::string(1, c) + Bytes({0x16}), 2ms});
    return reply;
  }));
  ASSERT_TRUE(fp.Open());
  ASSERT_TRUE(fp.Message("70", "+150.00"));
  EXPECT_EQ(fp.cRet, "P,1234567,15000,2050");
  EXPECT_EQ(fp.cReg, kHealthy);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FramedPortTest, ALateReplyNeverConfirmsAnotherCommand) {
  // The device refuses the first request, then sends a reply to it anyway,
  // before it answers the second one; and it answers the third with a reply
  // to another command.
  int n = 0;
  device.SetModel(AfterStart([&](const Request& r) {
    ++n;
    if (n == 1) return Reply{{Bytes({0x15})}, {ReplyFrame(r.seq, r.cmd, "late"), 50ms}};
    if (n == 2) return Reply{{ReplyFrame(r.seq, r.cmd, "second")}};
    return Reply{{ReplyFrame(r.seq, 99, "other")}};
  }));
  ASSERT_TRUE(fp.Open());
  EXPECT_FALSE(fp.Message("48", "1"));
  EXPECT_EQ(fp.nError, 32);
  ASSERT_TRUE(device.WaitReceived(11));
  std::this_thread::sleep_for(100ms);  // the late reply is waiting in the port
  EXPECT_TRUE(fp.Message("52", "S1"));
  EXPECT_EQ(fp.cRet, "second");
  clock.SetStep(30s);
  EXPECT_FALSE(fp.Message("53", "P1.00"));
  EXPECT_EQ(fp.nError, 31);
  EXPECT_EQ(fp.cRet, "second");
}

// A reply that comes after its request was given up on sits in the port when
// the same command goes out again (a repeated state query, the next sale
// line): only its sequence number tells it from the answer to the repeat.
TEST_F(FramedPortTest, ALateReplyToTheSameCommandNeverConfirmsItsRepeat) {
  const struct {
    const char* name;
    const char* cmd;
    const char* first;
    const char* second;
  } cases[] = {{"state query", "76", "T", "T"}, {"sale lines", "52", "S11", "S12*2.500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    std::vector<Request> seen;
    device.SetModel(AfterStart([&](const Request& r) {
      seen.push_back(r);
      return seen.size() == 1 ? Reply{} : Reply{{ReplyFrame(r.seq, r.cmd, "fresh")}};
    }));
    ASSERT_TRUE(fp.Open());
    clock.SetStep(30s);
    EXPECT_FALSE(fp.Message(c.cmd, c.first));
    EXPECT_EQ(fp.nError, 31);
    ASSERT_EQ(seen.size(), 1u);
    device.Send(ReplyFrame(seen[0].seq, seen[0].cmd, "late"));
    clock.SetStep(0s);
    EXPECT_TRUE(fp.Message(c.cmd, c.second));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].cmd, seen[0].cmd);
    EXPECT_EQ(fp.cRet, "fresh");
    ASSERT_TRUE(fp.Close());
  }
}

// The device takes a frame that carries the sequence number of the last one
// it saw for a repeat of it, whichever driver object sent it: the device
// check's and the sale's objects share the port's numbers.
TEST_F(FramedPortTest, ASecondDriverObjectOnThePortGoesOnWithItsNumbers) {
  std::vector<int> seqs;
  device.SetModel(Answering([&](const Request& r) {
    seqs.push_back(r.seq);
    return Reply{{ReplyFrame(r.seq, r.cmd, "")}};
  }));
  ASSERT_TRUE(fp.Open());
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(fp.Message("74", "X"));
  ASSERT_TRUE(fp.Close());
  Probe second(clock);
  ASSERT_FALSE(second.Init({}, {}, kPort, 9600, {}));
  ASSERT_TRUE(second.Open());
  EXPECT_TRUE(second.Message("74", "X"));
  ASSERT_TRUE(second.Close());
  EXPECT_EQ(seqs, (std::vector<int>{0x20, 0x21, 0x22, 0x23, 0x24}));  // one status request at the start
}

// Each start of the program begins its numbers anew, and the device's last
// number may be the one a start sends first: before this test the device
// carried out a cash in numbered 0x20 (as a start that sent one frame leaves
// it). Every start's first command, the same cash in, reaches the drawer.
TEST_F(FramedPortTest, EveryStartsFirstCommandIsCarriedOut) {
  Fp600Device model;
  model.Respond(Request{0x20, 70, "+10.00"});
  device.SetModel(model.AsModel());
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE(start);
    ForgetDevicePorts();
    Probe till(clock);
    ASSERT_FALSE(till.Init({}, {}, kPort, 9600, {}));
    ASSERT_TRUE(till.Open());
    EXPECT_TRUE(till.Message("70", "+10.00"));
    EXPECT_EQ(till.cRet, "P," + std::to_string(1000 * start) + ",1000,0");
    ASSERT_TRUE(till.Close());
  }
  EXPECT_EQ(model.drawer, 3000);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FramedPortTest, StatusRequestsAndClosedPort) {
  device.SetModel(Answering([](const Request& r) {
    return Reply{{ReplyFrame(r.seq, r.cmd, "", Bytes({0x80, 0x80, 0x84, 0x80, 0x80, 0xBA}))}};
  }));
  ASSERT_TRUE(fp.Open());
  EXPECT_FALSE(fp.GetStatus());
  EXPECT_EQ(OnlyBox(), "Greska [Fp600:74]|(51) Fiskalni printer:\r\n(32) Nema papira na kontrolnoj traci");
  EXPECT_TRUE(fp.Status(2, 2));
  ASSERT_TRUE(fp.Close());
  // On a closed port nothing goes out and the wait still ends.
  boxes.boxes.clear();
  clock.SetStep(10s);
  EXPECT_FALSE(fp.Message("74", "X"));
  EXPECT_EQ(fp.nError, 31);
  EXPECT_EQ(OnlyBox(), "Greska [Fp600:74]|(31) Uredjaj se ne odaziva");
  // A request too long to frame goes nowhere.
  boxes.boxes.clear();
  EXPECT_FALSE(fp.Message("42", std::string(220, 'A')));
  EXPECT_EQ(OnlyBox(), "Greska [Fp600:42]|(32) Poslata poruka ka FP-u nije ispravna");
}

TEST_F(FramedPortTest, AModelMayResendAfterSilence) {
  FramedModel galebLike;
  galebLike.titlePrefix = "Greška [TFpGaleb:";
  galebLike.replyLimit = 5s;
  galebLike.silentResends = 1;
  Probe galeb(clock, galebLike);
  ASSERT_FALSE(galeb.Init({}, {}, kPort, 9600, {}));
  int n = 0;
  device.SetModel(AfterStart([&](const Request& r) {
    return ++n == 1 ? Reply{} : Reply{{ReplyFrame(r.seq, r.cmd, "P")}};
  }));
  ASSERT_TRUE(galeb.Open());
  clock.SetStep(2s);
  EXPECT_TRUE(galeb.Message("48", "1"));
  EXPECT_EQ(n, 2);
  // The silence the repeat broke is not told.
  EXPECT_EQ(OnlyBox(), "boxes: 0");
  EXPECT_TRUE(galeb.lConnected);
  EXPECT_TRUE(galeb.Close());
}

}  // namespace
}  // namespace brimvel::testing
