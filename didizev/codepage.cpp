/*
 * Converts text between narrow code pages and little-endian UTF-16 through iconv, with UTF-16 as
 * the middle step, so a narrow-to-narrow call converts twice. Input is cut at its terminator or
 * given length, then recode feeds it to iconv and writes a replacement wherever iconv stops on a
 * sequence. The two calls with an output buffer build the whole result first and leave it to
 * deliver to report its size or copy it. An unknown page has a null name, which is checked before
 * any conversion and gives empty text or 0.
 */
#include "didizev/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace didizev {
namespace {

// Replacements are appended to the output as raw bytes, so each must already be in the target's
// encoding.
constexpr std::string_view kWideReplacement = "\xFD\xFF";          // U+FFFD, little-endian
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";      // U+FFFD
// The byte order is part of the name so that iconv adds no byte order mark.
constexpr const char* kWideName = "UTF-16LE";

const char* pageName(int codePage) {
  switch (codePage) {
    case kCodePageAnsi:
    case 1250: return "CP1250";
    case kCodePageOem:
    case 852: return "CP852";
    case 1251: return "CP1251";
    case kCodePageUtf8: return "UTF-8";
    default: return nullptr;
  }
}

// Bytes to drop from a wide text at a unit that cannot be converted: a whole
// surrogate pair, else one unit.
std::size_t wideUnitLength(std::string_view rest) {
  if (rest.size() < 2) return rest.size();
  unsigned unit = static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8;
  // The bytes 3D D8 00 DE read as D83D and DE00, a pair, so all 4 are dropped and one replacement
  // stands for the character. A lone surrogate falls through to 2.
  if (unit >= 0xD800 && unit <= 0xDBFF && rest.size() >= 4) {
    unsigned next = static_cast<unsigned char>(rest[2]) | static_cast<unsigned char>(rest[3]) << 8;
    if (next >= 0xDC00 && next <= 0xDFFF) return 4;
  }
  return 2;
}

// Runs `in` through iconv. Where the input holds a sequence that is invalid or
// has no place in the target, `skip` tells how many input bytes to drop and
// `replacement` is written in their place.
template <class Skip>
std::string recode(const char* to, const char* from, std::string_view in, Skip skip,
                   std::string_view replacement, bool* replaced) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  // Twice the input is exactly enough for a single-byte page going to UTF-16.
  out.reserve(in.size() * 2);
  char* inp = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buf[1024];
  while (inLeft > 0) {
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Stored before the result is examined, because iconv may have converted many characters
    // before it stopped.
    out.append(buf, static_cast<std::size_t>(outp - buf));
    // A full buffer is no error: iconv has moved the input on, and the next round continues with
    // an empty buffer.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // iconv leaves the input pointer at the sequence it refused, including one cut off at the end.
    // Holding the step between 1 and the bytes left makes the loop advance each time without
    // passing the end.
    std::size_t n = std::max<std::size_t>(1, std::min(skip(std::string_view(inp, inLeft)), inLeft));
    inp += n;
    inLeft -= n;
    out += replacement;
    if (replaced) *replaced = true;
    // Puts the converter back in its initial state before it goes on behind the dropped bytes.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

std::string narrowToWide(std::string_view text, const char* page) {
  // Dropping a single byte, for UTF-8 too, keeps what follows: C3 41 gives U+FFFD and then "A".
  return recode(kWideName, page, text, [](std::string_view) { return std::size_t{1}; },
                kWideReplacement, nullptr);
}

std::string wideToNarrow(std::string_view wide, const char* page, std::string_view replacement,
                         bool* replaced) {
  // Clears the lowest bit of the length, so 5 bytes count as 4 and only whole units reach iconv.
  wide = wide.substr(0, wide.size() & ~std::size_t{1});
  return recode(page, kWideName, wide, wideUnitLength, replacement, replaced);
}

std::string_view upToZeroByte(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string_view upToZeroUnit(std::string_view wide) {
  // Steps by whole units, because zero bytes may meet across a boundary: 41 00 00 01 is "A" and
  // U+0100, with no zero unit in it.
  for (std::size_t i = 0; i + 1 < wide.size(); i += 2)
    if (wide[i] == '\0' && wide[i + 1] == '\0') return wide.substr(0, i);
  return wide;
}

std::string_view unmappedReplacement(int codePage, const char* defaultChar) {
  if (codePage == kCodePageUtf8) return kUtf8Replacement;
  // Only the first byte is used, and an empty default falls back to "?". The view points into the
  // caller's text, which must last through the conversion.
  if (defaultChar && *defaultChar) return std::string_view(defaultChar, 1);
  return "?";
}

// Writes `result` over the start of *out when it fits in `outSize` units of
// `unitBytes`; the count of units, or 0.
int deliver(const std::string& result, std::size_t unitBytes, std::string* out, int outSize) {
  int units = static_cast<int>(result.size() / unitBytes);
  // Comes before the null check, so a size query needs no buffer.
  if (outSize == 0) return units;
  // Both the stated size and the string's real length must hold the whole result; otherwise
  // nothing is written, not even a part.
  if (!out || outSize < units || out->size() < result.size()) return 0;
  out->replace(0, result.size(), result);
  return units;
}

}  // namespace

std::string ToWide(std::string_view text, int codePage) {
  const char* page = pageName(codePage);
  return page ? narrowToWide(upToZeroByte(text), page) : std::string();
}

std::string FromWide(std::string_view wide, int codePage) {
  const char* page = pageName(codePage);
  if (!page) return {};
  return wideToNarrow(upToZeroUnit(wide), page, unmappedReplacement(codePage, nullptr), nullptr);
}

std::string OEMTOWIDE(std::string_view text) { return ToWide(text, kCodePageOem); }
std::string ANSITOWIDE(std::string_view text) { return ToWide(text, kCodePageAnsi); }
std::string UTF8TOWIDE(std::string_view text) { return ToWide(text, kCodePageUtf8); }
std::string WIDETOOEM(std::string_view wide) { return FromWide(wide, kCodePageOem); }
std::string WIDETOANSI(std::string_view wide) { return FromWide(wide, kCodePageAnsi); }
std::string WIDETOUTF8(std::string_view wide) { return FromWide(wide, kCodePageUtf8); }
std::string OEMTOANSI(std::string_view text) { return WIDETOANSI(OEMTOWIDE(text)); }
std::string OEMTOUTF8(std::string_view text) { return WIDETOUTF8(OEMTOWIDE(text)); }
std::string ANSITOOEM(std::string_view text) { return WIDETOOEM(ANSITOWIDE(text)); }
std::string ANSITOUTF8(std::string_view text) { return WIDETOUTF8(ANSITOWIDE(text)); }
std::string UTF8TOOEM(std::string_view text) { return WIDETOOEM(UTF8TOWIDE(text)); }
// A stray byte FF becomes U+FFFD on the way in and, since page 1250 lacks that character, "?" on
// the way out.
std::string UTF8TOANSI(std::string_view text) { return WIDETOANSI(UTF8TOWIDE(text)); }

int MULTIBYTETOWIDECHAR(int codePage, int /*flags*/, std::string_view source, int sourceLength,
                        std::string* out, int outSize) {
  const char* page = pageName(codePage);
  if (!page || outSize < 0) return 0;
  std::string wide;
  if (sourceLength < 0) {
    wide = narrowToWide(upToZeroByte(source), page);
    // The terminator is added even when the source had none, and counts as a unit: "AB" gives 3.
    wide.append(2, '\0');
  } else {
    // A length past the end is cut to the source, and zero bytes inside it are converted like any
    // other.
    wide = narrowToWide(source.substr(0, static_cast<std::size_t>(sourceLength)), page);
  }
  return deliver(wide, 2, out, outSize);
}

int WIDECHARTOMULTIBYTE(int codePage, int /*flags*/, std::string_view source, int sourceLength,
                        std::string* out, int outSize, const char* defaultChar, bool* usedDefault) {
  const char* page = pageName(codePage);
  if (!page || outSize < 0) return 0;
  bool replaced = false;
  std::string_view replacement = unmappedReplacement(codePage, defaultChar);
  std::string narrow;
  if (sourceLength < 0) {
    narrow = wideToNarrow(upToZeroUnit(source), page, replacement, &replaced);
    narrow.push_back('\0');
  } else {
    // The length counts units, hence the doubling to bytes.
    narrow = wideToNarrow(source.substr(0, static_cast<std::size_t>(sourceLength) * 2), page,
                          replacement, &replaced);
  }
  // Set for a size query and for a buffer that is too small as well, but left untouched by the
  // early return above. For UTF-8 it is false even if something was replaced.
  if (usedDefault) *usedDefault = replaced && codePage != kCodePageUtf8;
  return deliver(narrow, 1, out, outSize);
}

}  // namespace didizev
