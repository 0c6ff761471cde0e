// The daily settlement's fixture against the master test database (scripts/pg
// makes it), shared by the settlement's own tests and the main window's: the
// till's side in the settings fixture's rolled-back transaction, each test's
// own firm on the master ("9O1" in statements stands for it), removed again.
#pragma once

#include "brimvel/tests/fixtures/fresh_database.h"

#include "brimvel/settings/obracun.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/shell/connconfig.h"
#include "didizev/value.h"
#include "sqlgate/tpostgre.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brimvel::test {

class ObracunTest : public SettingsDialogTest {
 protected:
  // Tests run side by side on one master: each has a firm of its own.
  std::string Q(std::string sql) const {
    for (std::size_t at = sql.find("9O1"); at != std::string::npos; at = sql.find("9O1", at + 3))
      sql.replace(at, 3, kid);
    return sql;
  }
  void SetUp() override {
    kid = "9" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 2);
    SettingsDialogTest::SetUp();
    ASSERT_FALSE(Env("POS_MASTER_DB").empty());
    master = sqlgate::TPostGre::New();
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = Env("POS_MASTER_DB");
    ASSERT_TRUE(master->connect(p)) << master->errorMessage();
    CleanMaster();
    ASSERT_TRUE(master->exec(Q(
        "insert into magacini (klijent, sifra, naziv, vrsta, pripada, oj, konto) values "
        "('9O1', '011', 'Objekat', '2', '', 'OJ1', '1340'), ('9O1', '01', 'Magacin', '1', '011', 'OJ1', '1320');")));
    // The document kinds are the master's reference data: they stay, since
    // tests running beside this one need them too.
    ASSERT_TRUE(master->exec("insert into vd_vid (sifra, vid, tip, entitet) values ('955', '1', 'DN', 'UGOST'), "
                             "('955', '2', 'DN', 'UGOST') on conflict do nothing;"));

    UseThisYear();
    // The settings row first, as every settings test takes it: rows locked
    // in one order cannot deadlock with the tests beside this one.
    ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                "update root.postavka set master_present = true, "
                                "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                                "master_port = current_setting('port')::integer, master_db = '" +
                                    Env("POS_MASTER_DB") +
                                    "', master_user = '', master_pass = '', master_cp = 'ANSI';"));
    // Only this test's receipts wait: the send takes every firm's.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from replikacija where not repl_stt;"));
    ASSERT_TRUE(sqlgate::PGEXEC(
        pg, Q("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
              "values ('9O1', '011', '255', '000001', '011', 'S', '01', '2091-03-05 10:00', 10, 10), "
              "('9O1', '011', '255', '000002', '01', 'S', '01', '2091-03-06 11:00', 20, 20);")));
    SysPos().Set("Kli_Sifra", didizev::Value(kid));
    SysPos().Set("Obj_Sifra", didizev::Value("011"));
  }
  void TearDown() override {
    if (master) {
      CleanMaster();
      master->disconnect();
    }
    SettingsDialogTest::TearDown();
  }
  void CleanMaster() {
    for (const char* sql : {"alter table dokument drop constraint if exists obracun_test_kvar_9O1;",
                            "delete from dokument where kid = '9O1';", "delete from kasa_stav where kid = '9O1';",
                            "delete from kasa_dok where kid = '9O1';", "delete from replikacija where kid = '9O1';",
                            "delete from magacini where klijent = '9O1';"}) {
      master->exec(Q(sql), false);
    }
  }
  sqlgate::ConnParams Master(const std::string& db) const {
    return MasterConnParams(Env("PGHOST"), std::atol(Env("PGPORT").c_str()), db, Env("PGUSER"), "");
  }
  // A case of a table starts on a fixture of its own; false when it could not.
  bool Afresh() {
    TearDown();
    SetUp();
    return !HasFatalFailure();
  }
  ObracunEnd Run() { return RunObracun(pg, Master(Env("POS_MASTER_DB"))); }
  std::string OnMaster(const std::string& sql) { return sqlgate::PGGET(master, Q(sql)).Text(); }
  // The master's documents of the firm: warehouse or outlet and day.
  std::string Documents() {
    return OnMaster("select coalesce(string_agg(objekat || ' ' || to_char(otp_datum, 'DD.MM'), ', ' "
                    "order by objekat, otp_datum), '') from dokument where kid = '9O1' and vd = '955';");
  }
  // Each receipt taken over and the document it was posted on.
  std::string Posted() {
    return OnMaster("select coalesce(string_agg(k.dokid || '>' || coalesce(d.objekat || ' ' || "
                    "to_char(d.otp_datum, 'DD.MM'), '-'), ', ' order by k.dokid), '') "
                    "from kasa_dok k left join dokument d on d.dokid = k.nalog where k.kid = '9O1';");
  }
  std::string Sent() {
    return sqlgate::PGGET(
               pg, Q("select string_agg(repl_stt::text, ',' order by dokid) from replikacija where kid = '9O1';"))
        .Text();
  }

  sqlgate::ConnRef master;
  std::string kid;
};

// A master of the test's own, made fresh and changed by `sql` into one of
// another version; the settings row names it. Nothing when it could not be.
inline sqlgate::ConnRef OtherMaster(FreshDatabase& made, const sqlgate::ConnRef& till, const std::string& sql) {
  auto master = sqlgate::TPostGre::New();
  const bool ready = made.Make("master.load") && master->connect(made.Params()) && master->exec(sql) &&
                     sqlgate::PGEXEC(till, "update root.postavka set master_db = '" + made.Name() + "';");
  return ready ? master : nullptr;
}

}  // namespace brimvel::test
