// Device text conversion and reply fields of the framed fiscal printers.
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/drivers/fptext.h"
#include "brimvel/fiscal/drivers/tests/framed_fake.h"
#include "brimvel/fiscal/tests/codepage_oracle.h"
#include "didizev/date.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using namespace framed;
using didizev::Value;

std::string Convert(std::string_view text, std::string_view from, std::string_view to, std::string_view cCase = "*") {
  return FormatTxt(text, from, to, cCase, SerbianLetterMap());
}

// A program text and the bytes it goes to the device as.
struct ToDeviceCase {
  const char* text;
  const char* to;
  std::string bytes;
};

TEST(FpText, ConversionToTheDeviceAndBack) {
  const ToDeviceCase cases[] = {
      {"Ljubljana", "CP_FPR_CYR", Bytes({138, 243, 225, 154, 224, 237, 224})},
      {"Džem", "CP_FPR_CYR", Bytes({143, 229, 236})},
      {"dž", "CP_FPR_CYR", Bytes({159})},
      {"NJ Nj nj", "CP_FPR_CYR", Bytes({140, 32, 140, 32, 156})},
      {"WC", "CP_FPR_CYR", Bytes({87, 214})},  // W has no letter and stays
      {"Čevapčići", "CP_FPR_LAT", Bytes({221, 101, 118, 97, 112, 253, 105, 252, 105})},
      {"Lj Nj Dž", "CP_FPR_LAT", Bytes({76, 106, 32, 78, 106, 32, 68, 251})},  // no digraph step
      {"Đak Šuma žito", "CP_FPR_LAT", Bytes({218, 97, 107, 32, 222, 117, 109, 97, 32, 251, 105, 116, 111})},
  };
  for (const ToDeviceCase& c : cases) EXPECT_EQ(Convert(c.text, "CP_852", c.to), c.bytes) << c.text;

  EXPECT_EQ(Convert(Bytes({138, 243, 225, 154, 224, 237, 224}), "CP_FPR", "CP_852"), "LJubljana");
  EXPECT_EQ(Convert(Bytes({221, 101, 118, 97, 112, 253, 105, 252, 105}), "CP_FPR", "CP_852"), "Čevapčići");
  EXPECT_EQ(Convert(Bytes({143, 229, 236}), "CP_FPR", "CP_852"), "DŽem");
  // Both alphabets mixed in one name, and a byte 0 (the first Latin row with 0).
  EXPECT_EQ(Convert(Bytes({208, 221, 0}), "CP_FPR", "CP_852"), "RČLJ");
}

TEST(FpText, OnlyWhatTheDeviceShowsGoesOut) {
  const ToDeviceCase cases[] = {
      // A no-break space is 255 in code page 852, the placeholder of dž.
      {"Kafa\u00A0espresso", "CP_FPR_LAT", "Kafa espresso"},
      {"Kafa\u00A0espresso", "CP_FPR_CYR", Bytes({202, 224, 244, 224, 32, 229, 241, 239, 240, 229, 241, 241, 238})},
      // The other characters at the placeholders' bytes 250-254: ˙ ű Ř ř ■.
      {"\u00A0˙űŘř■", "CP_FPR_LAT", Bytes({32, 32, 117, 82, 114, 32})},
      {"\u00A0˙űŘř■", "CP_FPR_CYR", Bytes({32, 32, 243, 208, 240, 32})},
      // Ő is 138 in code page 852, which the Cyrillic table prints as Љ.
      {"Őr", "CP_FPR_CYR", Bytes({206, 240})},
      {"Crème", "CP_FPR_CYR", Bytes({214, 240, 229, 236, 229})},
      {"Sok\x1d" "1\x7F", "CP_FPR_LAT", "Sok 1 "},
      {"Pivo [0,5l] ~", "CP_FPR_LAT", "Pivo [0,5l] ~"},  // this device's table has them
  };
  for (const ToDeviceCase& c : cases) EXPECT_EQ(Convert(c.text, "CP_852", c.to), c.bytes) << c.text << " " << c.to;
}

// The device's own Latin codes of the Serbian letters, from its table.
const std::vector<std::pair<int, const char*>> kLatinLetters = {
    {218, "Đ"}, {219, "Ž"}, {220, "Ć"}, {221, "Č"}, {222, "Š"}, {250, "đ"}, {251, "ž"}, {252, "ć"}, {253, "č"}, {254, "š"},
};

TEST(FpText, AnyProgramTextReachesTheDeviceAsItsNearestLetters) {
  for (const std::string& text : testing::RandomTexts(testing::ProgramCharacters(), 1500)) {
    const std::string shown = PrinterLetters(text);
    const std::string latin = Convert(text, "CP_852", "CP_FPR_LAT");
    EXPECT_EQ(testing::ReadDeviceLatin(latin, kLatinLetters), shown) << text;
    EXPECT_EQ(Convert(latin, "CP_FPR", "CP_852"), shown) << text;
    const std::string cyrillic = Convert(text, "CP_852", "CP_FPR_CYR");
    EXPECT_TRUE(testing::SerbianCyrillicOrAscii(cyrillic)) << text;
    EXPECT_EQ(Convert(cyrillic, "CP_FPR", "CP_852"), testing::CyrillicReadBack(shown)) << text;
  }
}

TEST(FpText, CaseAndUnknownPairs) {
  EXPECT_EQ(Convert("pivo", "CP_852", "CP_FPR_LAT", "A"), "PIVO");
  EXPECT_EQ(Convert("PIVO", "CP_852", "CP_FPR_LAT", "F"), "Pivo");
  EXPECT_EQ(Convert("pivo", "CP_852", "CP_852"), "");
  EXPECT_EQ(Convert("pivo", "cp_852", "CP_FPR_LAT"), "");
  // Without a map nothing is replaced, the code page step still runs.
  EXPECT_EQ(FormatTxt("Šljiva", "CP_852", "CP_FPR_LAT", "", {}), Bytes({230, 108, 106, 105, 118, 97}));
}

struct ExtractCase {
  std::string data;
  std::vector<std::string> types;
  std::string sep;
  std::vector<Value> values;
  std::string dataAfter;
};

TEST(FpText, ExtractTypedFields) {
  const Value pT(true), pF(false);
  auto n = [](int v) { return Value(v); };
  const ExtractCase cases[] = {
      {"P12,A,150.00", {"L", "N", "C", "N"}, ",", {pT, n(12), Value("A"), n(150)}, "P,12,A,150.00"},
      {"P,12,A,150.00", {"L", "N", "C", "N"}, ",", {pT, n(12), Value("A"), n(150)}, "P,12,A,150.00"},
      {"F", {"L", "N", "C", "N", "N", "C"}, ",", {pF}, "F"},
      {"P,17", {"L"}, ",", {pF}, "P,17"},
      {"P", {"L"}, ",", {pT}, "P"},
      {"1,Coca, Cola ,0,5", {"N", "C"}, ",", {n(1), Value("Coca,Cola,0,5")}, "1,Coca, Cola ,0,5"},
      {"12-12-26 10:15:00", {"D", "T"}, " ", {Value(*didizev::Date::FromYmd(2026, 12, 12)), Value("10:15:00")},
       "12-12-26 10:15:00"},
      {"5,,7", {"N", "N", "N"}, ",", {n(5), n(0), n(7)}, "5,,7"},
      {"5,6,", {"N", "N", "N"}, ",", {n(5), n(6), n(0)}, "5,6,"},
      {"1,2,3", {"N", "X", "N"}, ",", {n(1), n(3)}, "1,2,3"},
  };
  for (const ExtractCase& c : cases) {
    std::string data = c.data;
    EXPECT_EQ(Extract(data, c.types, c.sep), c.values) << c.data;
    EXPECT_EQ(data, c.dataAfter);
  }
}

// The comma goes in after the flag, past the blanks around it; a flag
// followed by its comma (blanks between them too), or alone, is no gluing.
TEST(FpText, AGluedFlagIsSplitAfterItsBlanks) {
  const struct {
    const char* data;
    const char* split;
  } cases[] = {
      {"P12,A", "P,12,A"}, {" P12,A", " P,12,A"}, {"  P 12,A", "  P, 12,A"},
      {"P,12", "P,12"},    {" P , 0 , 0 ,0", " P , 0 , 0 ,0"},
      {"P ,0", "P ,0"},    {" P ", " P "},
      {"P", "P"},          {"", ""},
      {"   ", "   "},
  };
  for (const auto& c : cases) {
    std::string data = c.data;
    SplitGluedFlag(data);
    EXPECT_EQ(data, c.split) << '"' << c.data << '"';
  }
}

TEST(FpText, TablesAndFit) {
  EXPECT_EQ(SerbianLetterMap().size(), 30u);
  EXPECT_EQ(TaxLetters(), (std::vector<unsigned char>{192, 195, 196, 128, 197, 198, 200, 163, 202}));
  EXPECT_EQ(FitBytes("abc", 5), "abc  ");
  EXPECT_EQ(FitBytes("abcdef", 5), "abcde");
}

}  // namespace
}  // namespace brimvel::testing
