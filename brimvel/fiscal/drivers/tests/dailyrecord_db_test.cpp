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
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brimvel::testing {
namespace {

using didizev::Value;

constexpr int kPort = 82;

// One driver on its device model.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual void Open() = 0;
  virtual bool DailyReport() = 0;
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
    fp_ = make_(clock_);
    ASSERT_TRUE(StartOnFake(*fp_, fake_, device_, kPort));
  }
  bool DailyReport() override { return fp_->Izvestaj(nullptr, "D"); }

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
  void Open() override { ASSERT_NO_FATAL_FAILURE(bench_.Connect(HcpModel{}, kPort)); }
  bool DailyReport() override { return bench_.fp->Izvestaj(nullptr, "D"); }

 private:
  hcp::testing::HcpBench bench_;
};

class PosNetRig : public Rig {
 public:
  ~PosNetRig() override {
    if (fp_.lConnected) fp_.Close();
  }
  void Open() override {
    ASSERT_TRUE(dev_.fake.Ok());
    dev_.fake.UsePort(kPort);
    ASSERT_FALSE(fp_.Init(Value(), Value(), kPort, Value(), false));
    ASSERT_FALSE(fp_.Create());
    ASSERT_TRUE(fp_.Open());
  }
  bool DailyReport() override { return fp_.Izvestaj(nullptr, "D"); }

 private:
  PosNetDevice dev_;
  PosNetTestClock clock_;
  TFpPosNet fp_{clock_};
};

struct Family {
  const char* name;
  std::function<std::unique_ptr<Rig>()> make;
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
      {"GP Galeb", Framed<TGpGaleb>()},
      {"GP Galeb 350", Framed<TGpGaleb350>([](Fp600Device& d) { d.galeb350 = true; })},
      {"Galeb", Framed<TFpGaleb>([](Fp600Device& d) { d.galeb = true; })},
      {"Galeb Plus", Framed<TFpGalebPlus>([](Fp600Device& d) { d.galeb = true; })},
      {"DP25", Framed<TFpDp25>([](Fp600Device& d) { d.dp25 = true; })},
      {"HCP", [] { return std::unique_ptr<Rig>(std::make_unique<HcpRig>()); }},
      {"PosNet", [] { return std::unique_ptr<Rig>(std::make_unique<PosNetRig>()); }},
  };
  return families;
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
  void Clean() { sqlgate::PGEXEC(pg, "delete from kasa_report where kid='R82'; delete from kasa_dok where kid='R82';"); }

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

}  // namespace
}  // namespace brimvel::testing
