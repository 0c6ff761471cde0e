// A sale end to end through the XML-exchange driver: the receipt frame against
// the test cluster, the request files read by a fake service program that
// answers every command with success (or one of them with an error).
#include "brimvel/fiscal/fpcomtrade.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "platform/gui/msgbox.h"

namespace brimvel::testing {
namespace {

// Answers "0" to each command file it finds when the driver pauses.
class AgreeingService : public didizev::Clock {
 public:
  explicit AgreeingService(fs::path folder) : folder(std::move(folder)) {}
  TimePoint Now() override { return {}; }
  void SleepFor(std::chrono::milliseconds) override {
    if (!fs::exists(folder / "MainIn.Dat")) return;
    commands.push_back(LoadFile(folder / "MainIn.Dat"));
    fs::remove(folder / "MainIn.Dat");
    std::ofstream(folder / "MainOut.Dat", std::ios::binary) << (commands.back() == refused ? "1" : "0");
  }
  fs::path folder;
  std::vector<std::string> commands;
  std::string refused;  // a command answered with an error
};

class ComTradeSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    fs::create_directories(root / "FisCtt");
    SysPos().Set("Kli_Sifra", "T19");
    Given("insert into artikli (sifra,orgsifra,naziv,cena) values ('T19A','000201','T19 Čaj',120);"
          "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values ('T19','S1',1,'T19A',2,120);");
    ASSERT_FALSE(fp.Init((root / "FisCtt").string(), nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  AgreeingService service{root / "FisCtt"};
  TFpComTrade fp{service};
};

TEST_F(ComTradeSaleTest, ASaleIsIssuedThroughTheExchangeFolder) {
  didizev::TType pay;
  pay.Set("Got", didizev::Value(240));
  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());  // issued
  EXPECT_EQ(service.commands, (std::vector<std::string>{"1", "8", "2"}));
  const std::string articles = LoadFile(root / "FisCtt" / "Artikli.Xml");
  EXPECT_NE(articles.find("Des=\"T19 Caj                     \" Price=\"120.00\""), std::string::npos) << articles;
  EXPECT_NE(LoadFile(root / "FisCtt" / "ArtRacun.Xml").find("\t<Plu kol=\"2\">"), std::string::npos);
  EXPECT_NE(LoadFile(root / "FisCtt" / "Placanja.Xml").find("\t<Vrsta kol=\"240\">1</Vrsta>"), std::string::npos);
}

TEST_F(ComTradeSaleTest, AReceiptTheRegisterRefusesIsReportedAsNotIssued) {
  gui::ScriptedAnswerer answers;
  service.refused = "2";
  didizev::TType pay;
  pay.Set("Got", didizev::Value(240));
  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.back().text, "Neuspelo izdavanje racuna.");
}

}  // namespace
}  // namespace brimvel::testing
