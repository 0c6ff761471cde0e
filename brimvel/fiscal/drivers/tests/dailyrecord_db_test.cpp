// The daily report of every driver family that stores its record, against
// its device model and the test cluster: the device prints the report, and
// the call is a success only with the record stored. A record the database
// refuses (here a company code longer than its column) makes the report no
// success, told to the cashier in the till's own words, so that the period
// is not closed without its record.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/fpposnet.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/drivers/tests/fphcp_device.h"
#include "brimvel/fiscal/drivers/tests/posnet_device.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace brimvel::testing {
namespace {

using didizev::Value;

constexpr int kPort = 82;
// The day's takings each device model counts before the report: 1,620.00.
constexpr long kDayCents = 162000;

// One driver on its device model.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual void Open() = 0;
  virtual bool DailyReport() = 0;
  // The device answers its next daily report cleanly and does not make it.
  virtual void ReportNotMade() = 0;
  // The device makes its next daily report, and every reading of its last
  // report's number after it comes damaged.
  virtual void NumberDamagedAfterReport() = 0;
  // The device makes its next daily report, and the answer to it is lost
  // (once).
  virtual void ReportAnswerLost() = 0;
  // The device does not answer its next daily report, nor makes it.
  virtual void ReportSilentNotMade() = 0;
  // The device makes its next daily report, and every reading of its last
  // report's number after it shows it moved by two (a report of its own
  // keys in between).
  virtual void NumberMovesByTwoAfterReport() = 0;
  // The first reading of the day's figures before the report tells 1,000.00
  // more in the figure that holds the day's takings (DayColumn).
  virtual void FiguresLieOnce() = 0;
  // The column of kasa_report that holds the day's 1,620.00 in cash (the
  // first tax group where the driver reads no payments).
  virtual const char* DayColumn() const { return "gotovina"; }
  // The program killed while it waits for the answer to its next daily
  // report: the device makes it (`made`) or not, and answers nothing more
  // until the program starts again.
  virtual void KilledAtReport(bool made) = 0;
  // The program started again on the device, healthy.
  virtual void Restart() = 0;
  virtual TFpDriver& Driver() = 0;
  // The day's takings none.
  virtual void NothingPaid() = 0;
  // The device makes its next daily report and its answer tells 1,000.00
  // more in the day's total (`inGroup` false) or in the tax group that holds
  // the day; false where the driver reads no figures from that answer.
  virtual bool ReportAnswerLies(bool /*inGroup*/) { return false; }
  // Healthy again.
  virtual void Heal() = 0;
  // The number of the device's last daily report.
  virtual long ReportNumber() const = 0;
};

class FramedRig : public Rig {
 public:
  using Make = std::function<std::unique_ptr<TFp600>(JumpClock&)>;
  FramedRig(Make make, std::function<void(Fp600Device&)> model) : make_(std::move(make)), model_(std::move(model)) {}
  ~FramedRig() override {
    if (fp_ && fp_->lConnected) fp_->Close();
  }
  void Open() override {
    model_(device_);
    device_.cash = device_.dayTotal = kDayCents;
    fp_ = make_(clock_);
    ASSERT_TRUE(StartOnFake(*fp_, fake_, device_, kPort));
  }
  bool DailyReport() override { return fp_->Izvestaj(nullptr, "D"); }
  void ReportNotMade() override {
    device_.intercept = [this](const Request& r) -> std::optional<serial::testing::Reply> {
      return r.cmd == 69 ? std::optional(device_.AnsweredNotDone(r)) : std::nullopt;
    };
  }
  void NumberDamagedAfterReport() override {
    device_.intercept = [this, made = false](const Request& r) mutable -> std::optional<serial::testing::Reply> {
      made = made || r.cmd == 69;
      if (!made || r.cmd != 64) return std::nullopt;
      return serial::testing::Reply{{ReplyFrame(r.seq, r.cmd, Fp600Device::ReportNumberData("ab"), device_.Status())}};
    };
  }
  // A silence is waited out on the test's clock, 30 s a look.
  void ReportAnswerLost() override {
    clock_.SetStep(std::chrono::seconds(30));
    device_.intercept = [this, once = true](const Request& r) mutable -> std::optional<serial::testing::Reply> {
      if (r.cmd != 69 || !std::exchange(once, false)) return std::nullopt;
      device_.Respond(r);
      return serial::testing::Reply{};
    };
  }
  void ReportSilentNotMade() override {
    clock_.SetStep(std::chrono::seconds(30));
    device_.intercept = [](const Request& r) -> std::optional<serial::testing::Reply> {
      return r.cmd == 69 ? std::optional(serial::testing::Reply{}) : std::nullopt;
    };
  }
  void NumberMovesByTwoAfterReport() override {
    device_.intercept = [this, made = false](const Request& r) mutable -> std::optional<serial::testing::Reply> {
      made = made || r.cmd == 69;
      if (!made || r.cmd != 64) return std::nullopt;
      const std::string number = device_.Number(device_.reportNumber + 1);
      const std::string data = Fp600Device::ReportNumberData(number);
      return serial::testing::Reply{{ReplyFrame(r.seq, r.cmd, data, device_.Status())}};
    };
  }
  void FiguresLieOnce() override {
    device_.intercept = [this, once = true](const Request& r) mutable -> std::optional<serial::testing::Reply> {
      if ((r.cmd != 110 && r.cmd != 65) || !std::exchange(once, false)) return std::nullopt;
      const std::string data = device_.PaymentsData(r.cmd, device_.Number(device_.cash + 100000));
      return serial::testing::Reply{{ReplyFrame(r.seq, r.cmd, data, device_.Status())}};
    };
  }
  void KilledAtReport(bool made) override {
    clock_.SetStep(std::chrono::seconds(30));
    device_.intercept = [this, made](const Request& r) -> std::optional<serial::testing::Reply> {
      if (r.cmd != 69 || r.data == "2") return std::nullopt;
      if (made) device_.Respond(r);
      device_.lost = true;
      return serial::testing::Reply{};
    };
  }
  void Restart() override {
    Heal();
    fp_->Close();
    fp_ = make_(clock_);
    ASSERT_TRUE(!fp_->Init({}, {}, kPort, 19200, false) && !fp_->Create() && fp_->Open());
  }
  TFpDriver& Driver() override { return *fp_; }
  void NothingPaid() override { device_.cash = device_.dayTotal = 0; }
  // The answer to "69": the number, the total, tax groups 0 to 8 (the day in
  // group 2).
  bool ReportAnswerLies(bool inGroup) override {
    device_.intercept = [this, inGroup](const Request& r) -> std::optional<serial::testing::Reply> {
      if (r.cmd != 69 || r.data == "2") return std::nullopt;
      const long total = device_.dayTotal, lie = total + 100000;
      device_.DailyReport();
      std::string data = device_.Number(device_.reportNumber) + "," + device_.Number(inGroup ? total : lie);
      for (int group = 0; group <= 8; ++group)
        data += "," + device_.Number(group != 2 ? 0 : inGroup ? lie : total);
      return serial::testing::Reply{{ReplyFrame(r.seq, r.cmd, data, device_.Status())}};
    };
    return true;
  }
  void Heal() override {
    clock_.SetStep(std::chrono::seconds(0));
    device_.intercept = nullptr;
    device_.lost = false;
  }
  long ReportNumber() const override { return device_.reportNumber; }

 private:
  Make make_;
  std::function<void(Fp600Device&)> model_;
  Fp600Device device_;
  serial::testing::FakeDevice fake_;
  JumpClock clock_;
  std::unique_ptr<TFp600> fp_;
};

class HcpRig : public Rig {
 public:
  ~HcpRig() override { bench_.Disconnect(); }
  void Open() override {
    ASSERT_NO_FATAL_FAILURE(bench_.Connect(HcpModel{}, kPort));
    bench_.device->SetDay({kDayCents, 0, 0});
  }
  bool DailyReport() override { return bench_.fp->Izvestaj(nullptr, "D"); }
  void ReportNotMade() override {
    bench_.device->fate = [](const hcp::testing::Request& r) {
      return r.command == 0x58 ? hcp::testing::HcpDevice::Fate::NotDone : hcp::testing::HcpDevice::Fate::Answer;
    };
  }
  // The number past the range of its field.
  void NumberDamagedAfterReport() override {
    bench_.device->garble = [made = false](const hcp::testing::Request& r, std::string& reply) mutable {
      made = made || r.command == 0x58;
      if (made && r.command == 0x56) reply.replace(0, 4, std::string(4, '\xFF'));
    };
  }
  void ReportAnswerLost() override {
    bench_.device->fate = [once = true](const hcp::testing::Request& r) mutable {
      return r.command == 0x58 && std::exchange(once, false) ? hcp::testing::HcpDevice::Fate::ReplyLost
                                                              : hcp::testing::HcpDevice::Fate::Answer;
    };
  }
  void ReportSilentNotMade() override {
    bench_.device->fate = [](const hcp::testing::Request& r) {
      return r.command == 0x58 ? hcp::testing::HcpDevice::Fate::Silent : hcp::testing::HcpDevice::Fate::Answer;
    };
  }
  void NumberMovesByTwoAfterReport() override {
    bench_.device->garble = [made = false](const hcp::testing::Request& r, std::string& reply) mutable {
      made = made || r.command == 0x58;
      if (made && r.command == 0x56) reply.replace(0, 4, hcp::NumToByte(4, hcp::ByteToNum(reply.substr(0, 4)) + 1));
    };
  }
  // The fields of "56": the number (4 bytes), groups 0 to 8, cash, card, cheque (8 each).
  void FiguresLieOnce() override {
    bench_.device->garble = [once = true](const hcp::testing::Request& r, std::string& reply) mutable {
      if (r.command == 0x56 && std::exchange(once, false))
        reply.replace(76, 8, hcp::NumToByte(8, hcp::ByteToNum(reply.substr(76, 8)) + 100000));
    };
  }
  void KilledAtReport(bool made) override {
    using Fate = hcp::testing::HcpDevice::Fate;
    bench_.device->fate = [made, cut = false](const hcp::testing::Request& r) mutable {
      if (cut) return Fate::Silent;
      if (r.command != 0x58) return Fate::Answer;
      cut = true;
      return made ? Fate::ReplyLost : Fate::Silent;
    };
  }
  void Restart() override {
    Heal();
    bench_.fp->Close();
    bench_.fp = std::make_unique<TFpHcp>(HcpModel{});
    ASSERT_TRUE(!bench_.fp->Init({}, {}, kPort, {}, false) && !bench_.fp->Create() && bench_.fp->Open());
  }
  TFpDriver& Driver() override { return *bench_.fp; }
  void NothingPaid() override { bench_.device->SetDay({0, 0, 0}); }
  void Heal() override { bench_.device->Heal(); }
  long ReportNumber() const override { return static_cast<long>(bench_.device->ReportNumber()); }

 private:
  hcp::testing::HcpBench bench_;
};

class PosNetRig : public Rig {
 public:
  ~PosNetRig() override {
    if (fp_ && fp_->lConnected) fp_->Close();
  }
  void Open() override {
    ASSERT_TRUE(dev_.fake.Ok());
    dev_.fake.UsePort(kPort);
    ASSERT_NO_FATAL_FAILURE(Start());
    dev_.State()->totals[0] = kDayCents;
  }
  bool DailyReport() override { return fp_->Izvestaj(nullptr, "D"); }
  void KilledAtReport(bool made) override {
    clock_.step = std::chrono::seconds(5);
    dev_.State()->fate = [made, cut = false](const std::string& code) mutable {
      if (cut) return PosNetFate::Silent;
      if (code != "#z") return PosNetFate::Normal;
      cut = true;
      return made ? PosNetFate::ReplyLost : PosNetFate::Silent;
    };
  }
  void Restart() override {
    Heal();
    fp_->Close();
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  TFpDriver& Driver() override { return *fp_; }
  void NothingPaid() override { dev_.State()->totals[0] = 0; }
  void ReportNotMade() override {
    dev_.State()->fate = [](const std::string& code) {
      return code == "#z" ? PosNetFate::NotDone : PosNetFate::Normal;
    };
  }
  void NumberDamagedAfterReport() override {
    dev_.State()->garble = [made = false](const std::string& code, const std::string& body) mutable {
      made = made || code == "#z";
      return made && code == "$j" ? std::string("$j0\x1F" "ab\x1F") : body;
    };
  }
  // The report's reply is waited for on the test's clock, 5 s a look.
  void ReportAnswerLost() override {
    clock_.step = std::chrono::seconds(5);
    dev_.State()->fate = [once = true](const std::string& code) mutable {
      return code == "#z" && std::exchange(once, false) ? PosNetFate::ReplyLost : PosNetFate::Normal;
    };
  }
  void ReportSilentNotMade() override {
    clock_.step = std::chrono::seconds(5);
    dev_.State()->fate = [](const std::string& code) {
      return code == "#z" ? PosNetFate::Silent : PosNetFate::Normal;
    };
  }
  // "$j", the error field, the number.
  void NumberMovesByTwoAfterReport() override {
    dev_.State()->garble = [made = false](const std::string& code, const std::string& body) mutable {
      made = made || code == "#z";
      if (!made || code != "$j") return body;
      return "$j0\x1F" + std::to_string(std::stol(body.substr(4)) + 1) + "\x1F";
    };
  }
  // "$t", then the first tax group's total.
  void FiguresLieOnce() override {
    dev_.State()->garble = [once = true](const std::string& code, const std::string& body) mutable {
      if (code != "$t" || !std::exchange(once, false)) return body;
      const std::size_t end = body.find('\x1F');
      return "$t" + std::to_string(std::stol(body.substr(2, end - 2)) + 100000) + body.substr(end);
    };
  }
  const char* DayColumn() const override { return "t0"; }
  void Heal() override {
    clock_.step = std::chrono::seconds(0);
    dev_.State()->fate = nullptr;
    dev_.State()->garble = nullptr;
  }
  long ReportNumber() const override { return dev_.State()->reportNumber; }

 private:
  void Start() {
    fp_ = std::make_unique<TFpPosNet>(clock_);
    ASSERT_FALSE(fp_->Init(Value(), Value(), kPort, Value(), false));
    ASSERT_FALSE(fp_->Create());
    ASSERT_TRUE(fp_->Open());
  }

  PosNetDevice dev_;
  PosNetTestClock clock_;
  std::unique_ptr<TFpPosNet> fp_;
};

struct Family {
  const char* name;
  std::function<std::unique_ptr<Rig>()> make;
  // The driver reads its last daily report's number without printing.
  bool numbered = true;
};

template <typename Driver>
std::function<std::unique_ptr<Rig>()> Framed(std::function<void(Fp600Device&)> model = [](Fp600Device&) {}) {
  return [model] {
    return std::make_unique<FramedRig>([](JumpClock& c) { return std::make_unique<Driver>(c); }, model);
  };
}

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"FP600", Framed<TFp600>()},
      {"GP Galeb", Framed<TGpGaleb>(), false},
      {"GP Galeb 350", Framed<TGpGaleb350>([](Fp600Device& d) { d.galeb350 = true; }), false},
      {"Galeb", Framed<TFpGaleb>([](Fp600Device& d) { d.galeb = true; })},
      {"Galeb Plus", Framed<TFpGalebPlus>([](Fp600Device& d) { d.galeb = true; })},
      {"DP25", Framed<TFpDp25>([](Fp600Device& d) { d.dp25 = true; }), false},
      {"HCP", [] { return std::unique_ptr<Rig>(std::make_unique<HcpRig>()); }},
      {"PosNet", [] { return std::unique_ptr<Rig>(std::make_unique<PosNetRig>()); }},
  };
  return families;
}

// What the cashier is told of a report the device does not show made.
constexpr const char* kNotShown = "Dnevni izveštaj nije upisan u bazu: fiskalni uređaj ne pokazuje da ga je uradio.";

// The device's daily report numbers, as "1,2" (empty for none).
didizev::Value StoredNumbers(sqlgate::ConnRef pg) {
  return sqlgate::PGGET(pg, "select coalesce(string_agg(broj::text, ',' order by broj), '') from kasa_report "
                            "where kid='R82';");
}

class DailyRecordTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    ForgetDevicePorts();
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(8282);"));
    Clean();
    SysPos().Set("Pos_Sifra", "082");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
  }
  void TearDown() override {
    Clean();
    sqlgate::PGEXEC(pg, "select pg_advisory_unlock(8282);");
    ResetSysRecords();
    ForgetDevicePorts();
    PgTest::TearDown();
  }
  void Clean() {
    sqlgate::PGEXEC(pg, "delete from kasa_report where kid='R82'; delete from kasa_dok where kid='R82'; "
                        "delete from fp_izvestaj_ceka where kid='R82'; delete from fp_report where objekat='082';");
  }
  // A case's start: no report stored, no box shown, the family's device open.
  void OpenRig(const Family& f, std::unique_ptr<Rig>& rig) {
    Clean();
    answers.boxes.clear();
    rig = f.make();
    ASSERT_NO_FATAL_FAILURE(rig->Open());
  }

  gui::ScriptedAnswerer answers;
};

TEST_F(DailyRecordTest, ARecordTheDatabaseRefusesIsNoReportOnEveryFamily) {
  const std::string notStored = "Dnevni izveštaj nije upisan u bazu.";
  for (const Family& f : Families())
    for (const bool refused : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (refused ? " refused" : " stored"));
      Clean();
      answers.boxes.clear();
      boxes.errors.clear();
      SysPos().Set("Kli_Sifra", refused ? "R82X" : "R82");
      const std::unique_ptr<Rig> rig = f.make();
      ASSERT_NO_FATAL_FAILURE(rig->Open());
      EXPECT_EQ(rig->DailyReport(), !refused);
      EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from kasa_report where kid in ('R82','R82X');").Number(),
                didizev::Decimal(refused ? 0 : 1));
      // Told once, in the program's words alone.
      int told = 0;
      for (const auto& box : answers.boxes) {
        told += box.text.find(notStored) != std::string::npos;
        EXPECT_EQ(box.text.find("FATAL_ERROR"), std::string::npos) << box.text;
      }
      EXPECT_EQ(told, refused ? 1 : 0);
      EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
    }
}

// A clean answer to the daily report is the device's word, not its deed. On
// every family that reads its last report's number without printing, a
// report is stored only when that number moved by one: a report answered
// cleanly and not made stores nothing, and the next one the device makes is
// stored once, counting the day; one after which the number comes damaged
// on every reading stores nothing either (the device may have made it). The
// cashier is told each time that the report was not stored. On families
// whose number comes only with the report itself, the answer still decides.
TEST_F(DailyRecordTest, AReportIsStoredOnlyWhenTheDeviceShowsItMade) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families()) {
    if (!f.numbered) continue;
    for (const bool made : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (made ? " made, its number damaged after it" : " answered, not made"));
      std::unique_ptr<Rig> rig;
      ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
      const long before = rig->ReportNumber();
      if (made)
        rig->NumberDamagedAfterReport();
      else
        rig->ReportNotMade();
      EXPECT_FALSE(rig->DailyReport());
      EXPECT_EQ(rig->ReportNumber(), before + (made ? 1 : 0));
      EXPECT_EQ(StoredNumbers(pg), didizev::Value(""));
      EXPECT_EQ(answers.boxes.size(), 1u);
      if (answers.boxes.size() == 1) {
        EXPECT_EQ(answers.boxes[0].text.rfind(kNotShown, 0), 0u) << answers.boxes[0].text;
        EXPECT_NE(answers.boxes[0].text.find("pre izveštaja: " + std::to_string(before) + ", posle: " +
                                             (made ? std::string("nije pročitan") : std::to_string(before)) + "."),
                  std::string::npos)
            << answers.boxes[0].text;
      }

      rig->Heal();
      answers.boxes.clear();
      EXPECT_TRUE(rig->DailyReport());
      EXPECT_EQ(StoredNumbers(pg), didizev::Value(std::to_string(rig->ReportNumber())));
      EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
    }
  }
}

// An answer to the daily report that does not come is no refusal: the
// report is judged by what the device shows after it. Where the device
// tells its last report's number, a report it made is stored under that
// number, its day's takings with it, and one it did not make is not. Where
// the number comes only with the report's own answer (GP Galeb, DP25), the
// day's payments read two alike tell: gone from 1,620.00 to none, the day
// started again and the report is stored, its number and the report's own
// figures named as not given; unchanged, nothing is stored. Either way the
// next report is stored after it, so no day's takings fall out of the
// stored reports.
TEST_F(DailyRecordTest, AReportWhoseAnswerIsLostIsJudgedByWhatTheDeviceShowsAfterIt) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families())
    for (const bool made : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (made ? " made, its answer lost" : " not answered, not made"));
      std::unique_ptr<Rig> rig;
      ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
      const long before = rig->ReportNumber();
      if (made)
        rig->ReportAnswerLost();
      else
        rig->ReportSilentNotMade();
      EXPECT_EQ(rig->DailyReport(), made);
      EXPECT_EQ(rig->ReportNumber(), before + (made ? 1 : 0));
      const std::string number = made ? (f.numbered ? std::to_string(before + 1) : "0") : "";
      EXPECT_EQ(StoredNumbers(pg), didizev::Value(number));
      int notShownTold = 0;
      for (const auto& box : answers.boxes) notShownTold += box.text.rfind(kNotShown, 0) == 0;
      EXPECT_EQ(notShownTold, made ? 0 : 1);
      if (made) {
        EXPECT_EQ(sqlgate::PGGET(pg, std::string("select ") + rig->DayColumn() + "::text from kasa_report where kid='R82';"),
                  didizev::Value("1620.00"));
        if (!f.numbered) {
          ASSERT_FALSE(answers.boxes.empty());
          EXPECT_NE(answers.boxes.back().text.find("broj izveštaja"), std::string::npos) << answers.boxes.back().text;
        }
      }

      rig->Heal();
      EXPECT_TRUE(rig->DailyReport());
      EXPECT_EQ(StoredNumbers(pg), didizev::Value((made ? number + "," : std::string()) +
                                                  std::to_string(rig->ReportNumber())));
    }
}

// A report number that moved by more than one after the report is no proof
// that this report was made (another was made on the device's keys, or the
// reading lies alike): nothing is stored and the cashier is told both
// numbers.
TEST_F(DailyRecordTest, AReportNumberMovedByTwoStoresNothing) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families()) {
    if (!f.numbered) continue;
    SCOPED_TRACE(f.name);
    std::unique_ptr<Rig> rig;
    ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
    const long before = rig->ReportNumber();
    rig->NumberMovesByTwoAfterReport();
    EXPECT_FALSE(rig->DailyReport());
    EXPECT_EQ(StoredNumbers(pg), didizev::Value(""));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].text.find("pre izveštaja: " + std::to_string(before) + ", posle: " +
                                         std::to_string(before + 2) + "."),
              std::string::npos)
        << answers.boxes[0].text;
  }
}

// The day's figures are read as the report's number is, until two readings
// agree: one reading that tells 2,620.00 for the 1,620.00 the device counts
// (and prints) stores nothing wrong, and no word is needed.
TEST_F(DailyRecordTest, OneLyingReadingOfTheDaysFiguresStoresNothingWrong) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<Rig> rig;
    ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
    rig->FiguresLieOnce();
    EXPECT_TRUE(rig->DailyReport());
    EXPECT_EQ(sqlgate::PGGET(pg, std::string("select ") + rig->DayColumn() + "::text from kasa_report where kid='R82';"),
              didizev::Value("1620.00"));
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
  }
}

// What the boxes shown said, for a failure's message.
std::string Said(const gui::ScriptedAnswerer& answers) {
  std::string said;
  for (const auto& box : answers.boxes) said += box.text + "\n";
  return said;
}

// A daily report is written down before it goes out. The program killed
// while it waits for the answer leaves the report's request, and the next
// start's check judges it by what the device shows: a report made is
// stored by the device's number, counting the day's 1,620.00 read before it
// (where the number comes only with the report's own answer, GP Galeb and
// DP25, by the day's payments started again, its number named as not given,
// as for a lost answer); one not made stores nothing and needs no word. The
// check settles it once, and the next report is stored after it.
TEST_F(DailyRecordTest, AReportCutByAKillIsSettledByTheNextStart) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families())
    for (const bool made : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (made ? " made, the program killed" : " not made, the program killed"));
      std::unique_ptr<Rig> rig;
      ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
      const long before = rig->ReportNumber();
      rig->KilledAtReport(made);
      EXPECT_FALSE(rig->DailyReport());
      EXPECT_EQ(rig->ReportNumber(), before + (made ? 1 : 0));
      EXPECT_EQ(StoredNumbers(pg), didizev::Value(""));

      ASSERT_NO_FATAL_FAILURE(rig->Restart());
      answers.boxes.clear();
      EXPECT_TRUE(SettlePending(rig->Driver(), nullptr)) << Said(answers);
      const std::string number = made ? (f.numbered ? std::to_string(before + 1) : "0") : "";
      EXPECT_EQ(StoredNumbers(pg), didizev::Value(number)) << Said(answers);
      if (made) {
        EXPECT_EQ(sqlgate::PGGET(pg, std::string("select ") + rig->DayColumn() + "::text from kasa_report where kid='R82';"),
                  didizev::Value("1620.00"));
        EXPECT_EQ(answers.boxes.size(), 1u) << Said(answers);  // the figures not given
        EXPECT_EQ(Said(answers).find("broj izveštaja") != std::string::npos, !f.numbered) << Said(answers);
      } else {
        EXPECT_TRUE(answers.boxes.empty()) << Said(answers);
      }
      EXPECT_EQ(sqlgate::PGGET(pg, "select count(*)::int from fp_izvestaj_ceka where kid='R82';"), didizev::Value(0));

      EXPECT_TRUE(SettlePending(rig->Driver(), nullptr));
      EXPECT_TRUE(rig->DailyReport());
      EXPECT_EQ(StoredNumbers(pg), didizev::Value((made ? number + "," : std::string()) +
                                                  std::to_string(rig->ReportNumber())));
    }
}

// A day with nothing paid looks the same before a daily report and after
// it: where the number comes only with the report's own answer (GP Galeb,
// DP25), a report left unanswered on such a day can never be shown made;
// elsewhere the number shows it not made. Nothing is stored, now or at the
// next check, and the cashier is told once that it is not.
TEST_F(DailyRecordTest, AReportUnansweredOnADayWithNothingPaidStoresNothing) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<Rig> rig;
    ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
    rig->NothingPaid();
    rig->ReportSilentNotMade();
    EXPECT_FALSE(rig->DailyReport());
    EXPECT_EQ(StoredNumbers(pg), didizev::Value(""));
    int notShownTold = 0;
    for (const auto& box : answers.boxes) notShownTold += box.text.rfind(kNotShown, 0) == 0;
    EXPECT_EQ(notShownTold, 1) << Said(answers);

    rig->Heal();
    answers.boxes.clear();
    EXPECT_TRUE(SettlePending(rig->Driver(), nullptr)) << Said(answers);
    EXPECT_EQ(StoredNumbers(pg), didizev::Value(""));
    EXPECT_TRUE(answers.boxes.empty()) << Said(answers);
  }
}

// The daily report's own answer comes once and cannot be read again. A
// total or a tax group in it that lies (2,620.00 for the 1,620.00 the
// device counts) is not stored as the device's word: the total only where
// the day's payments read two alike bear it out, the groups only where they
// come to it. The cashier is told the figures that disagree.
TEST_F(DailyRecordTest, OneLyingReportAnswerStoresNothingWrong) {
  SysPos().Set("Kli_Sifra", "R82");
  for (const Family& f : Families())
    for (const bool inGroup : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (inGroup ? " a tax group lies" : " the total lies"));
      std::unique_ptr<Rig> rig;
      ASSERT_NO_FATAL_FAILURE(OpenRig(f, rig));
      if (!rig->ReportAnswerLies(inGroup)) continue;
      EXPECT_TRUE(rig->DailyReport()) << Said(answers);
      EXPECT_EQ(sqlgate::PGGET(pg, "select iznos::text || ' ' || gotovina::text || ' ' || t2::text from kasa_report "
                                   "where kid='R82';"),
                didizev::Value(std::string("1620.00 1620.00 ") + (inGroup ? "0.00" : "1620.00")));
      ASSERT_EQ(answers.boxes.size(), 1u) << Said(answers);
      EXPECT_NE(answers.boxes[0].text.find("2620.00"), std::string::npos) << answers.boxes[0].text;
    }
}

}  // namespace
}  // namespace brimvel::testing
