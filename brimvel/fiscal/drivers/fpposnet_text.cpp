/*
 * Converts texts and figures between the program's form and the bytes inside PosNet frames.
 * Outgoing text gets its case, is reduced to printable letters, becomes code page 852 and is then
 * mapped to ASCII Latin or to Cyrillic in code page 1251; incoming bytes take the way back to
 * UTF-8. Both directions use the letter table from PosNetLetters, which the caller passes in.
 * Figures go out as bare digits without a decimal point.
 */
#include "brimvel/fiscal/drivers/fpposnet_text.h"

#include "brimvel/fiscal/devicetext.h"
#include "didizev/codepage.h"
#include "didizev/text.h"

namespace brimvel {

namespace {

constexpr int kCyrPage = 1251;

// The two-letter letters, held as one 852 code while a text is converted.
constexpr int kLJ = 250, kNJ = 251, kDZ = 252, kLj = 253, kNj = 254, kDz = 255;
constexpr unsigned char kZcaron = 166, kzcaron = 167;  // Ž, ž in code page 852

int OemCode(std::string_view letter) { return static_cast<unsigned char>(didizev::UTF8TOOEM(letter)[0]); }
int CyrCode(std::string_view letter) {
  return static_cast<unsigned char>(didizev::FromWide(didizev::UTF8TOWIDE(letter), kCyrPage)[0]);
}

struct LetterSpec {
  const char* latin;  // capital; empty for a two-letter letter
  const char* small;
  const char* cyr;
  const char* cyrSmall;
  int twoUpper = 0;  // the code standing for a two-letter letter
  int twoLower = 0;
};

// The columns are: 852 capital and small, 1251 capital and small, ASCII capital and small, with 0
// where the Latin letter is not ASCII. "A" gives 65, 97, 192, 224, 65, 97; "Đ" gives 209, 208,
// 128, 144, 0, 0. MapBytes callers address these columns by number, so their order is fixed.
PosNetLetter Row(const LetterSpec& s) {
  const bool two = s.twoUpper != 0;
  const int upper = two ? s.twoUpper : OemCode(s.latin);
  const int lower = two ? s.twoLower : OemCode(s.small);
  const bool ascii = upper < 128;
  return {upper, lower, CyrCode(s.cyr), CyrCode(s.cyrSmall), ascii ? upper : 0, ascii ? lower : 0};
}

std::string ApplyCase(std::string_view text, std::string_view mode) {
  if (mode == "A") return didizev::Upper(text);
  if (mode == "F") return didizev::Upper(didizev::Left(text, 1)) + didizev::Lower(didizev::SubStr(text, 2));
  return std::string(text);
}

// The search resumes after the inserted text, so a replacement is not itself replaced. The text to
// find must not be empty, or the loop would not end.
void Replace(std::string& s, std::string_view find, std::string_view with) {
  for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, at + with.size()))
    s.replace(at, find.size(), with);
}

std::string Byte(int code) { return std::string(1, static_cast<char>(code)); }

// Each byte through the map: the first row holding it in column `a` gives
// its column `to_a`, else the first holding it in column `b` gives `to_b`
// (columns counted from 0; `alt` is searched together with the first).
std::string MapBytes(const PosNetMap& map, std::string_view s, int a, int alt, int toA, int b, int altB, int toB) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    int code = c;
    bool found = false;
    for (const auto& row : map)
      if (row[a] == code || row[alt] == code) {
        code = row[toA];
        found = true;
        break;
      }
    if (!found)
      for (const auto& row : map)
        if (row[b] == code || row[altB] == code) {
          code = row[toB];
          break;
        }
    out += static_cast<char>(code);
  }
  return out;
}

std::string ToLatin(const PosNetMap& map, std::string s) {
  // Letters with diacritics folded to ASCII (code page 852 codes).
  static const std::pair<int, const char*> folds[] = {{209, "Dj"}, {208, "dj"}, {166, "Z"}, {167, "z"}, {143, "C"},
                                                      {134, "c"},  {172, "C"},  {159, "c"}, {230, "S"}, {231, "s"}};
  // The folds must come before the map: these letters have 0 in columns 4 and 5, and MapBytes
  // would write a zero byte for them. "Đ" becomes two characters, so a width has to be measured on
  // the result.
  for (const auto& [code, ascii] : folds) Replace(s, Byte(code), ascii);
  return MapBytes(map, s, 0, 0, 4, 1, 1, 5);
}

std::string ToCyrillic(const PosNetMap& map, std::string s) {
  static const std::pair<std::string_view, int> joins[] = {{"LJ", kLJ}, {"Lj", kLJ}, {"lJ", kLj}, {"lj", kLj},
                                                           {"NJ", kNJ}, {"Nj", kNJ}, {"nJ", kNj}, {"nj", kNj}};
  // Pairs are joined before the map, which would otherwise turn L and J into two Cyrillic letters.
  // The first letter decides the case: "Lj" becomes 250 and then the capital Љ, "lJ" becomes 253
  // and then љ.
  for (const auto& [pair, code] : joins) Replace(s, pair, Byte(code));
  for (unsigned char z : {kZcaron, kzcaron}) {
    Replace(s, "D" + Byte(z), Byte(kDZ));
    Replace(s, "d" + Byte(z), Byte(kDz));
  }
  return MapBytes(map, s, 0, 0, 2, 1, 1, 3);
}

std::string FromDevice(const PosNetMap& map, std::string_view bytes) {
  // ASCII and Cyrillic columns are searched together, so the caller need not say which alphabet
  // the bytes are in: 65 and 192 both give "A". Folded Latin letters are not restored; "Dj" stays
  // two letters.
  std::string s = MapBytes(map, bytes, 4, 2, 0, 5, 3, 1);
  static const std::pair<int, std::string> splits[] = {{kLJ, "LJ"},
                                                       {kLj, "lj"},
                                                       {kNJ, "NJ"},
                                                       {kNj, "nj"},
                                                       {kDZ, "D" + Byte(kZcaron)},
                                                       {kDz, "d" + Byte(kzcaron)}};
  // The split must precede the conversion to UTF-8, which would read codes 250 to 255 as the
  // characters code page 852 has there.
  for (const auto& [code, letters] : splits) Replace(s, Byte(code), letters);
  return didizev::OEMTOUTF8(s);
}

// The program's text in code page 852 holding only what both device
// alphabets show, so none of its bytes is taken for a two-letter code.
std::string ProgramOem(std::string_view text, std::string_view mode) {
  return didizev::UTF8TOOEM(PrinterLetters(ApplyCase(text, mode)));
}

std::string Digits(const didizev::Decimal& n) { return std::to_string(n.Round(0).ToInt64()); }

}  // namespace

PosNetMap PosNetLetters() {
  static const LetterSpec letters[] = {
      {"A", "a", "А", "а"}, {"B", "b", "Б", "б"}, {"V", "v", "В", "в"}, {"G", "g", "Г", "г"},
      {"D", "d", "Д", "д"}, {"Đ", "đ", "Ђ", "ђ"}, {"E", "e", "Е", "е"}, {"Ž", "ž", "Ж", "ж"},
      {"Z", "z", "З", "з"}, {"I", "i", "И", "и"}, {"J", "j", "Ј", "ј"}, {"K", "k", "К", "к"},
      {"L", "l", "Л", "л"}, {"", "", "Љ", "љ", kLJ, kLj},             {"M", "m", "М", "м"},
      {"N", "n", "Н", "н"}, {"", "", "Њ", "њ", kNJ, kNj},             {"O", "o", "О", "о"},
      {"P", "p", "П", "п"}, {"R", "r", "Р", "р"}, {"S", "s", "С", "с"}, {"T", "t", "Т", "т"},
      {"Ć", "ć", "Ћ", "ћ"}, {"U", "u", "У", "у"}, {"F", "f", "Ф", "ф"}, {"H", "h", "Х", "х"},
      {"C", "c", "Ц", "ц"}, {"Č", "č", "Ч", "ч"}, {"", "", "Џ", "џ", kDZ, kDz},
      {"Š", "š", "Ш", "ш"},
  };
  PosNetMap map;
  for (const auto& l : letters) map.push_back(Row(l));
  return map;
}

std::string PosNetFormatTxt(const PosNetMap& map, std::string_view text, std::string_view from, std::string_view to,
                            std::string_view mode) {
  // Despite the name "CP_852", the text on the program's side is UTF-8 here; 852 is only the step
  // in between.
  if (from == "CP_852" && to == "CP_FPR_LAT") return ToLatin(map, ProgramOem(text, mode));
  if (from == "CP_852" && to == "CP_FPR_CYR") return ToCyrillic(map, ProgramOem(text, mode));
  if (from == "CP_FPR" && to == "CP_852") return ApplyCase(FromDevice(map, text), mode);
  // A pair of code pages not listed above gives an empty text, not the input unchanged.
  return {};
}

// Scaling comes before the rounding in Digits, so the hundredths survive: 12.34 is sent as "1234".
// Quantities keep thousandths the same way, 0.5 as "500".
std::string PosNetPrice(const didizev::Decimal& amount) { return Digits(amount * didizev::Decimal(100)); }
std::string PosNetQuant(const didizev::Decimal& quantity) { return Digits(quantity * didizev::Decimal(1000)); }
std::string PosNetByte(const didizev::Decimal& n) { return Digits(n); }

didizev::Decimal PosNetNumber(const didizev::Value& v) {
  if (v.IsNumber()) return v.Number();
  if (v.IsText()) return didizev::Val(v.Text());
  return {};
}

std::string PosNetDecToHex(long long n) {
  static const char* hex = "0123456789ABCDEF";
  std::string digits;
  for (unsigned long long u = n > 0 ? static_cast<unsigned long long>(n) : 0; u != 0; u /= 16)
    digits.insert(digits.begin(), hex[u % 16]);
  // Digits are padded to 2, 4 or 8 places: 10 gives "0A", 256 gives "0100", 65536 gives
  // "00010000". Zero and negative numbers give "00", and a number longer than 8 digits is left
  // uncut.
  const std::size_t width = digits.size() <= 2 ? 2 : digits.size() <= 4 ? 4 : 8;
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// The width counts bytes, so this suits device text with one byte per letter; UTF-8 could be cut
// inside a letter.
std::string PosNetFit(std::string_view bytes, std::size_t n) {
  std::string s(bytes.substr(0, n));
  s.resize(n, ' ');
  return s;
}

}  // namespace brimvel
