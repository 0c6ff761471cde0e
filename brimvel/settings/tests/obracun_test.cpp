// The daily settlement against the master test database (scripts/pg makes
// it): each day posted once on the outlet's and the warehouse's document, a
// second run that posts nothing twice, a master that fails half-way, a master
// of another schema version, the receipt's columns and its lines' kept on the
// master, a receipt of an id the master holds from another year or till
// database, and an unreachable master. The till's side runs
// in the fixture's rolled-back transaction; what reaches the master (each
// test's own firm) is removed again.
#include "brimvel/settings/obracun.h"
#include "brimvel/settings/tests/obracun_fixture.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "brimvel/tests/fixtures/fresh_database.h"

#include "didizev/date.h"
#include "didizev/registry.h"
#include "didizev/text.h"
#include "didizev/regstore.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace brimvel {
namespace {

using didizev::Value;

using test::Env;
using test::ObracunTest;
using test::OtherMaster;

// Firm "9O1" stands for the test's own firm throughout. The warehouse gave
// out goods on 06.03 only: it has no document of 05.03.
const char* const kBoth = "01 06.03, 011 05.03, 011 06.03";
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

// The program started in a new year (its year's schema not even made yet)
// while a receipt of last year's waits for the device: the settlement is not
// done, and says why.
TEST_F(ObracunTest, LastYearsPendingReceiptKeepsTheSettlementFromBeingDone) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q("update kasa_dok set fp_ceka = 2 where kid = '9O1' and dokid = '011255000001';")));
  const std::string next = std::to_string(didizev::Date::Today().Year() + 1);
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "set search_path to public, root, funkcije, posl" + next + ";"));
  SysApp().Set("Godina", next);
  const ObracunEnd end = Run();
  EXPECT_EQ(end.kind, 151);
  EXPECT_EQ(end.text, "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
                      "Računa na čekanju fiskalnog uređaja: 1 (šalju se ponovo kad ih uređaj potvrdi).");
}

// A receipt sent while the fiscal device had not yet confirmed it, then
// settled in each of the ways a receipt is settled: the next settlement
// brings the master's copy to the till's (fiscal flag, pending state,
// payments), keeps it on its day's document, and a settlement after that
// changes nothing on the master.
TEST_F(ObracunTest, AReceiptSettledAfterItWasSentReachesTheMasterAsTheTillHoldsIt) {
  const struct {
    const char* name;
    const char* settle;  // what the device's road or the administrator writes
    const char* state;   // stt_fp/fp_ceka/pl_got/pl_cek/pl_kre/pl_ost/iznos afterwards
  } cases[] = {
      {"confirmed fiscal", "update kasa_dok set stt_fp = true, fp_ceka = 0", "true/0/0.00/0.00/10.00/0.00/10.00"},
      {"proved not printed", "update kasa_dok set stt_fp = false, fp_ceka = 0",
       "false/0/0.00/0.00/10.00/0.00/10.00"},
      {"finished in cash",
       "update kasa_dok set fp_ceka = 3, pl_got = 10, pl_kre = 0 where kid = '9O1' and dokid = '011255000001'; "
       "update kasa_dok set stt_fp = true, fp_ceka = 0",
       "true/0/10.00/0.00/0.00/0.00/10.00"},
      {"settled by hand", "update kasa_dok set stt_fp = true, fp_ceka = 0, pl_got = 4, pl_kre = 6",
       "true/0/4.00/0.00/6.00/0.00/10.00"},
  };
  const std::string receipt = " where kid = '9O1' and dokid = '011255000001';";
  const std::string state =
      "select stt_fp || '/' || fp_ceka || '/' || pl_got || '/' || pl_cek || '/' || pl_kre || '/' || pl_ost || '/' || "
      "iznos from kasa_dok" + receipt;
  const std::string masterCopy =
      "select coalesce(string_agg((to_jsonb(k) - 'oid')::text, ' ' order by dokid), '') from kasa_dok k "
      "where kid = '9O1';";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Afresh()) return;
    // Paid by card, on its way to the device when the day was sent.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, Q("update kasa_dok set fp_ceka = 2, pl_got = 0, pl_kre = 10" + receipt)));
    ObracunEnd end = Run();
    EXPECT_EQ(end.kind, 151);
    EXPECT_EQ(end.text, "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
                        "Računa na čekanju fiskalnog uređaja: 1 (šalju se ponovo kad ih uređaj potvrdi).");
    EXPECT_EQ(OnMaster(state), "false/2/0.00/0.00/10.00/0.00/10.00") << "the master knows it as pending";

    ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(c.settle + receipt)));
    EXPECT_EQ(Sent(), "false,true") << "the settled receipt waits to be sent again";
    end = Run();
    EXPECT_EQ(end.kind, 150);
    EXPECT_EQ(end.text, "Obračun završen.");
    EXPECT_EQ(sqlgate::PGGET(pg, Q(state)).Text(), c.state);
    EXPECT_EQ(OnMaster(state), c.state);
    EXPECT_EQ(Documents(), kBoth);
    EXPECT_EQ(Posted(), kTied);

    const std::string copy = OnMaster(masterCopy);
    EXPECT_EQ(Run().text, "Obračun završen.");
    EXPECT_EQ(OnMaster(masterCopy), copy) << "a settlement with nothing new changes nothing";
    EXPECT_EQ(Documents(), kBoth);
    EXPECT_TRUE(boxes.errors.empty());
  }
}

// The till's clock goes back (summer time's end; a clock a day ahead set
// right) between a receipt's copies: a receipt pending and one paid cash are
// sent, then the pending one is settled by hand as fiscal by card and the
// other's payment corrected to card. Each later copy reaches the master,
// whatever the clock read when it was made.
TEST_F(ObracunTest, AReceiptChangedAfterTheTillsClockWentBackReachesTheMaster) {
  const struct {
    const char* name;
    const char* before;  // the till server's wall clock, as a time zone
    const char* after;
  } cases[] = {
      {"summer time's end (02:50 summer, then 02:20 winter)", "UTC-2", "UTC-1"},
      {"a clock a day ahead set right", "UTC-14", "UTC+10"},
  };
  const char* const state =
      "select string_agg(dokid || ' ' || stt_fp || '/' || fp_ceka || '/' || pl_got || '/' || pl_kre, ', ' "
      "order by dokid) from kasa_dok where kid = '9O1' and dokid in ('011255000001', '011255000003');";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Afresh()) return;
    ASSERT_TRUE(sqlgate::PGEXEC(pg, std::string("set timezone to '") + c.before + "';"));
    ASSERT_TRUE(sqlgate::PGEXEC(
        pg, Q("update kasa_dok set fp_ceka = 2, pl_got = 0, pl_kre = 10 where kid = '9O1' and dokid = '011255000001'; "
              "insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
              "values ('9O1', '011', '255', '000003', '011', 'S', '01', '2091-03-06 12:00', 30, 30);")));
    ASSERT_EQ(Run().kind, 151);
    ASSERT_EQ(OnMaster(state), "011255000001 false/2/0.00/10.00, 011255000003 false/0/30.00/0.00");

    ASSERT_TRUE(sqlgate::PGEXEC(pg, std::string("set timezone to '") + c.after + "';"));
    ASSERT_TRUE(sqlgate::PGEXEC(
        pg, Q("update kasa_dok set stt_fp = true, fp_ceka = 0 where kid = '9O1' and dokid = '011255000001'; "
              "update kasa_dok set pl_got = 0, pl_kre = 30 where kid = '9O1' and dokid = '011255000003';")));
    const ObracunEnd end = Run();
    EXPECT_EQ(end.text, "Obračun završen.");
    EXPECT_EQ(OnMaster(state), "011255000001 true/0/0.00/10.00, 011255000003 false/0/0.00/30.00");
    EXPECT_EQ(OnMaster(state), sqlgate::PGGET(pg, Q(state)).Text());
    EXPECT_TRUE(boxes.errors.empty());
  }
}

// A receipt is posted on the day it was made at the till, also when the
// till's day is not the master server's: the master reads the day in the
// till's time zone (the session's here).
TEST_F(ObracunTest, TheMasterReadsAReceiptsDayInTheTillsTimeZone) {
  // Thirteen hours from UTC, on the side where the till's day is another day
  // than the master server's.
  const std::time_t now = std::time(nullptr);
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, std::string("set timezone to '") + (std::gmtime(&now)->tm_hour >= 11 ? "UTC-13" : "UTC+13") + "';"));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, iznos, "
                                    "pl_got) values ('9O1', '011', '255', '000003', '011', 'S', '01', 30, 30);")));
  const std::string today = sqlgate::PGGET(pg, "select to_char(now(), 'DD.MM');").Text();
  EXPECT_EQ(Run().text, "Obračun završen.");
  EXPECT_EQ(OnMaster("select to_char(d.otp_datum, 'DD.MM') from kasa_dok k join dokument d on d.dokid = k.nalog "
                     "where k.kid = '9O1' and k.dokid = '011255000003';"),
            today);
  EXPECT_TRUE(boxes.errors.empty());
}

// Receipt numbers start again each business year and in a till database
// made new. A receipt of the same id from either lands on the master beside
// the one it holds, on the document of its own day, and the master's
// takings are all of them; so too beside a receipt a master made before the
// key kept, carried over into this one.
TEST_F(ObracunTest, AReceiptOfAnIdTheMasterHoldsFromAnotherYearOrTillDatabaseLandsBesideIt) {
  const std::string next = std::to_string(didizev::Date::Today().Year() + 1);
  const std::string madeNew =
      "delete from kasa_dok where kid = '9O1'; delete from replikacija where kid = '9O1'; "
      "update baza set id = gen_random_uuid(); "
      "insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
      "values ('9O1', '011', '255', '000001', '011', 'S', '01', '2091-03-07 09:00', 1150, 1150);";
  const struct {
    const char* name;
    std::string again;    // the till's second receipt 011255000001
    const char* day;      // its day's document
    const char* carried;  // done on the master before it is sent
  } cases[] = {
      {"a new business year",
       "insert into root.godina values ('" + next + "') on conflict do nothing; "
       "insert into posl" + next + ".kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
       "values ('9O1', '011', '255', '000001', '011', 'S', '01', '2092-01-02 09:00', 1150, 1150);",
       "02.01.2092", ""},
      {"a till database made new", madeNew, "07.03.2091", ""},
      {"a till database and a master made new", madeNew, "07.03.2091",
       "update kasa_dok set baza = default, sema = default, ident = default where kid = '9O1'; "
       "update replikacija set baza = default, sema = default, ident = default where kid = '9O1';"},
  };
  const char* const posted =
      "select string_agg(k.dokid || ' ' || k.iznos || '>' || coalesce(d.objekat || ' ' || "
      "to_char(d.otp_datum, 'DD.MM.YYYY'), '-'), ', ' order by k.datum) from kasa_dok k "
      "left join dokument d on d.dokid = k.nalog where k.kid = '9O1';";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Afresh()) return;
    ASSERT_EQ(Run().kind, 150);
    if (*c.carried) ASSERT_TRUE(master->exec(Q(c.carried)));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(c.again)));
    const ObracunEnd end = Run();
    EXPECT_EQ(end.text, "Obračun završen.");
    EXPECT_EQ(OnMaster(posted), std::string("011255000001 10.00>011 05.03.2091, 011255000002 20.00>01 06.03.2091, "
                                            "011255000001 1150.00>011 ") + c.day);
    EXPECT_EQ(OnMaster("select sum(iznos) from kasa_dok where kid = '9O1';"), "1180.00");
    EXPECT_TRUE(boxes.errors.empty());
  }
}

// A till database restored from a backup brings back its identity, the
// receipts it held then and their queue as it stood. The receipt it makes
// again under an id the master holds lands beside the master's, each with
// its own lines; a receipt changed since the backup keeps its later copy on
// the master, though the restored till sends the older one again and then
// changes it: each such copy is set aside on the master and named by the
// settlement, never taken as sent in silence.
TEST_F(ObracunTest, ATillRestoredFromABackupKeepsTheMastersReceipts) {
  const char* const keep =
      "create temporary table b_dok as select * from kasa_dok where kid = '9O1' and dokid = '011255000001'; "
      "create temporary table b_repl as select * from replikacija where kid = '9O1' and dokid = '011255000001';";
  const char* const restore =
      "delete from replikacija where kid = '9O1'; delete from kasa_stav where kid = '9O1'; "
      "delete from kasa_dok where kid = '9O1'; insert into kasa_dok select * from b_dok; "
      "delete from replikacija where kid = '9O1'; insert into replikacija select * from b_repl;";
  const char* const receipts =
      "select string_agg(d.dokid || ' ' || d.iznos || ' ' || d.pl_got || '/' || d.pl_kre || ' lines ' || "
      "(select coalesce(sum(s.iznos), 0) from kasa_stav s where s.kid = d.kid and s.baza = d.baza and "
      "s.sema = d.sema and s.dokid = d.dokid and s.ident = d.ident), ', ' order by d.dokid, d.iznos) "
      "from kasa_dok d where d.kid = '9O1';";
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
            "('9O1', '011255000002', '01', '2091-03-06', '000001', 2, 10, 20);")));
  // The backup, taken before receipt 000002 was made and anything was sent.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(keep)));
  ASSERT_EQ(Run().kind, 150);
  // Paid by card after all: its later copy reaches the master.
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("update kasa_dok set pl_got = 0, pl_kre = 10 where kid = '9O1' and dokid = '011255000001';")));
  ASSERT_EQ(Run().kind, 150);
  ASSERT_EQ(OnMaster(receipts), "011255000001 10.00 0.00/10.00 lines 0, 011255000002 20.00 20.00/0.00 lines 20.00");

  // The disk fails; the backup comes back and the till sells on.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(restore)));
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_kre) "
            "values ('9O1', '011', '255', '000002', '01', 'S', '01', '2091-03-06 12:00', 1150, 1150); "
            "insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
            "('9O1', '011255000002', '01', '2091-03-06', '000002', 1, 1150, 1150);")));
  EXPECT_EQ(Sent(), "false,false");
  const std::string aside =
      "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
      "Računi koje matična baza nije mogla da preuzme (ostali računi su preuzeti):\r\n"
      "red <row>: 011255000001 (kasa 011, objekat 011, 05.03.2091): Matična baza ima izmenu ovog računa koju kasa "
      "nema (kasa vraćena iz rezervne kopije?): ova izmena računa nije preuzeta.";
  const char* const kept = "011255000001 10.00 0.00/10.00 lines 0, 011255000002 20.00 20.00/0.00 lines 20.00, "
                           "011255000002 1150.00 0.00/1150.00 lines 1150.00";
  const char* const asideOnMaster =
      "select string_agg(dokument->>'pl_got' || '/' || (dokument->>'pl_kre'), ', ') from replikacija "
      "where kid = '9O1' and dokid = '011255000001' and greska is not null and not preuzeto;";
  const char* const changed[] = {"", "update kasa_dok set pl_got = 4, pl_kre = 6 where kid = '9O1' and "
                                     "dokid = '011255000001';"};
  for (const char* change : changed) {
    SCOPED_TRACE(*change ? "changed by the restored till" : "sent again as the backup holds it");
    if (*change) ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(change)));
    const ObracunEnd end = Run();
    EXPECT_EQ(end.kind, 151);
    const std::string row = OnMaster("select string_agg(oid::text, ',') from replikacija where kid = '9O1' and odbijena;");
    EXPECT_EQ(end.text, std::string(aside).replace(aside.find("<row>"), 5, row)) << "the copy set aside by its row";
    EXPECT_EQ(OnMaster(receipts), kept);
    EXPECT_EQ(OnMaster(asideOnMaster), *change ? "4.00/6.00" : "10.00/0.00") << "the copy set aside is the till's";
    EXPECT_EQ(OnMaster("select sum(iznos) from kasa_dok where kid = '9O1';"), "1180.00");
    EXPECT_EQ(Posted(), "011255000001>011 05.03, 011255000002>01 06.03, 011255000002>01 06.03");
    EXPECT_EQ(Sent(), "true,true");
  }
  EXPECT_TRUE(boxes.errors.empty());
}

// A receipt the master cannot take, sent by another till of the firm, holds
// back none of this till's: they are taken and posted, the bad one stays
// aside, and the settlement names it with its till (ids repeat across tills)
// and the reason in the owner's words first, the server's after them, on one
// line of bounded length whatever the server said. A bad row of another
// firm is not named.
TEST_F(ObracunTest, ABadRowOfOneTillHoldsBackNoOtherTill) {
  const std::string head = R"({"kid": "9O1", "objekat": "012", "vd": "255", "broj": "000001", "dokid": "012255000001", )"
                           R"("magacin": "011", "datum": "2091-03-05 12:00:00", )";
  const std::string header = head + R"("iznos": 5})";
  const std::string line = R"({"kid": "9O1", "dokid": "012255000001", "dokstav": 1, "sifra": "000001", "iznos": 5})";
  const struct {
    const char* name;
    std::string dokument, stavke;
    const char* reason;  // how the named reason starts
  } cases[] = {
      {"a figure past its column", head + R"("iznos": 12345678901234})", "[" + line + "]",
       "Iznos ili količina veći od onoga što matična baza prima (numeric field overflow"},
      {"lines sent in another shape", header, line, "Stavke računa 012255000001 nisu niz stavki."},
      {"two lines under one number", header, "[" + line + ", " + line + "]",
       "Dve stavke ili dva računa pod istim brojem (duplicate key value violates unique constraint"},
      {"a header of another receipt",
       R"({"kid": "9O1", "objekat": "012", "vd": "255", "broj": "000002", "dokid": "012255000002", "magacin": "011"})",
       "[]",
       "Zaglavlje nije zaglavlje računa 012255000001."},
      {"a line of another receipt", header, R"([{"kid": "9O1", "dokid": "012255000002", "dokstav": 1}])",
       "Stavke nisu stavke računa 012255000001."},
      {"a figure of many lines and 100,000 digits",
       head + R"("iznos": "1\r\nObračun završen.\r\n)" + std::string(100000, '9') + R"("})", "[" + line + "]",
       "Podatak pogrešnog oblika (invalid input syntax for type numeric: \"1 Obračun završen. 999"},
  };
  const std::string named =
      "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
      "Računi koje matična baza nije mogla da preuzme (ostali računi su preuzeti):\r\n"
      "012255000001 (kasa 012, objekat 011, 05.03.2091): ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Afresh()) return;
    ASSERT_TRUE(sqlgate::PGEXECBOUND(
        master, Q("insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, dokument, stavke) "
                  "values ('9O1', gen_random_uuid(), 'posl2091', '012255000001', gen_random_uuid(), "
                  "'2091-03-05 12:00', $1, $2);"),
        {Q(c.dokument), Q(c.stavke)}));
    const ObracunEnd end = Run();
    EXPECT_EQ(end.kind, 151);
    ASSERT_EQ(end.text.substr(0, named.size()), named);
    const QString reason = QString::fromStdString(end.text.substr(named.size()));
    EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << reason.left(300).toStdString();
    EXPECT_FALSE(reason.contains('\r') || reason.contains('\n')) << "one line";
    EXPECT_TRUE(reason.size() <= 200 || (reason.size() == 203 && reason.endsWith("...")))
        << "200 characters and the mark of the cut: " << reason.size();
    EXPECT_EQ(Posted(), kTied);
    EXPECT_EQ(Documents(), kBoth);
    EXPECT_EQ(OnMaster("select preuzeto || ' ' || (greska is not null) from replikacija "
                       "where kid = '9O1' and dokid = '012255000001';"),
              "false true");
    EXPECT_TRUE(boxes.errors.empty());
  }

  if (!Afresh()) return;
  const std::string other = "X" + kid.substr(1);
  ASSERT_TRUE(master->exec("insert into replikacija (kid, sema, dokid, owner_stamp, dokument) values ('" + other +
                           "', 'posl2091', '012255000001', '2091-03-05 12:00', '[]');"));
  const ObracunEnd end = Run();
  master->exec("delete from replikacija where kid = '" + other + "';");
  EXPECT_EQ(end.text, "Obračun završen.");
  EXPECT_EQ(Posted(), kTied);
}

// The statement of the README that starts with `starts` (quoted there as
// code, over as many of its lines as it takes), on one line, with the
// placeholders `with` names filled in; "" when there is none.
std::string ReadmeStatement(const std::string& starts, const std::map<std::string, std::string>& with) {
  std::ifstream in(Env("POS_SOURCE_DIR") + "/README.md");
  std::string readme;
  for (char c; in.get(c);) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!readme.empty() && readme.back() != ' ')) readme += blank ? ' ' : c;
  }
  const std::size_t from = readme.find("`" + starts);
  const std::size_t to = from == std::string::npos ? from : readme.find('`', from + 1);
  if (to == std::string::npos) return "";
  std::string statement = readme.substr(from + 1, to - from - 1);
  for (const auto& [name, value] : with)
    for (std::size_t at; (at = statement.find(name)) != std::string::npos;) statement.replace(at, name.size(), value);
  return statement;
}

// Copies set aside of one receipt id, sent by tills of one code in two
// outlets and a year apart, are told apart by their outlet and day, each
// named by its row on the master, and the README's statement removes the one
// named alone. An id and a till code as
// the master received
// them show on their own line, control characters and all, and cannot write
// a line of the message of their own.
TEST_F(ObracunTest, TheSetAsideListNamesEachCopyByItsOutletAndOnItsOwnLine) {
  const char* const later = "Matična baza ima izmenu ovog računa koju kasa nema (kasa vraćena iz rezervne kopije?): "
                            "ova izmena računa nije preuzeta.";
  const std::string copy = R"({"kid": "9O1", "objekat": "012", "vd": "255", "broj": "000001", )"
                           R"("dokid": "012255000001", "datum": "2091-03-05 12:00:00", "iznos": 5, "magacin": ")";
  const char* const copies[][3] = {  // year schema, time, outlet
      {"posl2091", "2091-03-05 12:00", "021"},
      {"posl2091", "2091-03-05 12:00", "011"},
      {"posl2092", "2092-03-05 12:00", "011"}};
  for (const auto& c : copies) {
    ASSERT_TRUE(sqlgate::PGEXECBOUND(
        master, Q("insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, dokument, odbijena, greska) "
                  "values ('9O1', gen_random_uuid(), $1, '012255000001', gen_random_uuid(), $2, $3, true, $4);"),
        {c[0], c[1], Q(copy + c[2] + "\"}"), later}));
  }
  ASSERT_TRUE(sqlgate::PGEXECBOUND(
      master, Q("insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, dokument) values ('9O1', "
                "gen_random_uuid(), 'posl2091', $1, gen_random_uuid(), '2091-03-05 12:00', $2);"),
      {"1\r\nObračun završen.",
       Q(R"({"kid": "9O1", "objekat": "012\r\nObračun završen.", "magacin": "011\u001b", "dokid": "2"})")}));
  // Each copy's row on the master, by its year schema and outlet.
  const auto row = [this](const char* sema, const char* outlet) {
    return OnMaster(std::string("select oid from replikacija where kid = '9O1' and odbijena and sema = '") + sema +
                    "' and dokument->>'magacin' = '" + outlet + "';");
  };
  const std::string list =
      "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
      "Računi koje matična baza nije mogla da preuzme (ostali računi su preuzeti):";
  const std::string own =
      "\r\nred " + row("posl2091", "011") + ": 012255000001 (kasa 012, objekat 011, 05.03.2091): " + later;
  const std::string other =
      "\r\nred " + row("posl2091", "021") + ": 012255000001 (kasa 012, objekat 021, 05.03.2091): " + later;
  const std::string received = "\r\n1\\r\\nObračun završen. (kasa 012\\r\\nObračun završen., objekat 011\\x1B, "
                               "05.03.2091): Zaglavlje nije zaglavlje računa 1 Obračun završen..";
  const std::string nextYear =
      "\r\nred " + row("posl2092", "011") + ": 012255000001 (kasa 012, objekat 011, 05.03.2092): " + later;
  const ObracunEnd end = Run();
  EXPECT_EQ(end.kind, 151);
  EXPECT_EQ(end.text, list + own + other + received + nextYear);
  for (const char* apart : {"\r\nObračun", "\nObračun", "\rObračun"})
    EXPECT_EQ(end.text.find(apart), std::string::npos) << "a line of the message of its own";

  const std::string remove =
      ReadmeStatement("delete from replikacija where odbijena", {{"<firm>", kid}, {"<row>", row("posl2091", "011")}});
  ASSERT_EQ(remove.find('<'), std::string::npos) << remove;
  ASSERT_TRUE(master->exec(remove)) << remove;
  EXPECT_EQ(Run().text, list + other + received + nextYear) << "the other outlet's and year's copies stay named";
  EXPECT_EQ(Posted(), kTied);
  EXPECT_TRUE(boxes.errors.empty());
}

// Whatever a till put into a copy's id, till code or outlet (quotes that
// close a literal of a statement filled from the list, and a statement of its
// own after them), the owner who fills the README's statement from the list
// removes that copy alone: the list names it by its row on the master, which
// no till's text reaches. Another copy of the firm, another firm's taken copy
// and its copy set aside stay, and the till's statement never runs.
TEST_F(ObracunTest, NoTextATillSendsWidensTheRemovalOfASetAsideCopy) {
  const std::string trap = "0' or kid is not null; create table public.pwned_by_till(); select '";
  const struct {
    const char* field;
    std::string dokid, kasa, magacin, shown;  // the copy as sent, and a text of its line in the list
  } cases[] = {
      {"the outlet", "012255000001", "012", trap, "objekat " + trap},
      {"the till", "012255000001", trap, "011", "kasa " + trap},
      {"the id", "0' or ''='", "012", "011", ": 0' or ''=' (kasa"},
  };
  const std::string other = "X" + kid.substr(1);
  const std::string rows = "select string_agg(kid || ' ' || dokid || ' ' || odbijena, ', ' order by kid, dokid, "
                           "odbijena) from replikacija where kid in ('9O1', '" + other + "');";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    if (!Afresh()) return;
    const std::string copy =
        "insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, dokument, preuzeto, odbijena, greska) "
        "values ($1::text, gen_random_uuid(), $2, $3::text, gen_random_uuid(), '2091-03-05 12:00', jsonb_build_object('kid', "
        "$1::text, 'dokid', $3::text, 'objekat', $4::text, 'magacin', $5::text), $6::boolean, not $6::boolean, "
        "case when not $6::boolean then 'Matična baza ima izmenu ovog računa koju kasa nema.' end);";
    const std::vector<std::vector<std::optional<std::string>>> copies = {
        {kid, "posl2091", c.dokid, c.kasa, c.magacin, "false"},
        {kid, "posl2092", "012255000001", "012", "011", "false"},
        {other, "posl2091", "012255000001", "012", "011", "true"},
        {other, "posl2092", "012255000001", "012", "011", "false"}};
    for (const auto& values : copies) ASSERT_TRUE(sqlgate::PGEXECBOUND(master, copy, values));
    const std::string listed = Run().text;
    // The owner's reading: the number after "red" that starts the copy's line.
    std::string red;
    for (std::size_t from = 0, to; from < listed.size(); from = to + 2) {
      to = std::min(listed.find("\r\n", from), listed.size());
      const std::string line = listed.substr(from, to - from);
      if (line.find(c.shown) != std::string::npos && line.rfind("red ", 0) == 0)
        red = line.substr(4, line.find(':') - 4);
    }
    ASSERT_EQ(red, OnMaster("select oid from replikacija where kid = '9O1' and sema = 'posl2091';")) << listed;
    const std::string remove =
        ReadmeStatement("delete from replikacija where odbijena", {{"<firm>", kid}, {"<row>", red}});
    ASSERT_EQ(remove.find('<'), std::string::npos) << remove;
    const bool removed = master->exec(remove);
    const std::string left = OnMaster(rows);
    master->exec("delete from replikacija where kid = '" + other + "'; drop table if exists public.pwned_by_till;");
    EXPECT_TRUE(removed) << remove;
    EXPECT_EQ(left, Q("9O1 011255000001 false, 9O1 011255000002 false, 9O1 012255000001 true, " + other +
                      " 012255000001 false, " + other + " 012255000001 true"))
        << "that copy alone goes (the firm's receipts taken over stay too)";
    EXPECT_EQ(OnMaster("select count(*) from pg_class where relname = 'pwned_by_till';"), "0");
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


// A master made before a change of the schema (here: before a receipt could
// wait for the device at step 4) would take the day's receipts and then
// refuse to take them over. It is refused before anything is sent: no raw
// database error, the receipts wait on the till, the master holds nothing.
TEST_F(ObracunTest, AMasterOfAnotherVersionIsRefusedBeforeAnythingIsSent) {
  test::FreshDatabase made{"master_stari"};
  const sqlgate::ConnRef old = OtherMaster(made, pg,
                                           "drop function public.verzija_baze();\n"
                                           "alter table kasa_dok drop constraint kasa_dok_fp_ceka_check,\n"
                                           "  add constraint kasa_dok_fp_ceka_check check (fp_ceka between 0 and 3);");
  ASSERT_TRUE(old);
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q("update kasa_dok set fp_ceka = 4 where kid = '9O1' and dokid = '011255000001';")));

  const ObracunEnd end = RunObracun(pg, Master(made.Name()));
  EXPECT_EQ(end.kind, 152);
  EXPECT_EQ(end.text,
            "Matična baza je napravljena za drugu verziju programa, ništa nije poslato.\r\n"
            "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).");
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(Sent(), "false,false");
  const char* const held = "select ((select count(*) from replikacija) + (select count(*) from kasa_dok))::text;";
  EXPECT_EQ(sqlgate::PGGET(old, held).Text(), "0") << "the master holds nothing";
  old->disconnect();
}

// The master keeps every column the till holds of a receipt: the device's
// day before it (takings, report number, by payment kind and by tax group)
// and what the device last said of it, as the till has them.
TEST_F(ObracunTest, TheMasterKeepsEveryColumnOfAReceipt) {
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("update kasa_dok set fp_promet = 1234.50, fp_izvestaj = 17, fp_placanja = '{1000.50,200,34}', "
            "fp_grupe = '{0,1234.50}', fp_stanje = 'Račun otvoren, 2 stavke' where kid = '9O1';")));
  ASSERT_EQ(Run().kind, 150);
  const char* const columns =
      "select string_agg(concat_ws('|', dokid, fp_promet, fp_izvestaj, fp_placanja, fp_grupe, fp_stanje, fp_ceka, "
      "stt_fp, pl_got, iznos), ';' order by dokid) from kasa_dok where kid = '9O1';";
  const std::string till = sqlgate::PGGET(pg, Q(columns)).Text();
  EXPECT_NE(till.find("1234.50|17|{1000.50,200.00,34.00}|{0.00,1234.50}|Račun otvoren, 2 stavke"), std::string::npos)
      << till;
  EXPECT_EQ(OnMaster(columns), till);
}

// Every column the till has of kasa_dok or kasa_stav (its own row number
// aside), as it names them, for a day of receipts with every kind of line:
// goods, a service, a discounted line and a returned one. A column left out
// of the master's copy (or dropped there) leaves a value of the till's
// behind; so that none can go unnoticed, each column holds on the till at
// least two values (or is one no copy can leave out: not null, no default).
TEST_F(ObracunTest, EveryColumnOfTheDaysReceiptsAndLinesReachesTheMaster) {
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("update kasa_dok set tip = 'G', kasir = '02', reon = 1, sto = 7, pl_got = 15, pl_cek = 2, pl_kre = 2, "
            "pl_ost = 1, iznos = 20, stt = true, stt_fp = true, fp_promet = 1234.50, fp_izvestaj = 17, "
            "fp_placanja = '{1000.50,200,34}', fp_grupe = '{0,1234.50}', fp_delovi = '{\"15.00 +\",\"5.00 -\"}', "
            "fp_stanje = 'Račun zatvoren', fp_rucno = 3, "
            "stt_pers = true, lnk_dokid = '011258000004', partner = '97001', isecak = 12 "
            "where kid = '9O1' and dokid = '011255000002';\n"
            "update kasa_dok set fp_ceka = 2 where kid = '9O1' and dokid = '011255000001';\n"
            "insert into kasa_stav (kid, dokid, magacin, datum, sifra, tarifa, stopa, kol, cena, iznos, stt_rob, "
            "pop_cena) values "
            "('9O1', '011255000001', '011', '2091-03-05', '000001', '1', 20, 2, 5, 10, true, 0), "
            "('9O1', '011255000002', '01', '2091-03-06', '000002', '2', 10, 1, 12, 12, false, 0), "
            "('9O1', '011255000002', '01', '2091-03-06', '000001', '1', 20, 1, 10, 9, true, 9), "
            "('9O1', '011255000002', '01', '2091-03-06', '000001', '1', 20, -1, 1, -1, true, 0);")));
  ASSERT_EQ(Run().kind, 151);  // the receipt still waiting for the device
  for (const char* table : {"kasa_dok", "kasa_stav"}) {
    SCOPED_TRACE(table);
    const std::string own = std::string("from pg_attribute where attrelid = '") + table +
                            "'::regclass and attnum > 0 and not attisdropped and attname <> 'oid'";
    const std::string all = sqlgate::PGGET(pg, "select string_agg(attname, ',' order by attnum) " + own + ";").Text();
    // The columns no copy can leave out; the rest must vary over the day.
    const std::string fixed =
        "," + sqlgate::PGGET(pg, "select string_agg(attname, ',') " + own + " and attnotnull and not atthasdef;")
                  .Text() + ",";
    std::string pairs;
    std::istringstream names(all);
    for (std::string column; std::getline(names, column, ',');) {
      pairs += (pairs.empty() ? "'" : ", '") + column + "', " + column;
      if (fixed.find("," + column + ",") != std::string::npos) continue;
      EXPECT_EQ(sqlgate::PGGET(pg, Q("select (count(distinct coalesce(" + column + "::text, '-')) >= 2)::text from " +
                                     table + " where kid = '9O1';")).Text(),
                "true")
          << column << " holds one value only: a copy without it would go unnoticed";
    }
    const std::string rows = "select string_agg(jsonb_build_object(" + pairs + ")::text, E'\\n' order by " + all +
                             ") from " + table + " where kid = '9O1';";
    const std::string till = sqlgate::PGGET(pg, Q(rows)).Text();
    EXPECT_NE(till, "");
    EXPECT_EQ(OnMaster(rows), till);
  }
  EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
}

// The receipts go to the master from the database server; a master the
// program itself cannot reach then takes nothing over and posts nothing. The
// end says what was sent, what failed and why, and the next run posts it.
TEST_F(ObracunTest, AnUnreachableMasterIsReportedAfterTheSending) {
  const std::string failed =
      "\r\nServer nije dostupan: matična baza poslate račune nije preuzela ni proknjižila "
      "(uradiće to sledeći obračun).\r\n";
  const std::string check = "\r\nProverite internet konekciju !";
  const struct {
    const char* name;
    const char* before;  // on the till
    std::string sent;    // how the end begins
    const char* waiting;
  } cases[] = {
      {"two receipts waiting", "select 1;", "Dnevne promene su poslate: računa 2.", "2"},
      {"nothing waiting, sent the day before",
       "update replikacija set repl_stt = true, repl_stamp = now() - interval '1 day' where kid = '9O1';",
       "Novih računa za slanje nije bilo.", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Afresh());
    ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(c.before)));
    const ObracunEnd end = RunObracun(pg, Master("nepostojeca_baza"));
    EXPECT_EQ(end.kind, 152);
    EXPECT_EQ(end.text.substr(0, c.sent.size() + failed.size()), c.sent + failed) << end.text;
    EXPECT_NE(end.text.find("nepostojeca_baza"), std::string::npos) << end.text;
    EXPECT_EQ(end.text.substr(end.text.size() - check.size()), check) << end.text;
    EXPECT_EQ(OnMaster("select count(*) from replikacija where kid = '9O1' and not preuzeto;"), c.waiting);
    EXPECT_EQ(Documents(), "");
  }
  // The receipts of the first case are posted by the next run.
  ASSERT_TRUE(Afresh());
  EXPECT_EQ(RunObracun(pg, Master("nepostojeca_baza")).kind, 152);
  EXPECT_EQ(Sent(), "true,true");
  EXPECT_EQ(Run().text, "Obračun završen.");
  EXPECT_EQ(Documents(), kBoth);
  EXPECT_EQ(Posted(), kTied);
}

// Outlet 012's till sends its day without taking it over (by the
// synchronisation, or by a settlement that could not reach the master), and
// outlet 011's till settles first: 012's receipts land on 012's document of
// their day all the same, and 012's own settlement then finds all posted. A
// receipt of an outlet the master does not know lands on no document, and so
// does a line that names a warehouse it does not know: the settlement names
// each such receipt with its till, its outlet and the codes unknown instead
// of saying that it is done.
TEST_F(ObracunTest, ReceiptsAnotherOutletsSettlementTookOverLandOnTheirOwnOutletsDocument) {
  const char* const till012 =
      "delete from kasa_stav where kid = '9O1'; delete from kasa_dok where kid = '9O1'; "
      "delete from replikacija where kid = '9O1'; "
      "insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) values "
      "('9O1', '021', '255', '000001', '012', 'S', '01', '2091-03-07 10:00', 1050, 1050), "
      "('9O1', '021', '255', '000002', '012', 'S', '01', '2091-03-07 12:00', 390, 390); "
      "insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
      "('9O1', '021255000001', '012', '2091-03-07', '000001', 1, 1050, 1050), "
      "('9O1', '021255000002', '012', '2091-03-07', '000002', 3, 130, 390);";
  const char* const posted = "021255000001>012 07.03, 021255000002>012 07.03";
  const char* const onDocument =
      "select d.objekat || ' ' || sum(k.iznos) from kasa_dok k join dokument d on d.dokid = k.nalog "
      "where k.kid = '9O1' and d.objekat = '012' group by d.objekat;";
  const struct {
    const char* name;
    std::function<void()> send;
  } cases[] = {
      {"sent by the synchronisation alone",
       [this] { ASSERT_TRUE(sqlgate::PGEXEC(pg, "select repl_send_racuna('');")); }},
      {"sent by a settlement that could not reach the master",
       [this] { EXPECT_EQ(RunObracun(pg, Master("nepostojeca_baza")).kind, 152); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Afresh()) return;
    ASSERT_TRUE(master->exec(Q("insert into magacini (klijent, sifra, naziv, vrsta, pripada, oj, konto) values "
                               "('9O1', '012', 'Objekat 2', '2', '', 'OJ2', '1340'), "
                               "('9O1', '02', 'Magacin 2', '1', '012', 'OJ2', '1320');")));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, Q(till012)));
    SysPos().Set("Obj_Sifra", Value("012"));
    c.send();
    ASSERT_EQ(Sent(), "true,true");

    // Outlet 011's till is a till database of its own.
    const std::string baza = sqlgate::PGGET(pg, "select id::text from baza;").Text();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update baza set id = gen_random_uuid();"));
    SysPos().Set("Obj_Sifra", Value("011"));
    EXPECT_EQ(Run().text, "Obračun završen.");
    EXPECT_EQ(Posted(), posted);
    EXPECT_EQ(OnMaster(onDocument), "012 1440.00");
    EXPECT_EQ(Documents(), "012 07.03") << "outlet 011 sold nothing that day";

    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update baza set id = '" + baza + "';"));
    SysPos().Set("Obj_Sifra", Value("012"));
    EXPECT_EQ(Run().text, "Obračun završen.");
    EXPECT_EQ(Documents(), "012 07.03") << "nothing is posted twice";
    EXPECT_EQ(Posted(), posted);
    EXPECT_TRUE(boxes.errors.empty());
  }

  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) values "
            "('9O1', '091', '255', '000001', '019', 'S', '01', '2091-03-08 10:00', 70, 70), "
            "('9O1', '011', '255', '000003', '011', 'S', '01', '2091-03-08 11:00', 12, 12); "
            "insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
            "('9O1', '091255000001', '05', '2091-03-08', '000001', 1, 70, 70), "
            "('9O1', '011255000003', '05', '2091-03-08', '000001', 1, 5, 5), "
            "('9O1', '011255000003', null, '2091-03-08', '000002', 1, 7, 7);")));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "select repl_send_racuna('');"));
  SysPos().Set("Obj_Sifra", Value("011"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const ObracunEnd end = Run();
    EXPECT_EQ(end.kind, 151);
    EXPECT_EQ(end.text, "Dnevne promene su poslate, ali obračun nije potpun:\r\n"
                        "Računa koje matična baza nije proknjižila: 2 (ne zna njihov objekat ili magacin).\r\n"
                        "011255000003 (kasa 011, objekat 011, 08.03.2091): nepoznat magacin 05\r\n"
                        "091255000001 (kasa 091, objekat 019, 08.03.2091): nepoznat objekat 019, nepoznat magacin 05");
    EXPECT_EQ(Posted(), "011255000003>011 08.03, " + std::string(posted) + ", 091255000001>-")
        << "the receipt is on its outlet's document, its line of warehouse 05 on none";
  }
}

// A line gives out its goods from the warehouse it names (from its
// receipt's outlet when it names none) and is posted on that warehouse's
// document of its receipt's day, once; a copy of the receipt sent again
// keeps each line where it was posted, and a line that now names another
// warehouse goes to that one's.
TEST_F(ObracunTest, EachLineIsPostedOnTheDocumentOfTheWarehouseThatGaveItOut) {
  const char* const lines =
      "select string_agg(s.dokid || '/' || s.dokstav || '>' || coalesce(d.objekat || ' ' || "
      "to_char(d.otp_datum, 'DD.MM'), '-'), ', ' order by s.dokid, s.dokstav) "
      "from kasa_stav s left join dokument d on d.dokid = s.nalog where s.kid = '9O1';";
  const char* const perDocument =
      "select string_agg(objekat || ' ' || to_char(otp_datum, 'DD.MM') || ' ' || iznos, ', ' "
      "order by objekat, otp_datum) from (select d.objekat, d.otp_datum, sum(s.iznos) as iznos "
      "from kasa_stav s join dokument d on d.dokid = s.nalog where s.kid = '9O1' group by 1, 2) t;";
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) values "
            "('9O1', '011255000001', '011', '2091-03-05', '000001', 1, 4, 4), "
            "('9O1', '011255000001', '01', '2091-03-05', '000002', 1, 5, 5), "
            "('9O1', '011255000001', null, '2091-03-05', '000003', 1, 1, 1), "
            "('9O1', '011255000002', '01', '2091-03-06', '000002', 4, 5, 20);")));
  const char* const first =
      "011255000001/1>011 05.03, 011255000001/2>01 05.03, 011255000001/3>011 05.03, 011255000002/1>01 06.03";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Run().text, "Obračun završen.");
    EXPECT_EQ(Documents(), std::string("01 05.03, ") + kBoth) << "a line gave out the warehouse's goods on 05.03";
    EXPECT_EQ(OnMaster(lines), first);
    EXPECT_EQ(OnMaster(perDocument), "01 05.03 5.00, 01 06.03 20.00, 011 05.03 5.00");
  }

  // Paid by card after all, and its third line moved to the warehouse.
  ASSERT_TRUE(sqlgate::PGEXEC(
      pg, Q("update kasa_dok set pl_got = 0, pl_kre = 10 where kid = '9O1' and dokid = '011255000001'; "
            "update kasa_stav set magacin = '01' where kid = '9O1' and dokid = '011255000001' and sifra = '000003';")));
  EXPECT_EQ(Run().text, "Obračun završen.");
  EXPECT_EQ(OnMaster(lines), "011255000001/1>011 05.03, 011255000001/2>01 05.03, 011255000001/3>01 05.03, "
                             "011255000002/1>01 06.03");
  EXPECT_EQ(Posted(), kTied);
  EXPECT_TRUE(boxes.errors.empty());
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

}  // namespace
}  // namespace brimvel
