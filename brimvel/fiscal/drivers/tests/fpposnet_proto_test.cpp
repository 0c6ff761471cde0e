// The PosNet printer's letters, numbers, frames and error texts, without a
// device.
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/drivers/fpposnet_frame.h"
#include "brimvel/fiscal/drivers/fpposnet_text.h"
#include "brimvel/fiscal/tests/codepage_oracle.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;

// Pins the driver's stateless helpers to fixed expected values, each test calling them directly
// and sharing nothing with the others. The letter tests build the map with PosNetLetters and hand
// it to every PosNetFormatTxt call. The frame tests go from packing and the checksum to finding a
// frame in a byte stream, checking it and splitting it into typed fields. D dereferences the parse
// result unchecked, so it must be given text that is a valid decimal number.
Decimal D(const char* text) { return *Decimal::Parse(text); }

TEST(PosNetLetters, TheThirtyRowsInCyrillicOrder) {
  // A row is three upper/lower pairs: the code page 852 codes, the device's Cyrillic codes and the
  // plain ASCII codes. A is 65/97, 192/224 and 65/97 again. The last pair is 0, 0 where the letter
  // has no plain ASCII code of its own, as for Đ (209/208). Row order matters beyond looks,
  // because a lookup takes the first row that matches.
  const PosNetMap expected = {
      {65, 97, 192, 224, 65, 97},    {66, 98, 193, 225, 66, 98},    {86, 118, 194, 226, 86, 118},
      {71, 103, 195, 227, 71, 103},  {68, 100, 196, 228, 68, 100},  {209, 208, 128, 144, 0, 0},
      {69, 101, 197, 229, 69, 101},  {166, 167, 198, 230, 0, 0},    {90, 122, 199, 231, 90, 122},
      {73, 105, 200, 232, 73, 105},  {74, 106, 163, 188, 74, 106},  {75, 107, 202, 234, 75, 107},
      {76, 108, 203, 235, 76, 108},  {250, 253, 138, 154, 0, 0},    {77, 109, 204, 236, 77, 109},
      {78, 110, 205, 237, 78, 110},  {251, 254, 140, 156, 0, 0},    {79, 111, 206, 238, 79, 111},
      {80, 112, 207, 239, 80, 112},  {82, 114, 208, 240, 82, 114},  {83, 115, 209, 241, 83, 115},
      {84, 116, 210, 242, 84, 116},  {143, 134, 142, 158, 0, 0},    {85, 117, 211, 243, 85, 117},
      {70, 102, 212, 244, 70, 102},  {72, 104, 213, 245, 72, 104},  {67, 99, 214, 246, 67, 99},
      {172, 159, 215, 247, 0, 0},    {252, 255, 143, 159, 0, 0},    {230, 231, 216, 248, 0, 0},
  };
  EXPECT_EQ(PosNetLetters(), expected);
}

TEST(PosNetFormatTxt, ConversionsBetweenProgramAndDevice) {
  const PosNetMap map = PosNetLetters();
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* mode;
    std::string expected;
  };
  // Digraphs shrink to one device byte in Cyrillic: the nine letters of INJEKCIJA become eight
  // bytes, NJ being 0x8C. Reading back cannot tell Lj from LJ, so 0x8A returns as "LJ", and a
  // Latin "Dj" stays two letters. Mode "A" raises all letters, while "F" keeps only the first one
  // capital. The last two rows are unsupported code page pairs, which give an empty text.
  const Case cases[] = {
      {"Đorđe Šećer", "CP_852", "CP_FPR_LAT", "*", "Djordje Secer"},
      {"Žuti čaj", "CP_852", "CP_FPR_LAT", "", "Zuti caj"},
      {"Ljubav", "CP_852", "CP_FPR_CYR", "*", "\x8A\xF3\xE1\xE0\xE2"},         // Љубав
      {"Džem", "CP_852", "CP_FPR_CYR", "", "\x8F\xE5\xEC"},                    // Џем
      {"INJEKCIJA", "CP_852", "CP_FPR_CYR", "", "\xC8\x8C\xC5\xCA\xD6\xC8\xA3\xC0"},  // ИЊЕКЦИЈА
      {"QWXY 12,5!", "CP_852", "CP_FPR_CYR", "", "QWXY 12,5!"},
      {"QWXY 12,5!", "CP_852", "CP_FPR_LAT", "", "QWXY 12,5!"},
      // A no-break space is 255 in code page 852, the code of dž; Ř is 252, DŽ.
      {"a\u00A0b", "CP_852", "CP_FPR_LAT", "", "a b"},
      {"a\u00A0b", "CP_852", "CP_FPR_CYR", "", "\xE0 \xE1"},
      {"Řízek", "CP_852", "CP_FPR_CYR", "", "\xD0\xE8\xE7\xE5\xEA"},  // Ризек
      {"Őr Crème", "CP_852", "CP_FPR_LAT", "", "Or Creme"},
      {"Sok\x1d\x7F", "CP_852", "CP_FPR_LAT", "", "Sok  "},
      {"čaj", "CP_852", "CP_FPR_LAT", "A", "CAJ"},
      {"ČAJ sa MLEKOM", "CP_852", "CP_FPR_LAT", "F", "Caj sa mlekom"},
      {"\x8A\xF3\xE1\xE0\xE2", "CP_FPR", "CP_852", "*", "LJubav"},
      {"\xC0\xC1 Djordje", "CP_FPR", "CP_852", "", "AB Djordje"},
      {"\x80\xF8", "CP_FPR", "CP_852", "", "Đš"},
      {"QWXY 12,5!", "CP_FPR", "CP_852", "", "QWXY 12,5!"},
      {"Ljubav", "CP_852", "CP_FPR", "", ""},
      {"Ljubav", "CP_FPR_LAT", "CP_852", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PosNetFormatTxt(map, c.text, c.from, c.to, c.mode), c.expected) << c.text << " " << c.from << "->" << c.to;
  // A byte 0 read back is the first row whose ASCII column holds 0: Đ.
  EXPECT_EQ(PosNetFormatTxt(map, std::string("\0", 1), "CP_FPR", "CP_852"), "Đ");
}

TEST(PosNetFormatTxt, AnyProgramTextReachesTheDeviceAsItsNearestLetters) {
  const PosNetMap map = PosNetLetters();
  const std::pair<const char*, const char*> folds[] = {{"Đ", "Dj"}, {"đ", "dj"}, {"Ž", "Z"}, {"ž", "z"}, {"Ć", "C"},
                                                       {"ć", "c"},  {"Č", "C"},  {"č", "c"}, {"Š", "S"}, {"š", "s"}};
  for (const std::string& text : testing::RandomTexts(testing::ProgramCharacters(), 1500)) {
    const std::string shown = PrinterLetters(text);
    std::string ascii = shown;
    // The search restarts from the beginning after each replacement, which ends because no
    // replacement contains the letter being looked for. The length replaced is that of the
    // letter's UTF-8 bytes, not one character.
    for (const auto& [letter, plain] : folds)
      for (std::size_t at = ascii.find(letter); at != std::string::npos; at = ascii.find(letter))
        ascii.replace(at, std::string_view(letter).size(), plain);
    EXPECT_EQ(testing::ReadDeviceLatin(PosNetFormatTxt(map, text, "CP_852", "CP_FPR_LAT"), {}), ascii) << text;
    // The Cyrillic text is read back and compared with CyrillicReadBack instead of the source,
    // since the trip is not exact: "Ljubav" returns as "LJubav".
    const std::string cyrillic = PosNetFormatTxt(map, text, "CP_852", "CP_FPR_CYR");
    EXPECT_TRUE(testing::SerbianCyrillicOrAscii(cyrillic)) << text;
    EXPECT_EQ(PosNetFormatTxt(map, cyrillic, "CP_FPR", "CP_852"), testing::CyrillicReadBack(shown)) << text;
  }
}

TEST(PosNetNumbers, DigitsWithoutBlanksOrPoint) {
  // Prices go out in hundredths, so 12.5 becomes 1250, and quantities in thousandths, so 0.5
  // becomes 500.
  EXPECT_EQ(PosNetPrice(D("12.5")), "1250");
  EXPECT_EQ(PosNetPrice(D("0")), "0");
  EXPECT_EQ(PosNetPrice(D("99.99")), "9999");
  EXPECT_EQ(PosNetPrice(D("-1.5")), "-150");
  EXPECT_EQ(PosNetPrice(D("0.005")), "1");  // half away from zero
  EXPECT_EQ(PosNetQuant(D("0.5")), "500");
  EXPECT_EQ(PosNetQuant(D("1.5")), "1500");
  EXPECT_EQ(PosNetByte(D("2")), "2");
  EXPECT_EQ(PosNetByte(D("12")), "12");
  // Leading blanks are skipped and reading stops at the first character that is not part of the
  // number. An empty Value counts as 0.
  EXPECT_EQ(PosNetNumber(Value("  42abc")), D("42"));
  EXPECT_EQ(PosNetNumber(Value()), D("0"));
}

TEST(PosNetNumbers, HexDigitsPaddedToTwoFourOrEight) {
  // The width grows in steps: 255 still fits two digits, 256 takes four and 65536 takes eight. A
  // negative number gives "00", not its two's complement.
  const std::pair<long long, const char*> cases[] = {{0, "00"},       {10, "0A"},         {184, "B8"},
                                                     {255, "FF"},     {256, "0100"},      {65535, "FFFF"},
                                                     {65536, "00010000"}, {1048575, "000FFFFF"}, {-7, "00"}};
  for (const auto& [n, hex] : cases) EXPECT_EQ(PosNetDecToHex(n), hex) << n;
}

TEST(PosNetFrame, RequestsByteForByte) {
  // The two hex digits before the end mark match an XOR of the body bytes starting from 0xFF: 0x24
  // ^ 0x63 is 0x47, and 0xFF ^ 0x47 is 0xB8.
  EXPECT_EQ(PosNetMsgPack("$c", {}), "\x1B\x50\x24\x63\x42\x38\x1B\x5C");
  EXPECT_EQ(PosNetMsgPack("*t", {}), "\x1BP*tA1\x1B\\");
  // The literal is split after \x1F because a hex escape takes in every hex digit that follows, so
  // the checksum's "86" would otherwise become part of it.
  EXPECT_EQ(PosNetMsgPack("#t", {{"1", '^'}}), "\x1BP#t1\x1F" "86\x1B\\");
  EXPECT_EQ(PosNetMsgPack("*e", {{"12000", '@'}, {"0", '@'}, {"25050", '@'}}), "\x1BP*e12000\t0\t25050\t88\x1B\\");
  // A pair with an unknown separator code leaves no trace, not even in the sum.
  EXPECT_EQ(PosNetMsgPack("#t", {{"1", '^'}, {"junk", '!'}}), PosNetMsgPack("#t", {{"1", '^'}}));
  // Control bytes inside a value cannot end a field or the frame.
  EXPECT_EQ(PosNetMsgPack("#d", {{"A\nB\tC\x1F" "D\x1B\\", '*'}}), PosNetMsgPack("#d", {{"A B C D \\", '*'}}));
  // With no bytes to fold in, the starting value itself remains.
  EXPECT_EQ(PosNetCheckSum(""), 0xFF);
}

TEST(PosNetFrame, FindingCheckingAndUnpackingReplies) {
  const std::string reply = "\x1BP$c24\x1F" "3\x1F" "12.50\t12.50\n";
  // The checksum covers the command code and fields with their separators, but not the two-byte
  // start mark, hence substr(2).
  const std::string frame = reply + PosNetDecToHex(PosNetCheckSum(reply.substr(2))) + "\x1B\\";
  EXPECT_FALSE(PosNetFindFrame(frame.substr(0, frame.size() - 1)));  // end mark not whole yet
  EXPECT_EQ(PosNetFindFrame(frame), frame);
  // Bytes before the frame and after its end mark are not part of it.
  EXPECT_EQ(PosNetFindFrame("xx\x1BP" + frame + "\x1BPrest"), frame);
  EXPECT_TRUE(PosNetCheckOk(frame));
  EXPECT_TRUE(PosNetCheckOk("\x1BP*tA1\x1B\\"));
  EXPECT_FALSE(PosNetCheckOk("\x1BP*ta1\x1B\\"));  // lower-case digits do not match
  std::string damaged = frame;
  // Index 5 is the second digit of "24", after the start mark and the code. The field now reads 29
  // under the old checksum.
  damaged[5] = '9';
  EXPECT_FALSE(PosNetCheckOk(damaged));
  // An end mark alone has no room for checksum digits and must be refused.
  EXPECT_FALSE(PosNetCheckOk("\x1B\\"));

  // The byte ending a field decides its type: 0x1F and tab give numbers, so "12.50" compares equal
  // to 12.5, while a line feed gives text and keeps "12.50" as written. The command code is not
  // among the fields.
  const didizev::Array fields = PosNetMsgUnPack(frame);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0], Value(D("24")));
  EXPECT_EQ(fields[2], Value(D("12.5")));
  EXPECT_EQ(fields[3], Value("12.50"));
  EXPECT_EQ(PosNetReplyCode(frame), "$c");
}

TEST(PosNetErrors, DriverAndDeviceTexts) {
  EXPECT_EQ(PosNetErrText(31), "Uređaj se ne odaziva.");
  EXPECT_EQ(PosNetErrText(41), "Čeksum primljene poruke nije ispravan.");
  EXPECT_EQ(PosNetErrText(99), "Nepoznata greška");
  // Different device codes may share one text, as 32 and 156 do, so a text cannot be turned back
  // into its code.
  EXPECT_EQ(PosNetErrMsg(D("32")), "Pogresan datum");
  EXPECT_EQ(PosNetErrMsg(D("156")), "Pogresan datum");
  EXPECT_EQ(PosNetErrMsg(D("94")), "Pogresan iznos poreza");
  EXPECT_EQ(PosNetErrMsg(D("116")), "Pogresan iznos poreza");
  EXPECT_EQ(PosNetErrMsg(D("95")), "promena poreskih stopa preko limita ");
  // The code must match as a whole number: 12.5 may not be cut to 12, nor 4294967297, which is
  // 2^32 + 1, wrap to 1 in 32 bits.
  for (const char* unknown : {"16", "0", "12.5", "-1", "4294967297"}) EXPECT_EQ(PosNetErrMsg(D(unknown)), "Nepoznata greska");
  EXPECT_EQ(PosNetDeviceErrorText("#r", D("113")),
            "Komanda    :#r\r\nKod greske :113\r\nOpis greske:Dupli naziv artikla u bazi");
}

TEST(PosNetUnits, CodesAndTexts) {
  // Case and surrounding blanks do not count, so "KG " and " m3" are found. An empty or unknown
  // unit falls back to 0, the code for pieces.
  const std::pair<const char*, int> codes[] = {{"KG ", 2}, {"kom", 0}, {"KOM", 0}, {"", 0}, {"none", 0},
                                               {"g", 1},   {"t", 3},   {"l", 4},   {"m", 5}, {"M2", 6},
                                               {" m3", 7}, {"kutija", 0}};
  for (const auto& [unit, code] : codes) EXPECT_EQ(PosNetUnitCode(unit), code) << unit;
  // Texts come back padded to three characters. A code outside the table gives "KOM", so a unit
  // such as "kutija" does not survive the trip to its code and back.
  EXPECT_EQ(PosNetUnitText(D("2")), "KG ");
  EXPECT_EQ(PosNetUnitText(D("0")), "KOM");
  EXPECT_EQ(PosNetUnitText(D("7")), "M3 ");
  EXPECT_EQ(PosNetUnitText(D("9")), "KOM");
}

}  // namespace
}  // namespace brimvel
