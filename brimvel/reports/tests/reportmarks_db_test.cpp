// Report marks against the test cluster: each report counts this till's
// receipts since the last mark of its own kind and user, exactly once.
#include "brimvel/reports/reportmarks.h"
#include "brimvel/reports/tests/reports_db_fixture.h"

namespace brimvel::testing {
namespace {

class ReportMarksDbTest : public ReportsDbTest {};

TEST_F(ReportMarksDbTest, WaiterCrossSectionCountsOwnReceiptsOfThisTillSinceOwnLastMark) {
  Receipt("000001", "S", "0401", "100, 60, 10, 20, 10");
  Receipt("000002", "V", "0401", "30, 0, 0, 0, 30");
  Receipt("000003", "K", "0401", "40, 0, 0, 0, 40");
  Receipt("000004", "L", "0401", "15, 0, 0, 0, 15");
  Receipt("000005", "S", "0402", "500, 500, 0, 0, 0");
  Receipt("000006", "S", "0401", "1000, 1000, 0, 0, 0", false, "now() - interval '1 hour'", "941");
  Receipt("000007", "S", "0401", "2000, 2000, 0, 0, 0", false, "now() - interval '1 hour'", "940", "R41");

  auto first = PresekNefiskalni("0401");
  ASSERT_TRUE(first);
  EXPECT_EQ(Sums(*first), "185.00/60.00/10.00/20.00/10.00/30.00/40.00/15.00");
  // The meal vouchers only in the total; vouchers, transfers and house
  // accounts with the cheques.
  EXPECT_EQ(Marks(), "NP/0401/60.00/90.00/20.00/185.00");

  auto again = PresekNefiskalni("0401");
  ASSERT_TRUE(again);
  EXPECT_EQ(Sums(*again), "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00");

  Receipt("000008", "S", "0401", "7, 7, 0, 0, 0", false, "now()");
  EXPECT_EQ(Sums(*PresekNefiskalni("0401")), "7.00/7.00/0.00/0.00/0.00/0.00/0.00/0.00");
  // Another waiter's period starts at his own first report.
  EXPECT_EQ(Sums(*PresekNefiskalni("0402")), "500.00/500.00/0.00/0.00/0.00/0.00/0.00/0.00");
  EXPECT_EQ(Marks(),
            "NP/0401/60.00/90.00/20.00/185.00 NP/0401/0.00/0.00/0.00/0.00 NP/0401/7.00/0.00/0.00/7.00 "
            "NP/0402/500.00/0.00/0.00/500.00");
}

// Two reports within one second: the next period starts exactly at the mark,
// so the receipt before it is not counted again and the one after it is not
// lost.
TEST_F(ReportMarksDbTest, ReportsInOneSecondNeitherRecountNorLoseReceipts) {
  Receipt("000001", "S", "0401", "100, 100, 0, 0, 0", true, "'2020-05-05 10:00:00.2'");
  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("100"));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
  // Both marks as if taken half-way through that second.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update fp_report set vreme='2020-05-05 10:00:00.5' where objekat='940';"));
  Receipt("000002", "S", "0401", "7, 7, 0, 0, 0", true, "'2020-05-05 10:00:00.8'");

  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("7"));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
  EXPECT_EQ(Text("select string_agg(iznos::text, ' ' order by oid) from fp_report where objekat='940' and tip='FD';"),
            "100.00 7.00");
}

TEST_F(ReportMarksDbTest, DailyReportGroupsByWaiterAndMovesNoOtherPeriod) {
  Receipt("000001", "S", "0402", "50, 50, 0, 0, 0");
  Receipt("000002", "S", "0401", "100, 70, 0, 30, 0");
  Receipt("000003", "K", "0999", "20, 0, 0, 0, 20");
  Receipt("000004", "L", "0401", "15, 0, 0, 0, 15");
  Receipt("000005", "V", "0401", "9, 0, 0, 0, 9", false, "now() - interval '1 hour'", "941");

  const auto daily = DnevniNefiskalni();
  ASSERT_TRUE(daily);
  ASSERT_EQ(daily->waiters.size(), 3u);
  const struct {
    const char* sifra;
    const char* name;
    const char* sums;
  } expected[] = {{"0401", "Ana Lukić", "115.00/70.00/0.00/30.00/0.00/0.00/0.00/0.00"},
                  {"0402", "Ivan Perić", "50.00/50.00/0.00/0.00/0.00/0.00/0.00/0.00"},
                  {"", " ", "20.00/0.00/0.00/0.00/0.00/0.00/20.00/0.00"}};
  for (size_t i = 0; i < 3; ++i) {
    const WaiterTakings& w = daily->waiters[i];
    EXPECT_EQ(didizev::AllTrim(w.sifra), expected[i].sifra);
    EXPECT_EQ(w.ime + " " + w.prezime, expected[i].name);
    EXPECT_EQ(Sums(w.takings), expected[i].sums);
  }
  EXPECT_EQ(Sums(daily->till), "185.00/120.00/0.00/30.00/0.00/0.00/20.00/0.00");
  EXPECT_EQ(Marks(), "ND/000000/120.00/20.00/30.00/185.00");

  // The waiter's cross-section and the device's daily report still count
  // everything; the next daily report nothing.
  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("115"));
  const auto next = DnevniNefiskalni();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->waiters.empty());
  EXPECT_EQ(Sums(next->till), "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00");
}

TEST_F(ReportMarksDbTest, FiscalMarksSumTheFiscalReceiptsOfEveryKind) {
  Receipt("000001", "S", "0401", "100, 60, 10, 20, 10", true);
  Receipt("000002", "K", "0402", "40, 0, 0, 0, 40", true);
  Receipt("000003", "S", "0401", "500, 500, 0, 0, 0", false);
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));  // a period without receipts sums nothing
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));  // another kind: its own period
  EXPECT_EQ(Marks(), "FP/000000/60.00/60.00/20.00/140.00 FP/000000/-/-/-/- FD/000000/60.00/60.00/20.00/140.00");
}

TEST_F(ReportMarksDbTest, AFailedReadStoresNoMark) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "set search_path to public, root, funkcije;"));  // no year's tables
  EXPECT_FALSE(PresekNefiskalni("0401"));
  EXPECT_FALSE(DnevniNefiskalni());
  EXPECT_FALSE(boxes.errors.empty());
  ASSERT_NO_FATAL_FAILURE(UseThisYear());
  EXPECT_EQ(Marks(), "");
  // No transaction is left open.
  EXPECT_EQ(Text("select (now()=statement_timestamp())::text;"), "true");
}

}  // namespace
}  // namespace brimvel::testing
