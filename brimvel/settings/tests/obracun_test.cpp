// The daily settlement against the master test database (scripts/pg makes
// it): each day posted once on the outlet's and the warehouse's document, a
// second run that posts nothing twice, a master that fails half-way, an
// unreachable master, and the main window's commands that reach the
// settlement and the synchronisation dialog. The till's side runs in the
// fixture's rolled-back transaction; what reaches the master (each test's
// own firm) is removed again.
#include "brimvel/app/tmain.h"
#include "brimvel/settings/obracun.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/shell/connconfig.h"

#include "didizev/registry.h"
#include "didizev/regstore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

using test::Env;

class ObracunTest : public test::SettingsDialogTest {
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
    ASSERT_TRUE(PGEXEC(pg, "update root.postavka set master_present = true, "
                           "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                           "master_port = current_setting('port')::integer, master_db = '" +
                               Env("POS_MASTER_DB") + "', master_user = '', master_pass = '', master_cp = 'ANSI';"));
    // Only this test's receipts wait: the send takes every firm's.
    ASSERT_TRUE(PGEXEC(pg, "delete from replikacija where not repl_stt;"));
    ASSERT_TRUE(PGEXEC(pg, Q("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
                           "values ('9O1', '011', '255', '000001', '011', 'S', '01', '2091-03-05 10:00', 10, 10), "
                           "('9O1', '011', '255', '000002', '01', 'S', '01', '2091-03-06 11:00', 20, 20);")));
    SysPos().Set("Kli_Sifra", Value(kid));
    SysPos().Set("Obj_Sifra", Value("011"));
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
  ObracunEnd Run() { return RunObracun(pg, Master(Env("POS_MASTER_DB"))); }
  std::string OnMaster(const std::string& sql) { return PGGET(master, Q(sql)).Text(); }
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
    return PGGET(pg, Q("select string_agg(repl_stt::text, ',' order by dokid) from replikacija where kid = '9O1';"))
        .Text();
  }

  sqlgate::ConnRef master;
  std::string kid;
};

// Firm "9O1" stands for the test's own firm throughout.
const char* const kBoth = "01 05.03, 01 06.03, 011 05.03, 011 06.03";
const char* const kTied = "011255000001>011 05.03, 011255000002>01 06.03";

TEST_F(ObracunTest, EachDayIsPostedOnceOnTheOutletsAndTheWarehousesDocument) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const ObracunEnd end = Run();
    EXPECT_EQ(end.kind, 150);
    EXPECT_EQ(end.text, "Obračun završen.");
    EXPECT_EQ(Documents(), kBoth);
    EXPECT_EQ(Posted(), kTied);
    EXPECT_EQ(Sent(), "true,true");
    EXPECT_EQ(OnMaster("select count(*) from replikacija where kid = '9O1' and proknjizeno;"), "2");
  }
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(OnMaster("select oj || konto || vid || dok_tip || entitet || stt from dokument "
                     "where kid = '9O1' and objekat = '011' and otp_datum = '2091-03-05';"),
            "OJ113402DNUGOSTN");
}

TEST_F(ObracunTest, AMasterFailingHalfWayKeepsTheDaysForTheNextRun) {
  // The warehouse's documents cannot be made: the outlet's are, then the
  // insert fails.
  ASSERT_TRUE(master->exec(Q("alter table dokument add constraint obracun_test_kvar_9O1 "
                             "check (kid <> '9O1' or objekat <> '01');")));
  const ObracunEnd failed = Run();
  EXPECT_EQ(failed.kind, 152);
  EXPECT_EQ(failed.text, "Obračun nije završen.");
  EXPECT_FALSE(boxes.errors.empty());
  // Sent, but nothing taken over, posted or documented on the master.
  EXPECT_EQ(Sent(), "true,true");
  EXPECT_EQ(OnMaster("select count(*) from replikacija where kid = '9O1' and not preuzeto and not proknjizeno;"),
            "2");
  EXPECT_EQ(Documents(), "");
  EXPECT_EQ(Posted(), "");

  ASSERT_TRUE(master->exec(Q("alter table dokument drop constraint obracun_test_kvar_9O1;")));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Run().text, "Obračun završen.");
    EXPECT_EQ(Documents(), kBoth);
    EXPECT_EQ(Posted(), kTied);
  }
}

// A login the master refuses is in its log, the password is not: the
// account travels as bound values.
TEST_F(ObracunTest, ARefusedLoginLeavesNoPasswordInTheMastersLog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  didizev::SetDefaultRegistryStore(
      std::make_shared<didizev::FileRegistryStore>(dir.filePath("registry.json").toStdString()));
  const std::string stamp = std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr));
  const std::string user = "Nepoznat-" + stamp, password = "Wr0ng-" + stamp;
  didizev::REGWRITEENTRY(kObracunKey, "User", Value(user));
  didizev::REGWRITEENTRY(kObracunKey, "Password", Value(password));
  const ObracunEnd end = Run();
  didizev::SetDefaultRegistryStore(nullptr);
  EXPECT_EQ(end.text, "Obračun nije završen.");
  ASSERT_FALSE(boxes.errors.empty());
  for (const auto& [text, caption] : boxes.errors) EXPECT_EQ(text.find(password), std::string::npos) << text;

  // scripts/pg starts the server with its log beside the socket.
  std::ifstream in(Env("PGHOST") + "/server.log");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("Neispravna prijava: " + user), std::string::npos) << "no refused login in the log";
  EXPECT_EQ(log.str().find(password), std::string::npos) << "the password is in the master's log";
}

TEST_F(ObracunTest, AnUnreachableMasterIsReportedAfterTheSending) {
  const ObracunEnd end = RunObracun(pg, Master("nepostojeca_baza"));
  EXPECT_EQ(end.kind, 152);
  EXPECT_EQ(end.text, "Server nije dostupan.\r\nProverite internet konekciju !");
  EXPECT_EQ(Sent(), "true,true");
  EXPECT_EQ(Documents(), "");
}

TEST_F(ObracunTest, DokNoviMakesTheDaysDocumentStatement) {
  EXPECT_EQ(DokNovi("9O1", "0'1", *didizev::Date::FromYmd(2091, 3, 5)),
            "insert into dokument (kid,objekat,vd,datum,oj,vid,dok_tip,dok_vrsta,dok_osnov,dok_klasa,konto,entitet,"
            "sifra,rac_datum,rac_valuta,otp_datum,stt)\r\n"
            "select m.klijent as kid, m.sifra as objekat, v.sifra as vd, '2091-03-05' as datum, m.oj, v.vid, v.tip, "
            "v.vrsta, v.osnov, v.klasa, m.konto, v.entitet, m.sifra, '2091-03-05' as rac_datum, '2091-03-05' as "
            "rac_valuta, '2091-03-05' as otp_datum, 'N' as stt\r\n"
            "from (select * from magacini where klijent='9O1' and sifra='0''1') m\t\t\r\n"
            "left outer join vd_vid v on v.sifra='955' and v.vid=m.vrsta\r\n"
            "returning dokid;\r\n");
}

// The options menu's commands: "Ne" to the settlement's question does
// nothing; the synchronisation command opens its dialog.
TEST_F(ObracunTest, TheMainWindowsCommandsReachTheSettlementAndTheSynchronisation) {
  SysPos().Set("Master_Present", Value(true));
  TMain w;
  ASSERT_TRUE(w.Create());
  answers.answers = {2};
  RunMainCommand(w, "OBRACUN");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Izvršiti dnevni obračun ?"});
  EXPECT_EQ(Sent(), "false,false");

  std::string opened;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->windowTitle().toStdString();
      modal->close();
    }
  });
  RunMainCommand(w, "SINHRO");
  EXPECT_EQ(opened, "Sinhronizacija");
  w.Destroy();
}

}  // namespace
}  // namespace brimvel
