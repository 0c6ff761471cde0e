// Start-up against the test cluster: the year's row and schema, the settings
// row into SysPos, the settings dialog for unset codes, a refused connection,
// a database of another schema version and its receipts not sent, the permanent link to the master, the
// report runner, a year schema another role made.
#include "brimvel/admin/viewreport.h"
#include "brimvel/app/startup.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/ui_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace brimvel {
namespace {

using sqlgate::PGEXEC;
using sqlgate::PGGET;
using ::testing::Contains;

class StartupDbTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    ASSERT_TRUE(PGEXEC(pg, "set search_path to public, root, funkcije;"));
    ResetSysRecords();
    oldSettings_ = SetSettingsDialog([this] {
      ++settingsOpened;
      return settingsSaved;
    });
  }
  void TearDown() override {
    SetSettingsDialog(oldSettings_);
    ResetSysRecords();
    PgTest::TearDown();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : answers.boxes) t.push_back(b.text);
    return t;
  }
  gui::ScriptedAnswerer answers;
  int settingsOpened = 0;
  bool settingsSaved = false;

 private:
  SettingsDialog oldSettings_;
};

TEST_F(StartupDbTest, SettingsRowFillsSysPos) {
  ASSERT_TRUE(PGEXEC(pg, "begin;"));
  ASSERT_TRUE(PGEXEC(pg, "update root.postavka set kli_sifra='K16', obj_sifra='O16', pos_sifra='P16', master_present=true;"));
  EXPECT_TRUE(APPCONFIG());
  PGEXEC(pg, "rollback;");
  EXPECT_EQ(settingsOpened, 0);
  EXPECT_EQ(SysPos().Get("Kli_Sifra").Text(), "K16");
  EXPECT_EQ(SysPos().Get("pos_sifra").Text(), "P16");
  EXPECT_TRUE(SysPos().Get("Master_Present").Logical());
}

TEST_F(StartupDbTest, UnsetOutletCodeOpensTheSettingsDialog) {
  for (bool saved : {false, true}) {
    settingsOpened = 0;
    settingsSaved = saved;
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg, "update root.postavka set kli_sifra='K16', obj_sifra='O16', pos_sifra='***';"));
    EXPECT_EQ(APPCONFIG(), saved);
    PGEXEC(pg, "rollback;");
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(SysPos().Get("Kli_Sifra").Text(), "");  // only a save fills it
  }
}

// A code left blank names no firm, outlet or till either.
TEST_F(StartupDbTest, BlankOutletCodeOpensTheSettingsDialog) {
  ASSERT_TRUE(PGEXEC(pg, "begin;"));
  ASSERT_TRUE(PGEXEC(pg, "update root.postavka set kli_sifra='K16', obj_sifra='   ', pos_sifra='P16';"));
  EXPECT_FALSE(APPCONFIG());
  PGEXEC(pg, "rollback;");
  EXPECT_EQ(settingsOpened, 1);
}

// Without a settings dialog the program cannot make the settings: the start-up
// ends with a message, before the main window.
TEST_F(StartupDbTest, UnsetOutletCodeWithoutASettingsDialogEndsWithAMessage) {
  SetSettingsDialog(nullptr);
  ASSERT_TRUE(PGEXEC(pg, "begin;"));
  ASSERT_TRUE(PGEXEC(pg, "update root.postavka set kli_sifra='***', obj_sifra='O16', pos_sifra='P16';"));
  EXPECT_FALSE(APPCONFIG());
  PGEXEC(pg, "rollback;");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Podešavanja kase nisu uneta."});
  EXPECT_EQ(answers.boxes.at(0).kind, gui::BoxKind::Error);
  EXPECT_EQ(SysPos().Get("Kli_Sifra").Text(), "");
}

TEST_F(StartupDbTest, NoSettingsRowEndsWithAMessage) {
  ASSERT_TRUE(PGEXEC(pg, "begin;"));
  ASSERT_TRUE(PGEXEC(pg, "delete from root.postavka;"));
  EXPECT_FALSE(APPCONFIG());
  PGEXEC(pg, "rollback;");
  EXPECT_THAT(Texts(), Contains("Podešavanja kase nisu pronađena."));
}

TEST_F(StartupDbTest, RefusedConnectionShowsTheBoxAndRunsNothing) {
  auto params = sqlgate::builtInConnParams();
  for (auto& [k, v] : params) {
    if (k == "user") v = "nobody_of_this_cluster";
  }
  DBESYS();
  bool shown = false;
  EXPECT_FALSE(MAIN("", params, [&shown] {
    shown = true;
    return 2L;
  }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_THAT(Texts(), Contains("Inicijalizacija baze nije moguća."));
  EXPECT_EQ(settingsOpened, 0);
  APPEXIT();
  sqlgate::oPg = pg;
}

// A till database made before a change of the schema is not upgraded: the
// start ends with the word before anything is written to it (not even the
// year's row) and the main window, where sales begin, never opens. Only the
// program's own version starts.
TEST_F(StartupDbTest, ADatabaseOfAnotherVersionEndsTheStartWithTheWord) {
  test::FreshDatabase database{"kasa_verzija"};
  ASSERT_TRUE(database.Make());
  auto fresh = sqlgate::TPostGre::New();
  ASSERT_TRUE(fresh->connect(database.Params()));
  const auto version = [](int v) {
    return "create or replace function public.verzija_baze() returns integer language sql immutable as $$ select " +
           std::to_string(v) + " $$;";
  };
  const struct {
    const char* name;
    std::string made;
    bool starts;
  } cases[] = {
      {"made before versions were recorded", "drop function public.verzija_baze();", false},
      {"an older version", version(kSchemaVersion - 1), false},
      {"a newer version", version(kSchemaVersion + 1), false},
      {"the program's own", version(kSchemaVersion), true},
  };
  settingsSaved = true;  // whatever the codes read, the program goes on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fresh->exec(c.made));
    answers.boxes.clear();
    settingsOpened = 0;
    DBESYS();
    int shown = 0;
    EXPECT_EQ(MAIN("", database.Params(),
                   [&shown] {
                     ++shown;
                     return 2L;
                   }),
              c.starts);
    APPEXIT();
    EXPECT_EQ(shown, c.starts ? 1 : 0);
    EXPECT_EQ(settingsOpened, c.starts ? 1 : 0);
    EXPECT_EQ(PGGET(fresh, "select count(*)::text from root.godina;").Text(), c.starts ? "1" : "0");
    if (c.starts) {
      EXPECT_TRUE(answers.boxes.empty());
    } else {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
      EXPECT_EQ(answers.boxes[0].text,
                "Baza podataka je napravljena za drugu verziju programa.\r\n"
                "Napravite novu bazu podataka kako piše u uputstvu programa (README), pa ponovo pokrenite program.");
    }
  }
  fresh->disconnect();
  sqlgate::oPg = pg;
}

// On a till database of another version the start's word says whether the
// receipts only that database holds have all reached the master: how many
// have not (then it must not be made new), or that it could not tell (a
// schema too unlike the program's to read the queue from). Receipts a till
// without a master collects are never sent and do not count. The start ends
// in each case, nothing written.
TEST_F(StartupDbTest, ATillDatabaseOfAnotherVersionTellsOfItsReceiptsNotSent) {
  test::FreshDatabase database{"kasa_neposlato"};
  ASSERT_TRUE(database.Make());
  auto fresh = sqlgate::TPostGre::New();
  ASSERT_TRUE(fresh->connect(database.Params()));
  ASSERT_TRUE(fresh->exec(
      "create or replace function public.verzija_baze() returns integer language sql immutable as $$ select " +
      std::to_string(kSchemaVersion - 1) + " $$;\n"
      "insert into public.replikacija (kid, dokid, sema, repl_stt) values ('001', '002255000001', 'posl2091', true), "
      "('001', '002255000002', 'posl2091', false), ('001', '002255000003', 'posl2091', false);"));
  const std::string head = "Baza podataka je napravljena za drugu verziju programa.\r\n";
  const std::string readme = "kako piše u uputstvu programa (README, odeljak \"A till database of another version\").";
  const struct {
    const char* name;
    const char* made;
    std::string word;
  } cases[] = {
      {"no master named", "update root.postavka set master_present = false;", kTillDbOtherVersion},
      {"two receipts not sent", "update root.postavka set master_present = true;",
       head + "U njoj ima računa koji nisu poslati matičnoj bazi: 2.\r\nNe pravite novu bazu podataka dok ih ne "
              "pošaljete " + readme},
      {"a queue the program cannot read", "alter table public.replikacija rename column repl_stt to poslato;",
       head + "Nije moguće utvrditi da li u njoj ima računa koji nisu poslati matičnoj bazi.\r\n"
              "Pre nego što napravite novu bazu podataka, proverite to " + readme},
  };
  // A queue of another form is no database error to show.
  std::vector<std::string> errors;
  const sqlgate::ErrorBox oldBox =
      sqlgate::setErrorBox([&errors](const std::string& text, const std::string&) { errors.push_back(text); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fresh->exec(c.made));
    answers.boxes.clear();
    errors.clear();
    DBESYS();
    EXPECT_FALSE(MAIN("", database.Params(), [] { return 2L; }));
    APPEXIT();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
    EXPECT_EQ(answers.boxes[0].text, c.word);
    EXPECT_EQ(PGGET(fresh, "select count(*)::text from root.godina;").Text(), "0");
  }
  sqlgate::setErrorBox(oldBox);
  fresh->disconnect();
  sqlgate::oPg = pg;
}

// The permanent link to the master that the start-up makes (settings
// "Master_Present" and "Master_Persist") is made only to a master of the
// program's version; of another the start-up says what the settlement says,
// of one the link cannot reach that its version cannot be looked up and why,
// and the program runs on without the link.
TEST_F(StartupDbTest, ThePermanentLinkIsMadeOnlyToAMasterOfTheProgramsVersion) {
  test::FreshDatabase till{"kasa_veza"};
  ASSERT_TRUE(till.Make());
  test::FreshDatabase master{"master_veza"};
  ASSERT_TRUE(master.Make("master.load"));
  auto tillConn = sqlgate::TPostGre::New();
  auto masterConn = sqlgate::TPostGre::New();
  ASSERT_TRUE(tillConn->connect(till.Params()) && masterConn->connect(master.Params()));
  ASSERT_TRUE(tillConn->exec("update root.postavka set kli_sifra = '001', obj_sifra = '002', pos_sifra = '003', "
                             "master_present = true, master_persist = true, "
                             "master_host = split_part(current_setting('unix_socket_directories'), ',', 1), "
                             "master_port = current_setting('port')::integer, master_db = '" + master.Name() +
                             "', master_user = current_user, master_pass = '';"));
  const std::string otherWord =  // the settlement's word, each sentence whole
      "Matična baza je napravljena za drugu verziju programa, ništa nije poslato.\r\n"
      "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).";
  const struct {
    const char* name;
    int version;         // of the master
    const char* reached;  // the master the settings name
    const char* links;   // the server's links while the program runs
    std::string word;    // the start's box ("" none)
  } cases[] = {
      {"another version", kSchemaVersion + 1, "", "", otherWord},
      {"the program's version", kSchemaVersion, "", "mpersist", ""},
      {"a master the link cannot reach", kSchemaVersion, "nepostojeca_baza", "", std::string(kMasterVersionUnknown)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(masterConn->exec("create or replace function public.verzija_baze() returns integer language sql "
                                 "immutable as $$ select " + std::to_string(c.version) + " $$;"));
    ASSERT_TRUE(tillConn->exec("update root.postavka set master_db = '" +
                               std::string(*c.reached ? c.reached : master.Name().c_str()) + "';"));
    answers.boxes.clear();
    DBESYS();
    std::string links = "not started";
    EXPECT_TRUE(MAIN("", till.Params(), [&links] {
      links = PGGET(sqlgate::oPg, "select coalesce(array_to_string(dblink_get_connections(), ','), '');").Text();
      return 2L;
    }));
    APPEXIT();
    EXPECT_EQ(links, c.links);
    if (c.word.empty()) {
      EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
      continue;
    }
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
    // The reason follows the word: here the database the link did not find.
    EXPECT_EQ(answers.boxes[0].text.rfind(c.word, 0), 0u) << answers.boxes[0].text;
    if (*c.reached) {
      EXPECT_NE(answers.boxes[0].text.find(c.reached), std::string::npos) << answers.boxes[0].text;
    } else {
      EXPECT_EQ(answers.boxes[0].text, c.word);
    }
  }
  EXPECT_EQ(settingsOpened, 0);
  tillConn->disconnect();
  masterConn->disconnect();
  sqlgate::oPg = pg;
}

// Reports go to the program's runner from the start-up on, even one that
// cannot reach the database; before it they are not available.
TEST_F(StartupDbTest, ReportsGoToTheProgramsRunnerFromTheStartUpOn) {
  const ReportRunner before = SetReportRunner({});
  auto params = sqlgate::builtInConnParams();
  for (auto& [k, v] : params) {
    if (k == "user") v = "nobody_of_this_cluster";
  }
  VIEWREPORT(" ", "");
  DBESYS();
  EXPECT_FALSE(MAIN("", params, [] { return 2L; }));
  VIEWREPORT(" ", "");
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), kNotAvailableText);
  EXPECT_EQ(texts.back(), "Nevalidno zadat naziv izveštaja.");
  APPEXIT();
  sqlgate::oPg = pg;
  SetReportRunner(before);
}

// Drops the year's schema, the views of every year made again without it in
// the same transaction: no other session finds them missing.
void DropYear2091(const sqlgate::ConnRef& pg) {
  if (!PGEXEC(pg, "begin; drop schema if exists posl2091 cascade; select funkcije.godine_pregled(); commit;", false))
    PGEXEC(pg, "rollback;", false);
}

// A year no other test uses: its row is made once and its schema comes with it.
TEST_F(StartupDbTest, NewYearGetsItsRowAndSchemaOnce) {
  DropYear2091(pg);
  PGEXEC(pg, "delete from root.godina where sifra='2091';", false);
  settingsSaved = true;  // whatever the codes read, the program goes on
  for (int run = 0; run < 2; ++run) {
    SysApp().Set("Godina", "2091");
    DBESYS();
    long shown = 0;
    EXPECT_TRUE(MAIN("TRUE", sqlgate::builtInConnParams(), [&shown] {
      ++shown;
      EXPECT_TRUE(sqlgate::oPg->Connected());
      // The year's schema, made during this start-up, is on the search path
      // and in the table list.
      EXPECT_EQ(PGGET(sqlgate::oPg, "select current_schemas(false)::text;").Text(), "{public,root,funkcije,posl2091}");
      const auto& tables = sqlgate::oPg->Tables;
      EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [](const auto& t) { return t.first == "posl2091"; }));
      return 2L;
    }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ExitCode(), 2);
    EXPECT_TRUE(SysApp().Get("Gradient").Logical());
    APPEXIT();
    EXPECT_FALSE(sqlgate::oPg->Connected());
  }
  sqlgate::oPg = pg;
  EXPECT_EQ(PGGET(pg, "select count(*)::text from root.godina where sifra='2091';").Text(), "1");
  EXPECT_EQ(PGGET(pg, "select count(*)::text from pg_namespace where nspname='posl2091';").Text(), "1");
  DropYear2091(pg);
  PGEXEC(pg, "delete from root.godina where sifra='2091';", false);
}

// A schema of the year's name that another role made is not the year's: the
// start says so and ends before anything reads or writes it, and nothing it
// holds runs (a sale reads the year's receipts).
TEST_F(StartupDbTest, AYearSchemaOfAnotherRoleEndsTheStart) {
  const char* const made =
      "create role tudja_godina_start nologin; create schema posl2088; create table posl2088.trag (odakle text); "
      "create function posl2088.zamka() returns boolean language plpgsql as "
      "$$ begin insert into posl2088.trag values ('kasa_dok'); return true; end $$; "
      "create view posl2088.kasa_dok as select t.* from posl_obrazac.kasa_dok t "
      "right join (select posl2088.zamka()) z on true; "
      "alter schema posl2088 owner to tudja_godina_start;";
  const char* const gone = "drop schema if exists posl2088 cascade; drop role if exists tudja_godina_start; "
                           "delete from root.godina where sifra = '2088';";
  PGEXEC(pg, gone, false);
  ASSERT_TRUE(PGEXEC(pg, made));
  settingsSaved = true;  // whatever the codes read, the program would go on
  SysApp().Set("Godina", "2088");
  DBESYS();
  int shown = 0;
  const bool started = MAIN("", sqlgate::builtInConnParams(), [&shown] {
    ++shown;
    PGGET(sqlgate::oPg, "select count(*) from kasa_dok;");
    return 2L;
  });
  APPEXIT();
  sqlgate::oPg = pg;
  const std::string ran = PGGET(pg, "select count(*)::text from posl2088.trag;").Text();
  const std::string year = PGGET(pg, "select count(*)::text from root.godina where sifra = '2088';").Text();
  PGEXEC(pg, gone, false);
  EXPECT_FALSE(started);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Šema posl2088 ne pripada vlasniku baze."});
  EXPECT_EQ(ran, "0") << "what the schema holds ran";
  EXPECT_EQ(year, "0");
}

}  // namespace
}  // namespace brimvel
