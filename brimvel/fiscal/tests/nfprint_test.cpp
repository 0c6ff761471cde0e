// Slip output: the bytes each slip printer gets, on a fake serial device, in a
// parallel-port file, or as a raw job on an installed printer.
#include "brimvel/fiscal/nfprint.h"

#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/serial/com.h"
#include "platform/serial/testing/fakedevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;
using brimvel::NFPRINT;
using brimvel::SlipSettings;

namespace {

// Checks the exact bytes of a printed slip, first from the text functions alone and then through
// NFPRINT, which picks the printer by driver name and the way out by kind and port. Serial output
// ends in a fake device, parallel output in files of a temporary folder, and raw jobs in a
// replaced function. Errors show as message boxes, which a ScriptedAnswerer gathers for the test.
// The outlets, port paths, settings records and slip functions are shared by the whole process, so
// a test that changes them has to put them back.
const std::string kSlip = "  Sto 5\r\nKafa = 2\r\n";  // two lines, leading blanks, an "="
const std::string kCrLf = "\r\n";

// Zero or a negative count gives an empty string, as the loop's test fails at once.
std::string Times(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

TEST(SlipText, EndingsAndTransformations) {
  EXPECT_EQ(brimvel::NfEpsonText("A\r\n"), "A\r\n" + Times(kCrLf, 5));
  EXPECT_EQ(brimvel::NfTmu200Text("A\r\n"), "A\r\n" + Times(kCrLf, 10) + "\x1d\x56\x30");
  EXPECT_EQ(brimvel::NfPartnerText("A\r\n"), "\r\nA\r\n" + Times(kCrLf, 4) + "\x1b\x69");

  struct Case { std::string slip, lp50, ep50; };
  // The LP50 text closes with six empty framed lines, even for an empty slip, whose whole output
  // they are.
  const std::string six = Times("=\r\n", 6);
  const std::string end = "\x1b\x69\x1b\x1e";
  const Case cases[] = {
      // Two lines ending in CR LF: two framed lines, no extra piece.
      {"line 1\r\nline 2\r\n", "=line 1\r\n=line 2\r\n" + six, "line 1\nline 2\n" + end},
      // Leading blanks go; "=" becomes "-" for the LP50 only.
      {kSlip, "=Sto 5\r\n=Kafa - 2\r\n" + six, "Sto 5\nKafa = 2\n" + end},
      // A last line without an end is kept as it is, blanks and all.
      {"a\r\n b ", "=a\r\n= b \r\n" + six, "a\n b \n" + end},
      // Only blanks after the last end: one empty line.
      {"a\r\n   ", "=a\r\n=\r\n" + six, "a\n\n" + end},
      // A ";" in the text ends a line too.
      {"x;y\r\n", "=x\r\n=y\r\n" + six, "x\ny\n" + end},
      {"", six, end},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brimvel::NfLp50Text(c.slip), c.lp50) << c.slip;
    EXPECT_EQ(brimvel::NfEp50Text(c.slip), c.ep50) << c.slip;
  }
}

// The box text checked for a failed serial port contains "COM9", so this number and that check
// change together.
constexpr long kCom = 9;

TEST(SlipOutput, SerialPrintersGetTheirExactBytes) {
  // "Čaj" leaves in code page 1250: C8 61 6A.
  const std::string slip = "\xC4\x8C" "aj\r\n";
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the "a" of "aj" would become part of the escape.
  const std::string wire = "\xC8" "aj\r\n";
  struct Case { const char* driver; std::string bytes; };
  // The driver names are in mixed case on purpose, and the kind below has blanks around it:
  // NFPRINT must recognise both.
  const Case cases[] = {
      {"NFEPSON", wire + Times(kCrLf, 5)},
      {"nftmu200", wire + Times(kCrLf, 10) + "\x1d\x56\x30"},
      {"NfLp50", "=\xC8" "aj\r\n" + Times("=\r\n", 6)},
      {"NFEP50", "\xC8" "aj\n\x1b\x69\x1b\x1e"},
  };
  for (const Case& c : cases) {
    // A new device for each driver, so that Received holds nothing from the row before.
    serial::testing::FakeDevice printer;
    printer.UsePort(kCom);
    gui::ScriptedAnswerer boxes;
    NFPRINT(nullptr, slip, SlipSettings{c.driver, " com ", kCom, 19200});
    ASSERT_TRUE(printer.WaitReceived(c.bytes.size(), 2s)) << c.driver;
    std::this_thread::sleep_for(20ms);  // nothing more may follow
    EXPECT_EQ(printer.Received(), c.bytes) << c.driver;
    EXPECT_TRUE(boxes.boxes.empty()) << c.driver;
  }
}

struct ParallelPort : ::testing::Test {
  // The process id keeps test programs running at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("slip-" + std::to_string(::getpid()));
  // Copied when the fixture is built, before SetUp replaces anything, so TearDown can restore the
  // real outlets.
  brimvel::SlipOutlets saved = brimvel::Outlets();
  void SetUp() override {
    // A folder left by an earlier run could hold a report.txt or a device file, and some tests
    // check that these do not exist.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    brimvel::Outlets().programFolder = dir.string();
    // Ports count from 1 and device files from 0: LPT1 is lp0, LPT2 is lp1.
    brimvel::Outlets().parallelDevice = [d = dir](long n) { return (d / ("lp" + std::to_string(n - 1))).string(); };
  }
  void TearDown() override {
    brimvel::Outlets() = saved;
    std::filesystem::remove_all(dir);
  }
  std::string Read(const std::string& name) {
    // Binary mode keeps CR LF as it was written. A missing file reads as an empty string.
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ParallelPort, SlipGoesThroughReportFileToTheNumberedDevice) {
  // The empty file has to exist beforehand, because NFPRINT reports an error rather than create a
  // device.
  std::ofstream(dir / "lp0").close();  // the device LPT1 stands for
  gui::ScriptedAnswerer boxes;
  NFPRINT(nullptr, "Racun\r\n", SlipSettings{" nfepson ", "lpt", 1, 9600});
  EXPECT_EQ(Read("report.txt"), "Racun\r\n" + Times(kCrLf, 5));
  EXPECT_EQ(Read("lp0"), "Racun\r\n" + Times(kCrLf, 5));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ParallelPort, SettingsReadFromTheRecordsAtEveryCall) {
  std::ofstream(dir / "lp1").close();
  brimvel::ResetSysRecords();
  brimvel::SysPos().Set("Nfp_Driver", " NfTmu200 ");
  brimvel::SysPos().Set("Nfp_Type", " Lpt ");
  brimvel::SysPos().Set("Nfp_Port", 2);
  brimvel::SysPos().Set("Nfp_Speed", 9600);
  gui::ScriptedAnswerer boxes;
  NFPRINT(nullptr, "X\r\n");
  EXPECT_EQ(Read("lp1"), "X\r\n" + Times(kCrLf, 10) + "\x1d\x56\x30");
  // Only the record changes between the two calls. If the settings were kept from the first call,
  // "Y" would be added to lp1 or replace its content.
  brimvel::SysPos().Set("Nfp_Driver", "NfNoPrinter");
  NFPRINT(nullptr, "Y\r\n");
  EXPECT_EQ(Read("lp1"), "X\r\n" + Times(kCrLf, 10) + "\x1d\x56\x30");
  EXPECT_TRUE(boxes.boxes.empty());
  brimvel::ResetSysRecords();
}

// All five calls must end in silence: two name no printer, two send a serial-only printer to LPT,
// and the last has a kind of port that is not served.
TEST_F(ParallelPort, NothingIsTouchedWithoutAPrinterOrForAPortItDoesNotServe) {
  serial::testing::FakeDevice printer;
  printer.UsePort(kCom);
  gui::ScriptedAnswerer boxes;
  NFPRINT(nullptr, kSlip, SlipSettings{"  NfNoPrinter ", "COM", kCom, 9600});
  NFPRINT(nullptr, kSlip, SlipSettings{"", "COM", kCom, 9600});
  NFPRINT(nullptr, kSlip, SlipSettings{"NFLP50", "LPT", 1, 9600});
  NFPRINT(nullptr, kSlip, SlipSettings{"NFEP50", "LPT", 1, 9600});
  NFPRINT(nullptr, kSlip, SlipSettings{"NFEPSON", "USB", 1, 9600});
  // Gives bytes sent late the time to arrive, since an immediate check could pass too early.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(printer.Received(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ParallelPort, SlipThatCouldNotBePrintedIsReported) {
  gui::ScriptedAnswerer boxes;
  NFPRINT(nullptr, kSlip, SlipSettings{"NFTMU200", "LPT", 2, 9600});  // no device lp1
  // Points COM9 at a path that does not exist, so opening the port fails. The path outlives the
  // test and is set back right after the call.
  serial::SetPortPath(kCom, (dir / "no-such-tty").string());
  NFPRINT(nullptr, kSlip, SlipSettings{"NFEP50", "COM", kCom, 9600});
  serial::SetPortPath(kCom, "");
  NFPRINT(nullptr, kSlip, SlipSettings{"NFSOMETHING", "COM", kCom, 9600});
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_NE(boxes.boxes[0].text.find("LPT2"), std::string::npos) << boxes.boxes[0].text;
  EXPECT_NE(boxes.boxes[1].text.find("COM9"), std::string::npos) << boxes.boxes[1].text;
  EXPECT_EQ(boxes.boxes[2].text, "Nepoznat nefiskalni štampač: NFSOMETHING");
  EXPECT_FALSE(std::filesystem::exists(dir / "lp1"));  // a device is never made
}

TEST(SlipOutput, PartnerPrinterFoundByTrimmedUpperCaseName) {
  brimvel::SlipOutlets saved = brimvel::Outlets();
  std::vector<std::pair<std::string, std::string>> jobs;
  // This function refers to the local jobs list, so the saved outlets must be back in place before
  // the test ends.
  brimvel::Outlets().rawPrintJob = [&](const std::string& p, const std::string& b) {
    jobs.emplace_back(p, b);
    return true;
  };
  gui::ScriptedAnswerer boxes;

  brimvel::Outlets().printerNames = [] { return std::vector<std::string>{"Office", "vendor thermal printer "}; };
  NFPRINT(nullptr, "Racun\r\n", SlipSettings{"NFPARTNER", "", 0, 0});
  ASSERT_EQ(jobs.size(), 1u);
  // Trimming and upper case serve only to find the printer; the job goes to the name exactly as
  // installed, with its trailing blank.
  EXPECT_EQ(jobs[0].first, "vendor thermal printer ");
  EXPECT_EQ(jobs[0].second, "\r\nRacun\r\n" + Times(kCrLf, 4) + "\x1b\x69");
  EXPECT_TRUE(boxes.boxes.empty());

  brimvel::Outlets().printerNames = [] { return std::vector<std::string>{"Office"}; };
  NFPRINT(nullptr, "Racun\r\n", SlipSettings{"NFPARTNER", "", 0, 0});
  EXPECT_EQ(jobs.size(), 1u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "'VENDOR THERMAL PRINTER' nije instaliran.");
  EXPECT_EQ(boxes.boxes[0].title, "Paznja");

  brimvel::Outlets() = saved;
}

TEST(SlipOutput, OnlyThePrintersOwnControlBytesReachIt) {
  // A slip text holding ESC "p" (drawer), GS "V" (cut), a TAB and a NUL.
  const std::string slip = std::string("Sok\x1bp0\x1dV0\tx\0y\r\n", 15);
  // Each of the four control bytes becomes one blank, while CR LF stays. The length of 15 given
  // above keeps the text behind the NUL, where a plain literal would end.
  const std::string clean = "Sok p0 V0 x y\r\n";
  std::vector<std::string> slips;
  brimvel::ScopedSlipFunction capture("NfCapture", [&](gui::Window*, const std::string& s, const std::string&, long,
                                                        long) -> std::optional<std::string> {
    slips.push_back(s);
    return std::nullopt;
  });
  serial::testing::FakeDevice printer;
  printer.UsePort(kCom);
  gui::ScriptedAnswerer boxes;
  // The captured text is already clean, so the control bytes are replaced before the driver's
  // function is called, and what that function adds itself is left alone.
  NFPRINT(nullptr, slip, SlipSettings{"NfCapture", "COM", kCom, 9600});
  EXPECT_EQ(slips, std::vector<std::string>{clean});
  NFPRINT(nullptr, slip, SlipSettings{"NFTMU200", "COM", kCom, 9600});
  const std::string bytes = clean + Times(kCrLf, 10) + "\x1d\x56\x30";  // its own cut stays
  ASSERT_TRUE(printer.WaitReceived(bytes.size(), 2s));
  EXPECT_EQ(printer.Received(), bytes);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(SlipOutput, AddedFunctionReceivesTheSlipUntilItGoes) {
  std::vector<std::string> slips;
  gui::ScriptedAnswerer boxes;
  {
    brimvel::ScopedSlipFunction capture("NfCapture", [&](gui::Window*, const std::string& slip, const std::string& kind,
                                                          long port, long) -> std::optional<std::string> {
      // Recording the kind and port with the text shows that " lpt " reaches the function as
      // "LPT", next to port 3.
      slips.push_back(kind + std::to_string(port) + ":" + slip);
      return std::nullopt;
    });
    NFPRINT(nullptr, kSlip, SlipSettings{" nfcapture ", " lpt ", 3, 9600});
  }
  NFPRINT(nullptr, kSlip, SlipSettings{"NFCAPTURE", "LPT", 3, 9600});
  EXPECT_EQ(slips, std::vector<std::string>{"LPT3:" + kSlip});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Nepoznat nefiskalni štampač: NFCAPTURE");
  {
    // A known printer's function comes back once the stand-in goes.
    brimvel::ScopedSlipFunction standIn("NFEPSON", nullptr);
  }
  ASSERT_NE(brimvel::FindSlipFunction("nfepson"), nullptr);
  EXPECT_TRUE(static_cast<bool>(*brimvel::FindSlipFunction("nfepson")));
}

}  // namespace
