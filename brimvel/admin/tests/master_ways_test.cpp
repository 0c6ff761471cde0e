// Every way to the master besides the daily settlement meets a master of
// another schema version with the settlement's word, before it sends, reads
// or writes anything (the daily settlement's own case is in its tests); the
// ways that reach it from the database server look it up from there.
#include "brimvel/admin/izvestaji.h"
#include "brimvel/admin/tests/report_pdf.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/settings/tests/obracun_fixture.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/schemaversion.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "didizev/date.h"
#include "didizev/text.h"
#include "vistel/fields/picklist.h"
#include "vistel/pickers/tdatepicker.h"
#include "vistel/pickers/tdlgedt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

namespace brimvel {
namespace {

using didizev::Value;

using test::Env;
using test::ObracunTest;
using test::OtherMaster;

// The settings as the start-up reads them, naming the master `db` on the
// test cluster.
void UseMaster(const std::string& db) {
  SysPos().Set("Master_Present", Value(true));
  SysPos().Set("Master_Host", Value(Env("PGHOST")));
  SysPos().Set("Master_Port", Value(didizev::Decimal(std::atol(Env("PGPORT").c_str()))));
  SysPos().Set("Master_Db", Value(db));
  SysPos().Set("Master_User", Value(Env("PGUSER")));
  SysPos().Set("Master_Pass", Value(""));
}

// The synchronisation run with its sending step ticked (as it opens) or with
// receiving steps only.
void Synchronise(bool sending) {
  TSinhro d;
  ASSERT_TRUE(d.Create());
  if (!sending) {
    d.LblPazar->SetData(0);
    d.LblArtCene->SetData(1);
    d.LblKorisnika->SetData(1);
  }
  d.Sinhro();
  d.Destroy();
}

// Every other way to the master says of one of another version what the
// settlement says, before it sends, reads or writes anything: the
// synchronisation's sending ("Dnevnih promena") and receiving steps, the
// stock report, the settings' fetch of the firm and the outlet.
TEST_F(ObracunTest, EveryWayToAMasterOfAnotherVersionSaysSoBeforeAnything) {
  test::FreshDatabase made{"master_drugi"};
  const sqlgate::ConnRef other =
      OtherMaster(made, pg,
                  "create or replace function public.verzija_baze() returns integer language sql immutable as $$ "
                  "select " + std::to_string(kSchemaVersion - 1) + " $$;");
  ASSERT_TRUE(other);
  // What each way would take: an article, the firm and its outlet.
  ASSERT_TRUE(other->exec(Q("insert into artikli (sifra, orgsifra, naziv, tarifa, cena) values "
                            "('T86A', 'T86A', 'Drugi artikal', '1', 10);\n"
                            "insert into klijenti (sifra, naziv) values ('9O1', 'Druga firma');\n"
                            "insert into magacini (klijent, sifra, naziv, pripada, status, vrsta) values "
                            "('9O1', '12', 'Kasa', '011', true, '3'), ('9O1', '011', 'Drugi objekat', '', true, '2'),"
                            "('9O1', '01', 'Drugi magacin', '011', true, '1');")));
  UseMaster(made.Name());
  const std::string named = sqlgate::PGGET(pg, "select kli_naziv from root.postavka;").Text();
  const char* const held = "select (select count(*) from replikacija) || ',' || (select count(*) from kasa_dok) || "
                           "',' || (select count(*) from poziv);";
  const std::string before = sqlgate::PGGET(other, held).Text();

  const struct {
    const char* name;
    std::function<void()> run;
  } ways[] = {
      {"the synchronisation's sending", [] { Synchronise(true); }},
      {"the synchronisation's receiving", [] { Synchronise(false); }},
      {"the stock report",
       [] {
         // Were the report's form to open, it is closed unanswered.
         QTimer close;
         QObject::connect(&close, &QTimer::timeout, [] {
           if (QWidget* form = QApplication::activeModalWidget()) form->close();
         });
         close.start(200);
         IzvStanja(nullptr);
       }},
      {"the settings' fetch",
       [&] {
         TPostavka& d = Open();
         d.EdtPosKli->SetData(kid);
         d.EdtPosId->SetData("12");
         d.EdtMbHost->SetData(Env("PGHOST"));
         d.EdtMbDb->SetData(made.Name());
         d.EdtMbUser->SetData(Env("PGUSER"));
         d.EdtMbPass->SetData("lozinka");
         d.MbPort = std::atol(Env("PGPORT").c_str());
         d.LstMbVerzija->SetData(Value(didizev::PadR("2.000", 10)));
         d.Sinhro();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    answers.boxes.clear();
    RecordingReportRunner reports;
    way.run();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
    // The settlement's word, as its box shows it: each sentence whole.
    EXPECT_EQ(answers.boxes[0].text,
              "Matična baza je napravljena za drugu verziju programa, ništa nije poslato.\r\n"
              "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).");
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
    EXPECT_TRUE(reports.calls.empty());
    EXPECT_EQ(Sent(), "false,false");
    EXPECT_EQ(sqlgate::PGGET(pg, "select count(*)::text from artikli where sifra = 'T86A';").Text(), "0");
    EXPECT_EQ(sqlgate::PGGET(pg, "select kli_naziv from root.postavka;").Text(), named);
    EXPECT_EQ(sqlgate::PGGET(other, held).Text(), before) << "the master was written";
  }
  other->disconnect();
}

// The synchronisation and the settlement's sending reach the master from the
// database server, with the settings row as it stands: the version is looked
// up that way, not on a connection of the till's process with the settings
// in memory. A master reachable only from the server, of another version, is
// refused; one the server cannot reach is refused with the reason. Either
// way nothing is sent or received.
TEST_F(ObracunTest, TheMastersVersionIsLookedUpTheWayTheStepsReachIt) {
  test::FreshDatabase made{"master_drugi_put"};
  const sqlgate::ConnRef other =
      OtherMaster(made, pg,
                  "create or replace function public.verzija_baze() returns integer language sql immutable as $$ "
                  "select " + std::to_string(kSchemaVersion + 1) + " $$;");
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->exec("insert into artikli (sifra, orgsifra, naziv, tarifa, cena) values "
                          "('T86B', 'T86B', 'Drugi artikal', '1', 10);"));
  const char* const held = "select (select count(*) from replikacija) || ',' || (select count(*) from kasa_dok);";
  const std::string otherBefore = sqlgate::PGGET(other, held).Text();
  const std::string ownBefore = OnMaster(held);
  const std::string unreachable = "nepostojeca_baza";
  const std::string otherWord = std::string(kMasterDbOtherVersion);
  const std::string unknownWord = kMasterVersionUnknown + std::string("could not establish connection");
  const struct {
    const char* name;
    std::string row;      // the master the settings row names, reached from the server
    std::string memory;   // the one the settings in memory name, reached from the process
    std::string settled;  // how the settlement's word begins
    std::string boxed;    // how the synchronisation's box begins
  } cases[] = {
      {"another version, reachable only from the server", made.Name(), unreachable, otherWord, otherWord},
      {"the server cannot reach it", unreachable, Env("POS_MASTER_DB"), unknownWord, unknownWord},
  };
  SysPos().Set("Master_Present", Value(true));
  SysPos().Set("Master_Host", Value(Env("PGHOST")));
  SysPos().Set("Master_Port", Value(didizev::Decimal(std::atol(Env("PGPORT").c_str()))));
  SysPos().Set("Master_User", Value(Env("PGUSER")));
  SysPos().Set("Master_Pass", Value(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update root.postavka set master_db = '" + c.row + "';"));
    SysPos().Set("Master_Db", Value(c.memory));
    for (const bool sending : {true, false}) {
      SCOPED_TRACE(sending ? "sending" : "receiving");
      answers.boxes.clear();
      Synchronise(sending);
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
      const std::string& shown = answers.boxes[0].text;
      EXPECT_EQ(shown.rfind(c.boxed, 0), 0u) << shown;
      if (c.row == unreachable) {
        EXPECT_NE(shown.find(unreachable), std::string::npos) << shown;
      }
    }
    const ObracunEnd end = RunObracun(pg, Master(c.memory));
    EXPECT_EQ(end.kind, 152);
    EXPECT_EQ(end.text.rfind(c.settled, 0), 0u) << end.text;
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
    EXPECT_EQ(Sent(), "false,false");
    EXPECT_EQ(sqlgate::PGGET(pg, "select count(*)::text from artikli where sifra = 'T86B';").Text(), "0");
    EXPECT_EQ(sqlgate::PGGET(other, held).Text(), otherBefore) << "the other master was written";
    EXPECT_EQ(OnMaster(held), ownBefore) << "the master of the settings in memory was written";
  }
  other->disconnect();
}

// The stock report's form opens only over a master the report can run on:
// one the till cannot reach is said, and nothing opens; over the master, the
// form lists the outlet's warehouses from there and the report runs on the
// one chosen.
TEST_F(ObracunTest, TheStockReportsFormOpensOnlyOverAMasterItCanRunOn) {
  SysPos().Set("Master_Present", Value(true));
  SysPos().Set("Master_Host", Value(Env("PGHOST")));
  SysPos().Set("Master_Port", Value(didizev::Decimal(std::atol(Env("PGPORT").c_str()))));
  SysPos().Set("Master_User", Value(Env("PGUSER")));
  SysPos().Set("Master_Pass", Value(""));
  SysPos().Set("Obj_Naziv", Value("Objekat"));
  const struct {
    const char* name;
    std::string db;
    std::vector<std::string> boxes;  // what the user is told
    int forms;                       // forms opened
    std::string objekat;             // the report's outlet or warehouse; "": no report
  } cases[] = {
      {"a master that cannot be reached", "nepostojeca_baza",
       {"Server nije dostupan.\r\nProverite internet konekciju !"}, 0, ""},
      {"the master, its warehouse chosen", Env("POS_MASTER_DB"), {}, 1, "01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SysPos().Set("Master_Db", Value(c.db));
    answers.boxes.clear();
    RecordingReportRunner reports;
    int forms = 0;
    test::ShowWatcher watcher("TDlgEdt", [&forms](gui::Window& w) {
      ++forms;
      auto& form = static_cast<vistel::TDlgEdt&>(w);
      test::Later([&form] {
        auto* list = dynamic_cast<vistel::PickList*>(form.Item(1));
        if (list && !PickKey(*list, Value("01"))) ADD_FAILURE() << "the warehouse is not listed";
        form.BtnOk->Activate();
      });
    });
    IzvStanja(nullptr);
    EXPECT_EQ(Messages(), c.boxes);
    EXPECT_EQ(forms, c.forms);
    if (c.objekat.empty()) {
      EXPECT_TRUE(reports.calls.empty());
      continue;
    }
    ASSERT_EQ(reports.calls.size(), 1u);
    EXPECT_EQ(reports.calls[0].kind, "S");
    EXPECT_EQ(reports.calls[0].params.at(0).second.Text(), c.objekat);
    EXPECT_EQ(reports.calls[0].connection, InTimeZone(MasterSettingsParams(SysPos()), TillTimeZone(pg)));
  }
  EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
}

// The master's server keeps UTC, the tills Europe/Belgrade. A sale of 23:30
// and one of 00:30 the next day are posted each on its own day's document,
// and the stock report of the first day counts the first only: it reads the
// day in the tills' time, as the settlement posts it.
TEST_F(ObracunTest, StockOfADayIsReadInTheTillsTimeOnAMasterInAnotherZone) {
  test::FreshDatabase made{"master_zona"};
  const sqlgate::ConnRef zoned =
      OtherMaster(made, pg,
                  Q("alter database " + made.Name() + " set timezone to 'UTC';\n"
                    "insert into magacini (klijent, sifra, naziv, vrsta, pripada, oj, konto) values "
                    "('9O1', '011', 'Objekat', '2', '', 'OJ1', '1340');\n"
                    "insert into vd_vid (sifra, vid, tip, entitet) values ('955', '2', 'DN', 'UGOST') "
                    "on conflict do nothing;"));
  ASSERT_TRUE(zoned);
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "set timezone to 'Europe/Belgrade';"));
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("delete from kasa_dok where kid = '9O1'; delete from replikacija where kid = '9O1'; "
            "insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) values "
            "('9O1', '011', '255', '000001', '011', 'S', '01', '2091-12-17 23:30', 440, 440), "
            "('9O1', '011', '255', '000002', '011', 'S', '01', '2091-12-18 00:30', 480, 480); "
            "insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
            "('9O1', '011255000001', '011', '2091-12-17', '000001', 1, 440, 440), "
            "('9O1', '011255000002', '011', '2091-12-18', '000001', 1, 480, 480);")));
  ASSERT_EQ(RunObracun(pg, Master(made.Name())).text, "Obračun završen.");
  EXPECT_EQ(sqlgate::PGGET(zoned, Q("select string_agg(to_char(d.otp_datum, 'DD.MM') || ' ' || k.iznos, ', ' "
                                    "order by k.dokid) from kasa_dok k join dokument d on d.dokid = k.nalog "
                                    "where k.kid = '9O1';"))
                .Text(),
            "17.12 440.00, 18.12 480.00");

  UseMaster(made.Name());
  RecordingReportRunner reports;
  test::ShowWatcher watcher("TDlgEdt", [](gui::Window& w) {
    auto& form = static_cast<vistel::TDlgEdt&>(w);
    test::Later([&form] {
      static_cast<vistel::TDatePicker*>(form.Item(2))->SetData(Value(*didizev::Date::FromYmd(2091, 12, 17)));
      form.BtnOk->Activate();
    });
  });
  IzvStanja(nullptr);
  ASSERT_EQ(reports.calls.size(), 1u);
  const sqlgate::ConnRef run = sqlgate::TPostGre::New();
  ASSERT_TRUE(run->connect(reports.calls[0].connection)) << run->errorMessage();
  const std::string text = test::ReportPdfText("PRODAJA", "S", reports.calls[0].params, run);
  run->disconnect();
  EXPECT_NE(text.find("IZLAZ DO DANA 17.12.2091, OBJEKAT 011"), std::string::npos) << text;
  EXPECT_NE(text.find("UKUPNO: 440.00"), std::string::npos) << text;
  EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
  zoned->disconnect();
}

}  // namespace
}  // namespace brimvel
