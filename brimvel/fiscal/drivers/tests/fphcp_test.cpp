// The HCP driver against a stateful device model on a pseudo-terminal: the
// frames of its commands, the models' differences and the failures it shows.
#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/tests/fphcp_device.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "didizev/text.h"
#include "platform/gui/tests/qtapp.h"
#include "brimvel/shell/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brimvel {
namespace {

using hcp::testing::HcpDevice;
using hcp::testing::Request;
using testing::D;

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

constexpr int kPort = 37;

class HcpDriverTest : public testing::FiscalTest {
 protected:
  void Connect(const HcpModel& model = {}) {
    ASSERT_NO_FATAL_FAILURE(bench.Connect(model, kPort));
    device = bench.device.get();
    fake = bench.fake.get();
    fp = bench.fp.get();
  }
  void TearDown() override {
    bench.Disconnect();
    FiscalTest::TearDown();
  }
  Request Last() const { return device->Requests().back(); }

  hcp::testing::HcpBench bench;
  HcpDevice* device = nullptr;
  serial::testing::FakeDevice* fake = nullptr;
  TFpHcp* fp = nullptr;
};

TEST_F(HcpDriverTest, WholeFramesOnTheWire) {
  Connect();
  const FpClock clock = fp->Vreme(didizev::Date(), "");
  EXPECT_EQ(fake->Received().substr(0, 5), B({0x02, 0x01, 0x02, 0x00, 0x03}));
  EXPECT_EQ(clock.date, *didizev::Date::FromYmd(2000, 1, 2));
  const std::size_t before = fake->Received().size();
  const FpOpenReceipt info = fp->RacunInfo();
  EXPECT_NE(fake->Received().find(B({0x02, 0x01, 0x38, 0x00, 0x39}), before), std::string::npos);
  EXPECT_FALSE(info.open);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HcpDriverTest, CommandDataFollowsTheDeviceLayouts) {
  Connect();
  SysUsr().Set("Ime", "Ana");
  ASSERT_TRUE(fp->SetAdv({{"Ana", "normal"}, {"Bold", "Bold"}}));
  Request r = Last();
  EXPECT_TRUE(r.longForm);
  ASSERT_EQ(r.data.size(), 473u);
  EXPECT_EQ(r.data.substr(0, 43), "\x7F" + std::string(14, ' ') + "Ana" + std::string(15 + 10, ' '));
  EXPECT_EQ(r.data[43], '\x3F');
  EXPECT_EQ(r.data.substr(86, 43), "\xFF" + std::string(42, ' '));

  ASSERT_TRUE(fp->DocLine("Kafa", "Normal"));
  EXPECT_EQ(Last().data, B({0x00, 0xEF}) + "Kafa" + std::string(28, ' '));
  ASSERT_TRUE(fp->DocEnd("Kafa"));
  EXPECT_EQ(Last().data.substr(0, 2), B({0x01, 0xFF}));

  ASSERT_TRUE(fp->ArtikalTest());
  r = Last();
  EXPECT_EQ(r.command, 0x0C);
  EXPECT_FALSE(r.longForm);
  EXPECT_EQ(r.data, B({0xE8, 0xFD, 0, 0}) + "**** TEST ARTIKAL ****" + B({0x00, 0x64, 0, 0, 0}));

  device->Program(7, {"Y", 0, 10000});
  ASSERT_TRUE(fp->TrsLine(7, D("1.5")));  // 150.00 on the receipt
  EXPECT_EQ(Last().data.substr(4), B({0xDC, 0x05, 0x00, 0x00}));
  EXPECT_EQ(fp->TrsSub(), D("150.00"));
  EXPECT_EQ(Last().command, 0x38);
  ASSERT_TRUE(fp->PluPrc(65000, D("1.15")));
  EXPECT_TRUE(Last().longForm);
  EXPECT_EQ(Last().data.substr(4), B({115, 0, 0, 0}));  // exact: no binary fraction cuts it to 114

  ASSERT_TRUE(fp->TrsEnd(D("12.50"), D("20"), D("30")));  // cash, cheque, card
  using Pay = std::pair<std::uint64_t, int>;
  EXPECT_EQ(device->Payments(), (std::vector<Pay>{{1250, 0}, {3000, 1}, {2000, 2}}));

  ASSERT_TRUE(fp->PerRep(*didizev::Date::FromYmd(2000, 1, 1), *didizev::Date::FromYmd(2000, 1, 2)));
  EXPECT_EQ(Last().data, std::string(8, '\0') + B({0x00, 0x5C, 0x26, 0x05, 0, 0, 0, 0}));
  fp->LineFeed(3);
  EXPECT_EQ(device->Commands().back(), 0x1C);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HcpDriverTest, ModelsDifferOnlyWhereTheirDevicesDo) {
  Connect(HcpPrimaModel());
  EXPECT_TRUE(fp->Fioka());
  EXPECT_TRUE(fp->Poruka("a", "b"));
  EXPECT_TRUE(device->Requests().empty());  // neither drawer nor display
  ASSERT_TRUE(fp->ArtikalTest());
  EXPECT_EQ(Last().data, B({0xB0, 0x36, 0, 0}) + std::string(8, '\0') + "**** TEST ARTIKAL ****" +
                             B({0x00, 0x00, 0x64, 0, 0, 0}));
  ASSERT_TRUE(fp->SetAdv({{"Ana", "normal"}}));
  EXPECT_NE(fake->Received().find(hcp::BuildFrame(0x16, Last().data, true, '\x01')), std::string::npos);
  EXPECT_EQ(Last().data.substr(0, 43), "\x7F" + std::string(8, ' ') + "Ana" + std::string(9 + 22, ' '));
}

TEST_F(HcpDriverTest, SecundaSplitsTenPiecesAndMore) {
  Connect(HcpSecundaModel());
  device->Program(5, {"X", 0, 100});
  const struct {
    const char* kol;
    std::vector<std::uint64_t> sent;
  } cases[] = {{"1", {1000}}, {"2.5", {2500}}, {"9.999", {9999}}, {"11", {11000}}, {"12.5", {12000, 500}}};
  for (const auto& c : cases) {
    const std::size_t before = device->Sold().size();
    ASSERT_TRUE(fp->TrsLine(5, D(c.kol)));
    std::vector<std::uint64_t> sent;
    for (std::size_t i = before; i < device->Sold().size(); ++i) sent.push_back(device->Sold()[i].second);
    EXPECT_EQ(sent, c.sent) << c.kol;
  }
  // The fraction line is not sent after a refused whole line.
  device->refuse = [](const Request& r) { return r.command == 0x30 ? 33 : 0; };
  const std::size_t before = device->Requests().size();
  EXPECT_FALSE(fp->TrsLine(5, D("12.5")));
  EXPECT_EQ(device->Requests().size(), before + 1);
}

TEST_F(HcpDriverTest, ArticleWalksReadEveryArticleAndEndOnTheLastOne) {
  Connect();
  device->Program(1, {"Kafa", 2, 12000});
  device->Program(2, {"\x82ljiva", 1, 150});
  device->Program(3, {"Sok", 2, 99});
  TestApp();
  TFpArtikli dlg;
  dlg.Create();
  fp->ArtikleCitaj(&dlg);
  EXPECT_EQ(dlg.Hs->RowCount(), 3);
  dlg.Destroy();
  // Requests from 1, then from the second's PLU + 1, then from 4 (refused: empty).
  std::vector<std::uint64_t> from;
  for (const auto& r : device->Requests()) from.push_back(hcp::ByteToNum(r.data));
  EXPECT_EQ(from, (std::vector<std::uint64_t>{1, 3, 4}));
  const auto got = fp->PluGet(2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->naziv, "Šljiva" + std::string(24, ' '));
  EXPECT_EQ(got->cena, D("1.50"));
  EXPECT_FALSE(fp->PluGet(0));
}

TEST_F(HcpDriverTest, PrimaReadsItsLongerRecordsUpToItsLastPlu) {
  Connect(HcpPrimaModel());
  device->Program(13999, {"Kafa", 2, 12000});
  device->Program(14000, {"**** TEST ARTIKAL ****", 0, 100});
  TestApp();
  TFpArtikli dlg;
  dlg.Create();
  fp->ArtikleCitaj(&dlg);
  EXPECT_EQ(dlg.Hs->RowCount(), 2);
  EXPECT_EQ(device->Requests().size(), 1u);  // PLU 14000 ends the walk
  dlg.Destroy();
}

TEST_F(HcpDriverTest, FailuresAreShownWithTheirNumbers) {
  Connect(HcpP2DSModel());
  device->refuse = [](const Request& r) { return r.command == 0x30 ? 218 : 0; };
  EXPECT_FALSE(fp->TrsLine(1, D("1")));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "(51) Fiskalni printer:\r\n(218) Stampac nema papira");
  EXPECT_EQ(boxes.boxes[0].title, "Greška [TFpHcpP2DS:30]");

  // A device that stopped answering: no receipt is taken as open.
  device->silentAfter = static_cast<int>(device->Requests().size());
  const FpOpenReceipt info = fp->RacunInfo();
  EXPECT_FALSE(info.open);
  EXPECT_EQ(fp->nError, 31);
  EXPECT_EQ(boxes.boxes.back().text, "(31) Uredjaj se ne odaziva");
  EXPECT_EQ(fp->GetClk().time, "__:__:__");

  // Opening twice, closing twice.
  EXPECT_FALSE(fp->Open());
  EXPECT_EQ(boxes.boxes.back().text, "(11) COM port je već otvoren");
  EXPECT_TRUE(fp->Close());
  EXPECT_FALSE(fp->Close());
  EXPECT_EQ(boxes.boxes.back().text, "(21) COM port nije otvoren");
  EXPECT_EQ(boxes.boxes.back().title, "Greška [TFpHcpP2DS:]");
}

// Display lines are best-effort: a refused one shows no box; after one the
// device did not answer, none is sent (no touch waits) until the device
// answers again, to the device check's clock request for one.
TEST_F(HcpDriverTest, DisplayLinesSkipASilentDeviceAndShowNoBox) {
  using Fate = HcpDevice::Fate;
  Connect();
  device->refuse = [](const Request& r) { return r.command == 0x21 ? 10 : 0; };
  fp->Poruka("Naplata:", "100.00 Din");
  EXPECT_TRUE(boxes.boxes.empty());
  device->refuse = [](const Request&) { return 0; };
  device->fate = [](const Request& r) { return r.command == 0x21 ? Fate::Silent : Fate::Answer; };
  {
    testing::RecordedWaits waits;
    fp->Poruka("Naplata:", "100.00 Din");
    ASSERT_FALSE(waits.shown.empty());  // the line's moment of silence is shown
    EXPECT_EQ(waits.shown.back(), "");
  }
  const std::size_t sent = device->Requests().size();
  {
    // No wait at all: one for the device (up to its line's silence of 2 s)
    // would show its notice after a second.
    testing::RecordedWaits waits;
    fp->Poruka("Prekid naplate:", "100.00 Din");
    EXPECT_TRUE(waits.shown.empty());
  }
  EXPECT_EQ(device->Requests().size(), sent);
  EXPECT_TRUE(boxes.boxes.empty());

  device->Heal();
  EXPECT_NE(fp->Vreme(didizev::Date(), "").time, "__:__:__");
  fp->Poruka("Prijava:", "Ana");
  EXPECT_EQ(device->Commands().back(), 0x21);
  EXPECT_TRUE(boxes.boxes.empty());
}

// A reply that comes after the driver gave up on it is never taken for a
// later command's, not even for the same command's.
TEST_F(HcpDriverTest, ALateReplyIsNeverTakenForALaterCommand) {
  using Fate = HcpDevice::Fate;
  Connect();
  device->Program(5, {"X", 0, 100});
  ASSERT_TRUE(fp->TrsLine(5, D("1")));
  device->fate = [n = 0](const Request& r) mutable { return r.command == 0x38 && ++n == 1 ? Fate::ReplyLate : Fate::Answer; };
  EXPECT_FALSE(fp->TrsInfo());
  EXPECT_EQ(fp->nError, 31);
  // The next query is refused: the refusal is its answer, not the late state.
  device->refuse = [](const Request& r) { return r.command == 0x38 ? 33 : 0; };
  EXPECT_FALSE(fp->TrsInfo());
  EXPECT_EQ(fp->nErrSub, 33);
  device->refuse = [](const Request&) { return 0; };
  const auto state = fp->TrsInfo();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->open);
  EXPECT_EQ(state->amount, D("1.00"));
}

TEST_F(HcpDriverTest, NoticesAndOptions) {
  Connect();
  EXPECT_FALSE(fp->Letnje());
  EXPECT_TRUE(fp->Depozit(D("1")));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TFpHcp:DstSet, opcija nije podržana od strane FP-a",
                                               "TFpHcp:Depozit, opcija nije podržana od strane FP-a"}));
  EXPECT_TRUE(device->Requests().empty());
  const auto opt = fp->GetOpt();
  ASSERT_TRUE(opt);
  EXPECT_EQ(opt->fields[6], 1);
  ASSERT_TRUE(fp->SetOpt(0, 99, {{1, 5}, {1, 2}, {12, 1}}));
  EXPECT_EQ(Last().data, hcp::NumToByte(4, 11) + hcp::NumToByte(4, 99) + hcp::NumToByte(4, (1u << 15) | 5u));
  EXPECT_FALSE(fp->Izvestaj(nullptr, "d"));
  EXPECT_TRUE(fp->Izvestaj(nullptr, "P"));
}

// An amount of the day's totals past the range numbers hold exactly (a high
// byte damaged) is no reading, never a sum that no day took.
TEST_F(HcpDriverTest, AnAmountOfTheDayPastTheRangeIsNoReading) {
  Connect();
  const auto day = fp->Takings();
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(*day, (DeviceDay{D("30"), 41, DayKinds{D("9"), D("10"), D("11")}}));
  for (std::size_t field : {11, 12, 13})
    for (int high : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(std::to_string(field) + " " + std::to_string(high));
      device->garble = [=](const Request& r, std::string& reply) {
        if (r.command == 0x56) reply[4 + (field - 2) * 8 + 7] = static_cast<char>(high);
      };
      EXPECT_EQ(fp->Takings(), std::nullopt);
    }
}

// A receipt state whose amounts pass the range numbers hold (a high byte
// set, every bit set), or a reply cut short, is no state: never an open
// receipt with a total no receipt had, nor "no receipt open".
TEST_F(HcpDriverTest, AReceiptStateWithADamagedFieldIsNoState) {
  Connect();
  device->Program(5, {"X", 0, 100});
  ASSERT_TRUE(fp->TrsLine(5, D("1")));
  const std::string pastRange = hcp::NumToByte(8, std::uint64_t{1} << 56), allBits(8, '\xFF');
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"amount past the range", [&](std::string& r) { r.replace(0, 8, pastRange); }},
      {"amount with every bit set", [&](std::string& r) { r.replace(0, 8, allBits); }},
      {"amount paid past the range", [&](std::string& r) { r.replace(8, 8, pastRange); }},
      {"amount paid with every bit set", [&](std::string& r) { r.replace(8, 8, allBits); }},
      {"cut inside the marker", [](std::string& r) { r.resize(18); }},
      {"cut inside the last field", [](std::string& r) { r.resize(48); }},
  };
  for (const auto& c : cases) {
    device->garble = [&c](const Request& r, std::string& reply) {
      if (r.command == 0x38) c.damage(reply);
    };
    EXPECT_FALSE(fp->TrsInfo()) << c.name;
    EXPECT_FALSE(fp->ReceiptState()) << c.name;
  }
  device->garble = nullptr;
  const auto state = fp->TrsInfo();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->open);
  EXPECT_EQ(state->amount, D("1.00"));
}

TEST(HcpDriverTable, ModelsAreMadeByClassName) {
  for (const char* name : {"TFpHcp", "TFpHcpP2DS", "TFpHcpPrima", "TFpHcpSecunda"}) {
    const auto found = DriverClasses().find(didizev::Upper(name));
    ASSERT_NE(found, DriverClasses().end()) << name;
    const DriverRef made = found->second();
    auto* hcp = dynamic_cast<TFpHcp*>(made.get());
    ASSERT_NE(hcp, nullptr);
    EXPECT_EQ(hcp->model().className, name);
  }
}

}  // namespace
}  // namespace brimvel
