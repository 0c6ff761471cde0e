// The synchronisation dialog: its steps over stand-in server functions that
// record their calls (one of them failing), the master rule, and a run of
// the real functions against the master test database.
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/schemaversion.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "didizev/text.h"
#include "platform/gui/colour.h"
#include "sqlgate/ui_hooks.h"

#include <QCheckBox>
#include <cstdlib>
#include <unistd.h>

namespace brimvel {
namespace {

using sqlgate::PGEXEC;
using sqlgate::PGGET;

bool Ticked(gui::CheckBox& box) { return qobject_cast<QCheckBox*>(box.Widget())->isChecked(); }
void Tick(gui::CheckBox& box) { qobject_cast<QCheckBox*>(box.Widget())->click(); }

// Dialog over stand-ins: a schema of this test's own, first on the search
// path, whose four functions write their names into a temporary table; the
// article function fails. No transaction, so a failed step leaves the
// connection usable, as in the program: the till is a database of the
// test's own, whose settings name the master test database, of the
// program's version.
class TSinhroSteps : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    ResetSysRecords();
    ASSERT_TRUE(till.Make());
    pg->disconnect();
    ASSERT_TRUE(pg->connect(till.Params())) << pg->errorMessage();
    ASSERT_TRUE(pg->exec("set datestyle to sql, dmy;"));
    ASSERT_TRUE(sqlgate::PGTYPES(pg));
    ASSERT_TRUE(PGEXEC(pg, "update root.postavka set master_present = true, "
                           "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                           "master_port = current_setting('port')::integer, master_db = '" +
                               test::Env("POS_MASTER_DB") + "', master_user = '', master_pass = '';"));
    schema = "tsinhro_" + std::to_string(getpid());
    const std::string path = PGGET(pg, "show search_path;").Text();
    ASSERT_TRUE(PGEXEC(pg, "create temporary table pozivi (n serial, f text);"));
    ASSERT_TRUE(PGEXEC(pg, "create schema " + schema + ";"));
    for (const char* f : {"repl_recv_artikala(p text)", "repl_recv_partnera()", "repl_recv_korisnika()",
                          "repl_send_racuna(p text)"}) {
      const std::string name = std::string(f).substr(0, std::string(f).find('('));
      const std::string fail = name == "repl_recv_artikala" ? "raise exception 'Matična baza nije dostupna.';" : "";
      ASSERT_TRUE(PGEXEC(pg, "create function " + schema + "." + f +
                                 " returns integer language plpgsql as $$ begin insert into pg_temp.pozivi (f) "
                                 "values ('" + name + "'); " + fail + " return 0; end $$;"));
    }
    ASSERT_TRUE(PGEXEC(pg, "set search_path to " + schema + ", " + path + ";"));
    oldBox = sqlgate::setErrorBox([this](const std::string& text, const std::string&) { errors.push_back(text); });
  }
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg.reset();
    sqlgate::setErrorBox(oldBox);
    pg->disconnect();
    ResetSysRecords();
    PgTest::TearDown();
  }
  TSinhro& Open() {
    dlg = std::make_unique<TSinhro>();
    EXPECT_TRUE(dlg->Create());
    return *dlg;
  }
  std::string Calls() {
    const std::string calls = PGGET(pg, "select string_agg(f, ',' order by n) from pozivi;").Text();
    PGEXEC(pg, "delete from pozivi;");
    return calls;
  }
  std::string Newest(const char* sql) { return PGGET(pg, sql).Text(); }

  test::FreshDatabase till{"tsinhro"};
  std::string schema;
  std::vector<std::string> errors;
  sqlgate::ErrorBox oldBox;
  std::unique_ptr<TSinhro> dlg;
};

TEST_F(TSinhroSteps, OpensWithTheNewestStampsAndOnlyTheSendingRowTicked) {
  TSinhro& d = Open();
  const std::string art = Newest("select max(stamp) from artikli;");
  EXPECT_EQ(d.InfArtCene->CaptionText(), art);
  EXPECT_EQ(d.InfKorisnika->CaptionText(), Newest("select max(stamp) from korisnik;"));
  EXPECT_EQ(d.InfPazar->CaptionText(), Newest("select max(repl_stamp) from replikacija where repl_stt;"));
  EXPECT_EQ(d.InfAkcUsl->CaptionText(), "");
  EXPECT_FALSE(Ticked(*d.LblArtCene));
  EXPECT_TRUE(Ticked(*d.LblPazar));
  EXPECT_TRUE(d.LblPazar->IsEnabled());

  d.BtnSinhro->Activate();
  EXPECT_EQ(Calls(), "repl_send_racuna");
  EXPECT_EQ(d.InfPazar->ColorBg(), gui::Colour::Cyan);
  EXPECT_EQ(d.InfArtCene->CaptionText(), art);
}

TEST_F(TSinhroSteps, AFailedStepIsShownAndTheNextStepsStillRun) {
  TSinhro& d = Open();
  Tick(*d.LblArtCene);
  Tick(*d.LblKorisnika);
  Tick(*d.LblAkcUsl);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    errors.clear();
    d.BtnSinhro->Activate();
    // The failed call's own record went with its statement.
    EXPECT_EQ(Calls(), "repl_recv_korisnika,repl_send_racuna");
    EXPECT_EQ(d.InfArtCene->CaptionText(), "Neuspesno");
    EXPECT_EQ(d.InfArtCene->ColorBg(), gui::Colour::Pink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Matična baza nije dostupna."), std::string::npos);
    EXPECT_EQ(d.InfKorisnika->CaptionText(), Newest("select max(stamp) from korisnik;"));
    EXPECT_EQ(d.InfKorisnika->ColorBg(), gui::Colour::Cyan);
    EXPECT_EQ(d.InfKupDoz->ColorBg(), std::nullopt);
    EXPECT_EQ(d.InfAkcUsl->CaptionText(), "");
    EXPECT_TRUE(Ticked(*d.LblArtCene) && Ticked(*d.LblKorisnika) && Ticked(*d.LblPazar));
    EXPECT_FALSE(Ticked(*d.LblKupDoz));
  }
}

TEST_F(TSinhroSteps, APermanentMasterConnectionTakesTheSendingRow) {
  struct Case {
    bool present, persist, sending;
  } cases[] = {{true, true, false}, {false, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.present) + std::to_string(c.persist));
    SysPos().Set("Master_Present", didizev::Value(c.present));
    SysPos().Set("Master_Persist", didizev::Value(c.persist));
    TSinhro& d = Open();
    EXPECT_EQ(Ticked(*d.LblPazar), c.sending);
    EXPECT_EQ(d.LblPazar->IsEnabled(), c.sending);
    EXPECT_EQ(d.InfPazar->CaptionText(), Newest("select max(repl_stamp) from replikacija where repl_stt;"));
    d.BtnSinhro->Activate();
    EXPECT_EQ(Calls(), c.sending ? "repl_send_racuna" : "");
    d.KeyBoard(gui::Key::Esc);
    EXPECT_EQ(std::get<long>(d.ModalResult()), 2);
    d.Destroy();
    dlg.reset();
  }
}

// The real functions against the master test database, inside the
// fixture's rolled-back transaction; no receipt is waiting, so nothing is
// left on the master. What a test puts on the master it removes again (the
// settings tests take turns, so no other test of the dialog sees it).
class TSinhroMaster : public test::SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    const std::string master = test::Env("POS_MASTER_DB");
    ASSERT_FALSE(master.empty());
    ASSERT_TRUE(PGEXEC(pg, "update root.postavka set master_present = true, "
                           "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                           "master_port = current_setting('port')::integer, master_db = '" +
                               master + "', master_user = '', master_pass = '', master_cp = 'ANSI';"));
    // After the settings row, as every settings test locks them.
    ASSERT_TRUE(PGEXEC(pg, "delete from replikacija where not repl_stt;"));
    this->master = sqlgate::TPostGre::New();
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = master;
    ASSERT_TRUE(this->master->connect(p)) << this->master->errorMessage();
  }
  void TearDown() override {
    if (master) {
      master->exec("delete from artikli where sifra = 'T59A'; delete from korisnik where sifra = 'T59';", false);
      master->disconnect();
    }
    SettingsDialogTest::TearDown();
  }
  sqlgate::ConnRef master;
};

TEST_F(TSinhroMaster, ReceivesFromTheMaster) {
  ASSERT_TRUE(master->exec("insert into artikli (sifra, orgsifra, naziv, tarifa, cena) values "
                           "('T59A', 'T59A', 'Sinhro probni', '1', 1);"
                           "insert into korisnik (sifra, ime, uid) values ('T59', 'Sinhro', 5959);"));
  ASSERT_TRUE(PGEXEC(pg, "insert into korisnik (sifra, ime, uid) values ('000000', 'Admin', 9999) "
                         "on conflict (sifra) do update set status = true;"));
  TSinhro d;
  ASSERT_TRUE(d.Create());
  Tick(*d.LblArtCene);
  Tick(*d.LblKupDoz);
  Tick(*d.LblKorisnika);
  d.BtnSinhro->Activate();
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
  EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
  for (auto [field, sql] : {std::pair{d.InfArtCene.get(), "select max(stamp) from artikli;"},
                            {d.InfKupDoz.get(), "select max(stamp) from partneri;"},
                            {d.InfKorisnika.get(), "select max(stamp) from korisnik;"},
                            {d.InfPazar.get(), "select max(repl_stamp) from replikacija where repl_stt;"}}) {
    EXPECT_EQ(field->ColorBg(), gui::Colour::Cyan) << sql;
    EXPECT_EQ(field->CaptionText(), PGGET(pg, sql).Text()) << sql;
  }
  // The master lacks the administrator: he may still log in.
  EXPECT_EQ(PGGET(pg, "select status from korisnik where sifra = '000000';").Logical(), true);
  d.Destroy();
}

// A master without users: the step fails with the server's word and no user
// of the till is touched.
TEST_F(TSinhroMaster, AMasterWithoutUsersChangesNothingAndSaysSo) {
  ASSERT_EQ(didizev::Var2Char(sqlgate::PGGET(master, "select count(*) from korisnik;")), "0");
  TSinhro d;
  ASSERT_TRUE(d.Create());
  Tick(*d.LblKorisnika);
  Tick(*d.LblPazar);  // off: the failed step has aborted the test's transaction
  d.BtnSinhro->Activate();
  EXPECT_EQ(d.InfKorisnika->ColorBg(), gui::Colour::Pink);
  EXPECT_EQ(d.InfKorisnika->CaptionText(), "Neuspesno");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].first.find("Matična baza nema nijednog korisnika: ništa nije promenjeno."),
            std::string::npos)
      << boxes.errors[0].first;
  d.Destroy();
}

}  // namespace
}  // namespace brimvel
