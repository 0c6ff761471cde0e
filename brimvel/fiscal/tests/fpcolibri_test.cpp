// The register-folder driver: the receipt file's fixed records, and files
// handed over into the register's folders.
#include "brimvel/fiscal/fpcolibri.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <filesystem>

namespace brimvel::testing {
namespace {

namespace fs = std::filesystem;

// Amounts are cut, not rounded. Sok at 0.5 gives price 00000050, and its quantity 0.3339 times
// 1000 gives 00000333. Then come "00", the PLU in 13 digits and the tax group in two.
TEST(ColibriReceiptFile, RecordsInTheirFields) {
  const std::vector<ReceiptLine> lines = {
      {12, "Kafa", 3, "kom", D("2.5"), D("123.45"), D("123.45"), {}},
      {7, "Sok", 1, "l", D("0.3339"), D("0.5"), D("0.5"), {}},
  };
  // Cek 10 and Rac 5 are added into one record, 00001500 with type 01, which comes before cash.
  // Cash of 300.009 is cut to 00030000 with type 00, and the zero Kre writes nothing.
  didizev::TType pay;
  pay.Set("Got", D("300.009"));
  pay.Set("Cek", D("10"));
  pay.Set("Rac", D("5"));
  pay.Set("Kre", D("0"));
  // The header is "100", the date as ddmmyyyy, the time without colons, the last five characters
  // of the document number and "01". A shorter number such as X1 is not padded.
  EXPECT_EQ(ColibriReceipt("001255012301", *didizev::Date::FromYmd(2026, 9, 7), "05:03:00", lines, pay),
            "100070920260503001230101\r\n"
            "200Kafa000123450000250000000000000001203\r\n"
            "200Sok000000500000033300000000000000701\r\n"
            "3000000150001\r\n"
            "3000003000000\r\n");
  didizev::TType none;
  EXPECT_EQ(ColibriReceipt("X1", *didizev::Date::FromYmd(2026, 1, 2), "23:59:59", {}, none),
            "10002012026235959X101\r\n");
  // A line end in a name would start a record of its own.
  const std::vector<ReceiptLine> broken = {{12, "Kafa\r\n300", 3, "kom", D("1"), D("1"), D("1"), {}}};
  // CR and LF each become one space, so the name keeps its length and the record stays on one
  // line.
  EXPECT_EQ(ColibriReceipt("X1", *didizev::Date::FromYmd(2026, 1, 2), "23:59:59", broken, none),
            "10002012026235959X101\r\n"
            "200Kafa  300000001000000100000000000000001203\r\n");
}

class ColibriTest : public FiscalTest {
 protected:
  // The folder name is given with a leading space, which the driver has to trim for the files to
  // land. The root is the same for every test in the process, so it is emptied first.
  void SetUp() override {
    FiscalTest::SetUp();
    root = fs::temp_directory_path() / ("colibri-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Kasa" / "Bon");
    fs::create_directories(root / "Kasa" / "UKasu");
    SysApp().Set("Path", root.string());
    fp.Init(" " + (root / "Kasa").string(), nullptr, nullptr, nullptr, false);
    ASSERT_FALSE(fp.Create());
  }
  void TearDown() override {
    fs::remove_all(root);
    FiscalTest::TearDown();
  }
  fs::path root;
  TFpColibri fp;
};

TEST_F(ColibriTest, FilesLandInTheirFoldersAndAWaitingReceiptIsKept) {
  EXPECT_TRUE(fp.Fioka());
  EXPECT_TRUE(fs::exists(root / "Kasa" / "UKasu" / "of.sys"));
  EXPECT_TRUE(fp.Send("12301.bon", "first"));
  EXPECT_TRUE(fs::is_empty(root / "Temp"));
  // Another document ending in the same five characters before the register
  // took the first: the first stays, the second is reported.
  EXPECT_FALSE(fp.Send("12301.bon", "second"));
  // Five bytes is "first"; "second" would make six, so the size alone tells which file survived.
  EXPECT_EQ(fs::file_size(root / "Kasa" / "Bon" / "12301.bon"), 5u);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Datoteka 12301.bon nije predata kasi."});
}

// Three calls succeed but only two boxes appear: "X" is accepted without a message.
TEST_F(ColibriTest, RegisterOperationsOnlyTellTheUser) {
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "X"));
  EXPECT_TRUE(fp.Letnje());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Izvodjenje 'Dnevnog izvestaja' se vrsi na kasi.",
                                               "Postavka 'Letnje vreme +1h' se vrsi na kasi."}));
}

}  // namespace
}  // namespace brimvel::testing
