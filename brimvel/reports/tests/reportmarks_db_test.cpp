// Report marks against the test cluster: each report counts this till's
// receipts since the last mark of its own kind and user, exactly once.
#include "brimvel/reports/reportmarks.h"
#include "brimvel/reports/tests/reports_db_fixture.h"

#include <chrono>
#include <thread>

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

// Receipts the device had not yet confirmed at a pair of device marks: one
// confirmed after them lands in the next mark of each kind, one proved not
// printed in none; every fiscal receipt is in exactly one mark of each kind,
// and the day's "FD" marks add up to what is stored fiscal.
TEST_F(ReportMarksDbTest, AReceiptConfirmedAfterTheMarksFallsIntoTheNextMarkOfEachKind) {
  const auto pending = [this](const std::string& broj) {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_ceka=2 where kid='R40' and broj='" + broj + "';"));
  };
  const auto settle = [this](const std::string& broj, bool fiscal) {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, std::string("update kasa_dok set fp_ceka=0, stt_fp=") +
                                        (fiscal ? "true" : "false") + " where kid='R40' and broj='" + broj + "';"));
  };
  Receipt("000001", "S", "0401", "100, 100, 0, 0, 0", true);
  Receipt("000002", "S", "0401", "40, 0, 0, 40, 0");
  Receipt("000003", "S", "0402", "9, 9, 0, 0, 0");
  pending("000002");
  pending("000003");
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
  settle("000002", true);
  settle("000003", false);
  Receipt("000004", "S", "0402", "5, 5, 0, 0, 0", true, "now()");
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));

  EXPECT_EQ(Marks(),
            "FP/000000/100.00/0.00/0.00/100.00 FD/000000/100.00/0.00/0.00/100.00 "
            "FD/000000/5.00/0.00/40.00/45.00 FP/000000/5.00/0.00/40.00/45.00 FD/000000/-/-/-/-");
  EXPECT_EQ(Text("select string_agg(tip||':'||ceka, ' ' order by oid) from fp_report where objekat='940';"),
            "FP:940255000002,940255000003 FD:940255000002,940255000003 FD: FP: FD:")
      << "a mark names the receipts still waiting for the device";
  EXPECT_EQ(Text("select string_agg(d.broj||':'||coalesce((select string_agg(r.tip, '' order by r.tip) from "
                 "fp_report_racuni r where r.kid=d.kid and r.dokid=d.dokid), ''), ' ' order by d.broj) "
                 "from kasa_dok d where d.kid='R40';"),
            "000001:FDFP 000002:FDFP 000003: 000004:FDFP");
  EXPECT_EQ(Text("select ((select sum(iznos) from fp_report where objekat='940' and tip='FD') = "
                 "(select sum(iznos) from kasa_dok where kid='R40' and objekat='940' and stt_fp))::text;"),
            "true");
}

// New Year between a pair of device marks: a receipt of last year's schema
// the device confirms only after it, and this year's receipt that starts the
// numbering again with the same id. Each lands in exactly one mark of each
// kind, the marks of the new year name last year's receipt still pending, and
// the link to a receipt of another year is held like a foreign key.
class ReportMarksNewYearTest : public ReportMarksDbTest {
 protected:
  const std::string thisYear = "posl" + std::to_string(didizev::Date::Today().Year());
  // A later year's schema, made as the program makes it at start.
  const std::string newYear = "posl2093";

  void SetUp() override {
    ReportMarksDbTest::SetUp();
    DropYear("2093");
  }
  void TearDown() override {
    UseThisYear();
    DropYear("2093");
    ReportMarksDbTest::TearDown();
  }
  void NewYear() { ASSERT_NO_FATAL_FAILURE(UseYear("2093")); }
};

TEST_F(ReportMarksNewYearTest, LastYearsReceiptConfirmedAfterNewYearFallsIntoOneMarkOfEachKind) {
  Receipt("000001", "S", "0401", "100, 100, 0, 0, 0", true);
  Receipt("000002", "S", "0401", "40, 0, 0, 40, 0");
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_ceka=2 where kid='R40' and broj='000002';"));
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));

  NewYear();
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));  // last year's receipt still pending
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update " + thisYear + ".kasa_dok set fp_ceka=0, stt_fp=true "
                                  "where kid='R40' and broj='000002';"));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
  Receipt("000002", "S", "0402", "7, 7, 0, 0, 0", true, "now()");  // the same id
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(FiscalMark(kMarkFpDnevni));

  EXPECT_EQ(Text("select string_agg(m.sema||':'||m.tip||'/'||coalesce(m.iznos::text,'-')||'/'||m.ceka, ' ' "
                 "order by m.redosled) from fp_report_godine m where m.objekat='940';"),
            thisYear + ":FP/100.00/940255000002 " + thisYear + ":FD/100.00/940255000002 " + newYear +
                ":FP/-/940255000002 " + newYear + ":FD/40.00/ " + newYear + ":FP/47.00/ " + newYear + ":FD/7.00/");
  const std::string links = "select coalesce(string_agg(r.dok_sema||':'||r.dokid||':'||r.tip, ' ' order by r.dok_sema, "
                            "r.dokid, r.tip), '') from fp_report_racuni_godine r where r.kid='R40';";
  EXPECT_EQ(Text(links), thisYear + ":940255000001:FD " + thisYear + ":940255000001:FP " + thisYear +
                             ":940255000002:FD " + thisYear + ":940255000002:FP " + newYear + ":940255000002:FD " +
                             newYear + ":940255000002:FP");

  // The link to last year's receipt: it goes with the receipt, and names
  // no receipt that is not there.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from " + thisYear + ".kasa_dok where kid='R40' and broj='000002';"));
  EXPECT_EQ(Text(links), thisYear + ":940255000001:FD " + thisYear + ":940255000001:FP " + newYear +
                             ":940255000002:FD " + newYear + ":940255000002:FP");
  EXPECT_FALSE(sqlgate::PGEXEC(pg, "insert into fp_report_racuni (izvestaj, tip, dok_sema, kid, dokid) select oid, "
                                   "'FP', '" + thisYear + "', 'R40', '940255000002' from fp_report limit 1;",
                               false));
}

// A second workstation on the same till: its receipt's transaction is open
// while a mark is taken, or began before the mark and stores the receipt after
// it. Either way the receipt is counted exactly once.
class ReportMarksTwoSessionsTest : public ReportMarksDbTest {
 protected:
  void SetUp() override {
    ReportMarksDbTest::SetUp();
    other = sqlgate::TPostGre::New();
    ASSERT_TRUE(other->connect(sqlgate::builtInConnParams())) << other->errorMessage();
    ASSERT_TRUE(other->exec("set search_path to public, root, funkcije, posl" +
                            std::to_string(didizev::Date::Today().Year()) + ";"));
  }
  void TearDown() override {
    other->exec("rollback;", false);
    other->disconnect();
    ReportMarksDbTest::TearDown();
  }
  bool OtherStoresReceipt(const std::string& broj) {
    return other->exec("insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got) values "
                       "('R40', '940', '255', '" + broj + "', 'S', '0401', 999, 999);");
  }
  // Commits the other session's transaction once a mark waits for it (or
  // after five seconds, when nothing waits). The helper thread's statements
  // go around the layer's busy flag, which the waiting mark holds. Only this
  // test's sessions count: tests running beside it take report locks too.
  std::thread CommitWhenAMarkWaits() {
    return std::thread([this] {
      other->execParams("do $$ begin for i in 1..100 loop exit when exists " + Waits(pg) +
                        "; perform pg_sleep(0.05); end loop; end $$;",
                        {});
      other->execParams("commit;", {});
    });
  }
  // A report lock `session` waits for, as a subquery.
  static std::string Waits(const sqlgate::ConnRef& session) {
    return "(select 1 from pg_locks where locktype = 'advisory' and not granted and pid = " +
           std::to_string(session->Pid()) + ")";
  }
  sqlgate::ConnRef other;
};

TEST_F(ReportMarksTwoSessionsTest, AReceiptOpenAcrossTheMarkIsCountedByIt) {
  ASSERT_TRUE(other->exec("begin;"));
  ASSERT_TRUE(OtherStoresReceipt("000001"));
  std::thread committer = CommitWhenAMarkWaits();
  const auto daily = DnevniNefiskalni();
  committer.join();
  ASSERT_TRUE(daily);
  EXPECT_EQ(Sums(daily->till), "999.00/999.00/0.00/0.00/0.00/0.00/0.00/0.00");
  EXPECT_EQ(Sums(DnevniNefiskalni()->till), "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00");
}

TEST_F(ReportMarksTwoSessionsTest, AReceiptBegunBeforeTheMarkAndStoredAfterItGoesToTheNextPeriod) {
  ASSERT_TRUE(other->exec("begin; select now();"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("0"));
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  ASSERT_TRUE(OtherStoresReceipt("000002"));
  ASSERT_TRUE(other->exec("update kasa_dok set stt_fp=true where kid='R40' and broj='000002'; commit;"));
  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("999"));
  ASSERT_TRUE(FiscalMark(kMarkFpPresek));
  EXPECT_EQ(Marks(), "NP/0401/0.00/0.00/0.00/0.00 FP/000000/-/-/-/- NP/0401/999.00/0.00/0.00/999.00 "
                     "FP/000000/999.00/0.00/0.00/999.00");
}

// A receipt whose insert waits while a mark is being taken is stored after
// the mark in the order of events, so the next report counts it.
TEST_F(ReportMarksTwoSessionsTest, AReceiptThatWaitedForAMarkComesAfterIt) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin; select funkcije.izvestaj_zakljucaj('R40', '940', '15 seconds');"));
  std::thread store([this] {
    other->execParams("insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got) values "
                      "('R40', '940', '255', '000001', 'S', '0401', 999, 999);",
                      {});
  });
  const std::string waits = Waits(other);
  EXPECT_EQ(Text("do $$ begin for i in 1..100 loop exit when exists " + waits +
                 "; perform pg_sleep(0.05); end loop; end $$; select count(*) from " + waits + " w;"),
            "1");
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into fp_report (tip, korisnik, objekat) values ('ND', '000000', '940'); "
                                  "commit;"));
  store.join();
  EXPECT_EQ(Sums(DnevniNefiskalni().value().till), "999.00/999.00/0.00/0.00/0.00/0.00/0.00/0.00");
}

// A receipt held open on another workstation longer than the marks wait: the
// report says so in words, and neither prints nor marks.
TEST_F(ReportMarksTwoSessionsTest, AReceiptHeldOpenElsewhereIsToldInWords) {
  ReportLockWait() = "200 milliseconds";
  ASSERT_TRUE(other->exec("begin;"));
  ASSERT_TRUE(OtherStoresReceipt("000001"));
  EXPECT_FALSE(PresekNefiskalni("0401"));
  EXPECT_FALSE(DnevniNefiskalni());
  EXPECT_FALSE(FiscalMark(kMarkFpDnevni));
  ReportLockWait() = kLockWait;
  EXPECT_TRUE(boxes.errors.empty());
  ASSERT_EQ(boxes.messages.size(), 3u);
  for (const auto& box : boxes.messages) EXPECT_EQ(box.first, kReceiptBeingWritten);
  ASSERT_TRUE(other->exec("commit;"));
  EXPECT_EQ(Marks(), "");
  EXPECT_EQ(Sums(*PresekNefiskalni("0401")), "999.00/999.00/0.00/0.00/0.00/0.00/0.00/0.00");
}

// Without the connection's type table the sums read as text: the report is
// refused, with a word, rather than closing the period on zeros.
TEST_F(ReportMarksDbTest, SumsThatDoNotReadAsNumbersStoreNoMark) {
  Receipt("000001", "S", "0401", "100, 100, 0, 0, 0");
  const sqlgate::TypeTable types = pg->Types;
  pg->Types.clear();
  EXPECT_FALSE(PresekNefiskalni("0401"));
  EXPECT_FALSE(DnevniNefiskalni());
  pg->Types = types;
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0].first, kAmountsUnreadable);
  EXPECT_EQ(Marks(), "");
  EXPECT_EQ(PresekNefiskalni("0401")->izn, D("100"));
}

TEST_F(ReportMarksDbTest, AFailedReadStoresNoMark) {
  // Neither a year's tables nor those of every year (public).
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "set search_path to root, funkcije;"));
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
