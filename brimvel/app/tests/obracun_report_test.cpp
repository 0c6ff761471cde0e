// What an owner reads from the master after a till came back from a backup:
// the settlement's fixture, its receipts sent, and the stock report over the
// master holding each receipt's lines once, under its own header.
#include "brimvel/admin/tests/report_pdf.h"
#include "brimvel/settings/tests/obracun_fixture.h"

#include <string>

namespace brimvel {
namespace {

using didizev::Value;
using test::ObracunTest;

// The backup held nothing of the day; the receipt the restored till makes
// under the same id lands beside the first, and the stock report counts the
// lines of both, each once.
TEST_F(ObracunTest, RestoredTillsReceiptsBothReachTheStockReportOverTheMaster) {
  const char* const sale =
      "insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, datum, iznos, pl_got) "
      "values ('9O1', '011', '255', '000003', '011', 'S', '01', '2091-03-07 10:00', %s, %s); "
      "insert into kasa_stav (kid, dokid, magacin, datum, sifra, kol, cena, iznos) "
      "values ('9O1', '011255000003', '011', '2091-03-07', 'I94R', %s, 10, %s);";
  const auto make = [&](const std::string& kol) {
    std::string sql = sale;
    const std::string iznos = std::to_string(std::stoi(kol) * 10);
    for (const std::string& v : {iznos, iznos, kol, iznos}) sql.replace(sql.find("%s"), 2, v);
    return Q(sql);
  };
  ASSERT_TRUE(sqlgate::PGEXEC(pg, make("2")));
  ASSERT_EQ(Run().kind, 150);
  // Restored: the database's identity as it was, receipt 000003 not yet made.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, Q("delete from kasa_stav where kid = '9O1' and dokid = '011255000003'; "
                                    "delete from kasa_dok where kid = '9O1' and dokid = '011255000003'; "
                                    "delete from replikacija where kid = '9O1' and dokid = '011255000003';")));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, make("5")));
  ASSERT_EQ(Run().kind, 150);

  const std::string text = test::ReportPdfText(
      "PRODAJA", "S", {{"OBJEKAT", Value("011")}, {"DATUM", Value(*didizev::Date::FromYmd(2091, 3, 31))}}, master);
  EXPECT_NE(text.find("I94R I94R 7.000 10.00 70.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Artikala: 1 UKUPNO: 70.00"), std::string::npos) << text;
}

}  // namespace
}  // namespace brimvel
