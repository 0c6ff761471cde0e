/*
 * Checks conversions between narrow code pages, UTF-8 and wide text in four layers: the
 * page-numbered pair ToWide and FromWide, the named shortcuts, replacement of unmappable
 * characters, and the low-level calls that fill a caller's buffer. Wide text travels in an
 * ordinary std::string as two bytes per UTF-16 unit, low byte first, so Š (U+0160) is the bytes 60
 * 01. The constants spell the same letters in the same order in each encoding, which lets one be
 * compared directly with the conversion of another.
 */
#include "didizev/codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace didizev;
using namespace std::string_literals;

namespace {

// Š š Č č Ć ć Ž ž Đ đ
const std::string kLatinUtf8 = "ŠšČčĆćŽžĐđ";
const std::string kLatinWide =
    "\x60\x01\x61\x01\x0C\x01\x0D\x01\x06\x01\x07\x01\x7D\x01\x7E\x01\x10\x01\x11\x01"s;
const std::string kLatin1250 = "\x8A\x9A\xC8\xE8\xC6\xE6\x8E\x9E\xD0\xF0";
const std::string kLatin852 = "\xE6\xE7\xAC\x9F\x8F\x86\xA6\xA7\xD1\xD0";

// Ђ ђ Љ љ Њ њ Ћ ћ Џ џ Ј ј
const std::string kCyrillicUtf8 = "ЂђЉљЊњЋћЏџЈј";
const std::string kCyrillicWide =
    "\x02\x04\x52\x04\x09\x04\x59\x04\x0A\x04\x5A\x04\x0B\x04\x5B\x04\x0F\x04\x5F\x04\x08\x04\x58\x04"s;
// The same byte means different letters in different pages: 8A is Љ here but Š in kLatin1250, so a
// conversion that used the wrong page would still produce letters, just not these.
const std::string kCyrillic1251 = "\x80\x90\x8A\x9A\x8C\x9C\x8E\x9E\x8F\x9F\xA3\xBC";

}  // namespace

TEST(CodePage, SerbianLettersBothWaysThroughEveryPage) {
  struct Case {
    int page;
    std::string narrow;
    std::string wide;
  };
  // The named pages are paired with their numbers on purpose: ANSI must give the same bytes as
  // 1250, and OEM the same as 852.
  const Case cases[] = {
      {kCodePageAnsi, kLatin1250, kLatinWide}, {1250, kLatin1250, kLatinWide},
      {kCodePageOem, kLatin852, kLatinWide},   {852, kLatin852, kLatinWide},
      {kCodePageUtf8, kLatinUtf8, kLatinWide}, {1251, kCyrillic1251, kCyrillicWide},
      {kCodePageUtf8, kCyrillicUtf8, kCyrillicWide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(ToWide(c.narrow, c.page), c.wide);
    EXPECT_EQ(FromWide(c.wide, c.page), c.narrow);
  }
}

TEST(CodePage, NamedConversionsBetweenPages) {
  EXPECT_EQ(ANSITOWIDE(kLatin1250), kLatinWide);
  EXPECT_EQ(OEMTOWIDE(kLatin852), kLatinWide);
  EXPECT_EQ(UTF8TOWIDE(kLatinUtf8), kLatinWide);
  EXPECT_EQ(WIDETOANSI(kLatinWide), kLatin1250);
  EXPECT_EQ(WIDETOOEM(kLatinWide), kLatin852);
  EXPECT_EQ(WIDETOUTF8(kLatinWide), kLatinUtf8);
  EXPECT_EQ(OEMTOANSI(kLatin852), kLatin1250);
  EXPECT_EQ(OEMTOUTF8(kLatin852), kLatinUtf8);
  EXPECT_EQ(ANSITOOEM(kLatin1250), kLatin852);
  EXPECT_EQ(ANSITOUTF8(kLatin1250), kLatinUtf8);
  EXPECT_EQ(UTF8TOOEM(kLatinUtf8), kLatin852);
  EXPECT_EQ(UTF8TOANSI(kLatinUtf8), kLatin1250);

  // The s suffix keeps the zero high byte of "A"; a plain literal would end there when turned into
  // a std::string.
  EXPECT_EQ(ANSITOWIDE("A"), "A\0"s);
  EXPECT_EQ(WIDETOANSI("A\0"s), "A");
  EXPECT_EQ(ANSITOUTF8("\x9A"), "\xC5\xA1");
  EXPECT_EQ(UTF8TOANSI("\xC5\xA1"), "\x9A");
}

TEST(CodePage, EmptyTextsAndZeroBytes) {
  for (auto f : {OEMTOWIDE, ANSITOWIDE, UTF8TOWIDE, WIDETOOEM, WIDETOANSI, WIDETOUTF8, OEMTOANSI,
                 OEMTOUTF8, ANSITOOEM, ANSITOUTF8, UTF8TOOEM, UTF8TOANSI})
    EXPECT_EQ(f(""), "");
  // Text ends at its first zero character, even when the string is longer. In wide text that means
  // a whole zero unit, so the zero high byte of "a" does not end it.
  EXPECT_EQ(ANSITOWIDE("ab\0cd"s), "a\0b\0"s);
  EXPECT_EQ(WIDETOANSI("a\0\0\0b\0"s), "a");
  EXPECT_EQ(WIDETOANSI("a\0b"s), "a") << "an odd last byte is not half a character";
}

TEST(CodePage, MissingCharactersAreReplacedOneForOne) {
  // Cyrillic has no place in 1250, Latin with caron none in 1251; a character
  // outside the basic plane (a surrogate pair) is still one character.
  EXPECT_EQ(UTF8TOANSI("aЉb"), "a?b");
  // This goes through wide text to reach 1251, because the ANSI page does have Š and would not
  // replace it.
  EXPECT_EQ(FromWide(UTF8TOWIDE("Šx"), 1251), "?x");
  EXPECT_EQ(UTF8TOOEM("€"), "?");
  // The four UTF-8 bytes are U+1F600, two UTF-16 units, yet only one question mark comes out.
  EXPECT_EQ(UTF8TOANSI("a\xF0\x9F\x98\x80z"), "a?z");
  // Bytes that are not valid in the source page become U+FFFD.
  EXPECT_EQ(ANSITOUTF8("a\x81z"), "a\xEF\xBF\xBDz");
  // FF cannot occur in UTF-8; its replacement U+FFFD appears as FD FF, low byte first.
  EXPECT_EQ(UTF8TOWIDE("a\xFFz"), "a\0\xFD\xFFz\0"s);
  // A lone surrogate cannot be written as UTF-8.
  EXPECT_EQ(WIDETOUTF8("\x00\xD8x\0"s), "\xEF\xBF\xBDx");
  EXPECT_EQ(ToWide("x", 437), "") << "unknown code page";
}

TEST(CodePage, LowLevelCallsMeasureAndFillTheCallersBuffer) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x
  // escape. Length -1 means up to and including the terminator; a null buffer only measures.
  EXPECT_EQ(MULTIBYTETOWIDECHAR(0, 0, "\x9A" "b", -1, nullptr, 0), 3) << "terminator counted";
  EXPECT_EQ(MULTIBYTETOWIDECHAR(0, 0, "\x9A" "b", 1, nullptr, 0), 1);

  std::string buffer(8, ' ');
  // The size 4 counts wide characters, not bytes. Three units fill six bytes, so the last two
  // blanks stay.
  EXPECT_EQ(MULTIBYTETOWIDECHAR(0, 0, "\x9A" "b", -1, &buffer, 4), 3);
  EXPECT_EQ(buffer, "\x61\x01" "b\0\0\0  "s) << "written over the start, length kept";
  EXPECT_EQ(MULTIBYTETOWIDECHAR(0, 0, "abc", 3, &buffer, 2), 0) << "too small";
  EXPECT_EQ(MULTIBYTETOWIDECHAR(437, 0, "abc", 3, &buffer, 4), 0) << "unknown page";

  const std::string wide = "a\0\x09\x04"s;  // a Љ
  EXPECT_EQ(WIDECHARTOMULTIBYTE(0, 0, wide, -1, nullptr, 0), 3);
  std::string narrow(4, '.');
  bool usedDefault = false;
  EXPECT_EQ(WIDECHARTOMULTIBYTE(0, 0, wide, 2, &narrow, 4, "#", &usedDefault), 2);
  EXPECT_EQ(narrow, "a#..");
  EXPECT_TRUE(usedDefault);
  // The flag is still true from the call before, so this also shows that a call without
  // replacements sets it back to false.
  EXPECT_EQ(WIDECHARTOMULTIBYTE(1251, 0, wide, 2, &narrow, 4, nullptr, &usedDefault), 2);
  EXPECT_EQ(narrow, "a\x8A..");
  EXPECT_FALSE(usedDefault);
}
