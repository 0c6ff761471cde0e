/*
 * Turns typed values into the bytes a printer request carries and reads reply bytes back into
 * values. Numbers go through NumToByte and ByteToNum, on which the date, frame-length and
 * reply-field code is built; BuildFrame puts length, command and data together and has CalcBCC sum
 * the result last. Extract walks a reply by a list of field descriptors and hands each piece to
 * the number or time-stamp reader. Conversions in the two directions mirror each other and must be
 * changed in pairs. No state is kept between calls except constant tables built on first use.
 */
#include "brimvel/fiscal/drivers/fphcp_codec.h"

#include "brimvel/fiscal/drivers/fptext.h"
#include "brimvel/fiscal/drivers/replynumber.h"

#include <cstdio>
#include <map>

namespace brimvel::hcp {

using didizev::Date;
using didizev::Decimal;

namespace {

constexpr std::uint64_t kHour = 3'600'000;
constexpr std::uint64_t kDay = 24 * kHour;

Date Epoch2000() { return *Date::FromYmd(2000, 1, 1); }

// The last Sunday of a month that has 31 days.
Date LastSunday(int year, int month) {
  // Day 31 must exist in the month, since the result is dereferenced unchecked; IsSummer passes
  // March and October only. Sunday is day 1 of Dow, so the loop goes back six days at most:
  // Thursday 31 October 2024 leads to the 27th.
  Date d = *Date::FromYmd(year, month, 31);
  while (d.Dow() != 1) d = d - 1;
  return d;
}

std::string Two(std::uint64_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(n));
  return buf;
}

}  // namespace

std::string NumToByte(int width, std::uint64_t value) {
  std::string out;
  // 300 in two bytes gives 2C 01. A width beyond eight simply pads with zero bytes, because by
  // then the value is shifted out.
  for (int i = 0; i < width; ++i) {
    out += static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  return out;
}

std::uint64_t ByteToNum(std::string_view bytes) {
  std::uint64_t value = 0;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 8);
  // Testing before decrementing lets the unsigned index stop cleanly at 0, also for no bytes. The
  // cast to unsigned char keeps bytes of 0x80 and up from being sign-extended over the whole
  // value. For 2C 01 the value goes 0x01, then 0x012C, which is 300.
  for (std::size_t i = n; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::int64_t NumToInt(const Decimal& number) { return number.ToInt64(); }

std::uint64_t Units(const Decimal& amount, int decimals) {
  Decimal scaled = amount;
  // Scaling comes before truncation, or the decimals would be lost: 12.34 with two decimals
  // becomes 1234. Multiplying as Decimal avoids binary floating-point error.
  for (int i = 0; i < decimals; ++i) scaled = scaled * Decimal(10);
  const std::int64_t n = NumToInt(scaled);
  // Without this check the cast would turn -1 into a huge unsigned amount.
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

namespace {

constexpr const char* kDigits = "0123456789ABCDEF";

// The digits of the whole part in `base`, most significant first.
std::string Digits(std::int64_t value, unsigned base) {
  if (value < 0) return {};
  // The loop below produces nothing for zero, so zero needs its own answer.
  if (value == 0) return "0";
  std::string out;
  // Remainders come out lowest digit first, hence the insertion at the front: 26 in base 16 yields
  // A, then 1, giving "1A". The base may not exceed the 16 characters of kDigits.
  for (auto v = static_cast<std::uint64_t>(value); v > 0; v /= base) out.insert(out.begin(), kDigits[v % base]);
  return out;
}

// What one character of a digit text counts for.
unsigned DigitValue(char c, bool hexLetters) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (hexLetters && c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 0;
}

std::uint64_t Value(std::string_view text, unsigned base, bool hexLetters) {
  std::uint64_t value = 0;
  // Each step moves the earlier digits up one place: "1A" in base 16 goes 1, then 1 x 16 + 10 =
  // 26. Empty text gives 0, and text too long for 64 bits wraps around.
  for (const char c : text) value = value * base + DigitValue(c, hexLetters);
  return value;
}

}  // namespace

std::string DecToHex(std::int64_t value) { return Digits(value, 16); }
std::string DecToBin(std::int64_t value) { return Digits(value, 2); }
std::uint64_t HexToDec(std::string_view hex) { return Value(hex, 16, true); }
std::uint64_t BinToDec(std::string_view bin) { return Value(bin, 2, false); }
std::string SwpStr(std::string_view text) { return {text.rbegin(), text.rend()}; }

std::string DatToByte(int width, const Date& date) {
  const std::int64_t days = date - Epoch2000();
  // Dates before 2000 become 0 rather than wrapping. No hour shift is applied here, unlike in
  // StampMillis. The width must suit the date, as four bytes reach only about 49 days past the
  // epoch.
  return NumToByte(width, days > 0 ? static_cast<std::uint64_t>(days) * kDay : 0);
}

bool IsSummer(const Date& day) {
  const int y = day.Year();
  // Whole days decide; the hour at which the clocks change plays no part.
  return LastSunday(y, 3) <= day && day < LastSunday(y, 10);
}

Stamp ByteToDat(std::string_view bytes, const Date& today) {
  std::uint64_t ms = ByteToNum(bytes) + kHour;
  // The season is that of `today`, not of the stamp, so a January stamp read in July also gets two
  // hours. The shift is added before the day is split off so that it can carry over midnight:
  // 23:30 on the device in winter reads as 00:30 of the next day.
  if (IsSummer(today)) ms += kHour;
  const std::uint64_t days = ms / kDay;
  ms -= days * kDay;
  const std::uint64_t h = ms / kHour;
  ms -= h * kHour;
  const std::uint64_t m = ms / 60'000;
  ms -= m * 60'000;
  const std::uint64_t s = ms / 1000;
  return {Epoch2000() + static_cast<std::int64_t>(days), Two(h) + ":" + Two(m) + ":" + Two(s)};
}

std::uint64_t StampMillis(const Date& date, int hour, int minute, int second, const Date& today) {
  const std::uint64_t local = static_cast<std::uint64_t>(date - Epoch2000()) * kDay +
                              static_cast<std::uint64_t>(hour) * kHour +
                              static_cast<std::uint64_t>(minute) * 60'000 + static_cast<std::uint64_t>(second) * 1000;
  // Undoes the shift of ByteToDat, so both need the same `today`. Midnight of 02.01.2000 in winter
  // gives 86'400'000 - 3'600'000 = 82'800'000. The subtraction is unsigned, so the time must not
  // fall before the epoch once shifted.
  return local - kHour - (IsSummer(today) ? kHour : 0);
}

std::string CalcBCC(std::string_view frame) {
  unsigned sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
  // High byte first, the reverse of the order NumToByte uses for the length. The braces build a
  // string of exactly these two characters, zero bytes included.
  return {static_cast<char>((sum >> 8) & 0xFF), static_cast<char>(sum & 0xFF)};
}

std::string BuildFrame(unsigned char command, std::string_view data, bool longForm, char longStart) {
  // The length field counts the command byte too, so the data may take one less than the 255 or
  // 65535 the field can hold.
  const std::size_t most = longForm ? 65534 : 254;
  if (data.size() > most) data = data.substr(0, most);
  const std::uint64_t n = 1 + data.size();
  std::string frame(1, longForm ? longStart : kShortStart);
  frame += NumToByte(longForm ? 2 : 1, n);
  frame += static_cast<char>(command);
  frame += data;
  // The sum covers length, command and data, so it is taken once they are all in place. Command
  // 0x20 with data 0x41 in short form gives 02 02 20 41 00 63. LineExchange checks replies with
  // the same CalcBCC.
  return frame + CalcBCC(frame);
}

didizev::Array Extract(std::string_view data, const std::vector<Field>& fields, const Date& today) {
  didizev::Array out;
  for (const Field& f : fields) {
    const std::string_view bytes = data.substr(0, std::min<std::size_t>(data.size(), f.width));
    // Only what was really taken is removed, so a short reply runs out quietly: later N fields
    // read as 0 and D fields as the shifted epoch. A field of another type uses up its bytes but
    // adds no value.
    data.remove_prefix(bytes.size());
    if (f.type == 'C') {
      out.emplace_back(std::string(bytes));
    } else if (f.type == 'N') {
      const auto number = ReplyUnits(ByteToNum(bytes), f.decimals);
      // An unusable number still fills its place with nil, so the values after it keep their
      // positions.
      out.push_back(number ? didizev::Value(number->WithDecimals(f.decimals)) : didizev::Value());
    } else if (f.type == 'D') {
      const Stamp s = ByteToDat(bytes, today);
      out.push_back(didizev::Value::MakeArray({didizev::Value(s.date), didizev::Value(s.time)}));
    }
  }
  return out;
}

// Fields 7, 8, 9 and 11 hold their most significant bit in the lowest bit of
// their range; fields 1 to 3 are plain.
namespace {
struct OptionField {
  int first;
  int width;
  bool reversed;
};
// The ranges cover bits 0 to 31 without gap or overlap, so packing an unpacked word restores it
// exactly. Any change to a width has to keep this.
constexpr OptionField kOptionFields[11] = {{0, 3, false},  {3, 3, false},  {6, 3, false},  {9, 1, false},
                                           {10, 1, false}, {11, 1, false}, {12, 4, true},  {16, 4, true},
                                           {20, 4, true},  {24, 1, false}, {25, 7, true}};
}  // namespace

Options UnpackOptions(std::uint32_t word) {
  Options fields{};
  for (int i = 0; i < 11; ++i) {
    const OptionField& f = kOptionFields[i];
    int value = 0;
    for (int b = 0; b < f.width; ++b) {
      const int bit = (word >> (f.first + b)) & 1;
      // For a reversed field of four bits starting at 12, word bit 12 lands on value bit 3, so
      // that bit alone reads as 8.
      value |= bit << (f.reversed ? f.width - 1 - b : b);
    }
    fields[i] = value;
  }
  return fields;
}

std::uint32_t PackOptions(const Options& fields) {
  std::uint32_t word = 0;
  for (int i = 0; i < 11; ++i) {
    const OptionField& f = kOptionFields[i];
    for (int b = 0; b < f.width; ++b) {
      // The same bit mapping as in UnpackOptions, read the other way: 8 in that field sets word
      // bit 12 again.
      const int bit = (fields[i] >> (f.reversed ? f.width - 1 - b : b)) & 1;  // wider values are cut
      word |= static_cast<std::uint32_t>(bit) << (f.first + b);
    }
  }
  return word;
}

std::string ErrMsg(int code) {
  static const std::map<int, const char*> kTexts = {
      {10, "Artikal sa zadatim kodom vec postoji"},
      {11, "Zadati kod artikla nije validan"},
      {12, "Zadata cena artikla nije validna"},
      {13, "Zadato odeljenje nije validno"},
      {14, "Zadata poreska grupa nije validna"},
      {15, "Zadata jedinica mere nije validna"},
      {16, "Kod artikla nije validan"},
      {17, "Barkod artikla nije validan"},
      {18, "Nepostojeci artikal"},
      {19, "Baza artikala je puna"},
      {21, "Neadekvatna vrednost"},
      {22, "Nedefinisana vrednost"},
      {23, "Vrednost je ista"},
      {24, "Vrednost je obrisana"},
      {25, "Test je uspesan"},
      {26, "Vrednost je prethodno vec definisana"},
      {27, "Sifra postoji"},
      {28, "Vrednost se ne moze promeniti"},
      {31, "Zapocet fiskalni racun"},
      {32, "Zapocet fiskalni dan"},
      {33, "Neadekvatna kolicina"},
      {34, "Mora se zatvoriti fiskalni racun"},
      {35, "Poreska stopa nije definisana"},
      {36, "Cena je premala"},
      {37, "Cena je prevelika"},
      {38, "Nije zapocet racun"},
      {39, "Mora se uraditi dnevni izvestaj"},
      {42, "Slika je vec definisana"},
      {43, "Baza je prazna"},
      {65, "Podignuta glava stampaca."},
      {66, "Mali broj preostalih reseta"},
      {67, "Mali broj preostalih promena poreskih stopa"},
      {68, "Mali broj preostalih dnevnih izvestaja"},
      {75, "Dzamper nije prisutan"},
      {76, "Vreme se ne moze podesiti"},
      {77, "Pogresno vreme"},
      {78, "Dzamper je prisutan"},
      {79, "Sifra vec postoji"},
      {80, "Morate se ulogovati"},
      {81, "Nemate odobrenje"},
      {82, "Ne postoji podkomanda"},
      {99, "Storniranje nije zavrseno"},
      {100, "Kasa je zauzeta"},
      {101, "Duzina komande nije adekvatna"},
      {102, "Nepostojeca komanda"},
      {103, "Komanda se ne moze izvrsiti"},
      {104, "Poslednji artikal u bazi"},
      {217, "Glava stampaca je pregrejana"},
      {218, "Stampac nema papira"},
      {219, "Podignuta glava stampaca"},
      {220, "Greska u memoriji"},
      {221, "Fiskalna memorija je puna"},
      {222, "Greska u fiskalnoj memoriji"},
      {223, "Fiskalna memorija je fiskalizovana"},
      {224, "PIB fiskalne memorije nije validan"},
      {225, "Greska u displeju"},
      {226, "Greska u tastaturi"},
      {227, "Greska u modemu"},
      {228, "Modem nije prisutan"},
      {235, "Mora se izvrsiti reset"},
  };
  const auto found = kTexts.find(code);
  // find is used because the map is constant and a lookup must not add entries.
  return found != kTexts.end() ? found->second : std::to_string(code) + " - Nepoznata greska";
}

std::string ErrorText(int nError, int nErrSub) {
  switch (nError) {
    case 0: return {};
    case 11: return "COM port je već otvoren";
    case 12: return "COM port se ne moze otvoriti";
    case 13: return "COM port se ne moze inicirati";
    case 21: return "COM port nije otvoren";
    case 22: return "COM port se ne moze zatvoriti";
    case 31: return "Uredjaj se ne odaziva";
    case 32: return "Poslata poruka ka FP-u nije ispravna";
    case 42: return "Poruka je ostecena.";
    case 43: return "Poruka ostecena, Ceksum nije ispravan.";
    // Only here does the device's own code count: 218 gives its number in brackets followed by
    // "Stampac nema papira". LineExchange finishes with 31, 32, 42, 43 or 51 on failure.
    case 51: return "Fiskalni printer:\r\n(" + std::to_string(nErrSub) + ") " + ErrMsg(nErrSub);
    default: return "Nepoznata greska";
  }
}

const std::array<std::array<unsigned char, 6>, 30>& LetterTable() {
  static const std::array<std::array<unsigned char, 6>, 30> kTable = {{
      {65, 97, 65, 97, 65, 97},        {66, 98, 132, 154, 66, 98},     {86, 118, 133, 155, 86, 118},
      {71, 103, 134, 156, 71, 103},    {68, 100, 135, 157, 68, 100},   {209, 208, 136, 158, 126, 92},
      {69, 101, 69, 101, 69, 101},     {166, 167, 137, 159, 131, 123}, {90, 122, 138, 160, 90, 122},
      {73, 105, 139, 161, 73, 105},    {74, 106, 74, 106, 74, 106},    {75, 107, 75, 107, 75, 107},
      {76, 108, 140, 162, 76, 108},    {250, 253, 141, 163, 0, 0},     {77, 109, 77, 109, 77, 109},
      {78, 110, 142, 164, 78, 110},    {251, 254, 143, 165, 0, 0},     {79, 111, 79, 111, 79, 111},
      {80, 112, 144, 166, 80, 112},    {82, 114, 145, 167, 82, 114},   {83, 115, 146, 168, 83, 115},
      {84, 116, 84, 116, 84, 116},     {143, 134, 147, 169, 128, 91},  {85, 117, 148, 170, 85, 117},
      {70, 102, 149, 171, 70, 102},    {72, 104, 150, 172, 72, 104},   {67, 99, 151, 173, 67, 99},
      {172, 159, 152, 174, 129, 93},   {252, 255, 153, 175, 0, 0},     {230, 231, 127, 176, 130, 125},
  }};
  return kTable;
}

namespace {

// The letter table in the form of the drivers' common text conversion.
const std::vector<framed::LetterRow>& LetterMap() {
  static const std::vector<framed::LetterRow> kMap = [] {
    std::vector<framed::LetterRow> rows;
    // Columns are copied by position, so their order in LetterTable is binding.
    for (const auto& r : LetterTable()) rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
    return rows;
  }();
  return kMap;
}

}  // namespace

std::string ToDevice(std::string_view text, Script script, std::string_view caseOption) {
  // The script only selects the target code page name; both scripts share one letter map.
  return framed::FormatTxt(text, "CP_852", script == Script::Cyrillic ? "CP_FPR_CYR" : "CP_FPR_LAT", caseOption,
                           LetterMap());
}

std::string FromDevice(std::string_view bytes, std::string_view caseOption) {
  return framed::FormatTxt(bytes, "CP_FPR", "CP_852", caseOption, LetterMap());
}

}  // namespace brimvel::hcp
