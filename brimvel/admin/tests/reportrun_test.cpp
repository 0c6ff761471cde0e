// The report runner: the parameters and connection text it hands the engine,
// every stored template printed to PDF against the demo restaurant and read
// back, the preview it shows, and what the user is told when a run fails.
#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/reportparams.h"
#include "brimvel/admin/reportpreview.h"
#include "brimvel/admin/reportrun.h"
#include "brimvel/admin/tests/report_pdf.h"
#include "brimvel/shell/records.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "didizev/date.h"
#include "platform/gui/dialog.h"
#include "platform/gui/geometry.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace brimvel {
namespace {

using didizev::Value;

std::string Year() { return std::to_string(didizev::Date::Today().Year()); }

// ---- Parameters and the connection text -----------------------------------

TEST(ReportValueTest, DatesAsIsoTextOtherValuesAsTheyAre) {
  const struct {
    Value value;
    report::Cell expected;
  } cases[] = {
      {Value(*didizev::Date::FromYmd(2024, 5, 17)), "2024-05-17"},
      {Value(didizev::Date()), "    -  -  "},
      {Value(*didizev::Decimal::Parse("1234.50")), "1234.50"},
      {Value(*didizev::Decimal::Parse("0")), "0"},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value("O'Brien; drop"), "O'Brien; drop"},
      {Value(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportValue(c.value), c.expected) << didizev::Var2Char(c.value);
}

TEST(ReportParametersTest, FixedThreeFirstThenTheCallersPairsWhichOverrideThem) {
  TestApp();
  ResetSysRecords();
  SysPos().Set("Kli_Sifra", "001");
  SysApp().Set("Godina", "2024");
  SysUsr().Set("Sifra", "02");
  const report::Params params =
      ReportParameters({{"DATUM", Value(*didizev::Date::FromYmd(2024, 5, 17))}, {"KORISNIK", Value("000000")}});
  EXPECT_EQ(params, (report::Params{{"KLIJENT", "001"},
                                    {"POSLSHEMA", "posl2024"},
                                    {"KORISNIK", "02"},
                                    {"DATUM", "2024-05-17"},
                                    {"KORISNIK", "000000"}}));
  // The engine takes the last value of a name.
  EXPECT_EQ(report::BindNamed("select :KORISNIK", params).values, (std::vector<report::Cell>{"000000"}));
  ResetSysRecords();
}

// ---- Templates against the demo restaurant ---------------------------------

// A till database of the suite's own with the demo restaurant and four
// receipts of today: cash (1), bank transfer to Tehnomarket (2), house
// account (3), and one of every demo article (4).
class ReportDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database = new test::FreshDatabase("kasa_izv", true);
    ready = database->Make() && Connect();
  }
  static void TearDownTestSuite() {
    if (conn) conn->disconnect();
    conn = nullptr;
    delete database;
  }
  // A small picture as the server's bytea text.
  static std::string Png(Qt::GlobalColor colour) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "\\x" + bytes.toHex().toStdString();
  }
  static bool Connect() {
    TestApp();
    conn = sqlgate::TPostGre::New();
    return conn->connect(database->Params()) && conn->exec("set datestyle to sql, dmy;") &&
           conn->exec("set search_path to public, root, funkcije, posl" + Year() + ";") &&
           conn->exec(
               "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got, pl_ost, partner) values "
               "('001','001','255','000001','S','01',1430,1430,0,''),"
               "('001','001','255','000002','V','02',4010,0,4010,'00101'),"
               "('001','001','255','000003','K','01',180,0,180,''),"
               "('001','001','255','000004','S','01',31470,31470,0,'');"
               "insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values "
               "('001','001255000001','000004',2,480,960),('001','001255000001','000001',1,220,220),"
               "('001','001255000001','000026',1,250,250),"
               "('001','001255000002','000007',3,1150,3450),('001','001255000002','000060',2,280,560),"
               "('001','001255000003','000051',1,180,180);"
               "insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) "
               "select '001','001255000004', sifra, 1, cena, cena from artikli order by sifra;"
               // As a sale stores them: each line with its tax class and rate.
               "update kasa_stav s set tarifa = a.tarifa, stopa = t.stopa from artikli a join tarife t on "
               "t.sifra = a.tarifa where s.kid = '001' and a.sifra = s.sifra;"
               "insert into postavka_img (logo, pecat) values ('" + Png(Qt::darkGreen) + "', '" + Png(Qt::blue) + "');"
               // Two templates that fail: one that does not read, one whose query fails.
               "insert into izvestaji (sifra, tip, naziv, sadrzaj) values "
               "('PROBA','1','Ne čita se', E'{\\n  \"bands\": {\\n    \"detail\": {\"height\": 5,, }\\n}'),"
               "('PROBA','2','Loš upit', '{\"datasets\": {\"x\": {\"sql\": \"select nema from nepostoji\"}},"
               " \"bands\": {\"detail\": {\"dataset\": \"x\", \"height\": 5}}}');");
  }
  void SetUp() override {
    ASSERT_TRUE(ready);
    TestApp();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "001");
    SysApp().Set("Godina", Year());
    SysUsr().Set("Sifra", "01");
    sqlgate::oPg = conn;
  }
  void TearDown() override {
    sqlgate::oPg = nullptr;
    ResetSysRecords();
  }
  static std::string Render(const std::string& code, const std::string& kind, const ReportParams& params) {
    return test::ReportPdfText(code, kind, params, conn);
  }
  static std::string Today() { return didizev::DToC(didizev::Date::Today()); }
  // The list parameters of receipts of this year, as the review hands them,
  // after `more`.
  static ReportParams ThisYears(const std::vector<std::string>& ids, ReportParams more = {}) {
    std::vector<ListedReceipt> receipts;
    for (const std::string& id : ids) receipts.push_back({"posl" + Year(), id});
    const ReportList list = ReportListOf(receipts);
    more.push_back({"DOKLISTA", Value(list.dokLista)});
    more.push_back({"SEMALISTA", Value(list.semaLista)});
    return more;
  }

  static inline test::FreshDatabase* database = nullptr;
  static inline sqlgate::ConnRef conn;
  static inline bool ready = false;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

#define EXPECT_HAS(text, part) EXPECT_TRUE(Has(text, part)) << "missing \"" << (part) << "\" in:\n" << (text)

using Strings = std::vector<std::string>;

// The parts the text lacks.
Strings Missing(const std::string& text, const Strings& parts) {
  Strings missing;
  for (const std::string& part : parts)
    if (!Has(text, part)) missing.push_back(part);
  return missing;
}

TEST_F(ReportDemo, ReceiptWithTheBuyerAsTyped) {
  const std::string text = Render("RACUN", "S",
                                  {{"DOKID", Value("001255000001")},
                                   {"PIB", Value("100000103")},
                                   {"NAZIV", Value("Knjigovodstvo Zbir")},
                                   {"VLASNIK", Value("Vesna Lukić")},
                                   {"ADRESA", Value("Zmaj Jovina 3")},
                                   {"MESTO", Value("Novi Sad")},
                                   {"ISECAK", Value("11")}});
  EXPECT_EQ(
      Missing(text, {"Ugostiteljstvo Lipa d.o.o. Kupac: Knjigovodstvo Zbir", "Cara Dušana 12, Novi Sad Vesna Lukić",
                     "PIB 100000001 MB 20000001 Zmaj Jovina 3, Novi Sad", "PIB 100000103", "Fiskalni isečak 11",
                     "RAČUN 001-255-000001", "Gotovinski " + Today(), "Marko Petrović Strana 1",
                     // The articles' own codes, not their keys.
                     "R.br. Šifra Naziv JM Količina Cena Iznos", "1 000104 Sremska kobasica Kom 2.000 480.00 960.00",
                     "2 000101 Proja sa sirom Kom 1.000 220.00 220.00", "3 000201 Kola 0,25 Kom 1.000 250.00 250.00",
                     // 20% of the rate's total, as the fiscal receipt has it, not the sum of the lines' taxes
                     // (160.00 + 36.67 + 41.67 = 238.34).
                     "Broj stavki: 3 Osnovica: 1,191.67", "PDV: 238.33", "UKUPNO: 1,430.00", "Prenos 1,430.00"}),
      Strings{})
      << text;
  EXPECT_EQ(text.find('\f'), text.size() - 1);  // one page
}

// A reprint after the tax class's rate changed (by hand or by a resync)
// states the rate the lines were sold at.
TEST_F(ReportDemo, ReprintKeepsTheRateItsLinesWereSoldAt) {
  ASSERT_TRUE(conn->exec("begin; update tarife set stopa = 10 where sifra = '1';"));
  const std::string text = Render("RACUN", "K", {{"DOKID", Value("001255000001")}});
  conn->exec("rollback;");
  EXPECT_EQ(Missing(text, {"Osnovica: 1,191.67", "PDV: 238.33", "UKUPNO: 1,430.00"}), Strings{}) << text;
}

// A settings row an older version stored padded to the columns' widths
// prints as if it had been saved anew.
TEST_F(ReportDemo, PaddedSettingsPrintWithoutTheirPadding) {
  ASSERT_TRUE(conn->exec("begin; update postavka set kli_naziv = rpad(kli_naziv, 40), kli_adresa = "
                         "rpad(kli_adresa, 40), kli_mesto = rpad(kli_mesto, 40), kli_pib = rpad(kli_pib, 20), "
                         "kli_mb = rpad(kli_mb, 10);"));
  const std::string text = Render("RACUN", "K", {{"DOKID", Value("001255000001")}});
  conn->exec("rollback;");
  EXPECT_EQ(Missing(text, {"Ugostiteljstvo Lipa d.o.o.", "Cara Dušana 12, Novi Sad", "PIB 100000001 MB 20000001"}),
            Strings{})
      << text;
}

// Without a typed buyer, or on a list without partners, no buyer block.
TEST_F(ReportDemo, NoBuyerNoBuyerBlock) {
  const std::string typed = Render("RACUN", "S",
                                   {{"DOKID", Value("001255000001")},
                                    {"PIB", Value("")},
                                    {"NAZIV", Value("")},
                                    {"VLASNIK", Value("")},
                                    {"ADRESA", Value("")},
                                    {"MESTO", Value("")},
                                    {"ISECAK", Value("")}});
  const std::string list = Render("RACUN", "P", ThisYears({"001255000001", "001255000003"}));
  for (const std::string& text : {typed, list}) {
    EXPECT_FALSE(Has(text, "Kupac")) << text;
    EXPECT_FALSE(Has(text, "Fiskalni isečak")) << text;
    EXPECT_FALSE(Has(text, " , ")) << text;
    EXPECT_FALSE(Has(text, "PIB MB")) << text;
    EXPECT_EQ(Missing(text, {"Ugostiteljstvo Lipa d.o.o.", "PIB 100000001 MB 20000001", "UKUPNO: "}), Strings{})
        << text;
  }
}

TEST_F(ReportDemo, BankTransferInvoiceNamesThePartnerAndItsTaxRates) {
  const test::PrintedReport printed = test::PrintReportToPdf("RACUN", "V", {{"DOKID", Value("001255000002")}}, conn);
  EXPECT_EQ(printed.pictures, 2);  // the firm's logo and stamp
  const std::string& text = printed.text;
  EXPECT_EQ(
      Missing(text, {"Ugostiteljstvo Lipa d.o.o. Kupac: Tehnomarket d.o.o.", "Cara Dušana 12, Novi Sad Ana Kovač",
                     "PIB 100000001 MB 20000001 Bulevar oslobođenja 5, Novi Sad", "Tekući račun 160-0000000000001-00",
                     "PIB 100000101 MB 20000101", "Virmanom: 4,010.00", "FAKTURA 001-255-000002",
                     "Virmanski " + Today(), "Jelena Ilić", "1 000111 Karađorđeva šnicla Kom 3.000 1,150.00 3,450.00",
                     "2 000415 Kuvano vino Kom 2.000 280.00 560.00",
                     // 3450 at 20% carries 575.00, 560 at 10% carries 50.91.
                     "Broj stavki: 2 Osnovica: 3,384.09", "PDV: 625.91", "UKUPNO: 4,010.00"}),
      Strings{})
      << text;
}

TEST_F(ReportDemo, ReceiptOfItsOwnKindAndTheCombinedReceiptOfAList) {
  // The kinds K, L and T print the receipt alone, without a buyer.
  for (const char* kind : {"K", "L", "T"}) {
    const std::string own = Render("RACUN", kind, {{"DOKID", Value("001255000003")}});
    EXPECT_EQ(Missing(own, {"RAČUN 001-255-000003", "Kuće " + Today(), "1 000401 Espreso Kom 1.000 180.00 180.00",
                            "Osnovica: 150.00", "PDV: 30.00", "UKUPNO: 180.00"}),
              Strings{})
        << own;
    EXPECT_FALSE(Has(own, "Kupac")) << kind;
  }

  const std::string list = Render("RACUN", "P", ThisYears({"001255000002", "001255000003"}));
  EXPECT_EQ(Missing(list, {"ZBIRNI RAČUN", "Kupac: Tehnomarket d.o.o.",
                           "Računi 001-255-000002, 001-255-000003 " + Today() + " - " + Today(),
                           "2 000415 Kuvano vino Kom 2.000 280.00 560.00", "3 000401 Espreso Kom 1.000 180.00 180.00",
                           "Broj stavki: 3", "PDV: 655.91", "UKUPNO: 4,190.00"}),
            Strings{})
      << list;
}

// A reprint of a receipt that still waits for the fiscal device says so.
TEST_F(ReportDemo, AReprintOfAPendingReceiptSaysItWaitsForTheFiscalDevice) {
  ASSERT_TRUE(conn->exec("begin; update kasa_dok set fp_ceka = 3 where kid = '001' and dokid = '001255000003';"));
  const std::string own = Render("RACUN", "K", {{"DOKID", Value("001255000003")}});
  const std::string list = Render("RACUN", "P", ThisYears({"001255000002", "001255000003"}));
  const std::string settled = Render("RACUN", "K", {{"DOKID", Value("001255000001")}});
  conn->exec("rollback;");
  // (The PDF's text has "fi" as one ligature.)
  EXPECT_HAS(own, "RAČUN 001-255-000003 (čeka potvrdu");
  EXPECT_HAS(list, "ZBIRNI RAČUN (čeka potvrdu");
  EXPECT_FALSE(Has(settled, "čeka")) << settled;
}

// Each kind of payment under its own heading; the columns add up to the total.
TEST_F(ReportDemo, TakingsOfTheListedReceiptsByPayment) {
  ASSERT_TRUE(conn->exec(
      "begin; insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got, pl_ost) values "
      "('001','001','255','000005','S','01',100,60,40), ('001','001','255','000006','L','01',50,0,50);"));
  const std::string text =
      Render("PAZAR", "1",
             ThisYears({"001255000001", "001255000002", "001255000003", "001255000005", "001255000006"},
                       {{"STAMPOD", Value("2024-05-17 00:00:00")}, {"STAMPDO", Value("2024-05-17 23:59:59")}}));
  conn->exec("rollback;");
  EXPECT_EQ(Missing(text, {"REKAPITULACIJA PAZARA", "Period 2024-05-17 00:00:00 - 2024-05-17 23:59:59",
                           "Račun Vreme Vrsta Gotovina Ček Kartica Vaučer Virman Rač. kuće T. obrok Ostalo Iznos",
                           "001-255-000001 " + Today(),
                           "Gotovinski 1,430.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 1,430.00",
                           "Virmanski 0.00 0.00 0.00 0.00 4,010.00 0.00 0.00 0.00 4,010.00",
                           "Kuće 0.00 0.00 0.00 0.00 0.00 180.00 0.00 0.00 180.00",
                           "Gotovinski 60.00 0.00 0.00 40.00 0.00 0.00 0.00 0.00 100.00",
                           "Topli obrok 0.00 0.00 0.00 0.00 0.00 0.00 50.00 0.00 50.00",
                           "Ukupno računa: 5 1,490.00 0.00 0.00 40.00 4,010.00 180.00 50.00 0.00 5,770.00"}),
            Strings{})
      << text;
  EXPECT_FALSE(Has(text, "001-255-000004"));  // not in the list
}

TEST_F(ReportDemo, SalesOfTheDayRunOverTwoPagesWithTheCarriedTotal) {
  const std::string text = Render("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today())}});
  const std::size_t pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  const std::string first = text.substr(0, pageBreak), second = text.substr(pageBreak + 1);
  EXPECT_EQ(second.find('\f'), second.size() - 1);  // two pages
  // 48 lines fit under the header: the first 48 articles by code, four of
  // them also on receipts 1 and 2 (3 Sremska kobasica, 4 Karađorđeva).
  EXPECT_EQ(Missing(first, {"PRODAJA NA DAN " + Today(), "Strana 1", "Šifra Naziv JM Količina Cena Iznos",
                            "000004 Sremska kobasica Kom 3.000 480.00 1,440.00",
                            "000007 Karađorđeva šnicla Kom 4.000 1,150.00 4,600.00", "Prenos 33,750.00"}),
            Strings{})
      << first;
  EXPECT_FALSE(Has(first, "000049"));
  EXPECT_EQ(Missing(second, {"PRODAJA NA DAN " + Today(), "Strana 2", "Šifra Naziv JM Količina Cena Iznos",
                             "000049 Vinjak 0,03 Kom 1.000 160.00 160.00", "000060 Kuvano vino Kom 3.000 280.00 840.00",
                             "Artikala: 60 UKUPNO: 37,090.00", "Prenos 37,090.00"}),
            Strings{})
      << second;
  // Another day sold nothing.
  const std::string other = Render("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today() - 1)}});
  EXPECT_HAS(other, "Artikala: 0 UKUPNO: 0.00");
}

// A receipt's header names its till (objekat), whose code tills of other
// outlets may share; its lines name the outlet (magacin). Outlet 001 sells on
// tills 001 and 002, outlet 002 on a till 001 of its own database (same
// receipt ids): each outlet's report holds its own receipts only, up to the
// day, each line once under its own header, and its receipts of another year
// beside them.
TEST_F(ReportDemo, OutflowOfAnOutletUpToTheDayReadFromTheMasterDatabase) {
  const char* masterDb = std::getenv("POS_MASTER_DB");
  ASSERT_NE(masterDb, nullptr);
  sqlgate::ConnParams params = sqlgate::builtInConnParams();
  for (auto& [key, value] : params)
    if (key == "dbname") value = masterDb;
  auto master = sqlgate::TPostGre::New();
  ASSERT_TRUE(master->connect(params));
  ASSERT_TRUE(master->exec("begin;"));
  const std::string a = "'00000000-0000-0000-0000-0000000000a1'", b = "'00000000-0000-0000-0000-0000000000b2'",
                    c = "'00000000-0000-0000-0000-0000000000c3'";
  ASSERT_TRUE(master->exec(
      "insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena) values ('I39A','I39A','Izlaz probni','Kom','1',"
      "100);"
      "insert into kasa_dok (kid, baza, objekat, vd, broj, dokid, magacin, datum) values "
      "('001'," + a + ",'001','255','900001','001255900001','001', current_date - 1),"
      "('001'," + a + ",'001','255','900002','001255900002','001', current_date + 1),"
      "('001'," + b + ",'002','255','900001','002255900001','001', current_date),"
      "('001'," + c + ",'001','255','900001','001255900001','002', current_date - 1);"
      "insert into kasa_stav (kid, baza, dokid, dokstav, magacin, sifra, kol, cena, iznos) values "
      "('001'," + a + ",'001255900001',1,'001','I39A',2,100,200),"
      "('001'," + a + ",'001255900002',1,'001','I39A',5,100,500),"
      "('001'," + b + ",'002255900001',1,'001','I39A',4,100,400),"
      "('001'," + c + ",'001255900001',1,'002','I39A',8,100,800);"
      // The same receipt number of another year: a receipt of its own.
      "insert into kasa_dok (kid, baza, objekat, vd, broj, dokid, magacin, datum, sema) values "
      "('001'," + a + ",'001','255','900001','001255900001','001', current_date - 1, 'posl2091');"
      "insert into kasa_stav (kid, baza, dokid, dokstav, magacin, sifra, kol, cena, iznos, sema) values "
      "('001'," + a + ",'001255900001',1,'001','I39A',1,100,100,'posl2091');"));
  const struct {
    const char* outlet;
    const char* line;
    const char* total;
  } cases[] = {
      {"001", "I39A Izlaz probni Kom 7.000 100.00 700.00", "Artikala: 1 UKUPNO: 700.00"},
      {"002", "I39A Izlaz probni Kom 8.000 100.00 800.00", "Artikala: 1 UKUPNO: 800.00"},
      {"003", nullptr, "Artikala: 0 UKUPNO: 0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outlet);
    const std::string text = test::ReportPdfText(
        "PRODAJA", "S", {{"OBJEKAT", Value(c.outlet)}, {"DATUM", Value(didizev::Date::Today())}}, master);
    EXPECT_HAS(text, "IZLAZ DO DANA " + Today() + ", OBJEKAT " + c.outlet);
    if (c.line) {
      EXPECT_HAS(text, c.line);
    }
    EXPECT_HAS(text, c.total);
  }
  master->exec("rollback;");
}

// ---- The runner as VIEWREPORT reaches it ----------------------------------

class ReportRunnerTest : public ReportDemo {
 protected:
  void SetUp() override {
    ReportDemo::SetUp();
    previous = SetReportRunner(RunReport);
  }
  void TearDown() override {
    SetReportRunner(std::move(previous));
    ReportDemo::TearDown();
  }
  ReportRunner previous;
};

TEST_F(ReportRunnerTest, FailuresAreToldInAnErrorBoxAndShowNoPreview) {
  const std::string failed = "Greška pri izvršavanju reporta.\r\n";
  const struct {
    const char* code;
    const char* kind;
    sqlgate::ConnParams connection;
    std::string box;  // the text, or its beginning
  } cases[] = {
      {"", "", {}, "Nevalidno zadat naziv izveštaja."},
      {"   ", "S", {}, "Nevalidno zadat naziv izveštaja."},
      {"RACUN", "X", {}, "Traženi izveštaj nepostoji."},
      {"RACUN", "", {}, "Traženi izveštaj nepostoji."},  // without a kind: the row of the empty kind
      {"PROBA", "1", {}, failed + "ParseTemplate\r\nline 3, column 28: "},
      {"PROBA", "2", {},
       failed + "RunDatasets\r\ndatasets.x: the query failed: ERROR:  relation \"nepostoji\" does not exist"},
      {"RACUN", "V",
       {{"host", "127.0.0.1"}, {"port", "1"}, {"dbname", "kasa"}, {"user", "kasa"}, {"password", "tajna"}},
       failed + "Connect\r\n"},
  };
  for (const auto& c : cases) {
    gui::ScriptedAnswerer answers;
    VIEWREPORT(c.code, c.kind, {{"DOKID", Value("001255000002")}}, c.connection);
    ASSERT_EQ(answers.boxes.size(), 1u) << c.code << "/" << c.kind;
    EXPECT_EQ(answers.boxes[0].text.substr(0, c.box.size()), c.box) << answers.boxes[0].text;
    EXPECT_EQ(answers.boxes[0].title, "Greška");
    EXPECT_FALSE(Has(answers.boxes[0].text, "tajna"));
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Closes the report preview by a touch on its close box as soon as it is on
// screen, noting what it showed. A preview that has no close box is closed
// from outside, so that the run returns and the test can tell.
class PreviewCloser {
 public:
  PreviewCloser() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* top = QApplication::activeModalWidget();
      if (!top || !top->isVisible() || !top->findChild<QPrintPreviewWidget*>()) return;
      // Brought to the front from inside its own loop: give that a few turns.
      active = top->isActiveWindow();
      if (!active && ++turns_ < 50) return;
      poll_.stop();
      title = top->windowTitle().toStdString();
      pages = top->findChild<QPrintPreviewWidget*>()->pageCount();
      window = QRect(top->pos(), top->size());  // as placed: the offscreen platform adds a frame of its own
      screen = top->screen()->geometry();
      for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible()) buttons.push_back({b->text().toStdString(), QRect(b->mapTo(top, QPoint()), b->size())});
      if (meanwhile) meanwhile();
      auto* dialog = dynamic_cast<gui::Dialog*>(gui::Window::Of(top));
      closeBox = dialog && dialog->CloseBox();
      if (closeBox)
        gui::test::Finger().Tap(dialog->CloseBox());
      else if (auto* other = qobject_cast<QDialog*>(top))
        other->reject();
    });
    poll_.start(10);
  }
  std::string title;
  int pages = -1;
  bool active = false;
  bool closeBox = false;  // closed by a touch on it
  QRect window, screen;
  struct Button {
    std::string text;
    QRect place;  // in the window
  };
  std::vector<Button> buttons;
  std::function<void()> meanwhile;  // run just before it is closed

 private:
  QTimer poll_;
  int turns_ = 0;
};

TEST_F(ReportRunnerTest, PreviewComesToTheFrontAndTheFocusGoesBackAfterIt) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  PreviewCloser seen;
  seen.meanwhile = [other] { other->setFocus(); };  // the focus wanders while the report is shown
  gui::ScriptedAnswerer answers;
  VIEWREPORT("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today())}});
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(seen.title, "Prodaja na dan");
  EXPECT_EQ(seen.pages, 2);
  EXPECT_TRUE(seen.active);
  EXPECT_EQ(window.focusWidget(), edit);
}

// A till has no window manager and no Esc: the preview is left by a touch
// on the close box of its strip, and that prints nothing. It fits on the
// screen, and every button of it takes a finger, none behind an overflow.
TEST_F(ReportRunnerTest, PreviewIsLeftByATouchOnItsCloseBoxAndPrintsNothing) {
  QTemporaryDir scratch;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(scratch.path()));
  PreviewCloser seen;
  gui::ScriptedAnswerer answers;
  VIEWREPORT("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today())}});
  QDir::setCurrent(before);
  EXPECT_EQ(seen.title, "Prodaja na dan");
  EXPECT_TRUE(seen.closeBox) << "no close box";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Nothing printed: no printer asked for, no file written.
  EXPECT_EQ(answers.printerRequests, 0);
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_TRUE(QDir(scratch.path()).isEmpty());

  EXPECT_TRUE(seen.screen.contains(seen.window)) << seen.window.x() << "," << seen.window.y() << " "
                                                 << seen.window.width() << "x" << seen.window.height() << " on "
                                                 << seen.screen.width() << "x" << seen.screen.height();
  EXPECT_GE(seen.buttons.size(), 5u);  // print, two for the pages, two for the zoom
  for (const auto& b : seen.buttons) {
    EXPECT_GE(b.place.width(), gui::Pixel(gui::kTouchButton.width)) << b.text;
    EXPECT_GE(b.place.height(), gui::Pixel(gui::kTouchButton.height)) << b.text;
    EXPECT_TRUE(QRect(QPoint(), seen.window.size()).contains(b.place)) << b.text;
  }
}

// The buttons by touch: the pages of a two-page report, the zoom, and print,
// which asks for a printer and, given none, leaves the preview open: its
// loop still runs once the refusal is handled, and the run returns only when
// the close box is touched after it.
TEST_F(ReportRunnerTest, PreviewPagesZoomAndPrintAreTouchedWithAFinger) {
  std::vector<std::string> numbers;
  double zoomed = 0, back = 0, fitted = 0;
  int asked = -1;
  std::vector<std::string> steps;  // in the order they happened
  gui::ScriptedAnswerer answers;
  test::ShowWatcher watcher("TReportPreview", [&](gui::Window& window) {
    test::Later([&] {
      auto& dlg = static_cast<TReportPreview&>(window);
      QPrintPreviewWidget* view = dlg.View();
      gui::test::Finger finger;
      numbers.push_back(dlg.PageNumber->CaptionText());
      finger.Tap(*dlg.BtnNext);
      numbers.push_back(dlg.PageNumber->CaptionText() + " " + std::to_string(view->currentPage()));
      finger.Tap(*dlg.BtnNext);  // there is no third page
      numbers.push_back(dlg.PageNumber->CaptionText());
      finger.Tap(*dlg.BtnPrevious);
      numbers.push_back(dlg.PageNumber->CaptionText() + " " + std::to_string(view->currentPage()));
      fitted = view->zoomFactor();
      finger.Tap(*dlg.BtnLarger);
      zoomed = view->zoomFactor();
      finger.Tap(*dlg.BtnSmaller);
      back = view->zoomFactor();
      finger.Tap(*dlg.BtnPrint);
      asked = answers.printerRequests;
      steps.push_back("no printer");
      // Seen from the preview's own loop, once the touch is handled; gone
      // with the preview's window if the run ended first.
      QTimer::singleShot(0, dlg.Widget(), [&dlg, &steps] {
        steps.push_back(dlg.IsVisible() && !gui::IsSet(dlg.ModalResult()) ? "still open" : "ending");
        gui::test::Finger().Tap(dlg.CloseBox());
        steps.push_back("close box");
      });
    });
  });
  VIEWREPORT("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today())}});
  steps.push_back("returned");
  EXPECT_EQ(numbers, (std::vector<std::string>{"1 / 2", "2 / 2 2", "2 / 2", "1 / 2 1"}));
  EXPECT_GT(zoomed, fitted);
  EXPECT_NEAR(back, fitted, 1e-9);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"no printer", "still open", "close box", "returned"}));
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportRunnerTest, CallersConnectionReadsThatDatabase) {
  // The stock template over the master database, as the main window runs
  // it; the password goes whole (the test cluster does not ask for it).
  sqlgate::ConnParams master = sqlgate::builtInConnParams();
  for (auto& [key, value] : master)
    if (key == "dbname") value = std::getenv("POS_MASTER_DB");
  master.emplace_back("password", "x;y z host=evil.example");
  PreviewCloser seen;
  gui::ScriptedAnswerer answers;
  VIEWREPORT("PRODAJA", "S", {{"OBJEKAT", Value("001")}, {"DATUM", Value(didizev::Date::Today())}}, master);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes[0].text;
  EXPECT_EQ(seen.title, "Stanje na dan");
  EXPECT_EQ(seen.pages, 1);
}

// ---- The parameter dialog a caller may ask for ------------------------------

TEST(ReportParamRows, TheRunsValuesOnceThenTheTemplatesOwnNames) {
  const report::Params params{{"KLIJENT", "001"}, {"DATUM", "2026-12-01"}, {"OBJEKAT", std::nullopt},
                              {"DATUM", "2026-12-02"}};
  const auto rows = ReportParamRows({"OBJEKAT", "DATUM", "GODINA"}, params);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].name, "DATUM");
  EXPECT_EQ(rows[1].value, report::Cell("2026-12-02"));  // the value the run binds
  EXPECT_EQ(rows[3].name, "GODINA");
  EXPECT_EQ(rows[3].value, std::nullopt);

  const report::Params edited = EditedReportParams(rows, {"001", "2026-11-30", "", "2026"});
  EXPECT_EQ(edited, (report::Params{{"KLIJENT", "001"}, {"DATUM", "2026-11-30"}, {"OBJEKAT", std::nullopt},
                                    {"GODINA", "2026"}}));
  EXPECT_EQ(EditedReportParams(rows, {"001", "2026-12-02", "7", ""})[2].second, report::Cell("7"));
}

TEST_F(ReportRunnerTest, TheParameterDialogComesFirstWhenAskedAndIsLeftByTouch) {
  for (const bool ok : {false, true}) {
    std::vector<std::string> names;
    bool closeBoxClear = true;
    test::ShowWatcher watcher("TReportParams", [&](gui::Window& window) {
      auto& dlg = static_cast<TReportParams&>(window);
      for (const auto& label : dlg.Labels) names.push_back(label->CaptionText());
      if (QWidget* box = dlg.CloseBox())
        for (QWidget* control : {dlg.BtnOk->Widget(), dlg.BtnCancel->Widget(), dlg.Fields.front()->Widget()})
          closeBoxClear &= !QRect(control->mapTo(dlg.Widget(), QPoint()), control->size())
                                .intersects(QRect(box->mapTo(dlg.Widget(), QPoint()), box->size()));
      test::Later([&dlg, ok] { gui::test::Finger().Tap(ok ? *dlg.BtnOk : *dlg.BtnCancel); });
    });
    PreviewCloser seen;
    gui::ScriptedAnswerer answers;
    VIEWREPORT("PRODAJA", "P", {{"DATUM", Value(didizev::Date::Today())}}, {}, true);
    EXPECT_EQ(names, (std::vector<std::string>{"KLIJENT", "POSLSHEMA", "KORISNIK", "DATUM"}));
    EXPECT_TRUE(closeBoxClear);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(seen.title, ok ? "Prodaja na dan" : "");  // "Odustani" runs nothing
  }
}

}  // namespace
}  // namespace brimvel
