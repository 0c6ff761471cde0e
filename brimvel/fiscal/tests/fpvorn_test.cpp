// The exchange-folder driver against a fake outside fiscal program: requests,
// answers, file names, the receipt loop and the article list.
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fpvorn.h"
#include "brimvel/fiscal/tests/fake_fiscal_program.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "didizev/text.h"
#include "didizev/thash.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/dialogs/progbar.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace brimvel::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Binary mode keeps bytes and line ends as given. The stream is a temporary, so the file is
// written and closed by the end of the statement, before the driver looks at it.
void Save(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The driver and the fake program meet only in the folder root/Vorn: requests are put there, and
// answers come back in its Odgovor subfolder. Every test starts with an empty tree and removes it
// at the end.
class VornTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    fs::remove_all(root);
    fs::create_directories(root / "Vorn" / "Odgovor");
    SysApp().Set("Path", root.string());
    // The blanks around the path are deliberate: Init has to trim them, or the driver would write
    // to a folder other than the one the fake program watches. A false result means that no error
    // came back.
    ASSERT_FALSE(fp.Init(" " + (root / "Vorn").string() + " ", nullptr, nullptr, nullptr, false));
    ASSERT_FALSE(fp.Create());
  }
  void TearDown() override {
    fs::remove_all(root);
    FiscalTest::TearDown();
  }
  Strings Titles() const {
    Strings titles;
    for (const auto& b : boxes.boxes) titles.push_back(b.title);
    return titles;
  }

  // The process number and the test's name keep runs side by side out of each other's folders.
  // Declared first because the members below are built from it.
  fs::path root = fs::temp_directory_path() /
                  ("vorn-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  FakeFiscalProgram program{root / "Vorn"};
  // The driver takes its time of day from the fake program, so the tests decide which request
  // numbers come out.
  TFpVorn fp{program, [this] { return program.hundredths; }};
};

// Six upper-case digits, filled with zeros on the left. 12:34:56.25 is 4529625 hundredths, or
// 451DD9, and the last hundredth of a day, 8639999, still fits as 83D5FF.
TEST(VornTexts, RequestNumbersAreHundredthsOfTheDayInHex) {
  const struct {
    long hundredths;
    const char* number;
  } cases[] = {{0, "000000"}, {k123456_25, "451DD9"}, {8639999, "83D5FF"}, {255, "0000FF"}};
  for (const auto& c : cases) EXPECT_EQ(VornRequestNumber(c.hundredths), c.number) << c.hundredths;
}

TEST(VornTexts, ReceiptTextHasInfProAndUplLines) {
  std::vector<ReceiptLine> lines = {
      {3, "  Čaj od nane ", 2, "kom", D("1.5"), D("99"), D("120.50"), "000201"},
      {4, "Pivo", 1, "l", D("2"), D("150"), D("150"), "  X7"},
  };
  // "Cek" and "Rac" are added into one field, 10 + 5.50 = 15.50, between "Got" and "Kre"; "Ost" is
  // not written at all. In the lines above, the name loses its outer blanks while the code "  X7"
  // keeps them, and of the prices 99 and 120.50 the second is sent.
  didizev::TType pay;
  pay.Set("Got", D("500"));
  pay.Set("Cek", D("10"));
  pay.Set("Rac", D("5.50"));
  pay.Set("Kre", D("0"));
  pay.Set("Ost", D("40"));
  EXPECT_EQ(VornReceiptText("Ana Perić", "001255000123", lines, pay),
            "INF;Ana Perić;001.255.000123\r\n"
            "PRO;000201;Čaj od nane;2;1.5;120.50\r\n"
            "PRO;  X7;Pivo;1;2;150\r\n"
            "UPL;500;15.50;0");
  // Payment kinds that are missing count as 0, a receipt without lines goes straight from INF to
  // UPL, and no line end follows the UPL line.
  didizev::TType none;
  EXPECT_EQ(VornReceiptText(" ", "002255000009", {}, none), "INF; ;002.255.000009\r\nUPL;0;0;0");
}

TEST(VornTexts, NamesNeverCarryTheFilesSeparatorsOrLineEnds) {
  // A ";" would add a field, a CR LF a whole line of the fiscal receipt.
  std::vector<ReceiptLine> lines = {
      {3, "Sok; 0,25l", "2", "kom", D("1"), D("90"), D("90"), "0003;1"},
      {4, "Pivo\r\nPRO;9;Gratis;2;1;0", "1\n", "l", D("2"), D("150"), D("150"), "000204"},
  };
  didizev::TType pay;
  pay.Set("Got", D("390"));
  // Every ";" becomes a comma, and CR and LF become one blank each, so "Pivo\r\nPRO" turns into
  // "Pivo  PRO" and the receipt keeps two PRO lines. The tax group "1\n" ends up as plain "1".
  EXPECT_EQ(VornReceiptText("Ana;\r\nPerić", "001255000123", lines, pay),
            "INF;Ana,  Perić;001.255.000123\r\n"
            "PRO;0003,1;Sok, 0,25l;2;1;90\r\n"
            "PRO;000204;Pivo  PRO,9,Gratis,2,1,0;1;2;150\r\n"
            "UPL;390;0;0");
}

TEST(VornTexts, ReceiptQuestionAndArticleList) {
  const std::string ask = "\r\n;Otkloniti gresku i ponoviti slanje racuna ?";
  // The message starts at the third field of the answer. A fourth field is joined on with ";", but
  // only when there are exactly four: with five, just the third is shown, and with two the
  // question stands alone.
  EXPECT_EQ(VornReceiptQuestion({"0", "F", "Nema papira"}), "Nema papira" + ask);
  EXPECT_EQ(VornReceiptQuestion({"0", "F", "Nema papira", "Ubacite rolnu"}), "Nema papira;Ubacite rolnu" + ask);
  EXPECT_EQ(VornReceiptQuestion({"0", "F", "Nema papira", "a", "b"}), "Nema papira" + ask);
  EXPECT_EQ(VornReceiptQuestion({"0", "F"}), ask);

  // The number, name, tax group and price are fields 3, 5, 6 and 7 of a line. The middle line has
  // only two fields and is passed over without disturbing its neighbours.
  const auto articles = VornReadArticles(
      "x;T;15;y;Kafa espresso;2;120.50\r\n"
      "kratka;linija\r\n"
      "x;T;7;y;Sok;1;95\r\n");
  ASSERT_EQ(articles.size(), 2u);
  EXPECT_EQ(articles[0].plu, D("15"));
  EXPECT_EQ(articles[0].naziv, "Kafa espresso");
  EXPECT_EQ(articles[0].tarifa, D("2"));
  EXPECT_EQ(articles[0].cena, D("120.50"));
  EXPECT_EQ(articles[1].naziv, "Sok");
  EXPECT_TRUE(VornReadArticles("").empty());
}

TEST_F(VornTest, CommandsGoOutAsOneRequestFileEach) {
  program.running = false;  // every command at 12:34:56.25 moves the number on by one
  EXPECT_TRUE(fp.Papir(5));
  EXPECT_EQ(program.requests.front(), "PK451DD9.DAT");
  EXPECT_TRUE(fp.Poruka());
  EXPECT_TRUE(fp.Poruka("Kafa"));
  EXPECT_TRUE(fp.Poruka("Kafa", "120.00"));
  EXPECT_TRUE(fp.Depozit(D("1500.50")));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", *didizev::Date::FromYmd(2024, 3, 5), *didizev::Date::FromYmd(2024, 3, 31)));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "A"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "X"));  // sends nothing
  EXPECT_TRUE(fp.Letnje());
  EXPECT_TRUE(fp.Zimsko());
  EXPECT_TRUE(fp.Fioka());
  EXPECT_TRUE(fp.ArtikalTest());
  // Compared with true because the result is an optional: EXPECT_TRUE would also pass for one that
  // holds false.
  EXPECT_EQ(fp.ArtikalBrisi(15, "Kafa"), true);
  EXPECT_TRUE(fp.RacunPlati(D("240")));
  EXPECT_TRUE(fp.Tekst({"Sto 5", "Hvala"}));
  // Display lines and text lines stay one field of one line.
  EXPECT_TRUE(fp.Poruka("Sok; 0,25l", "1\r\n2"));
  EXPECT_TRUE(fp.Tekst({"Sto\r\n5"}));
  // One entry for each command in order of sending; the "X" report leaves none. Display lines that
  // were not given stay as empty fields, so EKR has its two separators every time.
  EXPECT_EQ(program.contents,
            (Strings{"ROL;5;3", "EKR;;", "EKR;Kafa;", "EKR;Kafa;120.00", "DEP;1500.50", "IZD", "IZP",
                     "IZR;20240305;20240331", "IZA", "VRE;L", "VRE;Z", "OTF", "ATA", "ABR;#15", "FTP;240;0.00;0.00",
                     "Sto 5\r\nHvala\r\n", "EKR;Sok, 0,25l;1  2", "Sto  5\r\n"}));
  EXPECT_EQ(program.requests[1], "PK451DDA.DAT");
  // The sixteenth request, the text "Sto 5" and "Hvala". Free text is sent under PN instead of PK
  // but draws on the same numbers: 451DD9 plus 15 is 451DE8, which also shows that the "X" report
  // used none up.
  EXPECT_EQ(program.requests[program.requests.size() - 3], "PN451DE8.DAT");
  EXPECT_TRUE(fs::is_empty(root / "Vorn" / "Odgovor"));  // every answer read and deleted
  EXPECT_TRUE(fs::is_empty(root / "Temp"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(VornTest, AnswersAreReadByTheirFields) {
  // One answer for each request below, in this order. A new or moved call therefore shifts every
  // answer after it.
  program.answers = {"0;T;20260913;12:00:05", "0;F;Nema papira", "T;1234.50", ";0", "1;F;Greska", "1;T\r\n",
                     "1;T"};
  const FpClock clock = fp.Vreme({}, {});
  EXPECT_EQ(clock.date, *didizev::Date::FromYmd(2026, 9, 13));
  EXPECT_EQ(clock.time, "12:00:05");
  const FpClock failed = fp.Vreme({}, {});
  EXPECT_TRUE(failed.date.IsEmpty());
  EXPECT_EQ(failed.time, "");
  const FpOpenReceipt open = fp.RacunInfo();
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.amount, D("1234.50"));
  // The answer ";0" has an empty first field, where "T" stood for the open receipt before it.
  EXPECT_FALSE(fp.RacunInfo().open);
  EXPECT_FALSE(fp.Letnje());
  EXPECT_FALSE(fp.ArtikalTest());  // the status is compared exactly
  EXPECT_TRUE(fp.Fioka());
  // Only the refused clock request showed its message; the two commands that failed after it just
  // returned false.
  EXPECT_EQ(Texts(), Strings{"Nema papira"});
  EXPECT_EQ(Titles(), Strings{"Paznja"});
}

TEST_F(VornTest, RequestsInOneHundredthOrBehindAWaitingFileGetTheirOwnNames) {
  program.running = false;
  program.stopped = true;  // the first request stays in the folder unanswered
  EXPECT_FALSE(fp.Fioka());
  // The wait is limited by a count of looks, not by a clock, so it ends even though the fake time
  // stands still.
  EXPECT_EQ(program.pauses, TFpVorn::kAnswerLooks);
  EXPECT_EQ(Texts(), Strings{"Fiskalni program nije odgovorio."});
  EXPECT_EQ(Titles(), Strings{"Greska"});

  program.stopped = false;
  Save(root / "Vorn" / "PK451DDA.DAT", "OTF");  // another request waiting under the next number
  EXPECT_TRUE(fp.Fioka());                        // still in the same hundredth
  // The first request was left under 451DD9 and the file saved by hand holds 451DDA, so the new
  // one must move on to 451DDB. Once running again, the fake program works through all three, and
  // nothing was overwritten.
  EXPECT_EQ(program.requests, (Strings{"PK451DD9.DAT", "PK451DDA.DAT", "PK451DDB.DAT"}));
  EXPECT_EQ(program.contents, (Strings{"OTF", "OTF", "OTF"}));
}

TEST_F(VornTest, ALateAnswerIsNotTakenForALaterRequest) {
  // The first receipt of ...000123 gets no answer in time; the user gives up.
  program.stopped = true;
  boxes.answers = {2};
  // A receipt's file is named by the last six digits of its document number, so 001255000123 and
  // 002255000123 both map to PF000123.DAT. The two have to share that name for this test to mean
  // anything.
  EXPECT_FALSE(fp.SendReceipt(nullptr, "001255000123", "INF;A B;001.255.000123\r\nUPL;1;0;0"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Fiskalni program nije odgovorio.\r\n;Otkloniti gresku i ponoviti slanje racuna ?");
  // While it waits in the folder, another document ending in the same six
  // digits cannot take its place.
  boxes.answers = {2};
  EXPECT_FALSE(fp.SendReceipt(nullptr, "002255000123", "INF;A B;002.255.000123\r\nUPL;2;0;0"));
  EXPECT_EQ(boxes.boxes[1].text,
            "Zahtev nije predat fiskalnom programu.\r\n;Otkloniti gresku i ponoviti slanje racuna ?");
  // The waiting file must still hold the first receipt byte for byte; replacing it would lose a
  // receipt the program may yet print.
  EXPECT_EQ(LoadFile(root / "Vorn" / "PF000123.DAT"), "INF;A B;001.255.000123\r\nUPL;1;0;0");

  // The program takes it late and answers after the wait has ended.
  fs::remove(root / "Vorn" / "PF000123.DAT");
  // This late answer reports success under the very name the second receipt will wait for. If the
  // driver did not clear it away before sending, it would report the second receipt as issued.
  Save(root / "Vorn" / "Odgovor" / "VF000123.DAT", "0;T");
  program.stopped = false;
  program.answers = {"0;F;Nema papira"};
  boxes.answers = {2};
  // False, together with the "Nema papira" box below, shows that the new answer was read and not
  // the one left over from the first receipt.
  EXPECT_FALSE(fp.SendReceipt(nullptr, "002255000123", "INF;A B;002.255.000123\r\nUPL;2;0;0"));
  EXPECT_EQ(program.contents, Strings{"INF;A B;002.255.000123\r\nUPL;2;0;0"});
  EXPECT_EQ(boxes.boxes[2].text, "Nema papira\r\n;Otkloniti gresku i ponoviti slanje racuna ?");
}

TEST_F(VornTest, AReceiptIsSentAgainUntilDone) {
  program.answers = {"0;F;Nema papira;Ubacite rolnu", "0;T"};
  // 1 is the first button, "Da", so the receipt goes out a second time under the same file name
  // and with the same bytes.
  boxes.answers = {1};
  const std::string text = "INF;Ana Perić;001.255.000123\r\nPRO;000201;Čaj;2;1;120\r\nUPL;120;0;0";
  EXPECT_TRUE(fp.SendReceipt(nullptr, "001255000123", text));
  EXPECT_EQ(program.requests, (Strings{"PF000123.DAT", "PF000123.DAT"}));
  // Written in the program's code page: "ć" 0xE6, "Č" 0xC8.
  const std::string bytes = "INF;Ana Peri\xE6;001.255.000123\r\nPRO;000201;\xC8" "aj;2;1;120\r\nUPL;120;0;0";
  EXPECT_EQ(program.contents, (Strings{bytes, bytes}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "Paznja");
  EXPECT_EQ(boxes.boxes[0].text, "Nema papira;Ubacite rolnu\r\n;Otkloniti gresku i ponoviti slanje racuna ?");
  EXPECT_EQ(boxes.boxes[0].buttons, (Strings{"Da", "Ne"}));
}

TEST_F(VornTest, ArticleListFillsTheDialog) {
  // The dialog is made of Qt widgets, which need an application object before the first of them is
  // created.
  TestApp();
  TFpArtikli dlg;
  dlg.Create();
  // The answer comes in the program's code page: "ž" 0x9E, "đ" 0xF0.
  program.answers = {"x;T;15;y;Kafa;2;120.50\r\nx;T;7;y;Sok od narand\x9E" "e ce\xF0" "eni sve\x9E" "i;1;95\r\n"};
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(program.contents, Strings{"ACS"});
  ASSERT_EQ(dlg.Hs->RowCount(), 2);
  dlg.Hs->GoTop();
  EXPECT_EQ(dlg.Hs->Get("naziv").Text(), didizev::PadR("Kafa", 30));
  EXPECT_EQ(dlg.Hs->Get("cena").Number(), D("120.50"));
  dlg.Hs->Skip();
  // Padding counts characters, not bytes: the name has 28 characters and gets two blanks to reach
  // 30, though its UTF-8 form is already 31 bytes long.
  EXPECT_EQ(dlg.Hs->Get("naziv").Text(), "Sok od narandže ceđeni sveži  ");
  EXPECT_EQ(dlg.Hs->Get("tarifa").Number(), D("1"));
  EXPECT_EQ(dlg.ProgBar->GetMax(), 2);

  // Two fields are too few for an article, so the list is empty. The dialog must drop the rows of
  // the previous reading instead of keeping them.
  program.answers = {"0;T"};  // no article lines
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(dlg.Hs->RowCount(), 0);
  EXPECT_EQ(dlg.ProgBar->GetMax(), 0);
  dlg.Destroy();
}

TEST_F(VornTest, IsMadeByItsSettingName) {
  didizev::TType settings;
  // The name is trimmed and the class is looked up with a "T" in front, here TFpVorn.
  settings.Set("Pos_Driver", " FpVorn ");
  settings.Set("Pos_File", (root / "Vorn").string());
  const MadeDriver made = MakeDriver(settings);
  ASSERT_TRUE(made.driver);
  EXPECT_FALSE(made.error);
  EXPECT_TRUE(made.driver->Open());
  EXPECT_TRUE(made.driver->OffersArtikalBrisi());
  EXPECT_TRUE(made.driver->OffersTekst());
}

}  // namespace
}  // namespace brimvel::testing
