// The DP25 driver: the data of its own commands and status rows, its exchange
// (flush before each request, its own texts under "Greska !", a failed check
// shown as such), its clock, display, cash, articles and reports, against the
// stateful device model on a pseudo-terminal.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <thread>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using didizev::Date;
using didizev::Decimal;
using serial::testing::FakeDevice;
using serial::testing::Reply;
using Lines = std::vector<std::string>;

constexpr int kPort = 15;

class ExposedDp25 : public TFpDp25 {
 public:
  explicit ExposedDp25(didizev::Clock& clock) : TFpDp25(clock) {}
  using TFpDp25::aTar;
  using TFpDp25::lHs;
  using TFpDp25::Message;
  using TFpDp25::PluAdd;
  using TFpDp25::PluGet;
  using TFpDp25::ProvPapir;
  using TFpDp25::GetOpt;
  using TFpDp25::SetOpt;
  using TFpDp25::TrsEnd;
  using TFpDp25::TrsLine;
  using TFpDp25::TrsLineGet;
  using TFpDp25::TrsLineVoid;
  using TFpDp25::TrsSub;
};

std::string WithBit(std::string status, int byte, int bit, bool set) {
  auto& b = status[static_cast<std::size_t>(byte)];
  b = static_cast<char>(set ? (b | (1 << bit)) : (b & ~(1 << bit)));
  return status;
}

TEST(Dp25Data, SaleLines) {
  const struct {
    const char* plu;
    const char* kol;
    const char* data;
  } cases[] = {
      {"17", "1", "S+17"}, {"17", "2.5", "S+17*2.500"}, {"17", "-1", "S-17*1.000"}, {"17", "-0.5", "S-17*0.500"},
  };
  for (const auto& c : cases) EXPECT_EQ(Dp25SaleLineData(D(c.plu), D(c.kol)), c.data) << c.kol;
}

TEST(Dp25Data, StatusRowsTheFirstThatAppliesWins) {
  const std::string healthy = Fp600Device::kDp25Healthy;
  const struct {
    const char* name;
    std::string status;
    int sub;
  } cases[] = {
      {"healthy", healthy, 0},
      {"status byte 3 and unlisted bits never report", WithBit(WithBit(healthy, 3, 0, true), 2, 2, true), 0},
      {"paper out", WithBit(healthy, 2, 0, true), 30},
      {"syntax error before paper", WithBit(WithBit(healthy, 2, 0, true), 0, 0, true), 10},
      {"no tax identification number", WithBit(healthy, 4, 1, false), 51},
      {"no tax rates", WithBit(healthy, 5, 4, false), 64},
      {"the FP600's healthy bytes lack the identification bits", kHealthy, 51},
      {"no status bytes at all", "", 51},
  };
  for (const auto& c : cases)
    EXPECT_EQ(framed::FirstReporting(c.status, framed::Dp25StatusRows()), c.sub) << c.name;
}

using Dp25Drivers = FiscalTest;

TEST_F(Dp25Drivers, RegisteredAndCreatedWithItsLimits) {
  didizev::TType settings;
  settings.Set("Pos_Driver", "FpDp25");
  MadeDriver made = MakeDriver(settings);
  ASSERT_TRUE(made.driver);
  EXPECT_TRUE(made.driver->OffersArtikalBrisi());
  EXPECT_FALSE(made.driver->OffersTekst());

  JumpClock clock;
  ExposedDp25 fp(clock);
  SysApp().Set("MaxKusurCek", 500);
  SysApp().Set("MaxLength", 30);
  ASSERT_FALSE(fp.Init({}, {}, {}, {}, {}));
  ASSERT_FALSE(fp.Create());
  EXPECT_FALSE(fp.lHs);
  EXPECT_TRUE(fp.aTar.empty());
  EXPECT_EQ(SysApp().Get("MaxKusurCek").Number(), D("0"));
  EXPECT_EQ(SysApp().Get("MaxLength").Number(), D("22"));
}

class Dp25Test : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    device.dp25 = true;
    ASSERT_TRUE(StartOnFake(fp, fake, device, kPort));
    // The start's status request goes first (framedriver.h); the tests
    // begin after it.
    ASSERT_TRUE(fp.Status());
    device.log.clear();
  }
  void TearDown() override {
    fp.Close();
    FiscalTest::TearDown();
  }
  // The commands the device received since the last look.
  Lines Sent() {
    Lines out(device.log.begin() + static_cast<long>(seen_), device.log.end());
    seen_ = device.log.size();
    return out;
  }
  Lines Titles() const {
    Lines t;
    for (const auto& b : boxes.boxes) t.push_back(b.title);
    return t;
  }

  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
  ExposedDp25 fp{clock};

 private:
  std::size_t seen_ = 0;
};

TEST_F(Dp25Test, EachFailureShowsItsOwnTextUnderOneTitle) {
  const auto badCheck = [](const Request& r) {
    return Reply{{WithBadCheck(ReplyFrame(r.seq, r.cmd, "P", Fp600Device::kDp25Healthy))}};
  };
  const auto status = [](std::string s) {
    return [s](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "", s)}}; };
  };
  const std::string healthy = Fp600Device::kDp25Healthy;
  const struct {
    const char* name;
    std::function<Reply(const Request&)> reply;
    const char* text;
  } cases[] = {
      {"nak", [](const Request&) { return Reply{{std::string(1, framed::kNak)}}; },
       "Poslata poruka ka FP-u nije ispravna."},
      // The check's own error, not a status row read from empty bytes.
      {"checksum", badCheck, "Čeksum primljene poruke nije ispravan."},
      {"garbage", [](const Request&) { return Reply{{std::string("garbage") + framed::kEtx}}; },
       "Poruka oštećena, čeksum nije ispravan."},
      {"silence", [](const Request&) { return Reply{}; }, "Uređaj se ne odaziva."},
      {"syntax and paper", status(WithBit(WithBit(healthy, 2, 0, true), 0, 0, true)),
       "Fiskalni printer:\r\n(10) Sintaksna greska"},
      {"no tax rates", status(WithBit(healthy, 5, 4, false)), "Fiskalni printer:\r\n(64) Poreske stope nisu zadate"},
  };
  clock.SetStep(30s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    boxes.boxes.clear();
    device.intercept = [&](const Request& r) -> std::optional<Reply> { return c.reply(r); };
    EXPECT_FALSE(fp.Message("48", "1;0,1"));
    EXPECT_EQ(Texts(), Lines{c.text});
    EXPECT_EQ(Titles(), Lines{"Greska !"});
    // One attempt each, silence too.
    EXPECT_EQ(Sent(), Lines{"48:1;0,1"});
  }
  device.intercept = nullptr;
  boxes.boxes.clear();
  EXPECT_TRUE(fp.Message("74", "X"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dp25Test, WhatIsLeftInThePortIsDiscardedBeforeARequest) {
  EXPECT_TRUE(fp.Message("74", "X"));
  // A stray NAK arrives between two requests: it must not refuse the next one.
  fake.Send(std::string(1, framed::kNak));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(fp.Message("74", "X"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dp25Test, PaperIsOutOnlyByItsOwnBit) {
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    return Reply{{ReplyFrame(r.seq, r.cmd, "", WithBit(Fp600Device::kDp25Healthy, 2, 2, true))}};
  };
  EXPECT_EQ(fp.ProvPapir(), std::optional<bool>(false));
  device.intercept = nullptr;
  device.paperOut = true;
  EXPECT_EQ(fp.ProvPapir(), std::optional<bool>(true));
  EXPECT_EQ(Texts(), Lines{"Fiskalni printer:\r\n(30) Nema papira"});
}

TEST_F(Dp25Test, ClockDisplayCashAndWhatTheDeviceLacks) {
  // The device's clock is the PC's: Vreme gives back what it is handed.
  const FpClock c = fp.Vreme(*Date::FromYmd(2026, 1, 1), "08:00:00");
  EXPECT_EQ(c.date, *Date::FromYmd(2026, 1, 1));
  EXPECT_EQ(c.time, "08:00:00");
  EXPECT_TRUE(fp.Poruka());
  EXPECT_TRUE(fp.Poruka("", "Čaj"));
  EXPECT_TRUE(fp.Poruka("Prijava: Ana Perić-Jovanović", " "));
  EXPECT_EQ(Sent(), (Lines{"33:", "35:" + Bytes({221}) + "aj" + std::string(17, ' '),
                           "47:Prijava: Ana Peri" + Bytes({252}) + "-J"}));

  EXPECT_EQ(fp.DepozitIznosi(D("150")), (std::vector<Decimal>{D("150"), D("150"), D("0")}));
  EXPECT_TRUE(fp.Depozit(D("-150")));
  EXPECT_TRUE(fp.Depozit(D("0")));
  EXPECT_EQ(Sent(), (Lines{"70:150.00", "70:-150.00", "70:0.00"}));
  EXPECT_EQ(device.drawer, 0);

  EXPECT_FALSE(fp.Papir(3));
  EXPECT_FALSE(fp.Fioka());
  EXPECT_FALSE(fp.Letnje());
  EXPECT_FALSE(fp.Zimsko());
  EXPECT_FALSE(fp.Tekst({"Hvala"}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dp25Test, ReportsAndReceiptCommands) {
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", *Date::FromYmd(2024, 3, 1), *Date::FromYmd(2025, 1, 9)));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "A"));
  EXPECT_FALSE(fp.Izvestaj(nullptr, "X"));
  EXPECT_EQ(Sent(), (Lines{"69:1", "79:010324,090125", "111:0"}));

  device.plu[17] = {192, 4000, "A"};
  device.open = true;
  EXPECT_FALSE(fp.TrsLine(D("0"), D("1")));
  EXPECT_FALSE(fp.TrsLine(D("17"), D("0")));
  EXPECT_TRUE(fp.TrsLine(D("17"), D("2.5")));
  EXPECT_TRUE(fp.TrsLine(D("17"), D("2.5")));
  // Only amounts above 0 are paid: card, cheque, cash, then the close.
  EXPECT_TRUE(fp.TrsEnd(D("100"), D("50"), D("50")));
  device.open = true;
  device.total = device.paid = 0;
  EXPECT_TRUE(fp.RacunPlati(D("-5")));  // nothing to pay: only the close
  EXPECT_EQ(Sent(), (Lines{"52:S+17*2.500", "52:S+17*2.500", "53:D50.00", "53:C50.00", "53:P100.00", "56:", "56:"}));
  EXPECT_EQ(device.receipts, 2);
}

// The subtotal reads the device's reply even when the device refused the
// command, unlike the FP600's; what the device lacks sends nothing.
TEST_F(Dp25Test, SubtotalAndTheCommandsThatDoNothing) {
  device.total = 123456;
  EXPECT_EQ(fp.TrsSub(), D("1234.56"));
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 51) return std::nullopt;
    return Reply{{ReplyFrame(r.seq, r.cmd, "777,0,0,0,0,0,0,0,0,0", WithBit(Fp600Device::kDp25Healthy, 2, 0, true))}};
  };
  EXPECT_EQ(fp.TrsSub(), D("7.77"));  // refused for the paper, the reply still read
  EXPECT_EQ(Sent(), (Lines{"51:1", "51:1"}));
  boxes.boxes.clear();
  fp.TrsLineVoid(D("17"), D("1"));
  fp.TrsLineGet();
  fp.GetOpt();
  fp.SetOpt();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dp25Test, ArticlesTakeNamesOf22AndSevenFieldReplies) {
  SysPos().Set("Kli_Obveznik", true);
  EXPECT_TRUE(fp.ArtikalTest());
  SysPos().Set("Kli_Obveznik", false);
  EXPECT_TRUE(fp.ArtikalTest());
  const std::string test = "10000,1.00,**** TEST ARTIKAL ****";
  EXPECT_EQ(Sent(), (Lines{"107:P" + Bytes({128}) + test, "107:P" + Bytes({192}) + test}));

  // Trimmed, padded or cut to 22, then into the device's letters; the unit
  // never goes out.
  EXPECT_TRUE(fp.PluAdd(D("1"), "  Čaj ", "LIT", didizev::Value(2), D("120")));
  EXPECT_TRUE(fp.PluAdd(D("2"), "Čevapčići sa lukom i kajmakom", "KOM", didizev::Value(2), D("5.5")));
  EXPECT_FALSE(fp.PluAdd(D("3"), "Bez grupe", "KOM", didizev::Value(9), D("1")));
  EXPECT_EQ(Sent(), (Lines{"107:P" + Bytes({196}) + "1,120.00," + Bytes({221}) + "aj" + std::string(19, ' '),
                           "107:P" + Bytes({196}) + "2,5.50," + Bytes({221}) + "evap" + Bytes({253}) + "i" +
                               Bytes({252}) + "i sa lukom i k"}));

  // Read back from the seventh field.
  device.plu[7] = {'Z', 9950, Bytes({138, 243, 225, 154, 224, 237, 224})};
  const auto got = fp.PluGet(D("7"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->naziv, "LJubljana" + std::string(21, ' '));
  EXPECT_EQ(got->tarifa, -1);
  EXPECT_EQ(got->cena, D("99.50"));

  TestApp();
  TFpArtikli dlg;
  dlg.Create();
  fp.ArtikleCitaj(&dlg);
  ASSERT_EQ(dlg.Hs->RowCount(), 4);  // 1, 2, 7 and the test article
  dlg.Hs->GoTop();
  EXPECT_EQ(dlg.Hs->Get("naziv").Text(), "Čaj" + std::string(27, ' '));
  EXPECT_EQ(dlg.Hs->Get("tarifa").Number(), D("2"));
  EXPECT_EQ(dlg.Hs->Get("cena").Number(), D("120"));
  dlg.Destroy();
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Dp25Cyrillic, ANameIsPaddedBeforeItsLettersAreJoined) {
  ResetSysRecords();
  Fp600Device device;
  device.dp25 = true;
  FakeDevice fake;
  JumpClock clock;
  ExposedDp25 fp(clock);
  ASSERT_TRUE(fake.Ok());
  fake.UsePort(kPort + 1);
  fake.SetModel(device.AsModel());
  ASSERT_TRUE(!fp.Init({}, {}, kPort + 1, 19200, true) && !fp.Create() && fp.Open());
  EXPECT_TRUE(fp.PluAdd(D("4"), "Ljubljana", "KOM", didizev::Value(0), D("1")));
  // 22 characters went in; Lj and lj became one letter each: 20 bytes.
  EXPECT_EQ(device.plu[4].name, Bytes({138, 243, 225, 154, 224, 237, 224}) + std::string(13, ' '));
  fp.Close();
  ResetSysRecords();
}

// The device check before a sale takes the DP25's clock for the PC's: it
// never sends the clock command, which the device does not know, so a device
// whose own clock is off still sells.
class Dp25ClockCheck : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    device.dp25 = true;
    ASSERT_TRUE(fake.Ok());
    fake.UsePort(kPort + 2);
    fake.SetModel(device.AsModel());
    SysPos().Set("Pos_Driver", "FpDp25Check");
    SysPos().Set("Pos_Port", kPort + 2);
    SysPos().Set("Pos_Speed", 19200);
    SysPos().Set("Pos_Cp_Latin", true);
  }

  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
  ScopedDriverClass driver{"TFpDp25Check", [this] { return std::make_unique<TFpDp25>(clock); }};
};

TEST_F(Dp25ClockCheck, TheClockCommandIsNeverSent) {
  device.clock = "11-12-26 10:15:00";
  const PcNow pc{*Date::FromYmd(2026, 12, 12), "10:16:00"};
  EXPECT_TRUE(KASAINIT(nullptr, [&] { return pc; }));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(device.Sent("62").empty());
  // The check still asks for an open receipt, twice: it acts only on two readings alike.
  EXPECT_EQ(device.Sent("76"), (Lines{"T", "T"}));
}

}  // namespace
}  // namespace brimvel::testing
