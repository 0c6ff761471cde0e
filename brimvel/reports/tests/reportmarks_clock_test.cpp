// The waiter's cross-section and the daily report on a server whose clock
// goes back, in Europe/Belgrade: through summer time's end (on 25.10.2026 the
// clock goes from 03:00 summer time back to 02:00, so the hour from 02:00
// comes twice) and when a clock a day and an hour ahead is set right. Each
// report counts the receipts made since the last one of its kind, and each
// receipt keeps the time it was made.
#include "brimvel/reports/reportmarks.h"
#include "brimvel/shell/records.h"
#include "brimvel/tests/fixtures/faked_clock_cluster.h"
#include "didizev/decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace brimvel {
namespace {

using test::FakedClockCluster;

class ReportMarksClockTest : public test::FakedClockTest {
 protected:
  void SetUp() override {
    FakedClockTest::SetUp();
    ResetSysRecords();
  }
  void TearDown() override {
    ResetSysRecords();
    FakedClockTest::TearDown();
  }

  // The till whose receipts and reports the test makes.
  void Till(const std::string& kid, const std::string& objekat) {
    SysPos().Set("Kli_Sifra", kid);
    SysPos().Set("Pos_Sifra", objekat);
    kid_ = kid;
    objekat_ = objekat;
  }
  void Receipts(std::initializer_list<const char*> numbers) {
    for (const char* broj : numbers)
      ASSERT_TRUE(pg->exec("insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got) values ('" +
                           kid_ + "', '" + objekat_ + "', '255', '" + broj + "', 'S', '0401', 720, 720);"));
  }
  // What the daily report and the waiter's cross-section counted now.
  std::string Reports() {
    const auto daily = DnevniNefiskalni();
    const auto waiter = PresekNefiskalni("0401");
    if (!daily || !waiter) return "no report";
    return "ND " + daily->till.izn.Round(2).ToString() + ", NP " + waiter->izn.Round(2).ToString();
  }
  std::string Text(const std::string& sql) { return didizev::Var2Char(sqlgate::PGGET(pg, sql)); }

  std::string kid_, objekat_;
};

TEST_F(ReportMarksClockTest, TheRepeatedHourLosesNoReceipt) {
  Till("R60", "960");
  const auto at = [](int hour, int minute) { return FakedClockCluster::Utc(2026, 10, 25, hour, minute); };
  ASSERT_TRUE(clock->MoveTo(at(0, 20)));  // 02:20 summer time
  Receipts({"000001", "000002"});
  ASSERT_TRUE(clock->MoveTo(at(0, 50)));  // 02:50 summer time
  EXPECT_EQ(Reports(), "ND 1440.00, NP 1440.00");
  ASSERT_TRUE(clock->MoveTo(at(1, 10)));  // 02:10 winter time, the hour again
  Receipts({"000003", "000004", "000005"});
  ASSERT_TRUE(clock->MoveTo(at(1, 30)));  // 02:30 winter time
  EXPECT_EQ(Reports(), "ND 2160.00, NP 2160.00");
  ASSERT_TRUE(clock->MoveTo(at(1, 45)));  // 02:45 winter time
  Receipts({"000006", "000007"});
  ASSERT_TRUE(clock->MoveTo(at(2, 30)));  // 03:30 winter time
  EXPECT_EQ(Reports(), "ND 1440.00, NP 1440.00");
  EXPECT_EQ(Text("select sum(iznos) from fp_report where objekat='960' and tip='ND';"), "5040.00");
  EXPECT_EQ(Text("select string_agg(to_char(datum, 'HH24:MI TZ'), ', ' order by broj) from kasa_dok "
                 "where kid='R60';"),
            "02:20 CEST, 02:20 CEST, 02:10 CET, 02:10 CET, 02:10 CET, 02:45 CET, 02:45 CET");
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(ReportMarksClockTest, AClockSetBackADayAndAnHourKeepsEveryReceiptsTimeAndCountsItThatEvening) {
  Till("R61", "961");
  ASSERT_TRUE(clock->MoveTo(std::time(nullptr) + 25 * 3600));
  Receipts({"000001"});
  EXPECT_EQ(Reports(), "ND 720.00, NP 720.00");
  ASSERT_TRUE(clock->SetRight());
  Receipts({"000002", "000003"});
  EXPECT_EQ(Reports(), "ND 1440.00, NP 1440.00");
  // The receipt made while the clock ran ahead keeps that time, the others
  // the right one.
  EXPECT_EQ(Text("select string_agg(broj || ' ' || (datum > now() + interval '1 day'), ', ' order by broj) "
                 "from kasa_dok where kid='R61';"),
            "000001 true, 000002 false, 000003 false");
  EXPECT_TRUE(boxes.errors.empty());
}

// Receipts made while the clock ran a day and an hour ahead, in no report
// yet; the clock set right, another receipt, then the evening's reports: they
// count all three, though two are later than their own clock.
TEST_F(ReportMarksClockTest, ReceiptsMadeWhileTheClockRanAheadAreCountedThatEvening) {
  Till("R62", "962");
  ASSERT_TRUE(clock->MoveTo(std::time(nullptr) + 25 * 3600));
  Receipts({"000001", "000002"});
  ASSERT_TRUE(clock->SetRight());
  Receipts({"000003"});
  EXPECT_EQ(Reports(), "ND 2160.00, NP 2160.00");
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace brimvel
