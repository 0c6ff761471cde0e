// The Galeb drivers: the data of their own commands, their exchange (5 s,
// the same frame resent after silence, the cover-open bit, class-named
// titles) against the stateful device model on a pseudo-terminal.
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"

#include <gtest/gtest.h>

#include <utility>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using didizev::Decimal;
using serial::testing::FakeDevice;
using serial::testing::Reply;
using Lines = std::vector<std::string>;

constexpr int kPort = 13;

// Brings the driver's own members into a public section so that the tests can call them directly.
// Being a template, it serves both Galeb classes and adds no behaviour of its own.
template <typename Driver>
class Exposed : public Driver {
 public:
  explicit Exposed(didizev::Clock& clock) : Driver(clock) {}
  using Driver::InterSec;
  using Driver::lHs;
  using Driver::Message;
  using Driver::TrsEnd;
  using Driver::TrsLine;
};

TEST(GalebData, SaleLines) {
  // The minus goes before the article number, and a quantity of exactly one is left out. Small
  // quantities go in one line with three decimals. From ten up the whole part is written bare and
  // a remainder gets its own line, so 12.345 becomes 12 and 0.345, and both lines of -12.5 carry
  // the minus. Zero yields no line.
  const struct {
    const char* plu;
    const char* kol;
    Lines data;
  } cases[] = {
      {"12", "1", {"S12"}},
      {"12", "-1", {"S-12"}},
      {"17", "2.5", {"S17*2.500"}},
      {"12", "0.25", {"S12*0.250"}},
      {"12", "-3.5", {"S-12*3.500"}},
      {"12", "9.9999", {"S12*10"}},  // rounds to thousandths first
      {"12", "10", {"S12*10"}},
      {"12", "12.345", {"S12*12", "S12*0.345"}},
      {"12", "-12.5", {"S-12*12", "S-12*0.500"}},
      {"12", "0", {}},
      {"0", "1", {"S0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(GalebSaleLines(D(c.plu), D(c.kol)), c.data) << c.plu << " x " << c.kol;
}

// The plus is written out too, and the amount has two decimals even when it is whole.
TEST(GalebData, PaymentsCarryTheirSign) {
  EXPECT_EQ(GalebPaymentData('D', D("50")), "D+50.00");
  EXPECT_EQ(GalebPaymentData('C', D("50")), "C+50.00");
  EXPECT_EQ(GalebPaymentData('P', D("100")), "P+100.00");
  EXPECT_EQ(GalebPaymentData('P', D("-5")), "P-5.00");
}

TEST(GalebData, CoverOpenIsAnErrorAndComesBeforePaper) {
  std::string status = kHealthy;
  // 0x20 is bit 5 of the second status byte. The FP600 rows report nothing for it, while the Galeb
  // rows give 25.
  status[1] = static_cast<char>(status[1] | 0x20);
  EXPECT_EQ(framed::FirstReporting(status, framed::Fp600StatusRows()), 0);
  EXPECT_EQ(framed::FirstReporting(status, framed::GalebStatusRows()), 25);
  // Now the paper bit is set as well. The answer stays 25 because the first matching row wins, so
  // the order of the Galeb rows matters.
  status[2] = static_cast<char>(status[2] | 0x01);
  EXPECT_EQ(framed::FirstReporting(status, framed::GalebStatusRows()), 25);
}

template <typename Driver>
class GalebFixture : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(StartOnFake(fp, fake, device, kPort));
    // The start's status request goes first (framedriver.h); the tests
    // begin after it.
    ASSERT_TRUE(fp.Status());
    // Without this the start's own commands would stay in the log beside those of the test.
    device.log.clear();
  }
  void TearDown() override {
    fp.Close();
    FiscalTest::TearDown();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& b : boxes.boxes) t.push_back(b.title);
    return t;
  }

  // Members are built in this order and destroyed in reverse: fp is constructed from clock, so
  // clock has to be declared before it.
  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
  Exposed<Driver> fp{clock};
};

using GalebTest = GalebFixture<TFpGaleb>;
using GalebPlusTest = GalebFixture<TFpGalebPlus>;

using GalebDrivers = FiscalTest;

TEST_F(GalebDrivers, RegisteredByClassNameWithTheirHandshake) {
  for (const char* name : {"FpGaleb", "FpGalebPlus"}) {
    didizev::TType settings;
    settings.Set("Pos_Driver", name);
    EXPECT_TRUE(MakeDriver(settings).driver) << name;
  }
  JumpClock clock;
  Exposed<TFpGaleb> galeb(clock);
  Exposed<TFpGalebPlus> plus(clock);
  // Init and Create give a false value on success, hence ASSERT_FALSE.
  ASSERT_FALSE(galeb.Init({}, {}, {}, {}, {}));
  ASSERT_FALSE(plus.Init({}, {}, {}, {}, {}));
  EXPECT_TRUE(galeb.lHs);
  EXPECT_FALSE(plus.lHs);
  // Done before Create, so that the two limits checked below are not left over from another test.
  ResetSysRecords();
  ASSERT_FALSE(galeb.Create());
  EXPECT_EQ(SysApp().Get("MaxKusurCek").Number(), D("500"));
  EXPECT_EQ(SysApp().Get("MaxLength").Number(), D("30"));
}

TEST_F(GalebTest, SaleLinesPaymentsAndCrossSection) {
  device.plu[12] = {192, 1000, "A"};
  device.plu[17] = {192, 2000, "B"};
  ASSERT_TRUE(fp.Message("48", "1"));
  EXPECT_TRUE(fp.TrsLine(D("17"), D("2.5")));
  EXPECT_TRUE(fp.TrsLine(D("12"), D("12.5")));
  EXPECT_EQ(device.Sent("52"), (Lines{"S17*2.500", "S12*12", "S12*0.500"}));
  EXPECT_EQ(device.total, 5000 + 12500);
  // The arguments run opposite to the sending order: the third goes first as D, the second as C,
  // and the first goes last as P.
  EXPECT_TRUE(fp.TrsEnd(D("100"), D("50"), D("50")));
  EXPECT_EQ(device.Sent("53"), (Lines{"D+50.00", "C+50.00", "P+100.00"}));
  EXPECT_FALSE(device.open);
  EXPECT_TRUE(fp.InterSec());
  EXPECT_EQ(device.Sent("69"), Lines{"2N"});
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GalebTest, TheFractionFollowsOnlyATakenWholePart) {
  device.plu[12] = {192, 1000, "A"};
  device.open = true;
  // An empty optional leaves the command to the device model. A Reply replaces the model's answer,
  // here with a refusal of command 52.
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 52) return Reply{{ReplyFrame(r.seq, r.cmd, "F", Fp600Device().Status(0, 1))}};
    return std::nullopt;
  };
  EXPECT_FALSE(fp.TrsLine(D("12"), D("12.5")));
  // 12.5 needs two lines. Once the first is refused, 0.500 must not be sent, or the receipt would
  // hold a fraction without its whole part.
  EXPECT_EQ(device.Sent("52"), Lines{"S12*12"});
}

TEST_F(GalebTest, ACardPaymentRefusedStopsTheRest) {
  device.open = true;
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    // A NAK is an answer, so unlike silence it leads to no resend: the log below holds a single
    // 53.
    if (r.cmd == 53) return Reply{{std::string(1, framed::kNak)}};
    return std::nullopt;
  };
  EXPECT_FALSE(fp.TrsEnd(D("10"), D("20"), D("30")));
  EXPECT_EQ(device.Sent("53"), Lines{"D+30.00"});
  EXPECT_TRUE(device.Sent("56").empty());
  EXPECT_EQ(Texts(), Lines{"(32) Poslata poruka ka Fiskalnom Printeru nije ispravna"});
}

TEST_F(GalebTest, ASilentDeviceGetsTheSameFrameAgainAfterAReconnection) {
  std::vector<int> seqs;
  device.intercept = [&](const Request& r) -> std::optional<Reply> {
    seqs.push_back(r.seq);
    // An empty Reply sends no bytes, which is how a test plays a silent device.
    return Reply{};
  };
  // The driver runs on this clock, so the 5 s wait is spent in stepped time.
  clock.SetStep(1s);
  EXPECT_FALSE(fp.Message("74", "X"));
  const std::size_t attempts = TFpGaleb::kSilentResends + 1;
  // Fatal on purpose: the next line calls front(), which needs a non-empty vector.
  ASSERT_EQ(seqs.size(), attempts);
  // The unchanged sequence number marks the attempts as one command, not several.
  EXPECT_EQ(seqs, std::vector<int>(attempts, seqs.front()));
  EXPECT_EQ(device.Sent("74"), Lines(attempts, "X"));
  // The silence is told once, when the last attempt met it too.
  ASSERT_EQ(Texts().size(), 1u);
  // rfind with position 0 is a prefix test; the list of things to check that follows is not
  // compared.
  EXPECT_EQ(Texts().front().rfind("(31) Veza sa Vašim fiskalnim uređajem je u prekidu !\r\n\r\nProverite sledeće:\r\n", 0),
            0u);
  EXPECT_EQ(Titles(), Lines{"Greška [TFpGaleb:74]"});
  // The device answers again: the next frame moves the sequence on.
  device.intercept = nullptr;
  boxes.boxes.clear();
  EXPECT_TRUE(fp.Message("74", "X"));
  EXPECT_TRUE(boxes.boxes.empty());
}

// A payment whose reply was lost comes answered on the repeat: the sale
// goes on and no silence is told.
TEST_F(GalebTest, ASilenceTheRepeatBreaksIsNotTold) {
  device.open = true;
  device.intercept = [silent = true](const Request& r) mutable -> std::optional<Reply> {
    // The command is tested first, so other commands do not use up the flag. The first 53 finds it
    // true and meets silence; the second finds it false and reaches the model.
    if (r.cmd != 53 || !std::exchange(silent, false)) return std::nullopt;
    return Reply{};
  };
  clock.SetStep(1s);
  EXPECT_TRUE(fp.TrsEnd(D("10"), D("0"), D("0")));
  // Both entries are one payment sent twice. The zero amounts produce no frame.
  EXPECT_EQ(device.Sent("53"), (Lines{"P+10.00", "P+10.00"}));
  EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes.front().text);
}

TEST_F(GalebTest, DamagedRepliesShowTheirOwnError) {
  // A reply whose check is wrong, one with wrong frame bytes, the paper out
  // and the cover open: each shown once with its own text.
  const struct {
    // A function rather than a fixed string, because a well-formed reply must repeat the sequence
    // and command of its request.
    std::function<std::string(const Request&)> reply;
    const char* text;
  } cases[] = {
      {[](const Request& r) {
         return WithBadCheck(ReplyFrame(r.seq, r.cmd, "P"));
       },
       "(41) Čeksum primljene poruke nije ispravan"},
      {[](const Request&) { return std::string("garbage") + framed::kEtx; }, "(43) Poruka oštećena, Čeksum nije ispravan"},
      {[](const Request& r) { return ReplyFrame(r.seq, r.cmd, "", Fp600Device().Status(2, 0)); },
       "(51) Fiskalni printer:\r\n(30) Nema papira"},
      {[](const Request& r) { return ReplyFrame(r.seq, r.cmd, "", Fp600Device().Status(1, 5)); },
       "(51) Fiskalni printer:\r\n(25) Poklopac stampaca otvoren"},
  };
  for (const auto& c : cases) {
    // Texts and Titles cover all boxes shown so far, so each case starts from none to prove that
    // it shows exactly one.
    boxes.boxes.clear();
    device.intercept = [&](const Request& r) -> std::optional<Reply> { return Reply{{c.reply(r)}}; };
    EXPECT_FALSE(fp.Message("48", "1"));
    EXPECT_EQ(Texts(), Lines{c.text});
    EXPECT_EQ(Titles(), Lines{"Greška [TFpGaleb:48]"});
  }
}

TEST_F(GalebPlusTest, TitlesNameTheClass) {
  // A NAK is the shortest way to an error box; what counts is that its title names the Plus class.
  device.intercept = [](const Request&) -> std::optional<Reply> { return Reply{{std::string(1, framed::kNak)}}; };
  EXPECT_FALSE(fp.Message("48", "1"));
  EXPECT_EQ(Titles(), Lines{"Greška [TFpGalebPlus:48]"});
}

}  // namespace
}  // namespace brimvel::testing
