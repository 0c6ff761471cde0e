/*
 * Turns UTF-8 program text into one-byte device letters and back, and cuts a reply's data into
 * typed values. FormatTxt picks the direction: ToDevice sets the case, replaces what the device
 * cannot show, goes to code page 852 and then through the letter map; FromDevice takes the map the
 * other way and sets the case last. Extract first splits the data into texts, then types them. The
 * tables are built on first use and only read afterwards.
 */
#include "brimvel/fiscal/drivers/fptext.h"

#include "brimvel/fiscal/devicetext.h"
#include "didizev/codepage.h"
#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace brimvel::framed {
namespace {

using didizev::Value;

constexpr unsigned char kZ852 = 166;  // Ž in code page 852
constexpr unsigned char kz852 = 167;  // ž

// Works on UTF-8, so it runs before the step to code page 852 and after the step back. With "F",
// "MLEKO" gives "Mleko".
std::string ApplyCase(const std::string& utf8, std::string_view cCase) {
  if (cCase == "A") return didizev::Upper(utf8);
  if (cCase == "F") return didizev::Upper(didizev::Left(utf8, 1)) + didizev::Lower(didizev::SubStr(utf8, 2));
  return utf8;
}

std::string Byte(unsigned char c) { return std::string(1, static_cast<char>(c)); }

// The two-character letters and their placeholders, in the order they are
// replaced going to Cyrillic.
struct Digraph {
  std::string pair;
  unsigned char placeholder;
};
// The first letter of a pair sets the case: "Lj" and "LJ" both become 250. "Ljubav" sent in
// Cyrillic and read back with no case mode is therefore "LJubav".
const std::vector<Digraph>& Digraphs() {
  static const std::vector<Digraph> d = {
      {"LJ", 250}, {"Lj", 250}, {"lJ", 253}, {"lj", 253}, {"NJ", 251}, {"Nj", 251}, {"nJ", 254}, {"nj", 254},
      {"D" + Byte(kZ852), 252}, {"D" + Byte(kz852), 252}, {"d" + Byte(kZ852), 255}, {"d" + Byte(kz852), 255},
  };
  return d;
}

// Each byte replaced through the map: first rows matched by `capital`, then
// rows matched by `small`; the matching row's column taken by `take`.
template <typename MatchCap, typename MatchSmall, typename TakeCap, typename TakeSmall>
std::string MapBytes(std::string_view text, const std::vector<LetterRow>& map, MatchCap capital, MatchSmall small,
                     TakeCap takeCap, TakeSmall takeSmall) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Each byte is looked up once and its result never again, because the columns share numbers:
    // from the device 250 is small đ and becomes 208, while 208 as a device byte is the Cyrillic
    // Р.
    const LetterRow* hit = nullptr;
    bool cap = false;
    for (const LetterRow& r : map)
      if (capital(r, c)) {
        hit = &r;
        cap = true;
        break;
      }
    if (hit == nullptr)
      for (const LetterRow& r : map)
        if (small(r, c)) {
          hit = &r;
          break;
        }
    out += hit == nullptr ? ch : static_cast<char>(cap ? takeCap(*hit) : takeSmall(*hit));
  }
  return out;
}

// True when the device prints the ASCII character `c` as some other letter
// of the map (a table that gives "[" to "ć").
bool TakenByLetter(char c, const std::vector<LetterRow>& map) {
  // A row's own letter does not count as taken: "A" is 65 both in code page 852 and in the Latin
  // column of its row.
  const auto u = static_cast<unsigned char>(c);
  for (const LetterRow& r : map)
    if (u != r.cap852 && u != r.small852)
      for (unsigned char code : {r.capCyr, r.smallCyr, r.capLat, r.smallLat})
        if (code == u) return true;
  return false;
}

// Only what the device's table shows: every other character becomes its
// nearest letter or a blank, so no byte of the text reads as another letter.
std::string Printable(std::string_view text, const std::vector<LetterRow>& map) {
  // Swapping single bytes keeps the UTF-8 whole, since the bytes of a longer character are all
  // 0x80 or above and the test passes over them.
  std::string out = PrinterLetters(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x80 && TakenByLetter(c, map)) c = AsciiStandIn(c);
  return out;
}

std::string ToDevice(std::string_view text, std::string_view cCase, const std::vector<LetterRow>& map, bool cyrillic) {
  std::string work = didizev::UTF8TOOEM(Printable(ApplyCase(std::string(text), cCase), map));
  // A pair must be one byte before the map sees it, or L and J would come out as two Cyrillic
  // letters: "Lj" is 250 here and 138 after the map. Latin has only 0 for 250, so it skips this.
  if (cyrillic)
    for (const Digraph& d : Digraphs()) work = didizev::StrTran(work, d.pair, Byte(d.placeholder));
  auto capital = [](const LetterRow& r, unsigned char c) { return r.cap852 == c; };
  auto small = [](const LetterRow& r, unsigned char c) { return r.small852 == c; };
  if (cyrillic)
    return MapBytes(work, map, capital, small, [](const LetterRow& r) { return r.capCyr; },
                    [](const LetterRow& r) { return r.smallCyr; });
  return MapBytes(work, map, capital, small, [](const LetterRow& r) { return r.capLat; },
                  [](const LetterRow& r) { return r.smallLat; });
}

std::string FromDevice(std::string_view bytes, std::string_view cCase, const std::vector<LetterRow>& map) {
  // One pass serves both alphabets, since no code in SerbianLetterMap means different letters in
  // the two: 222 and 216 both give Š, 230 in code page 852.
  std::string work = MapBytes(
      bytes, map, [](const LetterRow& r, unsigned char c) { return r.capLat == c || r.capCyr == c; },
      [](const LetterRow& r, unsigned char c) { return r.smallLat == c || r.smallCyr == c; },
      [](const LetterRow& r) { return r.cap852; }, [](const LetterRow& r) { return r.small852; });
  const std::vector<std::pair<unsigned char, std::string>> back = {
      {250, "LJ"}, {253, "lj"}, {251, "NJ"}, {254, "nj"}, {252, "D" + Byte(kZ852)}, {255, "d" + Byte(kz852)}};
  // Must come before OEMTOUTF8, to which the placeholders would be ordinary characters. The case
  // is set after it, so that "F" turns "LJubav" into "Ljubav".
  for (const auto& [placeholder, pair] : back) work = didizev::StrTran(work, Byte(placeholder), pair);
  // Code page 852 text ends at a zero byte; none is left after the map.
  return ApplyCase(didizev::OEMTOUTF8(work), cCase);
}

Value Typed(const std::string& type, const std::string& field) {
  if (type == "C" || type == "T") return Value(field);
  if (type == "N") return Value(didizev::Val(field));
  if (type == "D") return Value(didizev::CToD(didizev::StrTran(field, "-", ".")));
  // An empty field is no verdict.
  if (type == "L") return Value(!field.empty() && std::string_view("1TP").find(field) != std::string_view::npos);
  // Extract recognises an unknown type by this Nil and drops the field.
  return Value();
}

// The fields Extract types, as texts.
std::vector<std::string> ExtractTexts(std::string& data, const std::vector<std::string>& types, std::string_view sep) {
  if (types.empty()) return {};
  if (sep == "," && types.front() == "L") SplitGluedFlag(data);
  std::vector<std::string> fields = didizev::PARSESTRING(data, sep);
  if (sep == "," && fields.size() > types.size()) {
    // Keeps commas inside the last text: types "C", "C" with "1,Mleko,2%" give "1" and "Mleko,2%".
    // With another separator the surplus is dropped below.
    std::string& last = fields[types.size() - 1];
    for (std::size_t i = types.size(); i < fields.size(); ++i) last += "," + fields[i];
  }
  if (fields.size() > types.size()) fields.resize(types.size());
  return fields;
}

}  // namespace

const std::vector<LetterRow>& SerbianLetterMap() {
  // ToDevice looks letters up in the first two columns and FromDevice in the last four, so a
  // changed code affects both directions.
  static const std::vector<LetterRow> map = {
      {65, 97, 192, 224, 65, 97},      {66, 98, 193, 225, 66, 98},      {86, 118, 194, 226, 86, 118},
      {71, 103, 195, 227, 71, 103},    {68, 100, 196, 228, 68, 100},    {209, 208, 128, 144, 218, 250},
      {69, 101, 197, 229, 69, 101},    {166, 167, 198, 230, 219, 251},  {90, 122, 199, 231, 90, 122},
      {73, 105, 200, 232, 73, 105},    {74, 106, 163, 188, 74, 106},    {75, 107, 202, 234, 75, 107},
      {76, 108, 203, 235, 76, 108},    {250, 253, 138, 154, 0, 0},      {77, 109, 204, 236, 77, 109},
      {78, 110, 205, 237, 78, 110},    {251, 254, 140, 156, 0, 0},      {79, 111, 206, 238, 79, 111},
      {80, 112, 207, 239, 80, 112},    {82, 114, 208, 240, 82, 114},    {83, 115, 209, 241, 83, 115},
      {84, 116, 210, 242, 84, 116},    {143, 134, 142, 158, 220, 252},  {85, 117, 211, 243, 85, 117},
      {70, 102, 212, 244, 70, 102},    {72, 104, 213, 245, 72, 104},    {67, 99, 214, 246, 67, 99},
      {172, 159, 215, 247, 221, 253},  {252, 255, 143, 159, 0, 0},      {230, 231, 216, 248, 222, 254},
  };
  return map;
}

const std::vector<unsigned char>& TaxLetters() {
  // Б, В and З (193, 194, 199) have no group, so a group number is not a place in the alphabet:
  // group 3 is 128. Valid indexes are 0 to 8.
  static const std::vector<unsigned char> letters = {192, 195, 196, 128, 197, 198, 200, 163, 202};
  return letters;
}

std::string FormatTxt(std::string_view text, std::string_view from, std::string_view to, std::string_view cCase,
                      const std::vector<LetterRow>& map) {
  if (from == "CP_852" && to == "CP_FPR_LAT") return ToDevice(text, cCase, map, false);
  if (from == "CP_852" && to == "CP_FPR_CYR") return ToDevice(text, cCase, map, true);
  if (from == "CP_FPR" && to == "CP_852") return FromDevice(text, cCase, map);
  return {};
}

std::vector<Value> Extract(std::string& data, const std::vector<std::string>& types, std::string_view sep) {
  std::vector<Value> values;
  const std::vector<std::string> fields = ExtractTexts(data, types, sep);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Value v = Typed(types[i], fields[i]);
    if (!v.IsNil()) values.push_back(std::move(v));
  }
  return values;
}

// Call it only for data that opens with a one-character flag: "10,5" would become "1,0,5". A
// second call changes nothing, as the inserted comma is then found.
void SplitGluedFlag(std::string& data) {
  // The flag is the first character after the blanks; blanks after it stand
  // around the field, as they may around any other.
  const std::size_t flag = data.find_first_not_of(' ');
  if (flag == std::string::npos) return;
  const std::size_t next = data.find_first_not_of(' ', flag + 1);
  if (next != std::string::npos && data[next] != ',') data.insert(flag + 1, ",");
}

// The width counts bytes, which equal letters only in device text, so use it after FormatTxt.
// "Mleko" gets two blanks at width 7 and is "Mle" at width 3.
std::string FitBytes(std::string_view bytes, std::size_t width) {
  std::string out(bytes.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace brimvel::framed
