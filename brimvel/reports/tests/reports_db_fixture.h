// Shared set-up of the report tests against the test cluster: firm "R40" with
// till "940", two waiters with user rows, receipts committed (the reports run
// their own transactions), and everything of the firm and its marks removed
// before and after each test, one test at a time.
#pragma once

#include "brimvel/receipts/tests/receipts_db_fixture.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/reports/reportslip.h"

#include <string>

namespace brimvel::testing {

class ReportsDbTest : public ReceiptsDbTest {
 protected:
  ReportsDbTest() : ReceiptsDbTest(false) {}

  void SetUp() override {
    ReceiptsDbTest::SetUp();
    SysPos().Set("Kli_Sifra", "R40");
    SysPos().Set("Pos_Sifra", "940");
    ReportLockWait() = kLockWait;
    // The tests commit, so they take turns on the firm's rows.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(940040);"));
    Clean();
    ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                "insert into korisnik (sifra, ime, prezime, username, uid) values "
                                "('0401', 'Ana', 'Lukić', 'r40a', 940401),"
                                "('0402', 'Ivan', 'Perić', 'r40b', 940402) on conflict do nothing;"));
  }
  void TearDown() override {
    Clean();
    sqlgate::PGEXEC(pg, "delete from korisnik where sifra in ('0401', '0402');");
    sqlgate::PGEXEC(pg, "select pg_advisory_unlock(940040);");
    ReceiptsDbTest::TearDown();
  }

  // A receipt; `at` an SQL time stamp expression; `amounts` iznos, pl_got,
  // pl_cek, pl_kre, pl_ost.
  void Receipt(const std::string& broj, const std::string& tip, const std::string& kasir,
               const std::string& amounts, bool fiscal = false, const std::string& at = "now() - interval '1 hour'",
               const std::string& objekat = "940", const std::string& kid = "R40") {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, datum, stt_fp, iznos, "
                                    "pl_got, pl_cek, pl_kre, pl_ost) values ('" +
                                        kid + "', '" + objekat + "', '255', '" + broj + "', '" + tip + "', '" + kasir +
                                        "', " + at + ", " + (fiscal ? "true" : "false") + ", " + amounts + ");"));
  }

  // The marks of the till, oldest first: tip/korisnik/got/cek/kre/iznos.
  std::string Marks() {
    return Text(
        "select coalesce(string_agg(tip||'/'||korisnik||'/'||coalesce(got::text,'-')||'/'||coalesce(cek::text,'-')||"
        "'/'||coalesce(kre::text,'-')||'/'||coalesce(iznos::text,'-'), ' ' order by oid), '') from fp_report "
        "where objekat='940';");
  }

  // izn/got/cek/kre/vau/rac/rnk/tob
  static std::string Sums(const Takings& t) {
    std::string text;
    for (const didizev::Decimal* d : {&t.izn, &t.got, &t.cek, &t.kre, &t.vau, &t.rac, &t.rnk, &t.tob})
      text += (text.empty() ? "" : "/") + d->Round(2).ToString();
    return text;
  }

 private:
  void Clean() {
    sqlgate::PGEXEC(pg,
                    "delete from kasa_dok where kid in ('R40', 'R41'); delete from replikacija where kid in ('R40', "
                    "'R41'); delete from fp_report where objekat in ('940', '941');");
  }
};

}  // namespace brimvel::testing
