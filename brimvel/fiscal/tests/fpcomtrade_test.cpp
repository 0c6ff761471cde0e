// The XML-exchange driver against a fake fiscal service program. The fake
// runs whenever the driver pauses between two looks for the answer: it takes
// the command file, keeps the request files it finds, and writes the next
// scripted answer. So the waits cost no time and every exchange is in order.
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fpcomtrade.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "didizev/text.h"
#include "didizev/thash.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/dialogs/progbar.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace brimvel::testing {
namespace {

namespace fs = std::filesystem;

std::string Load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// driver looks for it.
void Save(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Plays both the clock and the service on the driver's own thread. A command is answered only when
// the driver sleeps, so a driver that did not pause through this clock would get no answer.
class FakeServiceProgram : public didizev::Clock {
 public:
  explicit FakeServiceProgram(fs::path folder) : folder_(std::move(folder)) {}
  TimePoint Now() override { return now_; }
  void SleepFor(std::chrono::milliseconds d) override {
    // Time moves by exactly the pause asked for, so a wait measured on this clock runs out without
    // real delay. Pauses that find no command are counted in looks too.
    now_ += d;
    ++looks;
    const fs::path command = folder_ / "MainIn.Dat";
    if (!fs::exists(command)) return;
    commands.push_back(Load(command));
    fs::remove(command);
    // The request files are copied as they are when the command is taken, because a later step may
    // replace them. A file that is absent leaves the earlier copy in the map, so a test that runs
    // several exchanges has to clear it.
    for (const char* name : {"Artikli.Xml", "ArtRacun.Xml", "Placanja.Xml"})
      if (fs::exists(folder_ / name)) files[name] = Load(folder_ / name);
    // The command is still taken and recorded, but no answer file appears, which leaves the driver
    // to wait until it gives up.
    if (silent) return;
    std::string answer = "0\r\n";
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    Save(folder_ / "MainOut.Dat", answer);
  }

  // Used from the front, one per command. Once they run out, every further command succeeds, so a
  // test scripts answers only up to the failure it wants.
  std::deque<std::string> answers;  // then "0\r\n"
  bool silent = false;
  std::vector<std::string> commands;
  std::map<std::string, std::string> files;
  int looks = 0;

 private:
  fs::path folder_;
  TimePoint now_{};
};

class ComTradeTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    // The test's name is part of the path, so tests in one process do not share an exchange
    // folder, and the process id separates parallel processes.
    root = fs::temp_directory_path() / ("comtrade-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "FisCtt");
    SysApp().Set("Path", root.string());
    // The spaces around the path check that the driver trims it. The fake service watches the
    // plain path, so an untrimmed one would leave the commands unanswered.
    ASSERT_FALSE(fp.Init(" " + (root / "FisCtt").string() + " ", nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  void TearDown() override {
    fs::remove_all(root);
    FiscalTest::TearDown();
  }
  // Titles come in the order the boxes were shown, so entry n belongs to the same box as entry n
  // of Texts().
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& b : boxes.boxes) titles.push_back(b.title);
    return titles;
  }

  fs::path root;
  // Repeats the path built in SetUp because members are constructed before root gets its value.
  // The two expressions must stay the same, or driver and service would look in different folders.
  FakeServiceProgram service{fs::temp_directory_path() / ("comtrade-" + std::to_string(::getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                             "FisCtt"};
  TFpComTrade fp{service};
};

using Strings = std::vector<std::string>;

// The rates 9600, 19200, 38400 and 57600 give the numbers 1 to 4. A rate outside these, here
// 115200, gives 1, the same as 9600.
TEST(ComTradeTexts, CommandsAnswersAndLetters) {
  EXPECT_EQ(ComTradeOpenCommand(1, 9600), "0_1_1");
  EXPECT_EQ(ComTradeOpenCommand(2, 19200), "0_2_2");
  EXPECT_EQ(ComTradeOpenCommand(3, 38400), "0_3_3");
  EXPECT_EQ(ComTradeOpenCommand(4, 57600), "0_4_4");
  EXPECT_EQ(ComTradeOpenCommand(1, 115200), "0_1_1");
  EXPECT_EQ(ComTradePeriodCommand(*didizev::Date::FromYmd(2024, 3, 5), *didizev::Date::FromYmd(2024, 3, 31)),
            "d_050324_310324");

  EXPECT_TRUE(ComTradeAnswerOk("0\r\n"));
  EXPECT_TRUE(ComTradeAnswerOk("0"));
  // Success is judged on the untrimmed text, so a leading space makes it a failure, and so does an
  // empty answer. The error lookup does trim: " 112 " finds the text for 112.
  EXPECT_FALSE(ComTradeAnswerOk(" 0"));
  EXPECT_FALSE(ComTradeAnswerOk(""));
  EXPECT_EQ(ComTradeErrorText("-99"), "Nepoznata greska (-99)");
  EXPECT_EQ(ComTradeErrorText(" 112 "), "Greska na stampacu ( podignuta glava stampaca, nedostaje papir itd )");
  EXPECT_EQ(ComTradeErrorText("-42"), "Pocetni datum je veci od krajnjeg");
  EXPECT_EQ(ComTradeErrorText("1"), "Nemogucnost izvrsenja operacije");

  // Đ and đ become two letters, so "Đuveč" with five letters gives "DJuvec" with six. Any cut or
  // padding to the field's width therefore has to come after this conversion.
  EXPECT_EQ(ComTradeFormatTxt("Đuveč"), "DJuvec");
  EXPECT_EQ(ComTradeFormatTxt("ČćŠšđŽž"), "CcSsdjZz");
  // In article names each markup character becomes one space and the length is kept, whereas
  // ComTradeQuoted escapes them, which makes the text longer.
  EXPECT_EQ(ComTradeFormatTxt("A&B<\"'>C"), "A B    C");
  EXPECT_EQ(ComTradeQuoted("a&b<\""), "\"a&amp;b&lt;&quot;\"");
}

// A quantity that fits in five characters passes whole, so 12345 is not split. 123.25 needs six,
// so it becomes 100 and 23.25; 12.125 becomes 10 and 2.125. The parts must add up to the quantity
// sold, since each becomes a receipt line of its own.
TEST(ComTradeTexts, QuantitySplitKeepsTheSumInFiveCharacters) {
  const struct {
    const char* kol;
    Strings kols;
  } cases[] = {
      {"2", {"2"}},          {"0.5", {"0.5"}},     {"1.25", {"1.25"}},
      {"0.125", {"0.125"}},  {"12.5", {"12.5"}},   {"1000", {"1000"}},
      {"12345", {"12345"}},  {"123.25", {"100", "23.25"}}, {"12.125", {"10", "2.125"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ComTradeQuantities(D(c.kol)), c.kols) << c.kol;
}

TEST(ComTradeTexts, ArticleListIsReadFromTheArtikliReadElement) {
  std::string text =
      "<?xml version='1.0' standalone='no'?>\r\n<Root><ArtikliRead>"
      "<A Des=\"Pivo\" Vat=\"4\" Price=\"120.50\">7</A><B Des=\"Sok\" Vat=\"3\" Price=\"90\">8</B>"
      "</ArtikliRead></Root>";
  // A zero byte after the closing tag must not spoil the reading.
  text += std::string(1, '\0');
  const auto articles = ComTradeReadArticles(text);
  // The PLU is the element's text and the rest are its attributes. The element's own name plays no
  // part: A and B are both read as articles.
  ASSERT_EQ(articles.size(), 2u);
  EXPECT_EQ(articles[0].plu, D("7"));
  EXPECT_EQ(articles[0].naziv, "Pivo");
  EXPECT_EQ(articles[0].tarifa, D("4"));
  EXPECT_EQ(articles[0].cena, D("120.50"));
  EXPECT_EQ(articles[1].naziv, "Sok");
  // The list is not closed, so nothing is returned, not even the article that was complete.
  EXPECT_TRUE(ComTradeReadArticles("<ArtikliRead><A>1</A>").empty());
  EXPECT_TRUE(ComTradeReadArticles("<x><ArtikliRead/></x>").empty());
}

TEST(ComTradeTexts, ArticleNamesAreReadInTheListsDeclaredEncoding) {
  // Builds the same one-article list each time, so the cases differ only in the declaration and in
  // the raw bytes of the name.
  const auto list = [](const std::string& declaration, const std::string& name) {
    return declaration + "\r\n<ArtikliRead><A Des=\"" + name + "\" Vat=\"4\" Price=\"1\">7</A></ArtikliRead>";
  };
  const struct {
    const char* name;
    std::string text;
    Strings names;
  } cases[] = {
      // "Čaj" in code page 1250: C8 61 6A; "Šlj" in 852: E6 6C 6A.
      {"windows-1250", list("<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "\xC8" "aj"), {"Čaj"}},
      {"upper case, apostrophes", list("<?xml version='1.0' encoding='WINDOWS-1250' standalone='no'?>", "\xC8" "aj"),
       {"Čaj"}},
      {"ibm852", list("<?xml version=\"1.0\" encoding=\"ibm852\"?>", "\xE6" "lj"), {"Šlj"}},
      {"utf-8 declared", list("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Čaj"), {"Čaj"}},
      {"no declaration", list("", "Čaj"), {"Čaj"}},
      // Bytes that are no UTF-8 in a list that says nothing: marked, never passed on.
      {"bad utf-8", list("", "\xC8" "aj"), {"\xEF\xBF\xBD" "aj"}},
      {"unknown encoding", list("<?xml version=\"1.0\" encoding=\"x-unknown\"?>", "Caj"), {}},
  };
  for (const auto& c : cases) {
    Strings names;
    for (const auto& a : ComTradeReadArticles(c.text)) names.push_back(a.naziv);
    // An encoding that cannot be decoded yields no articles at all, even though the name in that
    // case is plain ASCII.
    EXPECT_EQ(names, c.names) << c.name;
  }
}

TEST_F(ComTradeTest, AnEmptyAnswerFailsAtOnce) {
  // The answer file exists but holds nothing. That counts as an answer, and a failed one, so the
  // driver stops after a few looks; the message shows the empty code between its brackets.
  service.answers = {""};
  EXPECT_FALSE(fp.Izvestaj(nullptr, "P"));
  EXPECT_LE(service.looks, 3);  // not the whole wait
  EXPECT_EQ(Texts(), Strings{"Nepoznata greska ()"});
  EXPECT_EQ(Titles(), Strings{"Greska"});
}

// Writes down whether the dialog's bar shows as each article is added.
struct BarWatch : didizev::DataSetListener {
  explicit BarWatch(TFpArtikli& dlg) : dlg(dlg) {}
  // Called while the article is being appended, so it sees the bar in the middle of the read, a
  // state that is gone once ArtikleCitaj returns. Other kinds of change are ignored.
  void HandleEvent(long, long code) override {
    if (code == didizev::kChangeAppend) shown.push_back(dlg.ProgBar->IsVisible());
  }
  TFpArtikli& dlg;
  std::vector<bool> shown;
};

TEST_F(ComTradeTest, ReadingTheArticlesShowsTheBarAndDecodesTheNames) {
  TestApp();
  SysPos().Set("Kli_Obveznik", true);
  Save(root / "FisCtt" / "ArtikliRead.Xml",
       "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone='no'?>\r\n<ArtikliRead>"
       "<A Des=\"\xC8" "aj\" Vat=\"5\" Price=\"120.50\">7</A><B Des=\"Sok\" Vat=\"4\" Price=\"90\">8</B>"
       "</ArtikliRead>");
  TFpArtikli dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.Show();
  // The test keeps its own pointer so it can look at shown after the read.
  auto watch = std::make_shared<BarWatch>(dlg);
  dlg.Hs->RegisterEvent(watch);
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(service.commands, Strings{"r"});
  // One entry per article, each seen with the bar visible. The bar's maximum is the number of
  // articles, and it is hidden again at the end.
  EXPECT_EQ(watch->shown, (std::vector<bool>{true, true}));
  EXPECT_FALSE(dlg.ProgBar->IsVisible());
  EXPECT_EQ(dlg.ProgBar->GetMax(), 2);
  ASSERT_EQ(dlg.Hs->RowCount(), 2);
  dlg.Hs->GoTop();
  EXPECT_EQ(dlg.Hs->Get("naziv").Text(), didizev::PadR("Čaj", 30));
  // The device's Vat 5 reaches the dialog's list as 3 with Kli_Obveznik set. ComTradeReadArticles
  // returns the number unchanged, so the conversion belongs to ArtikleCitaj.
  EXPECT_EQ(dlg.Hs->Get("tarifa").Number(), D("3"));
  dlg.Destroy();
}

TEST_F(ComTradeTest, OpenSendsTheOpenCommandOnce) {
  EXPECT_TRUE(fp.Open());
  // Already connected, so this succeeds without a command. After Close the next Open has to ask
  // again, which is how the scripted "-4" reaches it.
  EXPECT_TRUE(fp.Open());
  EXPECT_EQ(service.commands, Strings{"0_1_1"});
  EXPECT_TRUE(fp.Close());
  service.answers = {"-4"};
  EXPECT_FALSE(fp.Open());
  EXPECT_FALSE(fp.lConnected);
  EXPECT_EQ(Texts(), Strings{"Zauzet port"});
  EXPECT_EQ(Titles(), Strings{"Greska"});
}

TEST_F(ComTradeTest, ReportsSendTheirCommands) {
  using didizev::Date;
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", *Date::FromYmd(2024, 3, 5), *Date::FromYmd(2024, 3, 31)));
  // "D" sends two commands, 3 and then p. "P" sends 4, and "R" sends the period with both dates as
  // ddmmyy.
  EXPECT_EQ(service.commands, (Strings{"3", "p", "4", "d_050324_310324"}));

  service.commands.clear();
  service.answers = {"110"};
  EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));  // no "p" after a failed "3"
  EXPECT_FALSE(fp.Izvestaj(nullptr, "A"));
  EXPECT_FALSE(fp.Izvestaj(nullptr, "X"));
  // Three reports fail but only the first reaches the service. "A" is turned down with a message
  // and "X" without one, hence two texts for three failures.
  EXPECT_EQ(service.commands, Strings{"3"});
  EXPECT_EQ(Texts(), (Strings{"Za izvrsenje operacije mora se uraditi dnevni izvestaj",
                              "Izvodjenje 'Izvestaja pordatih artikala' nije podrzano."}));
}

TEST_F(ComTradeTest, TestArticleIsProgrammedThenWritten) {
  SysPos().Set("Kli_Obveznik", true);
  EXPECT_TRUE(fp.ArtikalTest());
  EXPECT_EQ(service.commands, (Strings{"1", "8"}));
  // The name is padded to 28 characters like those of ordinary articles, and this article goes
  // under PLU 999999 at price zero.
  EXPECT_EQ(service.files["Artikli.Xml"],
            "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
            "<!DOCTYPE Artikli SYSTEM \"Artikli.dtd\">\r\n"
            "<Artikli>\r\n"
            "<Plu Des=\"**** TEST ARTIKAL ****      \" Price=\"0.00\" Vat=\"3\" Dep=\"0\" Mes=\"0\">999999</Plu>"
            "</Artikli>\r\n");
  EXPECT_FALSE(fs::exists(root / "Temp" / "Artikli.Xml"));  // the working copy is gone

  service.commands.clear();
  service.answers = {"-27"};
  EXPECT_FALSE(fp.ArtikalTest());
  // Command 8 is not sent after a failed 1, since there would be no accepted list to write.
  EXPECT_EQ(service.commands, Strings{"1"});
  EXPECT_EQ(Texts(), Strings{"Nepravilan format xml file"});
}

TEST_F(ComTradeTest, AnEarlierAnswerIsNeverTakenAndTheWaitEnds) {
  // The old "0" would read as success. The driver has to discard it before waiting for its own
  // answer, or the report would seem to be printed although the service stays silent.
  Save(root / "FisCtt" / "MainOut.Dat", "0");  // left from an earlier request
  service.silent = true;
  RecordedWaits waits;
  EXPECT_FALSE(fp.Izvestaj(nullptr, "P"));
  EXPECT_EQ(service.commands, Strings{"4"});
  // The wait is bounded by a number of looks, and the driver uses exactly that many before it
  // reports that no answer came.
  EXPECT_EQ(service.looks, TFpComTrade::kAnswerLooks);
  EXPECT_EQ(Texts(), Strings{"Fiskalni program nije odgovorio."});
  // The minute's wait showed the seconds left.
  ASSERT_FALSE(waits.shown.empty());
  EXPECT_EQ(waits.shown.front(), "Čekam fiskalni uređaj... još 59 s");
  // The last text is empty, which clears the countdown even when the wait ends in failure.
  EXPECT_EQ(waits.shown.back(), "");
}

TEST_F(ComTradeTest, ReceiptHandsArticlesLinesAndPaymentsOver) {
  SysPos().Set("Kli_Obveznik", true);
  // The price 250.005 is rounded up to 250.01, and the quantity 123.25 is split into lines of 100
  // and 23.25 for the same PLU. The quotes in the second name become spaces. The unit decides Mes:
  // "kom" gives 0 and "L" gives 1.
  const std::vector<ReceiptLine> lines = {
      {1, "Đuveč", 4, "kom", D("123.25"), D("250.005"), D("250.005"), {}},
      {2, "Pivo \"Jelen\"", 5, "L", D("2"), D("99.9"), D("99.9"), {}},
  };
  didizev::TType pay;
  pay.Set("Got", D("1000"));
  // A zero amount writes no Vrsta element. The others are numbered by kind: Got 1, Rac 2 and Kre
  // 3.
  pay.Set("Cek", D("0"));
  pay.Set("Rac", D("50"));
  pay.Set("Kre", D("200.50"));
  EXPECT_TRUE(fp.SendReceipt(lines, pay, nullptr));
  EXPECT_EQ(service.commands, (Strings{"1", "8", "2"}));
  EXPECT_EQ(service.files["Artikli.Xml"],
            "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
            "<!DOCTYPE Artikli SYSTEM \"Artikli.dtd\">\r\n"
            "<Artikli>\r\n"
            "\t<Plu Des=\"DJuvec                      \" Price=\"250.01\" Vat=\"4\" Dep=\"0\" Mes=\"0\">1</Plu>\r\n"
            "\t<Plu Des=\"Pivo  Jelen                 \" Price=\"99.90\" Vat=\"5\" Dep=\"0\" Mes=\"1\">2</Plu>\r\n"
            "</Artikli>\r\n");
  EXPECT_EQ(service.files["ArtRacun.Xml"],
            "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
            "<!DOCTYPE ArtRacun SYSTEM \"ArtRacun.dtd\">\r\n"
            "<ArtRacun>\r\n"
            "\t<Plu kol=\"100\">1</Plu>\r\n"
            "\t<Plu kol=\"23.25\">1</Plu>\r\n"
            "\t<Plu kol=\"2\">2</Plu>\r\n"
            "</ArtRacun>\r\n");
  EXPECT_EQ(service.files["Placanja.Xml"],
            "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
            "<!DOCTYPE Placanja SYSTEM \"Placanja.dtd\">\r\n"
            "<Placanja>\r\n"
            "\t<Vrsta kol=\"1000\">1</Vrsta>\r\n"
            "\t<Vrsta kol=\"50\">2</Vrsta>\r\n"
            "\t<Vrsta kol=\"200.50\">3</Vrsta>\r\n"
            "</Placanja>\r\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ComTradeTest, AFailedStepAbandonsTheReceipt) {
  didizev::TType pay;
  const std::vector<ReceiptLine> none;
  const struct {
    std::deque<std::string> answers;
    Strings commands;
    const char* message;
  } cases[] = {
      {{"-28"}, {"1"}, "Neuspelo slanje artikala."},
      {{"0", "108"}, {"1", "8"}, "Neuspeli upis artikala."},
      {{"0", "0", "-29"}, {"1", "8", "2"}, "Neuspelo izdavanje racuna."},
  };
  for (const auto& c : cases) {
    service.commands.clear();
    service.files.clear();
    // The file's presence is checked below as proof that the receipt step was reached, so a copy
    // from an earlier pass must not remain.
    fs::remove(root / "FisCtt" / "ArtRacun.Xml");
    boxes.boxes.clear();
    service.answers = c.answers;
    EXPECT_FALSE(fp.SendReceipt(none, pay, nullptr));
    EXPECT_EQ(service.commands, c.commands);
    // The first box explains the service's answer and the second names the step that failed.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, c.message);
    EXPECT_EQ(boxes.boxes[1].title, "Paznja");
    EXPECT_EQ(fs::exists(root / "FisCtt" / "ArtRacun.Xml"), c.commands.size() == 3) << c.message;
  }
  // With no lines the closing tag follows the opening tag.
  EXPECT_EQ(service.files["ArtRacun.Xml"],
            "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
            "<!DOCTYPE ArtRacun SYSTEM \"ArtRacun.dtd\">\r\n"
            "<ArtRacun>\r\n"
            "</ArtRacun>\r\n");
}

// The driver is registered under its class name in capitals. The fixture has already run Init and
// Create, so the settings checked here are in place; the 28 is the width article names are padded
// to.
TEST_F(ComTradeTest, IsMadeByItsSettingName) {
  EXPECT_EQ(DriverClasses().count("TFPCOMTRADE"), 1u);
  EXPECT_EQ(SysApp().Get("MaxLength").Number(), D("28"));
  EXPECT_EQ(SysApp().Get("MaxKusurCek").Number(), D("0"));
}

}  // namespace
}  // namespace brimvel::testing
