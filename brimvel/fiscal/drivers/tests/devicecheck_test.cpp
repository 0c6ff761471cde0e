// The device check of "Prodaja" on the framed drivers against the stateful
// device model: a clock reply that carried no date is never taken for a date
// that differs from the PC's; the check tells what the device reported.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/devicewaitbox.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/qtapp.h"
#include "platform/gui/static.h"
#include "sqlgate/tpostgre.h"
#include "vistel/dialogs/busybox.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using serial::testing::FakeDevice;
using Lines = std::vector<std::string>;

constexpr int kPort = 19;
const std::string kPaperWayOn = "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !";

// What keeps the date away.
enum class Fault {
  PaperOut,
  Silent,        // the device answers nothing
  ClockRefused,  // the clock command is answered with the device's own error bit
  ClockDamaged,  // the clock's reply holds a time past the day's range
};

struct CheckCase {
  const char* name;
  std::function<DriverRef(didizev::Clock&)> make;
  bool dp25;
  Fault fault;
  bool passes;
  Lines texts;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class DeviceCheck : public FiscalTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    // No database: the check finds no pending receipt of its own to settle.
    sqlgate::oPg = nullptr;
    ASSERT_TRUE(fake.Ok());
    fake.UsePort(kPort);
    SysPos().Set("Pos_Driver", "FramedCheck");
    SysPos().Set("Pos_Port", kPort);
    SysPos().Set("Pos_Speed", 19200);
    SysPos().Set("Pos_Cp_Latin", true);
  }

  Fp600Device device;
  FakeDevice fake;
  JumpClock clock{30s};
  ScopedDriverClass driver{"TFramedCheck", [this] { return GetParam().make(clock); }};
};

TEST_P(DeviceCheck, ADeviceThatGaveNoDateIsToldAsItsCause) {
  const CheckCase& c = GetParam();
  device.dp25 = c.dp25;
  device.clock = c.fault == Fault::ClockDamaged ? "12-12-26 25:99:99" : "12-12-26 10:15:00";
  device.paperOut = c.fault == Fault::PaperOut;
  device.lost = c.fault == Fault::Silent;
  if (c.fault == Fault::ClockRefused)
    device.intercept = [this](const Request& r) -> std::optional<serial::testing::Reply> {
      if (r.cmd != 62) return std::nullopt;
      return serial::testing::Reply{{ReplyFrame(r.seq, r.cmd, "", device.Status(0, 1))}};
    };
  fake.SetModel(device.AsModel());
  const PcNow pc{*didizev::Date::FromYmd(2026, 12, 12), "10:15:30"};
  EXPECT_EQ(KASAINIT(nullptr, [&] { return pc; }), c.passes);
  EXPECT_EQ(Texts(), c.texts);
}

template <typename Driver>
std::function<DriverRef(didizev::Clock&)> Make() {
  return [](didizev::Clock& clock) { return std::make_unique<Driver>(clock); };
}

INSTANTIATE_TEST_SUITE_P(
    Framed, DeviceCheck,
    ::testing::Values(
        // Paper out is told once, by the check, with the way on.
        CheckCase{"Fp600PaperOut", Make<TFp600>(), false, Fault::PaperOut, false, {kPaperWayOn}},
        CheckCase{"GpGalebPaperOut", Make<TGpGaleb>(), false, Fault::PaperOut, false, {kPaperWayOn}},
        CheckCase{"FpGalebPaperOut", Make<TFpGaleb>(), false, Fault::PaperOut, false, {kPaperWayOn}},
        // The DP25's clock is the PC's: the check meets the paper at the
        // open-receipt question, whose reply still tells the receipt, and the
        // receipt itself waits for paper.
        CheckCase{"Dp25PaperOut", Make<TFpDp25>(), true, Fault::PaperOut, true,
                  {"Fiskalni printer:\r\n(30) Nema papira"}},
        CheckCase{"Fp600Silent", Make<TFp600>(), false, Fault::Silent, false,
                  {"(31) Uredjaj se ne odaziva", "Komunikacija sa uređajem nije moguća."}},
        // Any other device error on the clock is the driver's to tell, as it
        // tells it, before the check stops.
        CheckCase{"Fp600ClockRefused", Make<TFp600>(), false, Fault::ClockRefused, false,
                  {"(51) Fiskalni printer:\r\n(11) Neispravna komanda", "Komunikacija sa uređajem nije moguća."}},
        // A reply that is no clock is no date: nothing to compare.
        CheckCase{"Fp600ClockDamaged", Make<TFp600>(), false, Fault::ClockDamaged, false,
                  {"Komunikacija sa uređajem nije moguća."}}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// The check of "Prodaja" runs over the main window, before the hall is the
// application window. A silent device is waited for under the notice over
// that window from the first unanswered command: the box is over it with
// the seconds left, and the window takes no touch until the wait is over.
class WatchedClock : public JumpClock {
 public:
  using JumpClock::JumpClock;
  void SleepFor(std::chrono::milliseconds d) override {
    JumpClock::SleepFor(d);
    if (watch) watch();
  }
  std::function<void()> watch;
};

TEST(DeviceCheckWait, ASilentDeviceIsWaitedForUnderTheNoticeOverTheChecksWindow) {
  ResetSysRecords();
  ForgetDevicePorts();
  gui::ScriptedAnswerer boxes;
  TestApp();
  gui::Dialog main{gui::AppDesktop(), nullptr, {100, 50}, {600, 400}};
  ASSERT_TRUE(main.Create());
  main.Show();
  ASSERT_EQ(gui::SetAppWindow(), nullptr);
  const DeviceWaitShow previous = SetDeviceWaitShow(nullptr);
  InstallDeviceWaitBox();
  sqlgate::oPg = nullptr;
  Fp600Device device;
  device.lost = true;
  FakeDevice fake;
  ASSERT_TRUE(fake.Ok());
  fake.UsePort(kPort);
  fake.SetModel(device.AsModel());
  SysPos().Set("Pos_Driver", "FramedCheck");
  SysPos().Set("Pos_Port", kPort);
  SysPos().Set("Pos_Speed", 19200);
  SysPos().Set("Pos_Cp_Latin", true);
  WatchedClock clock{30s};
  std::vector<std::string> seen;
  clock.watch = [&] {
    const vistel::TBusyBox* box = DeviceWaitBox();
    if (box == nullptr || !box->IsVisible()) return;
    seen.push_back(box->Info->CaptionText() + (box->Owner() == &main ? " over the window" : "") +
                   (main.IsEnabled() ? " touchable" : ""));
  };
  const ScopedDriverClass driver{"TFramedCheck", [&clock] { return std::make_unique<TFp600>(clock); }};
  const PcNow pc{*didizev::Date::FromYmd(2026, 12, 12), "10:15:30"};
  EXPECT_FALSE(KASAINIT(&main, [&] { return pc; }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "Čekam fiskalni uređaj... još 70 s over the window");
  EXPECT_EQ(DeviceWaitBox(), nullptr);
  EXPECT_TRUE(main.IsEnabled());
  SetDeviceWaitShow(previous);
  main.Destroy();
  ResetSysRecords();
  ForgetDevicePorts();
}

}  // namespace
}  // namespace brimvel::testing
