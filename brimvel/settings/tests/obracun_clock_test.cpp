// The daily settlement on a server whose clock ran a day and an hour ahead
// and was set right (Europe/Belgrade, the till and the master on one
// server): the master posts each receipt on the day it was made.
#include "brimvel/settings/obracun.h"
#include "brimvel/shell/records.h"
#include "brimvel/tests/fixtures/faked_clock_cluster.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace brimvel {
namespace {

using test::FakedClockCluster;

// Checks which day the master gives each receipt when the server's clock has changed between them.
// The fixture points the till's settings row at a master database on the same server, adds the
// warehouse and document kind there, and fills the system records that name the firm and outlet.
// The test then makes one receipt under the moved clock and one after it is set right, runs the
// settlement, and reads the posted days back through the `master` connection.
class ObracunClockTest : public test::FakedClockTest {
 protected:
  void SetUp() override {
    FakedClockTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that call, so it is checked
    // before `pg` and `clock` are used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pg->exec("update root.postavka set master_present = true, "
                         "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                         "master_port = current_setting('port')::integer, master_db = '" +
                         clock->MasterName() + "', master_user = '', master_pass = '', master_cp = 'ANSI';"));
    master = sqlgate::TPostGre::New();
    ASSERT_TRUE(master->connect(clock->MasterParams())) << master->errorMessage();
    ASSERT_TRUE(master->exec("insert into magacini (klijent, sifra, naziv, vrsta, pripada, oj, konto) values "
                             "('9C1', '011', 'Objekat', '2', '', 'OJ1', '1340') on conflict do nothing; "
                             "insert into vd_vid (sifra, vid, tip, entitet) values ('955', '2', 'DN', 'UGOST') "
                             "on conflict do nothing;"));
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "9C1");
    SysPos().Set("Obj_Sifra", "011");
    SysApp().Set("Godina", "2026");
  }
  void TearDown() override {
    ResetSysRecords();
    FakedClockTest::TearDown();
  }

  // No `datum` is given, so the clock at the moment of the call matters. An ASSERT here ends only
  // this method, not the test.
  void Receipt(const std::string& broj) {
    ASSERT_TRUE(pg->exec("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, iznos, pl_got) values "
                         "('9C1', '011', '255', '" + broj + "', '011', 'S', '01', 720, 720);"));
  }
  std::string Text(const sqlgate::ConnRef& conn, const std::string& sql) {
    return didizev::Var2Char(sqlgate::PGGET(conn, sql));
  }

  sqlgate::ConnRef master;
};

TEST_F(ObracunClockTest, AReceiptMadeAfterTheClockWasSetRightIsPostedOnItsOwnDay) {
  ASSERT_TRUE(clock->MoveTo(std::time(nullptr) + 25 * 3600));
  Receipt("000001");
  // A report mark stamped while the clock ran ahead.
  ASSERT_TRUE(pg->exec("insert into fp_report (tip, korisnik, objekat) values ('ND', '000000', '011');"));
  ASSERT_TRUE(clock->SetRight());
  Receipt("000002");
  // Read once the clock is right, so adding 25 hours gives the day the first receipt was made on.
  // For "05.03 04.03", `ahead` is "05.03" and `today` "04.03".
  const std::string days = Text(pg, "select to_char(now() + interval '25 hours', 'DD.MM') || ' ' || "
                                    "to_char(now(), 'DD.MM');");
  const std::string ahead = days.substr(0, 5), today = days.substr(6);

  EXPECT_EQ(RunObracun(pg, clock->MasterParams()).text, "Obračun završen.");
  // The inner join drops a receipt without a document, so an unposted one fails the comparison
  // too.
  EXPECT_EQ(Text(master, "select string_agg(k.dokid || '>' || to_char(d.otp_datum, 'DD.MM'), ', ' order by k.dokid) "
                         "from kasa_dok k join dokument d on d.dokid = k.nalog where k.kid = '9C1';"),
            "011255000001>" + ahead + ", 011255000002>" + today);
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace brimvel
