// A sale end to end through the XML-exchange driver: the receipt frame against
// the test cluster, the request files read by a fake service program that
// answers every command with success (or one of them with an error).
#include "brimvel/fiscal/fpcomtrade.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brimvel {
namespace {

namespace fs = std::filesystem;
using sqlgate::PGEXEC;

// Binary mode keeps line ends as written. A file that cannot be opened reads as an empty text, so
// a missing request file shows up as a failed comparison.
std::string Load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Answers "0" to each command file it finds when the driver pauses.
class AgreeingService : public didizev::Clock {
 public:
  explicit AgreeingService(fs::path folder) : folder(std::move(folder)) {}
  // This clock stands still, so a wait cannot end by elapsed time here; it ends because SleepFor
  // has produced the answer.
  TimePoint Now() override { return {}; }
  // The driver's own pause is where the service gets to run, so no thread is needed. The command
  // file is removed before the answer is written, so each command is taken once, and a pause
  // without a command does nothing.
  void SleepFor(std::chrono::milliseconds) override {
    if (!fs::exists(folder / "MainIn.Dat")) return;
    commands.push_back(Load(folder / "MainIn.Dat"));
    fs::remove(folder / "MainIn.Dat");
    std::ofstream(folder / "MainOut.Dat", std::ios::binary) << (commands.back() == refused ? "1" : "0");
  }
  fs::path folder;
  std::vector<std::string> commands;
  std::string refused;  // a command answered with an error
};

// The sale runs inside one open transaction on the fixture's connection. TearDown rolls it back,
// so the cluster keeps neither the article, the receipt line nor the emptied mirror.
class ComTradeSaleTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    fs::remove_all(root);
    fs::create_directories(root / "FisCtt");
    SysApp().Set("Path", root.string());
    SysPos().Set("Kli_Sifra", "T19");
    const std::string year = std::to_string(didizev::Date::Today().Year());
    // The year's row is inserted before "begin", so the rollback does not take it back; "on
    // conflict do nothing" lets later runs find it there.
    ASSERT_TRUE(PGEXEC(pg, "insert into root.godina values ('" + year + "') on conflict do nothing;"));
    ASSERT_TRUE(PGEXEC(pg, "set search_path to public, root, funkcije, posl" + year + ";"));
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg,
                       "delete from fp_artikli;"
                       "insert into artikli (sifra,orgsifra,naziv,cena) values ('T19A','000201','T19 Čaj',120);"
                       "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values "
                       "('T19','S1',1,'T19A',2,120);"));
    ASSERT_FALSE(fp.Init((root / "FisCtt").string(), nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    ResetSysRecords();
    fs::remove_all(root);
    PgTest::TearDown();
  }
  // The declaration order matters: service is built from root and fp from service, and they are
  // destroyed in the reverse order.
  fs::path root = fs::temp_directory_path() / ("comtrade-sale-" + std::to_string(::getpid()));
  AgreeingService service{root / "FisCtt"};
  TFpComTrade fp{service};
};

TEST_F(ComTradeSaleTest, ASaleIsIssuedThroughTheExchangeFolder) {
  didizev::TType pay;
  pay.Set("Got", didizev::Value(240));
  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());  // issued
  // Command 1 hands the articles over, 8 has them written and 2 issues the receipt. All three are
  // needed for Racun to return a value that is not nil.
  EXPECT_EQ(service.commands, (std::vector<std::string>{"1", "8", "2"}));
  const std::string articles = Load(root / "FisCtt" / "Artikli.Xml");
  // The name arrives with Č turned into C and is padded with spaces to 28 characters.
  EXPECT_NE(articles.find("Des=\"T19 Caj                     \" Price=\"120.00\""), std::string::npos) << articles;
  EXPECT_NE(Load(root / "FisCtt" / "ArtRacun.Xml").find("\t<Plu kol=\"2\">"), std::string::npos);
  EXPECT_NE(Load(root / "FisCtt" / "Placanja.Xml").find("\t<Vrsta kol=\"240\">1</Vrsta>"), std::string::npos);
}

TEST_F(ComTradeSaleTest, AReceiptTheRegisterRefusesIsReportedAsNotIssued) {
  gui::ScriptedAnswerer answers;
  // Commands 1 and 8 still succeed, so the failure falls on the receipt itself after the articles
  // are already written.
  service.refused = "2";
  didizev::TType pay;
  pay.Set("Got", didizev::Value(240));
  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.back().text, "Neuspelo izdavanje racuna.");
}

}  // namespace
}  // namespace brimvel
