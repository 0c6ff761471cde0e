// The common receipt frame against the test cluster: the device-article mirror
// in step with the documents, and the lines the device step is handed.
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/receiptflow.h"
#include "brimvel/shell/records.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

// A NULL column reads as nil or as its type's empty value.
bool Blank(const Value& v) { return v.IsNil() || didizev::Var2Char(v).empty() || didizev::Var2Char(v) == "0"; }

class ReceiptFlowTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "T18");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg,
                       "delete from fp_artikli;"
                       "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Q8','T18',20,'Đ') "
                       "on conflict (sifra) do update set fp_tarifa='Đ';"
                       "delete from tarife where sifra='Q9';"
                       "insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
                       "('T18A','000101','T18 Kafa','Q8',120),('T18B','000102','T18 Sok','Q8',150),"
                       "('T18C','000103','T18 Pivo','Q9',200);"));
    hooks.afterMirrorRow = [this] { ++exchanges; };
    hooks.deviceStep = [this](const std::vector<ReceiptLine>& l, ReceiptStep& step) {
      lines = l;
      barMax = static_cast<long>(step.bar.GetMax());
      step.closeWindow();
      step.closeWindow();
    };
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }

  // A document of lines {article code, quantity, price} in this order.
  void Document(const std::string& dokId, std::initializer_list<std::tuple<const char*, int, int>> rows) {
    int n = 0;
    for (const auto& [sifra, kol, cena] : rows)
      ASSERT_TRUE(PGEXEC(pg, "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values ('T18','" + dokId +
                                 "'," + std::to_string(++n) + ",'" + sifra + "'," + std::to_string(kol) + "," +
                                 std::to_string(cena) + ");"));
  }
  Value Mirror() {
    return PGGET(pg, "select string_agg(naziv||'/'||coalesce(plu::text,'-')||'/'||cena||'/'||coalesce(tarifa,'-')||'/'"
                     "||stt, ',' order by naziv) from fp_artikli;");
  }
  Value Run(const std::string& dokId) {
    didizev::TType pay;
    pay.Set("Izn", Value("360"));
    return RunReceipt(nullptr, dokId, pay, hooks);
  }

  ReceiptHooks hooks;
  std::vector<ReceiptLine> lines;
  long barMax = -1;
  int exchanges = 0;
};

TEST_F(ReceiptFlowTest, NewArticlesAreNumberedAndLaterReceiptsReuseThem) {
  Document("D1", {{"T18A", 2, 120}, {"T18B", 1, 150}, {"T18C", 1, 200}});
  EXPECT_EQ(Var2Char(Run("D1")), "{{IZN, 360}}");  // the payment record comes back as it went
  // PLUs 1..3 in some order; the device tax group from tarife, none for a
  // rate without a row.
  EXPECT_EQ(PGGET(pg, "select string_agg(plu::text, ',' order by plu) from fp_artikli;"), Value("1,2,3"));
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv||'/'||cena||'/'||coalesce(tarifa,'-'), ',' order by naziv) "
                      "from fp_artikli;"),
            Value("T18 Kafa/120.00/Đ,T18 Pivo/200.00/-,T18 Sok/150.00/Đ"));
  EXPECT_EQ(exchanges, 3);
  EXPECT_EQ(barMax, 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].naziv, Value("T18 Kafa"));
  EXPECT_EQ(lines[0].kol.Number(), D("2"));
  EXPECT_EQ(lines[2].naziv, Value("T18 Pivo"));
  const Value kafa = PGGET(pg, "select plu from fp_artikli where naziv='T18 Kafa';");
  EXPECT_EQ(lines[0].plu, kafa);

  // A second receipt: Kafa at a new price, Sok unchanged, one new article.
  ASSERT_TRUE(PGEXEC(pg, "insert into artikli (sifra,orgsifra,naziv,cena) values ('T18D','000104','T18 Voda',90);"));
  Document("D2", {{"T18B", 1, 150}, {"T18A", 1, 130}, {"T18D", 3, 90}});
  exchanges = 0;
  Run("D2");
  EXPECT_EQ(PGGET(pg, "select plu from fp_artikli where naziv='T18 Kafa';"), kafa);  // kept
  EXPECT_EQ(PGGET(pg, "select plu||'/'||cena from fp_artikli where naziv='T18 Voda';"), Value("4/90.00"));
  EXPECT_EQ(PGGET(pg, "select cena from fp_artikli where naziv='T18 Kafa';").Number(), D("130"));
  EXPECT_EQ(exchanges, 2);  // Voda numbered, Kafa's price carried
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].cena.Number(), D("130"));
  EXPECT_EQ(lines[1].plu, kafa);

  // The same document again: nothing to number, nothing to carry.
  exchanges = 0;
  Run("D2");
  EXPECT_EQ(exchanges, 0);
  EXPECT_EQ(PGGET(pg, "select count(*)::text from fp_artikli;"), Value("4"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(ReceiptFlowTest, TwoPricesOfOneArticleReachTheDeviceAtTheirOwnPrices) {
  Document("D3", {{"T18A", 1, 120}, {"T18A", 1, 100}});
  Run("D3");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].cena.Number(), D("120"));
  EXPECT_EQ(lines[1].cena.Number(), D("100"));
  EXPECT_EQ(lines[0].plu, lines[1].plu);
  // The mirror holds one of the two prices; the line says which one differs.
  EXPECT_TRUE(lines[0].mirrorCena == lines[0].cena || lines[1].mirrorCena == lines[1].cena);
  EXPECT_NE(lines[0].cena, lines[1].cena);
  EXPECT_EQ(lines[0].mirrorCena, lines[1].mirrorCena);
}

TEST_F(ReceiptFlowTest, MissingArticleEmptyDocumentAndDriverDepartures) {
  // A line whose article is not in artikli reaches the device step empty.
  Document("D4", {{"NEMA", 1, 10}, {"T18B", 2, 150}});
  hooks.distinctNumbering = true;
  hooks.withOrgSifra = true;
  Run("D4");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Blank(lines[0].plu) && Blank(lines[0].naziv) && Blank(lines[0].tarifa) && Blank(lines[0].jm));
  EXPECT_EQ(lines[0].cena.Number(), D("10"));
  EXPECT_EQ(lines[1].orgsifra, Value("000102"));
  EXPECT_EQ(Mirror(), Value("T18 Sok/1/150.00/Đ/true"));  // numbered rows marked

  lines.clear();
  barMax = -1;
  Run("NO SUCH DOCUMENT");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(barMax, 100);  // the bar keeps its first limits
}

// The mirror's PLUs are those programmed into one device: once the settings
// name another port or another driver, the next sale programs its articles
// into the device now named, and the one after it does not.
TEST_F(ReceiptFlowTest, AnotherDeviceInTheSettingsGetsTheArticlesProgrammedAgain) {
  std::vector<std::string> programmed;
  hooks.programArticle = [&](const MirrorRow& row) {
    programmed.push_back(row.naziv.Text());
    return true;
  };
  SysPos().Set("Pos_Driver", "Fp600");
  SysPos().Set("Pos_Port", 1);
  Document("D5", {{"T18A", 1, 120}});
  Run("D5");
  const struct {
    const char* name;
    const char* setting;
    Value value;
  } changes[] = {{"another port", "Pos_Port", 2}, {"another driver", "Pos_Driver", "GpGaleb"}};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    programmed.clear();
    Run("D5");
    EXPECT_TRUE(programmed.empty());  // the same device holds the article
    SysPos().Set(c.setting, c.value);
    Run("D5");
    EXPECT_EQ(programmed, std::vector<std::string>{"T18 Kafa"});
    EXPECT_EQ(Mirror(), Value("T18 Kafa/1/120.00/Đ/false"));
  }
}

}  // namespace
}  // namespace brimvel
