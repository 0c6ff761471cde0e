// The FP600 and GP Galeb drivers' commands against the stateful device model
// on a pseudo-terminal: the request data each operation sends and what it
// makes of the device's answers.
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using didizev::Decimal;
using serial::testing::FakeDevice;
using serial::testing::Reply;

constexpr int kPort = 9;

// The driver's commands, reached from the test.
template <typename Driver>
class Exposed : public Driver {
 public:
  explicit Exposed(didizev::Clock& clock) : Driver(clock) {}
  using Driver::DayRep;
  using Driver::GetClk;
  using Driver::PerRep;
  using Driver::PluAdd;
  using Driver::PluGet;
  using Driver::ProvPapir;
  using Driver::SetAdv;
  using Driver::TrsEnd;
  using Driver::TrsLine;
  using Driver::TrsSub;
};

class Fp600Test : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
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
  std::vector<std::string> Sent() {
    std::vector<std::string> out(device.log.begin() + static_cast<long>(seen_), device.log.end());
    seen_ = device.log.size();
    return out;
  }

  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
  Exposed<TFp600> fp{clock};

 private:
  std::size_t seen_ = 0;
};

TEST_F(Fp600Test, ClockDisplayDrawerPaperAndTime) {
  const FpClock c = fp.Vreme({}, {});
  EXPECT_EQ(c.date, *didizev::Date::FromYmd(2026, 12, 12));
  EXPECT_EQ(c.time, "10:15:00");
  EXPECT_TRUE(fp.Poruka("Prijava:", "Ana"));
  EXPECT_TRUE(fp.Poruka());
  EXPECT_TRUE(fp.Poruka("", "Džem"));
  EXPECT_TRUE(fp.Fioka());
  EXPECT_TRUE(fp.Papir(3));
  EXPECT_TRUE(fp.Letnje());
  EXPECT_TRUE(fp.Zimsko());
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "62:", "47:" + Bytes({207, 240, 232, 188, 224, 226, 224}) + ":" + std::string(12, ' '),
                        "35:" + Bytes({192, 237, 224}) + std::string(17, ' '), "33:", "63:",
                        "35:" + Bytes({143, 229, 236}) + std::string(17, ' '), "106:", "44:3,1", "60:1", "60:0"}));
  fp.SetAdv({"Ana Perić", "001.255.000123", "c", "d", "e", "f"});
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(device.header[6], "Ana Peri" + Bytes({252}));
  EXPECT_EQ(device.header[9], "d");
  EXPECT_TRUE(boxes.boxes.empty());

  device.lost = true;
  clock.SetStep(30s);
  const FpClock none = fp.Vreme({}, {});
  EXPECT_TRUE(none.date.IsEmpty());
  EXPECT_EQ(none.time, "__:__:__");
}

TEST_F(Fp600Test, CashInAndOut) {
  EXPECT_EQ(fp.DepozitIznosi(D("150")), (std::vector<Decimal>{D("150"), D("150"), D("0")}));
  EXPECT_TRUE(fp.Depozit(D("-20.5")));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"70:+150.00", "70:-20.50"}));
  EXPECT_EQ(device.drawer, 12950);
  fp.Depozit(D("0"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"70:-0.00"});
}

TEST_F(Fp600Test, SaleAndPaymentData) {
  struct Case {
    const char* plu;
    const char* kol;
    const char* data;
  } lines[] = {{"12", "1", "S12"},         {"12", "2.5", "S12*2.500"},  {"12", "-1", "S-12*1.000"},
               {"12", "-0.5", "S-12*0.500"}, {"7", "1.25", "S7*1.250"}};
  for (const Case& c : lines) EXPECT_EQ(SaleLineData(D(c.plu), D(c.kol)), c.data);
  EXPECT_EQ(PaymentData('P', D("150")), "P150.00");
  EXPECT_EQ(PaymentData('D', D("-20.5")), "D-20.50");
  EXPECT_EQ(ReportDate(*didizev::Date::FromYmd(2024, 3, 1)), "010324");
  EXPECT_FALSE(fp.TrsLine(D("0"), D("1")));
  EXPECT_FALSE(fp.TrsLine(D("5"), D("0")));
  EXPECT_TRUE(Sent().empty());
  // A refused card payment stops the rest: no cheque, cash or close.
  EXPECT_FALSE(fp.TrsEnd(D("10"), D("5"), D("3")));
  EXPECT_EQ(Sent(), std::vector<std::string>{"53:D3.00"});
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(Fp600Test, ArticlesProgrammedReadAndDeleted) {
  SysPos().Set("Kli_Obveznik", true);
  EXPECT_TRUE(fp.ArtikalTest());
  const std::string testName = "**** TEST ARTIKAL ****" + std::string(8, ' ');
  EXPECT_EQ(Sent(), std::vector<std::string>{"107:P" + Bytes({128}) + "65000,1.00," + testName});
  EXPECT_TRUE(fp.PluAdd(D("1"), "  Čevapčići sa lukom i kajmakom extra", "KOM", didizev::Value("2"), D("125.5")));
  EXPECT_EQ(Sent()[0].substr(0, 15), "107:P" + Bytes({196}) + "1,125.50,");
  EXPECT_EQ(device.plu[1].name.size(), 30u);
  EXPECT_FALSE(fp.PluAdd(D("2"), "Bez grupe", "KOM", didizev::Value(), D("1")));  // no tax group: nothing sent
  EXPECT_TRUE(Sent().empty());

  const auto got = fp.PluGet(D("1"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->naziv, "Čevapčići sa lukom i kajmakom ");
  EXPECT_EQ(got->tarifa, 2);
  EXPECT_EQ(got->cena, D("125.5"));
  EXPECT_FALSE(fp.PluGet(D("77")));
  device.plu[3] = {'Z', 990, Bytes({138, 243, 225, 154, 224, 237, 224})};
  EXPECT_EQ(fp.PluGet(D("3"))->tarifa, -1);
  EXPECT_EQ(fp.PluGet(D("3"))->naziv.substr(0, 9), "LJubljana");

  EXPECT_EQ(fp.ArtikalBrisi(3, "Ljubljana"), std::optional<bool>(true));
  EXPECT_EQ(fp.ArtikalBrisi(3, "Ljubljana"), std::optional<bool>(false));
  Sent();
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Fp600Test, ArticlesReadIntoTheDialog) {
  TestApp();
  device.plu[1] = {196, 12050, "Caj" + std::string(27, ' ')};
  device.plu[7] = {'Z', 9950, Bytes({138, 243, 225, 154, 224, 237, 224})};
  TFpArtikli dlg;
  dlg.Create();
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"107:I", "107:F", "107:N", "107:N"}));
  ASSERT_EQ(dlg.Hs->RowCount(), 2);
  dlg.Hs->GoTop();
  dlg.Hs->Skip(1);
  EXPECT_EQ(dlg.Hs->Get("sifra").Number(), D("7"));
  EXPECT_EQ(dlg.Hs->Get("naziv").Text(), "LJubljana" + std::string(21, ' '));  // read in Latin
  EXPECT_EQ(dlg.Hs->Get("tarifa").Number(), D("-1"));
  EXPECT_EQ(dlg.Hs->Get("cena").Number(), D("99.50"));
  dlg.Destroy();
}

TEST_F(Fp600Test, ReportsAndDeviceTexts) {
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", *didizev::Date::FromYmd(2024, 3, 31), *didizev::Date::FromYmd(2024, 3, 1)));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "A"));
  EXPECT_FALSE(fp.Izvestaj(nullptr, "d"));
  EXPECT_TRUE(fp.Tekst({"Hvala", "Doviđenja"}));
  EXPECT_TRUE(fp.Tekst({}));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"69:2", "79:310324,010324", "111:0", "38:", "42:Hvala",
                                              "42:Dovi" + Bytes({250}) + "enja", "39:"}));
  device.total = 123456;
  EXPECT_EQ(fp.TrsSub(), D("1234.56"));
}

// Either roll out stops the sale: the receipt roll and the control tape.
TEST_F(Fp600Test, PaperStateIsReadAfresh) {
  EXPECT_EQ(fp.ProvPapir(), std::optional<bool>(false));
  const struct {
    const char* name;
    bool Fp600Device::*roll;
    const char* error;
  } rolls[] = {{"receipt roll", &Fp600Device::paperOut, "(30) Nema papira"},
               {"control tape", &Fp600Device::controlTapeOut, "(32) Nema papira na kontrolnoj traci"}};
  for (const auto& r : rolls) {
    SCOPED_TRACE(r.name);
    device.*r.roll = true;
    EXPECT_EQ(fp.ProvPapir(), std::optional<bool>(true));  // the status reply itself reports it
    EXPECT_EQ(boxes.boxes.back().text, std::string("(51) Fiskalni printer:\r\n") + r.error);
    device.*r.roll = false;
    EXPECT_EQ(fp.ProvPapir(), std::optional<bool>(false));
  }
  device.lost = true;
  clock.SetStep(30s);
  EXPECT_EQ(fp.ProvPapir(), std::nullopt);  // not the last known state
}

using GpGalebModels = FiscalTest;

TEST_F(GpGalebModels, RegisteredByClassName) {
  for (const char* name : {"Fp600", "GpGaleb", "GpGaleb550", "GpGaleb350"}) {
    didizev::TType settings;
    settings.Set("Pos_Driver", std::string(" ") + name + " ");
    MadeDriver made = MakeDriver(settings);
    ASSERT_TRUE(made.driver) << name;
    EXPECT_TRUE(made.driver->OffersArtikalBrisi());
  }
  JumpClock clock;
  EXPECT_EQ(TGpGaleb(clock).TestPlu(), 65000);
  EXPECT_EQ(TGpGaleb350(clock).TestPlu(), 10000);
}

// A device that stopped answering is not asked again by display lines (each
// would wait out the time limit on the GUI thread) until it answers again.
TEST_F(Fp600Test, DisplayLinesSkipASilentDeviceUntilItAnswers) {
  device.lost = true;
  clock.SetStep(30s);
  fp.Poruka("Naplata:", "100.00 Din");  // waits out the time limit once
  Sent();
  EXPECT_FALSE(fp.Poruka("Prekid naplate:", "100.00 Din"));
  EXPECT_TRUE(Sent().empty());
  // A new driver object on the port (the device check's) knows it too.
  fp.Close();
  TFp600 other(clock);
  other.Init({}, {}, kPort, 19200, false);
  other.Create();
  ASSERT_TRUE(other.Open());
  EXPECT_FALSE(other.Poruka("Odjava:", "Ana"));
  EXPECT_TRUE(Sent().empty());
  // Back: a status request is answered, and the display is written again.
  device.lost = false;
  clock.SetStep(0s);
  EXPECT_TRUE(other.Status());
  other.Close();
  ASSERT_TRUE(fp.Open());
  EXPECT_TRUE(fp.Poruka("Prijava:", "Ana"));
  EXPECT_EQ(Sent().size(), 3u);  // the status, then the two display lines
}

// The open receipt's amount due to the hundredth, from the device's own
// total and what it has taken; a refused or missing reply tells nothing.
TEST_F(Fp600Test, TheOpenReceiptIsReadToTheHundredthOrNotAtAll) {
  device.open = true;
  device.total = 123457;
  device.paid = 1001;
  const auto state = fp.ReceiptState();
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(state->open);
  EXPECT_EQ(state->amount, D("1224.56"));
  EXPECT_EQ(state->paid, D("10.01"));
  device.intercept = [this](const Request& r) -> std::optional<Reply> {
    return Reply{{ReplyFrame(r.seq, r.cmd, "F", device.Status(0, 0))}};  // syntax error: not carried out
  };
  EXPECT_FALSE(fp.ReceiptState().has_value());
  device.intercept = [](const Request&) -> std::optional<Reply> { return Reply{}; };
  clock.SetStep(30s);
  EXPECT_FALSE(fp.ReceiptState().has_value());
}

// Each field of the state counts only in its documented form and range: the
// flag "1", "T" or "P" open, "0" or "F" closed, the amounts whole hundredths
// with a sign or none, the amount paid never below 0. Anything else, or a
// field more or fewer (a decimal comma), is no state at all, never "no
// receipt open" nor a slip partly paid.
TEST_F(Fp600Test, AStateFieldNotInItsFormIsNoState) {
  device.open = true;
  device.total = 123457;
  device.paid = 1001;
  device.signedNumbers = true;  // "+000123457", as the manuals write them
  for (const auto& [flag, open] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"T", true}, {"P", true}, {"0", false}, {"F", false}}) {
    device.damage = Fp600Device::FieldDamage{76, 1, flag};
    const auto state = fp.ReceiptState();
    ASSERT_TRUE(state.has_value()) << flag;
    EXPECT_EQ(state->open, open) << flag;
    EXPECT_EQ(state->amount, D("1224.56"));
    EXPECT_EQ(state->paid, D("10.01"));
  }
  device.damage = Fp600Device::FieldDamage{76, 3, "-1001"};  // a return on the slip
  EXPECT_EQ(fp.ReceiptState().value_or(FpOpenReceipt{}).amount, D("-20.02"));
  device.damage = Fp600Device::FieldDamage{76, 4, " 1001 "};  // blanks around a field are taken off
  EXPECT_EQ(fp.ReceiptState().value_or(FpOpenReceipt{}).paid, D("10.01"));
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> damaged = {
      {1, {"", "ab", "TP", "2", "-1", "p", "1,0"}},
      {2, {"0,0"}},
      {3, {"", "ab", "-", "99999999999999999999", "12.34.5", "+-1", "1234,57"}},
      {4, {"", "ab", "-", "99999999999999999999", "1 0", "-1", "-1001", "10,01"}},
  };
  for (const auto& [field, texts] : damaged)
    for (const std::string& text : texts) {
      device.damage = Fp600Device::FieldDamage{76, field, text};
      EXPECT_EQ(fp.ReceiptState().has_value(), false) << "field " << field << " \"" << text << "\"";
    }
  // A reply that stops short of the amounts, or one past them, is no state
  // either. (Three fields are the state without its count of sales, a field
  // the device does not use.)
  for (const char* data : {"0", "1,123457", "1,0,123457,1001,0"}) {
    device.intercept = [this, data](const Request& r) -> std::optional<Reply> {
      return Reply{{ReplyFrame(r.seq, r.cmd, data, device.Status())}};
    };
    EXPECT_FALSE(fp.ReceiptState().has_value()) << data;
  }
}

// "1,3,162000" from a device that writes the count is the state a field
// short, not 0.03 of total and 1,620.00 paid: no state. A device that leaves
// the count out is read without it once two of its replies showed so.
TEST_F(Fp600Test, AStateAFieldShortIsReadOnlyFromADeviceThatLeavesTheCountOut) {
  device.open = true;
  device.lines = 3;
  device.total = 162000;
  ASSERT_TRUE(fp.ReceiptState().has_value());
  ASSERT_TRUE(fp.ReceiptState().has_value());
  device.damage = Fp600Device::FieldDamage{76, 4, "", true};
  EXPECT_FALSE(fp.ReceiptState().has_value());
  EXPECT_EQ(fp.ReceiptState().value_or(FpOpenReceipt{}).amount, D("1620"));

  TFpFramed::ForgetSequences();
  device.salesCount = Fp600Device::SalesCount::LeftOut;
  EXPECT_FALSE(fp.ReceiptState().has_value());
  for (int reading = 0; reading < 2; ++reading) {
    const auto state = fp.ReceiptState();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->amount, D("1620"));
    EXPECT_EQ(state->sales, std::nullopt);
  }
}

// A field of the day's reading that does not hold its number whole is no
// reading: the report's number is then not known, the takings not at all;
// neither is ever 0, and "7.1" is not report 7.
TEST_F(Fp600Test, ADamagedNumberOfTheDayIsNoReading) {
  device.cash = 950;
  device.card = 75;
  const auto day = fp.Takings();
  ASSERT_TRUE(day.has_value());
  const DayKinds kinds{D("9.50"), D("0.75"), D("0")};
  EXPECT_EQ(*day, (DeviceDay{D("10.25"), 41, kinds}));
  std::vector<std::string> damaged = DamagedNumberFields();
  damaged.push_back("4,1");  // a decimal comma: a field more, never report 4 nor cash 0.04
  damaged.push_back("-41");  // a count has no sign
  for (const std::string& field : damaged) {
    SCOPED_TRACE("\"" + field + "\"");
    device.intercept = [&](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 64) return std::nullopt;
      return Reply{{ReplyFrame(r.seq, r.cmd, Fp600Device::ReportNumberData(field), device.Status())}};
    };
    const auto unnumbered = fp.Takings();
    ASSERT_TRUE(unnumbered.has_value());
    EXPECT_EQ(*unnumbered, (DeviceDay{D("10.25"), std::nullopt, kinds}));
    if (field == "-41") continue;  // an amount may be below 0
    device.intercept = [&](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 110) return std::nullopt;
      return Reply{{ReplyFrame(r.seq, r.cmd, device.PaymentsData(110, field), device.Status())}};
    };
    EXPECT_EQ(fp.Takings(), std::nullopt);
  }
  // A reply with no data at all still splits into one, empty, field.
  device.intercept = [&](const Request& r) -> std::optional<Reply> {
    return Reply{{ReplyFrame(r.seq, r.cmd, "", device.Status())}};
  };
  EXPECT_EQ(fp.Takings(), std::nullopt);
}

// Display lines are best-effort: a refused one shows no box, a silent device
// holds one for a moment only and the next is not sent; a receipt command
// keeps its full wait, and the notice shows the seconds left meanwhile.
TEST_F(Fp600Test, ADisplayLineGivesUpQuicklyAndQuietlyAReceiptCommandWaitsShown) {
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 47 || r.cmd == 35) return Reply{{std::string(1, framed::kNak)}};
    return std::nullopt;
  };
  clock.SetStep(500ms);
  fp.Poruka("Naplata:", "100.00 Din");
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(boxes.boxes.empty());

  device.intercept = nullptr;
  device.lost = true;
  auto start = clock.Now();
  fp.Poruka("Prekid naplate:", "100.00 Din");
  EXPECT_LE(clock.Now() - start, kDisplayLineWait + 1s);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);  // the second line is not sent
  EXPECT_EQ(sent[0].substr(0, 3), "47:");
  EXPECT_TRUE(boxes.boxes.empty());

  RecordedWaits waits;
  clock.SetStep(30s);
  start = clock.Now();
  fp.TrsSub();
  EXPECT_GE(clock.Now() - start, 100s);
  EXPECT_EQ(Texts().size(), 1u);  // its failure is shown
  ASSERT_FALSE(waits.shown.empty());
  EXPECT_EQ(waits.shown.front(), "Čekam fiskalni uređaj... još 70 s");
  EXPECT_EQ(waits.shown.back(), "");
}

}  // namespace
}  // namespace brimvel::testing
