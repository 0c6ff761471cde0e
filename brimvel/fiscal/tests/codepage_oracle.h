// An independent reading of the code pages that device texts pass through
// (iconv itself, not the program's conversion helpers), and random texts made
// of every character the program's code pages hold, for the device-text tests.
#pragma once

#include <iconv.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimvel::testing {

// The bytes in code page `page` ("CP852", "CP1250", "CP1251") read as UTF-8;
// an empty text when iconv cannot read them.
inline std::string IconvRead(std::string_view bytes, const char* page) {
  iconv_t cd = iconv_open("UTF-8", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  const bool ok = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return {};
  out.resize(out.size() - outLeft);
  return out;
}

// Every character of the page's bytes 0x20-0xFF that iconv knows, as UTF-8.
inline std::vector<std::string> Repertoire(const char* page) {
  std::vector<std::string> chars;
  for (int b = 0x20; b <= 0xFF; ++b) {
    std::string c = IconvRead(std::string(1, static_cast<char>(b)), page);
    if (!c.empty()) chars.push_back(std::move(c));
  }
  return chars;
}

// What program texts are made of: the characters of code pages 852 and 1250,
// the control bytes, and the two-letter letters whose Cyrillic is one letter.
inline std::vector<std::string> ProgramCharacters() {
  std::vector<std::string> pool = Repertoire("CP852");
  for (std::string& c : Repertoire("CP1250")) pool.push_back(std::move(c));
  for (int b = 1; b < 0x20; ++b) pool.emplace_back(1, static_cast<char>(b));
  pool.emplace_back("\x7F");
  for (const char* pair : {"Lj", "lj", "LJ", "Nj", "nj", "NJ", "Dž", "dž", "DŽ", "dŽ"}) pool.emplace_back(pair);
  return pool;
}

// `count` texts of 1 to 16 pieces of the pool, the same on every run.
inline std::vector<std::string> RandomTexts(const std::vector<std::string>& pool, int count) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> piece(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(1, 16);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pool[piece(random)];
    texts.push_back(std::move(text));
  }
  return texts;
}

// True when every byte, read in code page 1251 by iconv, is printable ASCII
// or a letter of the Serbian Cyrillic alphabet: all a Cyrillic device shows.
inline bool SerbianCyrillicOrAscii(std::string_view bytes) {
  static const std::array<bool, 256> shown = [] {
    const std::string alphabet = "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШабвгдђежзијклљмнњопрстћуфхцчџш";
    std::array<bool, 256> byByte{};
    for (int b = 0x20; b <= 0xFF; ++b) {
      const std::string c = IconvRead(std::string(1, static_cast<char>(b)), "CP1251");
      byByte[b] = b < 0x7F || (c.size() == 2 && alphabet.find(c) != std::string::npos);
    }
    return byByte;
  }();
  for (const char b : bytes)
    if (!shown[static_cast<unsigned char>(b)]) return false;
  return true;
}

// A device Latin text read by the device's own letter codes (`letters`, byte
// to UTF-8 letter); any other byte must be printable ASCII and reads as
// itself. A byte the device does not show reads as "<?>".
inline std::string ReadDeviceLatin(std::string_view bytes, const std::vector<std::pair<int, const char*>>& letters) {
  std::string text;
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    const char* letter = nullptr;
    for (const auto& [code, l] : letters)
      if (code == u) letter = l;
    if (letter != nullptr) text += letter;
    else if (u >= 0x20 && u < 0x7F) text += b;
    else text += "<?>";
  }
  return text;
}

// What a Cyrillic device text reads back as: a two-letter letter went as one
// Cyrillic letter, so its capital comes back as two capitals.
inline std::string CyrillicReadBack(std::string text) {
  const std::pair<const char*, const char*> pairs[] = {{"Lj", "LJ"}, {"lJ", "lj"}, {"Nj", "NJ"},
                                                       {"nJ", "nj"}, {"Dž", "DŽ"}, {"dŽ", "dž"}};
  for (const auto& [from, to] : pairs)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, std::string_view(from).size(), to);
  return text;
}

}  // namespace brimvel::testing
