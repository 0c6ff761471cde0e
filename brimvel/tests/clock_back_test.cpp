// The wall clock going back under a running till (Europe/Belgrade): at
// summer time's end (on 25.10.2026 the clock goes from 03:00 summer time back
// to 02:00, so the hour from 02:00 comes twice) and when a clock a day ahead
// is set right, each with a receipt left pending before it went back. Every
// receipt keeps the time it was made, is listed on that day and is counted
// once by the daily report and by each device mark: the marks follow the
// order of events, never the clock.
#include "brimvel/admin/journals_model.h"
#include "brimvel/fiscal/fiscalmark.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/receiptstate.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/shell/yearschema.h"
#include "brimvel/tests/fixtures/instant_clock.h"
#include "brimvel/tests/till_on_faked_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace brimvel {
namespace {

using didizev::Decimal;
using test::FakedClockCluster;

class ClockBackTest : public test::TillOnFakedClockTest {
 protected:
  // The times the till's receipts were made, in the order they were stored.
  static std::string Times() {
    return Text(std::string("select string_agg(to_char(datum, 'dd.mm. HH24:MI TZ'), ', ' order by broj) "
                            "from kasa_dok where kid='") +
                test::kTillFirm + "' and vd='255';");
  }
  // What the daily report counts now (its mark stored).
  static Decimal Daily() {
    const auto daily = DnevniNefiskalni();
    return daily ? daily->till.izn : Decimal(-1);
  }
  // The journal of day `day` (yyyy-mm-dd).
  static std::vector<std::string> OfDay(const std::string& day) {
    return Listed(kRacuniDok, day + " 00:00:00", day + " 23:59:59");
  }
  // The pending receipt r2 settled by the check of the next sale: the
  // device came back meanwhile.
  static void BackAgain(test::TillDevice& device) { device.lost = device.silent = false; }
};

// 02:20 and 02:40 summer time, the second's reply lost; 02:10 winter time,
// the hour again: the sale settles it as printed. The daily report and the
// "FD" mark of 02:30 count the three once, the receipt of 02:45 falls into
// the next ones; every receipt is listed on 25.10 with its own time.
TEST_F(ClockBackTest, AReceiptOfTheRepeatedHourIsCountedOnceOnItsDay) {
  const auto at = [](int hour, int minute) { return FakedClockCluster::Utc(2026, 10, 25, hour, minute); };
  FakedClockCluster cluster("2026-10-25 02:20:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  device.report = 7;
  Run(
      cluster, "2026-10-25 02:20:00",
      [&] {
        const std::string r1 = Sell(device);
        cluster.MoveTo(at(0, 40));  // 02:40 summer time
        device.lost = true;
        const std::string r2 = Sell(device);
        BackAgain(device);
        cluster.MoveTo(at(1, 10));  // 02:10 winter time
        const std::string r3 = Sell(device);
        EXPECT_EQ(Stored(PathYearSchema(), r2), "true 0 160.00") << "settled as printed";
        cluster.MoveTo(at(1, 30));  // 02:30 winter time
        EXPECT_EQ(Daily(), Decimal(480));
        ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
        cluster.MoveTo(at(1, 45));  // 02:45 winter time
        const std::string r4 = Sell(device);
        EXPECT_EQ(Daily(), Decimal(160));
        ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
        const std::string sema = PathYearSchema(), y = sema + ":";
        EXPECT_EQ(Marks(kMarkFpDnevni),
                  sema + " (" + y + r1 + "," + y + r2 + "," + y + r3 + ") / " + sema + " (" + y + r4 + ")");
        EXPECT_EQ(Times(), "25.10. 02:20 CEST, 25.10. 02:40 CEST, 25.10. 02:10 CET, 25.10. 02:45 CET");
        EXPECT_EQ(OfDay("2026-10-25").size(), 4u);
        EXPECT_EQ(TakingsOfDay("2026-10-25"), "4 640.00 0.00");
        EXPECT_EQ(TakingsOfDay("2026-10-24"), "");
        EXPECT_EQ(device.takings, Decimal(640)) << "each printed once";
      },
      at(0, 20));
}

// A clock a day ahead: receipts at 16.3 10:00 and 10:05, the second's reply
// lost; the clock is set right to 15.3 10:10 and the sale then settles it as
// printed. The first two keep 16.3, the third is of 15.3; the daily report
// and the "FD" mark count each once.
TEST_F(ClockBackTest, AReceiptPendingWhenTheClockIsSetBackADayIsCountedOnceOnItsDay) {
  const auto at = [](int day, int hour, int minute) { return FakedClockCluster::Utc(2026, 3, day, hour, minute); };
  FakedClockCluster cluster("2026-03-16 10:00:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  device.report = 7;
  Run(
      cluster, "2026-03-16 10:00:00",
      [&] {
        const std::string r1 = Sell(device);
        cluster.MoveTo(at(16, 9, 5));  // 10:05
        device.lost = true;
        const std::string r2 = Sell(device);
        BackAgain(device);
        cluster.MoveTo(at(15, 9, 10));  // set right: 10:10 the day before
        const std::string r3 = Sell(device);
        EXPECT_EQ(Stored(PathYearSchema(), r2), "true 0 160.00") << "settled as printed";
        EXPECT_EQ(Daily(), Decimal(480));
        ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
        cluster.MoveTo(at(15, 9, 20));  // 10:20
        const std::string r4 = Sell(device);
        EXPECT_EQ(Daily(), Decimal(160));
        ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
        const std::string sema = PathYearSchema(), y = sema + ":";
        EXPECT_EQ(Marks(kMarkFpDnevni),
                  sema + " (" + y + r1 + "," + y + r2 + "," + y + r3 + ") / " + sema + " (" + y + r4 + ")");
        EXPECT_EQ(Times(), "16.03. 10:00 CET, 16.03. 10:05 CET, 15.03. 10:10 CET, 15.03. 10:20 CET");
        const std::string fiscal = StateCaption(ReceiptState::Fiscal);
        EXPECT_EQ(OfDay("2026-03-16"),
                  (std::vector<std::string>{sema + "|" + r2 + "|" + fiscal, sema + "|" + r1 + "|" + fiscal}));
        EXPECT_EQ(TakingsOfDay("2026-03-15"), "2 320.00 0.00");
        EXPECT_EQ(device.takings, Decimal(640)) << "each printed once";
      },
      at(16, 9, 0));
}

}  // namespace
}  // namespace brimvel
