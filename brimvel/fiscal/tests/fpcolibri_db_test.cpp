// A sale end to end through the register-folder driver: the receipt frame
// against the test cluster, the receipt file left in the register's "Bon".
#include "brimvel/fiscal/fpcolibri.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"

namespace brimvel::testing {
namespace {

class ColibriSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    fs::create_directories(root / "Kasa" / "Bon");
    fs::create_directories(root / "Kasa" / "UKasu");
    SysPos().Set("Kli_Sifra", "T1C");
    Given("insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values ('T1CA','000401','T19 Čaj','Y9',150);"
          "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values "
          "('T1C','001255012301',1,'T1CA',1.5,150);");
    ASSERT_FALSE(fp.Init((root / "Kasa").string(), nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  TFpColibri fp;
};

TEST_F(ColibriSaleTest, ASaleLeavesItsReceiptFileForTheRegister) {
  didizev::TType pay;
  pay.Set("Got", didizev::Value(225));
  fp.Racun(nullptr, "001255012301", pay);
  const std::string file = LoadFile(root / "Kasa" / "Bon" / "12301.bon");
  ASSERT_GE(file.size(), 26u) << file;
  // The header carries the PC's date and time of the sale.
  EXPECT_EQ(file.substr(0, 3), "100");
  EXPECT_EQ(file.substr(17, 9), "1230101\r\n");
  // The item (name in code page 1250, "Č" 0xC8; tax group 2 of the mirror)
  // and the cash tender.
  EXPECT_EQ(file.substr(26),
            // name, price x100, quantity x1000, "00", PLU 1 (the mirror's first), tax group
            "200T19 \xC8" "aj" "00015000" "00001500" "00" "0000000000001" "02\r\n"
            "3000002250000\r\n");
  EXPECT_TRUE(fs::is_empty(root / "Temp"));
  EXPECT_TRUE(answers.boxes.empty());
}

}  // namespace
}  // namespace brimvel::testing
