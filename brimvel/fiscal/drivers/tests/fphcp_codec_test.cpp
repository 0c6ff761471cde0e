// The HCP byte layer without a device: numbers, time stamps, frames, reply
// fields and the reply schemas, the option word, error texts and the letter
// table.
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "brimvel/fiscal/drivers/fphcp_schema.h"
#include "brimvel/fiscal/tests/codepage_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace brimvel::hcp {
namespace {

using didizev::Date;
using didizev::Decimal;

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
Date Ymd(int y, int m, int d) { return *Date::FromYmd(y, m, d); }
Decimal D(const char* t) { return *Decimal::Parse(t); }

TEST(HcpCodec, NumbersAreLittleEndianFieldsOfFixedWidth) {
  EXPECT_EQ(NumToByte(1, 255), B({0xFF}));
  EXPECT_EQ(NumToByte(4, 0), B({0, 0, 0, 0}));
  EXPECT_EQ(NumToByte(2, 300), B({0x2C, 0x01}));
  EXPECT_EQ(NumToByte(4, 65000), B({0xE8, 0xFD, 0, 0}));
  EXPECT_EQ(ByteToNum(B({0x2C, 0x01})), 300u);
  EXPECT_EQ(ByteToNum(""), 0u);
  EXPECT_EQ(ByteToNum(NumToByte(8, 86'400'000)), 86'400'000u);
  EXPECT_EQ(DecToHex(0), "0");
  EXPECT_EQ(DecToHex(255), "FF");
  EXPECT_EQ(DecToHex(256), "100");
  EXPECT_EQ(HexToDec("FF"), 255u);
  EXPECT_EQ(HexToDec("ff"), 0u);
  EXPECT_EQ(HexToDec("1A"), 26u);
}

TEST(HcpCodec, DigitTextsFollowTheDevicesOwnRules) {
  EXPECT_EQ(DecToHex(-1), "");
  EXPECT_EQ(DecToBin(5), "101");
  EXPECT_EQ(DecToBin(0), "0");
  EXPECT_EQ(DecToBin(-1), "");
  EXPECT_EQ(BinToDec("101"), 5u);
  EXPECT_EQ(BinToDec("12"), 4u);  // every character counts as its digit value
  EXPECT_EQ(BinToDec("1x1"), 5u);
  EXPECT_EQ(HexToDec("1g"), 16u);
  EXPECT_EQ(SwpStr("abc"), "cba");
  EXPECT_EQ(SwpStr(""), "");
  for (const char* n : {"12.7", "12", "0.999", "-12.7", "-0.5"})
    EXPECT_EQ(NumToInt(D(n)), std::stoll(n)) << n;  // the digits before the point
}

// The byte fields the way the device's documents build them: the hex digits
// padded to two a byte, read back from the reversed bytes.
TEST(HcpCodec, ByteFieldsAgreeWithTheirDigitTextForm) {
  const auto viaDigits = [](int width, std::int64_t n) {
    std::string hex = DecToHex(n);
    hex.insert(0, 2 * static_cast<std::size_t>(width) - std::min(hex.size(), 2 * static_cast<std::size_t>(width)), '0');
    std::string out;
    for (std::size_t i = hex.size(); i >= 2; i -= 2) out += static_cast<char>(HexToDec(hex.substr(i - 2, 2)));
    return out;
  };
  const auto backViaDigits = [](std::string_view bytes) {
    std::string hex;
    for (const char c : SwpStr(bytes)) {
      const std::string h = DecToHex(static_cast<unsigned char>(c));
      hex += (h.size() < 2 ? "0" : "") + h;
    }
    return HexToDec(hex);
  };
  for (const auto& [width, n] : std::vector<std::pair<int, std::int64_t>>{
           {1, 255}, {4, 0}, {2, 300}, {4, 65000}, {8, 86'400'000}, {4, 4294967295LL}, {8, 1234567890123LL}}) {
    EXPECT_EQ(NumToByte(width, static_cast<std::uint64_t>(n)), viaDigits(width, n)) << n;
    EXPECT_EQ(ByteToNum(NumToByte(width, static_cast<std::uint64_t>(n))), backViaDigits(viaDigits(width, n))) << n;
  }
}

TEST(HcpCodec, AmountsDropTheFractionOfADeviceUnit) {
  const struct {
    const char* amount;
    int decimals;
    std::uint64_t units;
  } cases[] = {{"1.15", 2, 115}, {"4.35", 2, 435},   {"12.99", 2, 1299}, {"0.5", 2, 50}, {"1.5", 3, 1500},
               {"0.3335", 3, 333}, {"0.0005", 3, 0}, {"12.999", 2, 1299}, {"-2", 2, 0}};
  for (const auto& c : cases) EXPECT_EQ(Units(D(c.amount), c.decimals), c.units) << c.amount;
  // What the till stores (three decimals of quantity, two of money) goes out whole.
  for (const auto& [kol, units] : std::vector<std::pair<const char*, std::uint64_t>>{
           {"0.001", 1}, {"0.335", 335}, {"1.005", 1005}, {"2.675", 2675}, {"999.999", 999999}})
    EXPECT_EQ(Units(D(kol), 3), units) << kol;
}

TEST(HcpCodec, DatesAreMillisecondsSince2000) {
  EXPECT_EQ(DatToByte(8, Ymd(2000, 1, 1)), std::string(8, '\0'));
  EXPECT_EQ(DatToByte(8, Ymd(2000, 1, 2)), B({0x00, 0x5C, 0x26, 0x05, 0, 0, 0, 0}));

  const Date winter = Ymd(2026, 1, 15), summer = Ymd(2026, 7, 1);
  EXPECT_EQ(ByteToDat(std::string(8, '\0'), winter).time, "01:00:00");
  EXPECT_EQ(ByteToDat(std::string(8, '\0'), summer).time, "02:00:00");
  const Stamp carried = ByteToDat(NumToByte(8, 82'800'000), winter);
  EXPECT_EQ(carried.date, Ymd(2000, 1, 2));
  EXPECT_EQ(carried.time, "00:00:00");
  // What DatToByte and StampMillis write, ByteToDat reads back.
  for (const Date today : {winter, summer}) {
    const Stamp s = ByteToDat(NumToByte(8, StampMillis(Ymd(2026, 12, 13), 23, 5, 9, today)), today);
    EXPECT_EQ(s.date, Ymd(2026, 12, 13));
    EXPECT_EQ(s.time, "23:05:09");
  }
  EXPECT_EQ(ByteToNum(DatToByte(8, Ymd(2026, 3, 4))) % 86'400'000u, 0u);
}

TEST(HcpCodec, SummerRunsFromLastSundayOfMarchToLastSundayOfOctober) {
  // 2024: 31 March and 27 October are Sundays; 2019: 31 March; 2021: 31 October.
  EXPECT_FALSE(IsSummer(Ymd(2024, 3, 30)));
  EXPECT_TRUE(IsSummer(Ymd(2024, 3, 31)));
  EXPECT_TRUE(IsSummer(Ymd(2024, 10, 26)));
  EXPECT_FALSE(IsSummer(Ymd(2024, 10, 27)));
  EXPECT_TRUE(IsSummer(Ymd(2019, 3, 31)));
  EXPECT_FALSE(IsSummer(Ymd(2021, 10, 31)));
  EXPECT_TRUE(IsSummer(Ymd(2021, 10, 30)));
}

TEST(HcpCodec, FramesCarryLengthCommandDataAndSum) {
  EXPECT_EQ(BuildFrame(0x02, "", false, kLongStart), B({0x02, 0x01, 0x02, 0x00, 0x03}));  // GetClk
  EXPECT_EQ(BuildFrame(0x38, "", false, kLongStart), B({0x02, 0x01, 0x38, 0x00, 0x39}));  // TrsInfo
  const std::string longFrame = BuildFrame(0x0B, B({1, 0, 0, 0, 0x64, 0, 0, 0}), true, kLongStart);
  EXPECT_EQ(longFrame, B({0x03, 0x09, 0x00, 0x0B, 1, 0, 0, 0, 0x64, 0, 0, 0, 0x00, 0x79}));
  EXPECT_EQ(BuildFrame(0x16, "", true, kPrimaLongStart)[0], 0x01);
  // A sum above 255 keeps its high byte first.
  EXPECT_EQ(CalcBCC(B({0x02, 0xFF, 0xFF, 0x03})), B({0x02, 0x01}));
}

TEST(HcpCodec, ExtractReadsFieldsByDescriptorAndPadsShortData) {
  const std::string data = std::string("AB") + NumToByte(8, 17550) + NumToByte(4, 0xFFFFFFFF);
  const auto v = Extract(data, {{2, 'C'}, {8, 'N', 2}, {4, 'N'}, {4, 'N'}, {3, 'X'}, {1, 'C'}}, Ymd(2026, 1, 1));
  ASSERT_EQ(v.size(), 5u);  // the unknown kind adds nothing
  EXPECT_EQ(v[0].Text(), "AB");
  EXPECT_EQ(v[1].Number(), D("175.50"));
  EXPECT_EQ(v[2].Number(), Decimal(4294967295LL));
  EXPECT_EQ(v[3].Number(), Decimal(0));
  EXPECT_EQ(v[4].Text(), "");
}

// A number field is unsigned: one past the range the till's numbers hold
// exactly (a high byte damaged) is no number, never one below zero.
TEST(HcpCodec, ExtractGivesNoNumberPastTheExactRange) {
  const std::uint64_t largest = (std::uint64_t{1} << 53) - 1;
  for (const std::uint64_t past : {largest + 1, std::uint64_t{0xFF} << 56, ~std::uint64_t{0}}) {
    const auto v = Extract(NumToByte(8, past) + NumToByte(8, largest), {{8, 'N', 2}, {8, 'N', 2}}, Ymd(2026, 1, 1));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].IsNil()) << past;
    EXPECT_EQ(v[1].Number(), D("90071992547409.91"));
  }
}

// The replies as their schemas declare them: their lengths, the receipt
// marker's every bit set read as a marker like any other (no receipt open),
// a report number up to what its column holds, and a reply a byte longer or
// shorter than its fields together no reading at all.
TEST(HcpSchema, RepliesAreReadWholeByTheirFieldsWidthsAndRanges) {
  const auto& table = ReplySchemas();
  EXPECT_EQ(ReplyWidth(SchemaOf(table, "02")), 8u);
  EXPECT_EQ(ReplyWidth(SchemaOf(table, "38")), 49u);
  EXPECT_EQ(ReplyWidth(SchemaOf(table, "56")), 100u);

  const std::string state = NumToByte(8, 17550) + NumToByte(8, 5000) + std::string(4, '\xFF') + std::string(29, '\xFF');
  const auto read = CheckReply(SchemaOf(table, "38"), state);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Amount(0), D("175.50"));
  EXPECT_EQ(read->Amount(1), D("50.00"));
  EXPECT_EQ(read->Number(2), Decimal(4294967295LL));
  EXPECT_FALSE(CheckReply(SchemaOf(table, "38"), state + std::string(1, '\0')));
  EXPECT_FALSE(CheckReply(SchemaOf(table, "38"), state.substr(0, 48)));

  const std::string amounts(96, '\x00');
  const auto day = [&](std::uint64_t number) { return CheckReply(SchemaOf(table, "56"), NumToByte(4, number) + amounts); };
  ASSERT_TRUE(day(2147483647));
  EXPECT_EQ(day(2147483647)->Number(0), Decimal(2147483647));
  EXPECT_FALSE(day(2147483648));
  EXPECT_FALSE(day(0xFFFFFFFF));
  // An amount up to what a stored figure holds, not past it.
  const auto total = [&](std::uint64_t cash) {
    return CheckReply(SchemaOf(table, "56"), NumToByte(4, 1) + std::string(72, '\x00') + NumToByte(8, cash) +
                                                 std::string(16, '\x00'));
  };
  EXPECT_EQ(total(99999999999999)->Amount(10), D("999999999999.99"));
  EXPECT_FALSE(total(100000000000000));
}

TEST(HcpCodec, OptionFieldsKeepTheirBitOrder) {
  Options only15 = UnpackOptions(1u << 15);
  EXPECT_EQ(only15[6], 1);
  only15[6] = 0;
  EXPECT_EQ(only15, Options{});
  EXPECT_EQ(UnpackOptions(1u << 12)[6], 8);
  Options set{};
  set[6] = 12;
  EXPECT_EQ(PackOptions(set), (1u << 12) | (1u << 13));
  set = {};
  set[0] = 5;
  EXPECT_EQ(PackOptions(set), 5u);
  for (std::uint32_t word : {0u, 0xFFFFFFFFu, 0x12345678u, 0x80000001u}) EXPECT_EQ(PackOptions(UnpackOptions(word)), word);
}

TEST(HcpCodec, ErrorTexts) {
  EXPECT_EQ(ErrorText(0, 0), "");
  EXPECT_EQ(ErrorText(12, 0), "COM port se ne moze otvoriti");
  EXPECT_EQ(ErrorText(51, 218), "Fiskalni printer:\r\n(218) Stampac nema papira");
  EXPECT_EQ(ErrorText(51, 1), "Fiskalni printer:\r\n(1) 1 - Nepoznata greska");
  EXPECT_EQ(ErrMsg(65), "Podignuta glava stampaca.");
  EXPECT_EQ(ErrMsg(219), "Podignuta glava stampaca");
}

TEST(HcpCodec, TextsGoToBothScriptsAndBack) {
  EXPECT_EQ(LetterTable().size(), 30u);
  EXPECT_EQ(ToDevice("Šljiva Čaj", Script::Latin), B({130, 'l', 'j', 'i', 'v', 'a', ' ', 129, 'a', 'j'}));
  EXPECT_EQ(ToDevice("Šljiva", Script::Cyrillic), B({127, 163, 161, 155, 97}));
  EXPECT_EQ(ToDevice("Džak", Script::Cyrillic), B({153, 97, 107}));
  EXPECT_EQ(ToDevice("**** TEST ARTIKAL ****", Script::Latin), "**** TEST ARTIKAL ****");
  EXPECT_EQ(FromDevice(ToDevice("Šljiva Đak žuć", Script::Latin)), "Šljiva Đak žuć");
  EXPECT_EQ(FromDevice(ToDevice("Šljiva Njegoš Džak", Script::Cyrillic)), "Šljiva NJegoš DŽak");  // digraphs come back upper-case
  EXPECT_EQ(ToDevice("kafa", Script::Latin, "A"), "KAFA");
}

TEST(HcpCodec, CharactersTheTableGivesToLettersGoAsTheirStandIns) {
  const struct {
    const char* text;
    Script script;
    std::string bytes;
  } cases[] = {
      // [ \ ] { } ~ are the device's ć đ č ž š Đ.
      {"Pivo [0,5l]", Script::Latin, "Pivo (0,5l)"},
      {"{a} \\ ~", Script::Latin, "(a) / -"},
      {"[ć]", Script::Latin, B({'(', 91, ')'})},
      {"Pivo [0,5l]", Script::Cyrillic, B({144, 161, 155, 'o', ' ', '(', '0', ',', '5', 162, ')'})},
      // A no-break space is 255 in code page 852, the placeholder of dž.
      {"Kafa\u00A0espresso", Script::Latin, "Kafa espresso"},
      {"\u00A0˙űŘř■", Script::Latin, "  uRr "},
      {"\u00A0˙űŘř■", Script::Cyrillic, B({' ', ' ', 170, 145, 167, ' '})},
      // é and â are 130 and 131 in code page 852: the device's Š and Ž.
      {"Café frappé", Script::Latin, "Cafe frappe"},
      {"Sok\x1d" "1\x7F", Script::Latin, "Sok 1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(ToDevice(c.text, c.script), c.bytes) << c.text;
  EXPECT_EQ(FromDevice(ToDevice("Pivo [0,5l]", Script::Latin)), "Pivo (0,5l)");
}

// The device's Latin codes of the Serbian letters, from its table.
const std::vector<std::pair<int, const char*>> kLatinLetters = {
    {126, "Đ"}, {92, "đ"}, {131, "Ž"}, {123, "ž"}, {128, "Ć"}, {91, "ć"}, {129, "Č"}, {93, "č"}, {130, "Š"}, {125, "š"},
};

// The device's Cyrillic: its own codes, and ASCII but for the letters' codes.
bool DeviceCyrillic(const std::string& bytes) {
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    const bool own = u == 127 || (u >= 132 && u <= 176);
    const bool ascii = u >= 0x20 && u < 0x7F && std::string_view("[\\]{}~").find(b) == std::string_view::npos;
    if (!own && !ascii) return false;
  }
  return true;
}

TEST(HcpCodec, AnyProgramTextReachesTheDeviceAsItsNearestLetters) {
  for (const std::string& text : testing::RandomTexts(testing::ProgramCharacters(), 1500)) {
    std::string shown = PrinterLetters(text);
    for (char& c : shown)
      if (std::string_view("[\\]{}~").find(c) != std::string_view::npos) c = AsciiStandIn(c);
    const std::string latin = ToDevice(text, Script::Latin);
    EXPECT_EQ(testing::ReadDeviceLatin(latin, kLatinLetters), shown) << text;
    EXPECT_EQ(FromDevice(latin), shown) << text;
    const std::string cyrillic = ToDevice(text, Script::Cyrillic);
    EXPECT_TRUE(DeviceCyrillic(cyrillic)) << text;
    EXPECT_EQ(FromDevice(cyrillic), testing::CyrillicReadBack(shown)) << text;
  }
}

}  // namespace
}  // namespace brimvel::hcp
