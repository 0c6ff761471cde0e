// The PosNet driver against a printer played on a pseudo-terminal: the
// object and its port, the exchange and its faults, and the device commands
// byte for byte.
#include "brimvel/fiscal/drivers/fpposnet.h"
#include "brimvel/fiscal/drivers/tests/posnet_device.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/serial/com.h"
#include "sqlgate/tpostgre.h"

#include <thread>

namespace brimvel::testing {
namespace {

using didizev::Decimal;
using didizev::Value;
using Kind = PosNetResult::Kind;

constexpr int kPort = 7;
constexpr const char* kQuestion = "Uradjaj se nije odazvao zadnjih 30 sekundi !;Sacekati jos 30 sekundi ?";

// A frame's command code and fields, as the printer reads them.
struct Sent {
  std::string code;
  std::vector<std::string> fields;
};
Sent Parse(const std::string& frame) { return {frame.substr(2, 2), PosNetFrameFields(frame)}; }

class PosNetDriverTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    ASSERT_TRUE(dev.fake.Ok());
    dev.fake.UsePort(kPort);
    ASSERT_FALSE(fp.Init(Value(), Value(), kPort, Value(), false));
    ASSERT_FALSE(fp.Create());
    ASSERT_TRUE(fp.Open());
  }
  void TearDown() override {
    if (fp.lConnected) fp.Close();
    FiscalTest::TearDown();
  }
  std::vector<std::string> Codes() { return dev.State()->codes; }
  std::vector<Sent> Frames() {
    std::vector<Sent> out;
    for (const std::string& f : dev.State()->frames) out.push_back(Parse(f));
    return out;
  }
  Sent Last() { return Frames().back(); }
  // The device check before a sale, the driver made by its name on this
  // printer's port, on the printer's own day.
  bool DeviceCheck() {
    sqlgate::oPg = nullptr;  // no pending receipt of its own to settle
    SysPos().Set("Pos_Driver", "PosNetCheck");
    SysPos().Set("Pos_Port", kPort);
    SysPos().Set("Pos_Speed", 19200);
    SysPos().Set("Pos_Cp_Latin", true);
    const ScopedDriverClass driver{"TPosNetCheck", [this] { return std::make_unique<TFpPosNet>(clock); }};
    const PcNow pc{*didizev::Date::FromYmd(2024, 3, 5), "14:07:20"};
    return KASAINIT(nullptr, [&] { return pc; });
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& b : boxes.boxes) t.push_back(b.title);
    return t;
  }

  PosNetDevice dev;
  PosNetTestClock clock;
  TFpPosNet fp{clock};
};

using Fields = std::vector<std::string>;

TEST(PosNetObject, DefaultsAndTheLetterMap) {
  TFpPosNet fp;
  ASSERT_FALSE(fp.Init("folder", "10.0.0.1", Value(), Value(), Value()));
  EXPECT_EQ(fp.nCom, 1);
  EXPECT_EQ(fp.nBaud, 19200);
  EXPECT_EQ(fp.cParity, 'N');
  EXPECT_EQ(fp.nDataBits, 8);
  EXPECT_EQ(fp.nStop, 1);
  EXPECT_TRUE(fp.lSs);
  EXPECT_FALSE(fp.lHs);
  EXPECT_FALSE(fp.CpCyr);
  EXPECT_TRUE(fp.aMap.empty());
  fp.Create();
  fp.Create();
  EXPECT_EQ(fp.aMap.size(), 60u);  // a second Create appends again
  ASSERT_FALSE(fp.Init(Value(), Value(), 3, 9600, true));
  EXPECT_EQ(fp.nCom, 3);
  EXPECT_EQ(fp.nBaud, 9600);
  EXPECT_TRUE(fp.CpCyr);

  // The driver is made by its class name.
  didizev::TType settings;
  settings.Set("Pos_Driver", " FpPosNet ");
  settings.Set("Pos_Cp_Latin", false);
  MadeDriver made = MakeDriver(settings);
  ASSERT_TRUE(made.driver);
  auto* posnet = dynamic_cast<TFpPosNet*>(made.driver.get());
  ASSERT_NE(posnet, nullptr);
  EXPECT_TRUE(posnet->CpCyr);
  EXPECT_EQ(posnet->aMap.size(), 30u);
}

TEST_F(PosNetDriverTest, PortErrorsAreShownAndLeaveTheStateAsItWas) {
  EXPECT_FALSE(fp.Open());
  EXPECT_TRUE(fp.lConnected);
  EXPECT_TRUE(fp.Close());
  EXPECT_FALSE(fp.Close());
  fp.nBaud = 12345;  // no such speed: the port is closed again
  EXPECT_FALSE(fp.Open());
  fp.nBaud = 19200;
  EXPECT_TRUE(fp.Open());
  fp.Close();
  serial::SetPortPath(kPort + 1, "/nonexistent/tty");
  fp.nCom = kPort + 1;
  EXPECT_FALSE(fp.Open());
  serial::SetPortPath(kPort + 1, "");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"COM port je već otvoren.", "COM port nije otvoren.",
                                                "COM port se nemože inicirati.", "COM port se nemože otvoriti."}));
  EXPECT_EQ(Titles(), std::vector<std::string>(4, "Greska !"));
  EXPECT_EQ(fp.nError, 12);

  // Destroy leaves an open port to Close.
  fp.nCom = kPort;
  ASSERT_TRUE(fp.Open());
  fp.Destroy();
  EXPECT_TRUE(serial::COM_CLOSE(kPort));
}

// The clock reply as the printer gives it, with its seconds last, and as
// five fields: the date and the minute are read, the time keeps ":00". A
// field past the seconds, or seconds out of their range, is no clock.
TEST_F(PosNetDriverTest, TheClockIsReadWithOrWithoutItsSeconds) {
  const struct {
    const char* fields;
    bool read;
  } cases[] = {
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "30\x1F", true},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "0\x1F", true},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "59\x1F", true},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F", true},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "60\x1F", false},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "-1\x1F", false},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "30\x1F" "1\x1F", false},
      {"24\x1F" "3\x1F" "5\x1F" "14\x1F", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    dev.State()->garble = [fields = std::string(c.fields)](const std::string& code, const std::string& body) {
      return code == "$c" ? "$c" + fields : body;
    };
    const FpClock clk = fp.Vreme({}, "");
    EXPECT_EQ(clk.date, c.read ? didizev::Date::FromYmd(2024, 3, 5).value() : didizev::Date());
    if (c.read) EXPECT_EQ(clk.time, "14:07:00");
  }
}

// The device check before sales meets the printer's clock with its seconds:
// it passes, nothing told.
TEST_F(PosNetDriverTest, TheDeviceCheckTakesTheClockWithItsSeconds) {
  fp.Close();
  EXPECT_TRUE(DeviceCheck());
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
}

// A device silent at the check before "Prodaja", the wait given up ("Ne"):
// no sale, and the device told unreachable. Once it answers again, the very
// next check passes: nothing of the first one holds the port or the line.
TEST_F(PosNetDriverTest, TheCheckAfterAWaitGivenUpPassesOnceTheDeviceAnswers) {
  fp.Close();
  clock.step = std::chrono::seconds(10);
  dev.State()->lost = true;
  boxes.answers = {2};  // "Ne": no more waiting
  EXPECT_FALSE(DeviceCheck());
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, "Uređaj se ne odaziva.", kNoDeviceText}));
  dev.State()->lost = false;
  boxes.boxes.clear();
  EXPECT_TRUE(DeviceCheck());
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
}

TEST_F(PosNetDriverTest, ClockStatusAndSummerTime) {
  std::vector<std::string> lamps;
  fp.SetTx = [&](bool on) { lamps.push_back(on ? "tx" : "-tx"); };
  fp.SetRx = [&](bool on) { lamps.push_back(on ? "rx" : "-rx"); };
  const FpClock c = fp.Vreme(didizev::Date::FromYmd(2001, 1, 1).value(), "01:02:03");
  EXPECT_EQ(lamps, (std::vector<std::string>{"tx", "-tx", "rx", "-rx"}));
  EXPECT_EQ(c.date, didizev::Date::FromYmd(2024, 3, 5).value());
  EXPECT_EQ(c.time, "14:07:00");
  EXPECT_EQ(dev.State()->frames.at(0), "\x1B\x50\x24\x63\x42\x38\x1B\x5C");

  dev.State()->statusBytes = {2, 0xFD, 0};
  EXPECT_TRUE(fp.ProvPapir());
  EXPECT_FALSE(fp.ProvPapir());
  const auto none = fp.QrySts();
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, (std::array<bool, 8>{}));
  dev.State()->statusBytes = {0x82};
  EXPECT_EQ(*fp.QrySts(), (std::array<bool, 8>{true, false, false, false, false, false, true, false}));

  EXPECT_TRUE(fp.DstSet("SUMMER"));
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP#t1\x1F" "86\x1B\\");
  EXPECT_TRUE(fp.Zimsko());
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP#t0\x1F" "87\x1B\\");
  const std::size_t sent = Codes().size();
  EXPECT_FALSE(fp.DstSet("autumn"));
  EXPECT_EQ(Codes().size(), sent);

  fp.SetOpt(12, 3);
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP#y12\x1F" "3\x1F" "95\x1B\\");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PosNetDriverTest, AStatusQueryWithoutAnswerEndsTheWait) {
  clock.step = std::chrono::seconds(1);
  dev.State()->statusSilent = true;
  EXPECT_FALSE(fp.QrySts());
  EXPECT_FALSE(fp.ProvPapir());
}

// Display lines are best-effort: a refused one shows no box, a silent device
// is given up on without the question, and no line is sent to it until it
// answers again (the device check's clock request).
TEST_F(PosNetDriverTest, DisplayLinesSkipASilentDeviceAndAskNothing) {
  clock.step = std::chrono::seconds(1);
  dev.State()->refuse["#q"] = 5;
  fp.Poruka("Naplata:", "100.00 Din");
  EXPECT_TRUE(boxes.boxes.empty());
  {
    auto s = dev.State();
    s->refuse.clear();
    s->silent.insert("#q");
  }
  const std::size_t before = Codes().size();
  const auto start = clock.Now();
  fp.Poruka("Naplata:", "100.00 Din");
  EXPECT_LE(clock.Now() - start, kDisplayLineWait + 3 * clock.step);  // not the half minute of a receipt command
  fp.Poruka("Prekid naplate:", "100.00 Din");
  EXPECT_EQ(Codes().size(), before + 1);  // the first line only
  EXPECT_TRUE(boxes.boxes.empty());       // no question, no box

  dev.State()->silent.clear();
  ASSERT_TRUE(fp.GetClk());
  fp.Poruka("Prijava:", "Ana");
  EXPECT_EQ(Codes().back(), "#q");
}

// A wait for a silent device shows the seconds left to the question.
TEST_F(PosNetDriverTest, AWaitShowsTheSecondsLeftToTheQuestion) {
  clock.step = std::chrono::seconds(1);
  dev.State()->silent.insert("#r");
  boxes.answers = {2};
  RecordedWaits waits;
  fp.PluAdd("Sok", "kg", 2, *Decimal::Parse("12.5"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, "Uređaj se ne odaziva."}));
  ASSERT_FALSE(waits.shown.empty());
  EXPECT_EQ(waits.shown.front(), "Čekam fiskalni uređaj... još 29 s");
  EXPECT_EQ(waits.shown.back(), "");
}

// The fault table of one exchange, on "#r".
TEST_F(PosNetDriverTest, FaultTable) {
  struct Case {
    const char* name;
    std::function<void(PosNetDeviceState&)> device;
    std::deque<int> answers;  // to the 30-second question
    int nError;
    Kind kind;
    std::vector<std::string> texts;
  };
  const std::string refused = "Komanda    :#r\r\nKod greske :113\r\nOpis greske:Dupli naziv artikla u bazi";
  const Case cases[] = {
      {"good", [](PosNetDeviceState&) {}, {}, 0, Kind::Accepted, {}},
      {"refused", [](PosNetDeviceState& s) { s.refuse["#r"] = 113; }, {}, 0, Kind::Refused, {refused}},
      {"refused with 0", [](PosNetDeviceState& s) { s.refuse["#r"] = 0; }, {}, 0, Kind::Accepted, {}},
      {"damaged", [](PosNetDeviceState& s) { s.damaged.insert("#r"); }, {}, 41, Kind::Fields,
       {"Čeksum primljene poruke nije ispravan."}},
      {"silent, given up", [](PosNetDeviceState& s) { s.silent.insert("#r"); }, {2}, 31, Kind::Fields,
       {kQuestion, "Uređaj se ne odaziva."}},
      {"silent, waited once", [](PosNetDeviceState& s) { s.silent.insert("#r"); }, {1, 2}, 31, Kind::Fields,
       {kQuestion, kQuestion, "Uređaj se ne odaziva."}},
      {"silent, question closed", [](PosNetDeviceState& s) { s.silent.insert("#r"); }, {0}, 31, Kind::Fields,
       {kQuestion, "Uređaj se ne odaziva."}},
  };
  clock.step = std::chrono::seconds(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    {
      auto s = dev.State();
      *s.s = PosNetDeviceState{};
      c.device(*s.s);
    }
    boxes.boxes.clear();
    boxes.answers = c.answers;
    const PosNetResult r = fp.PluAdd("Sok", "kg", 2, *Decimal::Parse("12.5"));
    EXPECT_EQ(fp.nError, c.nError);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_TRUE(r.fields.empty());  // nothing of a failed reply is used
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(fp.Ok(r), c.nError == 0 && c.kind != Kind::Refused);
    // The error box of each failed exchange, not only the last row's.
    if (c.nError != 0) EXPECT_EQ(boxes.boxes.back().title, "Greska !");
  }
}

TEST_F(PosNetDriverTest, ReportCommandsAreNotAskedAboutButStillGiveUp) {
  clock.step = std::chrono::seconds(20);
  dev.State()->silent = {"#w"};
  EXPECT_FALSE(fp.Izvestaj(nullptr, "P"));
  EXPECT_EQ(fp.nError, 31);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Uređaj se ne odaziva."}));
}

TEST_F(PosNetDriverTest, RepliesHeldByXoffAndStaleBytesBeforeThem) {
  dev.State()->xoffInReplies = true;
  EXPECT_EQ(fp.Vreme({}, "").time, "14:07:00");
  EXPECT_EQ(fp.nError, 0);
  // A late reply of an earlier command, still in the port, is not taken for
  // the next command's.
  dev.fake.Send(PosNetTestFrame("$c99\x1F" "9\x1F" "9\x1F" "9\x1F" "9\x1F"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(fp.Vreme({}, "").time, "14:07:00");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PosNetDriverTest, HeaderDisplayAndDocumentFields) {
  std::vector<PosNetHeaderLine> header;
  fp.SetAdv(header);
  EXPECT_EQ(header.size(), 7u);
  Fields expected(7, std::string(40, ' '));
  expected.insert(expected.end(), 7, "0");
  EXPECT_EQ(Last().fields, expected);

  const std::string fifty(50, 'x');
  header = {{fifty, "normal"}, {fifty, "double"}, {"Ab", "NORMAL"}, {"Ab", " Double "}};
  header.resize(10, {"tail", "normal"});
  fp.SetAdv(header);
  EXPECT_EQ(header.size(), 10u);
  const Sent adv = Last();
  ASSERT_EQ(adv.fields.size(), 14u);
  EXPECT_EQ(adv.fields[0], std::string(40, 'x'));
  EXPECT_EQ(adv.fields[1], std::string(20, 'x'));
  EXPECT_EQ(adv.fields[2], "Ab" + std::string(18, ' '));
  EXPECT_EQ(adv.fields[3], "Ab" + std::string(18, ' '));
  EXPECT_EQ(Fields(adv.fields.begin() + 7, adv.fields.end()), (Fields{"0", "1", "0", "1", "0", "0", "0"}));

  fp.Poruka();
  fp.Poruka("  ", "  ");
  fp.Poruka(std::nullopt, "Ljubav");
  fp.Poruka(std::string(25, 'a'));
  std::vector<Sent> sent = Frames();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[2].fields, (Fields{"2", ""}));
  EXPECT_EQ(sent[3].fields, (Fields{"2", ""}));
  EXPECT_EQ(sent[4].fields, (Fields{"1", "\x8A\xF3\xE1\xE0\xE2"}));  // Cyrillic, whatever CpCyr says
  EXPECT_EQ(sent[5].fields, (Fields{"0", std::string(20, '\xE0')}));

  EXPECT_TRUE(fp.Tekst({"Đak", "b", "c"}));
  EXPECT_TRUE(fp.Tekst({}));
  fp.DocLine("Center", "DOUBLE", std::string(40, 'y'));
  fp.DocLine(" left", "bold", std::string(40, 'y'));
  sent = Frames();
  ASSERT_EQ(sent.size(), 12u);
  EXPECT_EQ(sent[6].code, "#l");
  EXPECT_EQ(sent[6].fields, (Fields{"0", "Djak"}));
  EXPECT_EQ(sent[9].code, "#e");
  EXPECT_EQ(sent[10].fields, (Fields{"5", std::string(18, 'y')}));
  EXPECT_EQ(sent[11].fields, (Fields{"0", std::string(36, 'y')}));

  EXPECT_TRUE(fp.Fioka());
  EXPECT_EQ(Last().code, "*w");
  EXPECT_TRUE(fp.Depozit(100));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Komanda nije podrzana od strane FP-a !"}));
  EXPECT_EQ(Codes().size(), 13u);  // nothing sent for the deposit
}

TEST_F(PosNetDriverTest, ArticleCommands) {
  SysPos().Set("Kli_Obveznik", true);
  EXPECT_TRUE(fp.ArtikalTest());
  EXPECT_EQ(Last().fields, (Fields{"**** TEST ARTIKAL ****", "100", "3", "0"}));
  SysPos().Set("Kli_Obveznik", false);
  EXPECT_TRUE(fp.ArtikalTest());
  EXPECT_EQ(Last().fields[2], "0");
  fp.PluAdd("Sir", "KG ", 2, *Decimal::Parse("120.5"));
  EXPECT_EQ(Last().fields, (Fields{"Sir", "12050", "2", "2"}));

  const PosNetResult first = fp.PluFind("Next", "");
  EXPECT_EQ(Last().fields, (Fields{"", "4"}));
  ASSERT_EQ(first.fields.size(), 4u);
  EXPECT_EQ(first.fields[1], Value(*Decimal::Parse("1")));
  const PosNetResult third = fp.PluFind("next", "**** TEST ARTIKAL ****");
  ASSERT_EQ(third.fields.size(), 4u);
  EXPECT_EQ(third.fields[0], Value("Sir"));
  EXPECT_EQ(third.fields[1], Value(*Decimal::Parse("120.5")));
  EXPECT_EQ(third.fields[2], Value(Decimal(2)));
  EXPECT_EQ(third.fields[3], Value("KG "));
  fp.PluFind("xyz", "Sir");
  EXPECT_EQ(Last().fields, (Fields{"Sir", "1"}));

  EXPECT_EQ(fp.ArtikalBrisi(7, "Sir  "), true);
  EXPECT_EQ(Last().fields, (Fields{"Sir  "}));  // by the name given; the PLU plays no part
  EXPECT_TRUE(fp.Izvestaj(nullptr, "A"));
  EXPECT_EQ(Last().code, "#p");
  EXPECT_EQ(Last().fields, (Fields{"1", "0", "1", "9"}));
}

TEST_F(PosNetDriverTest, TransactionCommands) {
  fp.TrsLine("Čokoladna torta sa malinama i kremom", *Decimal::Parse("99.99"), *Decimal::Parse("1.5"), 2, "KG");
  EXPECT_EQ(Last().fields, (Fields{"Cokoladna torta sa malinama i ", "9999", "1500", "2", "2"}));
  fp.TrsLine("Sok", 1, 1, 0, "kom");
  EXPECT_EQ(Last().fields[0], "Sok" + std::string(27, ' '));
  fp.TrsLineVoid("Čaj", 1, 1);
  EXPECT_EQ(Last().fields[0], "Čaj");  // as given

  // The paper is asked for while the user waits on; then the drawer, then "*t".
  dev.State()->statusBytes = {2, 2, 0};
  boxes.answers = {1, 1};
  fp.TrsHdr();
  EXPECT_EQ(Texts(), std::vector<std::string>(2, "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !"));
  EXPECT_EQ(Titles(), std::vector<std::string>(2, "Paznja !"));
  std::vector<std::string> codes = Codes();
  EXPECT_EQ(std::vector<std::string>(codes.end() - 2, codes.end()), (std::vector<std::string>{"*w", "*t"}));
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP*tA1\x1B\\");

  fp.TrsLine("Sok", 400, 2, 0, "kom");
  const FpOpenReceipt open = fp.RacunInfo();
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.amount, Decimal(800));
  fp.TrsEnd(120, 0, *Decimal::Parse("250.5"));  // too little: refused
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP*e12000\t0\t25050\t88\x1B\\");
  EXPECT_TRUE(fp.RacunPlati(open.amount));
  EXPECT_EQ(Last().fields, (Fields{"0", "0", "0"}));
  EXPECT_EQ(dev.State()->closed, (std::vector<std::string>{"80000 1 80000/0/0"}));

  // An open receipt of nothing is abandoned on the device.
  fp.TrsHdr();
  EXPECT_FALSE(fp.RacunInfo().open);
  EXPECT_EQ(Last().code, "*x");
  EXPECT_TRUE(fp.RacunPlati(0));
  EXPECT_EQ(Last().code, "*x");
}

// Paper that never comes back: the user is asked each time and may give up;
// then nothing is opened or printed.
TEST_F(PosNetDriverTest, TheWaitForPaperLeavesAWayOut) {
  dev.State()->paperOut = true;
  boxes.answers = {1, 1, 2};
  EXPECT_FALSE(fp.Ok(fp.TrsHdr()));
  EXPECT_EQ(dev.State()->statusQueries, 3);
  EXPECT_EQ(boxes.boxes.back().buttons, (std::vector<std::string>{"Ok", "Odustani"}));
  boxes.answers = {2};
  EXPECT_FALSE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(Codes().empty());
}

// A number field of the day's totals ("$t") or of the last report ("$j")
// that does not hold its number whole is no reading: the report's number is
// then not known, the takings not at all. Neither is ever 0.
TEST_F(PosNetDriverTest, ADamagedNumberOfTheDayIsNoReading) {
  dev.State()->totals[0] = 950;
  dev.State()->totals[3] = 75;
  dev.State()->reportNumber = 41;
  const auto day = fp.Takings();
  ASSERT_TRUE(day.has_value());
  const std::vector<didizev::Decimal> groups = {D("9.50"), D("0"), D("0"), D("0.75"), D("0"),
                                                D("0"),    D("0"), D("0"), D("0")};
  EXPECT_EQ(*day, (DeviceDay{D("10.25"), 41, std::nullopt, groups}));
  for (const std::string& field : DamagedNumberFields()) {
    SCOPED_TRACE("\"" + field + "\"");
    dev.State()->garble = [&](const std::string& code, const std::string& body) {
      return code == "$j" ? PosNetWithField(body, 1, field) : body;
    };
    const auto unnumbered = fp.Takings();
    ASSERT_TRUE(unnumbered.has_value());
    EXPECT_EQ(*unnumbered, (DeviceDay{D("10.25"), std::nullopt, std::nullopt, groups}));
    dev.State()->garble = [&](const std::string& code, const std::string& body) {
      return code == "$t" ? PosNetWithField(body, 3, field) : body;
    };
    EXPECT_EQ(fp.Takings(), std::nullopt);
  }
  // A group's total written as text (ended by LF) is no number either; nor
  // is an error reply whose code is damaged an acceptance, nor a refusal.
  dev.State()->garble = [](const std::string& code, const std::string& body) {
    return code == "$t" ? "$t950\n" + body.substr(body.find('\x1F') + 1) : body;
  };
  EXPECT_EQ(fp.Takings(), std::nullopt);
  dev.State()->garble = [](const std::string& code, const std::string& body) {
    return code == "*x" ? "#Z*x\nab\x1F" : body;
  };
  const PosNetResult damaged = fp.TrsExit();
  EXPECT_EQ(damaged.kind, Kind::Damaged);
  EXPECT_FALSE(fp.Ok(damaged));
  dev.State()->garble = nullptr;
  EXPECT_EQ(fp.TrsExit().kind, Kind::Accepted);
}

// The receipt state ("*i") counts only with its open flag a number 0 or 1
// and its amount due whole and not below 0: anything else is no state, never
// "no receipt open". The reply is read whole: a closed receipt's amount
// damaged makes it no state either. Numbers written with zeros ahead or
// their sign, as the printer's manual writes them, count, the flag too.
TEST_F(PosNetDriverTest, TheReceiptStateCountsOnlyWholeFields) {
  fp.TrsHdr();
  fp.TrsLine("Sok", 400, 2, 0, "kom");
  const std::pair<std::size_t, std::string> damaged[] = {
      {0, "ab"}, {0, ""},  {0, "2"}, {0, "-1"}, {0, "-0"}, {0, "1.0"},
      {2, "ab"}, {2, ""},  {2, "-"}, {2, "-1"}, {2, "8.5"}, {2, "99999999999999999999"}};
  for (const auto& [field, text] : damaged) {
    SCOPED_TRACE("field " + std::to_string(field + 1) + " \"" + text + "\"");
    dev.State()->garble = [&](const std::string& code, const std::string& body) {
      return code == "*i" ? PosNetWithField(body, field, text) : body;
    };
    EXPECT_FALSE(fp.ReceiptState().has_value());
    EXPECT_FALSE(fp.RacunInfo().open);
  }
  EXPECT_TRUE(dev.State()->receiptOpen) << "abandoned on a damaged state";
  for (const std::string open : {"01", "+1", "000000000001", "+000000001"}) {
    SCOPED_TRACE("open flag \"" + open + "\"");
    dev.State()->garble = [&](const std::string& code, const std::string& body) {
      return code == "*i" ? PosNetWithField(body, 0, open) : body;
    };
    const auto state = fp.ReceiptState();
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->open);
  }
  dev.State()->garble = nullptr;
  dev.State()->signedNumbers = true;
  const auto open = fp.ReceiptState();
  ASSERT_TRUE(open.has_value());
  EXPECT_TRUE(open->open);
  EXPECT_EQ(open->amount, Decimal(800));
  fp.TrsExit();
  dev.State()->garble = [](const std::string& code, const std::string& body) {
    return code == "*i" ? PosNetWithField(body, 2, "ab") : body;
  };
  EXPECT_FALSE(fp.ReceiptState().has_value());
  dev.State()->garble = nullptr;
  const auto closed = fp.ReceiptState();
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->open);
}

TEST_F(PosNetDriverTest, ReportCommands) {
  const didizev::Date from = didizev::Date::FromYmd(2024, 3, 1).value();
  const didizev::Date to = didizev::Date::FromYmd(2024, 3, 31).value();
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", from, to));
  EXPECT_EQ(dev.State()->frames.back(), "\x1BP#o1\x1F" "24\x1F" "03\x1F" "01\x1F" "24\x1F" "03\x1F" "31\x1F" "9E\x1B\\");
  EXPECT_TRUE(fp.PerRep("NONFISCAL", from, to));
  EXPECT_EQ(Last().fields.at(0), "0");
  const std::size_t sent = Codes().size();
  EXPECT_FALSE(fp.PerRep("x", from, to));
  EXPECT_EQ(Codes().size(), sent);
  // A kind it does not know: the paper is checked, nothing printed.
  const int queries = dev.State()->statusQueries;
  EXPECT_FALSE(fp.Izvestaj(nullptr, "d"));
  EXPECT_EQ(Codes().size(), sent);
  EXPECT_EQ(dev.State()->statusQueries, queries + 1);

  // The day is not closed when its totals cannot be read, nor is its number
  // asked for when the device refuses to close it.
  dev.State()->refuse["$t"] = 1;
  EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Codes().back(), "$t");
  dev.State()->refuse = {{"#z", 8}};
  EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Codes().back(), "#z");
}

}  // namespace
}  // namespace brimvel::testing
