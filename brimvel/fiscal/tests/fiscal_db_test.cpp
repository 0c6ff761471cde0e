// The fiscal code against the test cluster: the daily-report record, the
// customer lookup and the simulated device's receipt.
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/naplata_model.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/yearschema.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

namespace brimvel::testing {
namespace {

using sqlgate::PGEXEC;
using sqlgate::PGGET;

class FiscalDbTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    ResetSysRecords();
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
  }
  void TearDown() override {
    ResetSysRecords();
    PgTest::TearDown();
  }
  gui::ScriptedAnswerer answers;
};

// ---- daily-report record ----

class DailyReportTest : public FiscalDbTest {
 protected:
  void SetUp() override {
    FiscalDbTest::SetUp();
    // The cases run as processes side by side and share till T17's rows:
    // one at a time, through a lock held by this connection.
    ASSERT_TRUE(PGEXEC(pg, "select pg_advisory_lock(171717);"));
    Clean();
    SysPos().Set("Kli_Sifra", "T17");
    SysPos().Set("Pos_Sifra", "017");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
  }
  void TearDown() override {
    Clean();
    PGEXEC(pg, "select pg_advisory_unlock(171717);");
    FiscalDbTest::TearDown();
  }
  void Clean() {
    PGEXEC(pg, "delete from fp_report where objekat='017';");
    PGEXEC(pg, "delete from kasa_report where kid='T17';");
    PGEXEC(pg, "delete from kasa_dok where kid='T17';");
  }
  static didizev::Value Totals(int broj, const char* iznos) {
    didizev::TType t;
    t.Set("Datum", *didizev::Date::FromYmd(2026, 3, 15));
    t.Set("Vreme", "23:10:05");
    t.Set("Broj", broj);
    t.Set("Iznos", D(iznos));
    t.Set("Gotovina", D(iznos));
    t.Set("Cek", D("0"));
    t.Set("Kartica", D("0"));
    for (int i = 0; i < 10; ++i) t.Set("T" + std::to_string(i), D(i == 2 ? iznos : "0"));
    return t.GetData();
  }
};

TEST_F(DailyReportTest, ReportsAreNumberedPerTill) {
  EXPECT_EQ(NextDailyReportId(), "017250000001");
  ASSERT_TRUE(DBIZVESTAJ(Totals(41, "12345.60")));
  ASSERT_TRUE(DBIZVESTAJ(Totals(42, "100")));
  // Another till of the same company counts on its own.
  SysPos().Set("Pos_Sifra", "018");
  ASSERT_TRUE(DBIZVESTAJ(Totals(7, "1")));

  EXPECT_EQ(PGGET(pg, "select string_agg(dokid||'/'||broj||'/'||iznos||'/'||t2||'/'||to_char(datum,'dd.mm.yyyy')||' '"
                      "||vreme, ',' order by dokid) from kasa_report where kid='T17';"),
            didizev::Value("017250000001/41/12345.60/12345.60/15.03.2026 23:10:05,"
                           "017250000002/42/100.00/100.00/15.03.2026 23:10:05,"
                           "018250000001/7/1.00/1.00/15.03.2026 23:10:05"));
  EXPECT_EQ(PGGET(pg, "select string_agg(dokid||'/'||objekat||'/'||vd||'/'||broj||'/'||magacin||'/'||tip||'/'||kasir, "
                      "',' order by dokid) from kasa_dok where kid='T17';"),
            didizev::Value("017250000001/017/250/000001/005/D/000000,"
                           "017250000002/017/250/000002/005/D/000000,"
                           "018250000001/018/250/000001/005/D/000000"));
  EXPECT_TRUE(boxes.errors.empty());
}

// A refused record is told in one box, the program's, naming what the
// database refused and why; the database layer's raw box is not shown.
TEST_F(DailyReportTest, AFailedHeaderLeavesNoReport) {
  const auto toldOnce = [&](const std::string& refused) {
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
    const std::string& text = answers.boxes[0].text;
    const std::string head = "Dnevni izveštaj nije upisan u bazu.\r\nBaza podataka nije primila " + refused + ": ";
    const std::string tail = "\r\nUređaj ga je odštampao: njegovi podaci su na odštampanom izveštaju.";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_GT(text.size(), head.size() + tail.size()) << "no reason: " << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail) << text;
    EXPECT_EQ(text.find("FATAL_ERROR"), std::string::npos) << text;
    answers.boxes.clear();
  };
  // A cashier code longer than the column: the header is refused, and the
  // report row goes with it.
  SysUsr().Set("Sifra", "1234567");
  EXPECT_FALSE(DBIZVESTAJ(Totals(1, "10")));
  EXPECT_EQ(PGGET(pg, "select count(*) from kasa_report where kid='T17';").Number(), D("0"));
  toldOnce("zaglavlje izveštaja (kasa_dok)");
  // A record missing a member is refused too, and the number is not used up.
  didizev::TType partial;
  partial.Set("Datum", *didizev::Date::FromYmd(2026, 3, 15));
  SysUsr().Set("Sifra", "000000");
  EXPECT_FALSE(DBIZVESTAJ(partial.GetData()));
  toldOnce("podatke izveštaja (kasa_report)");
  ASSERT_TRUE(DBIZVESTAJ(Totals(1, "10")));
  EXPECT_EQ(PGGET(pg, "select dokid from kasa_report where kid='T17';"), didizev::Value("017250000001"));
}

// A report made on the device's own keys is stored as one whose answer
// never came: the figures the day tells, the rest as not given, named in
// one warning. The device makes it once: stored under its number, it is not
// stored again, and the next report follows it in the till's numbers.
TEST_F(DailyReportTest, AReportMadeOnTheDevicesKeysIsStoredOnce) {
  const auto row = [&] {
    return PGGET(pg, "select string_agg(dokid||'/'||broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek||'/'||t0||"
                     "'/'||t8||'/'||coalesce(to_char(datum,'yyyy-mm-dd'),'-')||'/'||coalesce(vreme::text,'-'), ',' order by dokid) "
                     "from kasa_report where kid='T17';")
        .Text();
  };
  std::string groups;
  for (int g = 0; g <= 8; ++g) groups += ", iznos poreske grupe " + std::to_string(g);
  const auto told = [](const std::string& figures) {
    return "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: datum, vreme" + figures +
           ".\r\nU bazi su upisani kao 0 (datum i vreme prazni), proverite ih na izveštaju koji je uređaj odštampao.";
  };
  const DeviceDay kinds{D("1720"), std::nullopt, DayKinds{D("100"), D("1620"), D("0")}};
  ASSERT_TRUE(StoreDeviceMadeReport(42, kinds));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, told(groups));
  EXPECT_FALSE(StoreDeviceMadeReport(42, kinds));
  EXPECT_EQ(answers.boxes.size(), 1u);
  ASSERT_TRUE(DBIZVESTAJ(Totals(43, "10")));
  // Where the day tells nothing of it, only its number is the device's.
  answers.boxes.clear();
  ASSERT_TRUE(StoreDeviceMadeReport(44, std::nullopt));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, told(", ukupan iznos, gotovina, ček, kartica" + groups));
  EXPECT_EQ(row(), "017250000001/42/1720.00/100.00/1620.00/0.00/0.00/0.00/-/-,"
                   "017250000002/43/10.00/10.00/0.00/0.00/0.00/0.00/2026-03-15/23:10:05,"
                   "017250000003/44/0.00/0.00/0.00/0.00/0.00/0.00/-/-");
  EXPECT_TRUE(boxes.errors.empty());
}

// A report made on the device's keys leaves the "FD" mark a daily report
// leaves, in the report's transaction: over the receipts stored fiscal that
// no such mark counted, but one the device printed after the report, which
// the next mark counts; the receipts still pending are named. A report is
// marked once; one whose receipts are not known, and one the database
// refused, leave no mark.
TEST_F(DailyReportTest, AReportMadeOnTheDevicesKeysLeavesItsMarkOnce) {
  ASSERT_TRUE(PGEXEC(pg, "insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,pl_kre,stt_fp,fp_ceka) "
                         "values ('T17','017','255','000001','S','000000',100,100,0,true,0),"
                         "('T17','017','255','000002','S','000000',50,0,50,true,0),"
                         "('T17','017','255','000003','S','000000',20,20,0,false,2);"));
  const auto marks = [&] {
    return PGGET(pg, "select coalesce(string_agg(got||'/'||kre||'/'||iznos||'/'||ceka, ' ' order by oid), '') "
                     "from fp_report where objekat='017' and tip='FD';")
        .Text();
  };
  const std::string first = "100.00/0.00/100.00/017255000003";
  ASSERT_TRUE(StoreDeviceMadeReport(42, std::nullopt, {true, {PathYearSchema(), "017255000002"}}));
  EXPECT_FALSE(StoreDeviceMadeReport(42, std::nullopt));
  EXPECT_EQ(marks(), first);
  ASSERT_TRUE(StoreDeviceMadeReport(43, std::nullopt, {false}));
  SysUsr().Set("Sifra", "1234567");  // past its column: the header is refused
  EXPECT_FALSE(StoreDeviceMadeReport(44, std::nullopt));
  SysUsr().Set("Sifra", "000000");
  EXPECT_EQ(marks(), first);
  ASSERT_TRUE(StoreDeviceMadeReport(45, std::nullopt));
  EXPECT_EQ(marks(), first + " 0.00/50.00/50.00/017255000003");
  EXPECT_TRUE(boxes.errors.empty());
}

// In a transaction the caller holds, the record is stored within it and
// commits nothing of the caller's; one the database refuses leaves the
// caller's work as it was.
TEST_F(DailyReportTest, WithinTheCallersTransactionTheRecordIsPartOfIt) {
  const char* callers = "insert into kasa_dok (kid,objekat,vd,broj,tip,kasir) values ('T17','017','255','000009','S','000000');";
  const auto count = [&](const char* where) {
    return PGGET(pg, std::string("select count(*) from ") + where + " where kid='T17';").Number();
  };
  ASSERT_TRUE(PGEXEC(pg, "begin;"));
  ASSERT_TRUE(PGEXEC(pg, callers));
  didizev::TType partial;
  partial.Set("Datum", *didizev::Date::FromYmd(2026, 3, 15));
  EXPECT_FALSE(DBIZVESTAJ(partial.GetData()));
  EXPECT_EQ(count("kasa_dok"), D("1")) << "the caller's work rolled back";
  ASSERT_TRUE(DBIZVESTAJ(Totals(41, "10")));
  EXPECT_TRUE(pg->inTransaction());
  EXPECT_EQ(count("kasa_report"), D("1"));
  ASSERT_TRUE(PGEXEC(pg, "rollback;"));
  EXPECT_EQ(count("kasa_dok"), D("0")) << "the caller's work committed";
  EXPECT_EQ(count("kasa_report"), D("0"));
}

// A figure past its column (the sum of two payments that each fit, a time
// that is no time of day) is stored as not given and named, never a database
// error that loses the record; a figure just within its column is stored as
// given. One warning names them after the figures the device did not give.
TEST_F(DailyReportTest, AFigurePastItsColumnIsStoredAsNotGivenAndNamed) {
  const struct {
    const char* name;
    const char* member;
    didizev::Value value;
    const char* stored;  // as the row below gives it
    const char* told;    // "" for no box
  } cases[] = {
      {"the largest amount", "Iznos", D("999999999999.99"), "999999999999.99", ""},
      {"the least amount", "Kartica", D("-999999999999.99"), "-999999999999.99", ""},
      {"the largest number", "Broj", 2147483647, "2147483647", ""},
      {"the last second of a day", "Vreme", "23:59:59", "23:59:59", ""},
      {"an amount one cent past", "Iznos", D("1000000000000.00"), "0.00", "ukupan iznos"},
      {"an amount one cent below", "Gotovina", D("-1000000000000.00"), "0.00", "gotovina"},
      {"an amount rounding past", "T9", D("999999999999.995"), "0.00", "iznos poreske grupe 9"},
      {"a number past an integer", "Broj", D("2147483648"), "0", "broj izveštaja"},
      {"a number with decimals", "Broj", D("41.5"), "0", "broj izveštaja"},
      {"no time", "Vreme", "__:__:__", "-", "vreme"},
      {"a time past a day", "Vreme", "25:99:99", "-", "vreme"},
  };
  const std::string member[] = {"Iznos", "Kartica", "Gotovina", "T9", "Broj", "Vreme"};
  const std::string column[] = {"iznos", "kartica", "gotovina", "t9", "broj", "vreme"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    Clean();
    answers.boxes.clear();
    didizev::TType totals;
    totals.SetData(Totals(41, "10"));
    totals.Set(c.member, c.value);
    ASSERT_TRUE(DBIZVESTAJ(totals.GetData(), {"ček"}));
    const std::size_t i = std::find(std::begin(member), std::end(member), c.member) - std::begin(member);
    EXPECT_EQ(PGGET(pg, "select coalesce(" + column[i] + "::text, '-') from kasa_report where kid='T17';"),
              didizev::Value(c.stored));
    EXPECT_TRUE(boxes.errors.empty());
    ASSERT_EQ(answers.boxes.size(), 1u);
    const std::string past = *c.told ? "Ovi podaci dnevnog izveštaja ne mogu da se upišu u bazu: " + std::string(c.told) +
                                           ".\r\n"
                                     : "";
    const bool clock = std::string(c.told) == "vreme";
    EXPECT_EQ(answers.boxes[0].text, "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: ček.\r\n" + past +
                                         "U bazi su upisani kao 0" + (clock ? " (datum i vreme prazni)" : "") +
                                         ", proverite ih na izveštaju koji je uređaj odštampao.");
  }
}

// ---- customer lookup and the simulated receipt, inside a transaction ----

class InTransactionTest : public FiscalDbTest {
 protected:
  void SetUp() override {
    FiscalDbTest::SetUp();
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    FiscalDbTest::TearDown();
  }
};

TEST_F(InTransactionTest, PartnerLookup) {
  ASSERT_TRUE(PGEXEC(pg,
                     "delete from partneri;"
                     "insert into partneri (sifra,pib,naziv,adresa,mesto,mb) values "
                     "('T02','111','Šumadija promet','Kralja Petra 2','Kragujevac','777'),"
                     "('T01','222','Sumski cvet d.o.o.',' Lipa 1 ','Čačak','888'),"
                     "('T03','333','O''Brien','','Niš','999');"));
  struct {
    const char* typed;
    const char* sifra;  // "" none
  } cases[] = {{"111", "T02"},     {"888", "T01"},   {"T03", "T03"}, {"sum", "T01"},  // first by code
               {"ŠUMADIJA", "T02"}, {"o'brien", "T03"}, {"   ", ""},   {"nema", ""},
               {"x' or true or 'x", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<Partner> p = FindPartner(c.typed);
    EXPECT_EQ(p ? p->sifra : "", c.sifra);
  }
  const std::optional<Partner> p = FindPartner("888");
  ASSERT_TRUE(p);
  NaplataModel m;
  m.rac = "888";
  m.Trazi([&](const std::string&) { return p; });
  EXPECT_EQ(m.lblNaziv, "Sumski cvet d.o.o., Lipa 1, Čačak");
  EXPECT_TRUE(boxes.errors.empty());
}

// A clock whose sleeps are only counted.
class CountingClock : public didizev::Clock {
 public:
  TimePoint Now() override { return {}; }
  void SleepFor(std::chrono::milliseconds) override { ++sleeps; }
  int sleeps = 0;
};

TEST_F(InTransactionTest, SimulatedReceiptKeepsTheMirrorInStep) {
  TestApp();
  SysPos().Set("Kli_Sifra", "T17");
  ASSERT_TRUE(PGEXEC(pg,
                     "delete from fp_artikli;"
                     "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Q1','T17',20,'Đ') "
                     "on conflict (sifra) do update set fp_tarifa='Đ';"
                     "insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
                     "('T17A','T17A','T17 Kafa','Q1',120),('T17B','T17B','T17 Sok','Q1',150);"
                     "insert into kasa_stav (kid,dokid,sifra,kol,cena) values "
                     "('T17','017255000001','T17A',2,120),('T17','017255000001','T17B',1,150),"
                     "('T17','017255000001','T17A',1,120);"));
  CountingClock clock;
  TFpTest fp(clock);
  fp.Create();
  didizev::TType pay;
  pay.Set("Izn", D("510"));
  pay.Set("Got", D("600"));

  const didizev::Value data = fp.Racun(nullptr, "017255000001", pay);
  EXPECT_EQ(Var2Char(data), "{{IZN, 510}, {GOT, 600}}");
  // Lines selected for numbering: Kafa twice, Sok once; then three
  // receipt lines; each exchange is two pauses.
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv||'/'||cena||'/'||tarifa, ',' order by naziv) from fp_artikli;"),
            didizev::Value("T17 Kafa/120.00/Đ,T17 Sok/150.00/Đ"));
  // Three rows were numbered 1, 2, 3 (the rows come in no fixed order).
  EXPECT_EQ(PGGET(pg, "select max(plu)||'/'||count(distinct plu)||'/'||count(plu) from fp_artikli;"),
            didizev::Value("3/2/2"));
  const didizev::Value kafa = PGGET(pg, "select plu from fp_artikli where naziv='T17 Kafa';");
  EXPECT_EQ(clock.sleeps, (3 + 3) * 2);

  // A second receipt of the same articles at a new price: one price carried,
  // no numbering.
  ASSERT_TRUE(PGEXEC(pg, "update kasa_stav set cena=130 where sifra='T17A';"));
  clock.sleeps = 0;
  fp.Racun(nullptr, "017255000001", pay);
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv||'/'||cena, ',' order by naziv) from fp_artikli;"),
            didizev::Value("T17 Kafa/130.00,T17 Sok/150.00"));
  EXPECT_EQ(PGGET(pg, "select plu from fp_artikli where naziv='T17 Kafa';"), kafa);  // PLUs are kept
  EXPECT_EQ(clock.sleeps, (2 + 3) * 2);
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace brimvel::testing
