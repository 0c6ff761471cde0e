// A sale end to end through the exchange-folder driver: the receipt frame
// against the test cluster, the receipt handed to a fake outside program.
#include "brimvel/fiscal/fpvorn.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"

namespace brimvel::testing {
namespace {

class VornSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    fs::create_directories(root / "Vorn" / "Odgovor");
    SysPos().Set("Kli_Sifra", "T1V");
    SysUsr().Set("Ime", " Ana ");
    SysUsr().Set("Prezime", "Perić ");
    Given("insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
          "('T1VA','000301','T19 Čaj','Y9',120),('T1VB','000302','T19 Sok','Y9',95);"
          "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values "
          "('T1V','001255000123',1,'T1VA',1.5,120),('T1V','001255000123',2,'T1VB',2,95);");
    ASSERT_FALSE(fp.Init((root / "Vorn").string(), nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  FakeFiscalProgram program{root / "Vorn"};
  TFpVorn fp{program, [this] { return program.hundredths; }};
};

TEST_F(VornSaleTest, ASaleIsIssuedThroughTheExchangeFolder) {
  didizev::TType pay;
  pay.Set("Got", didizev::Value(300));
  pay.Set("Kre", *didizev::Decimal::Parse("70.00"));
  const didizev::Value data = fp.Racun(nullptr, "001255000123", pay);
  EXPECT_EQ(data.AsArray()->size(), 2u);  // the payment record's members, unchanged
  EXPECT_EQ(program.requests, std::vector<std::string>{"PF000123.DAT"});
  ASSERT_EQ(program.contents.size(), 1u);
  // In the program's code page: "ć" 0xE6, "Č" 0xC8.
  EXPECT_EQ(program.contents[0],
            "INF;Ana Peri\xE6;001.255.000123\r\n"
            "PRO;000301;T19 \xC8" "aj;2;1.500;120.00\r\n"
            "PRO;000302;T19 Sok;2;2.000;95.00\r\n"
            "UPL;300;0;70.00");
  EXPECT_TRUE(fs::is_empty(root / "Vorn" / "Odgovor"));
  EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(VornSaleTest, AReceiptTheUserGaveUpOnIsReportedAsNotIssued) {
  program.answers = {"0;F;Nema papira"};
  answers.answers = {2};  // "Ne": no more tries
  didizev::TType pay;
  pay.Set("Got", didizev::Value(370));
  EXPECT_TRUE(fp.Racun(nullptr, "001255000123", pay).IsNil());
  EXPECT_EQ(program.requests, std::vector<std::string>{"PF000123.DAT"});
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].buttons, (std::vector<std::string>{"Da", "Ne"}));
}

}  // namespace
}  // namespace brimvel::testing
