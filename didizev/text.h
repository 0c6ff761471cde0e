// Text primitives of the runtime, counting characters rather than bytes.
//
// Text in memory is UTF-8. Every length, position, padding and cut of the
// system counts characters (one byte of the old single-byte code page), so
// these helpers work on code points. A byte that does not start a valid UTF-8
// sequence counts as one character and never crashes anything; where a
// helper has to build new text from it (Upper, Lower, Utf8Clean) it becomes
// U+FFFD, the marked replacement character.
//
// Positions are 1-based as in the runtime; 0 means "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace didizev {

// One decoded character: its code point (U+FFFD for a bad byte) and the bytes
// it occupies in the source text.
struct Utf8Char {
    char32_t code;
    std::size_t offset;
    std::size_t size;
};

// Decodes the character starting at byte offset `pos` of `s` (pos < s.size()).
Utf8Char Utf8At(std::string_view s, std::size_t pos);
// Every character of `s`, in order.
std::vector<Utf8Char> Utf8Chars(std::string_view s);
// Appends the UTF-8 form of `code` (invalid code points become U+FFFD).
void Utf8Append(std::string& out, char32_t code);
// The text with every bad byte replaced by U+FFFD.
std::string Utf8Clean(std::string_view s);
// True when `s` is well-formed UTF-8.
bool Utf8Valid(std::string_view s);

// Number of characters.
std::size_t Len(std::string_view s);
// Byte offset of the character with 0-based index `n` (s.size() when n >= Len).
std::size_t ByteOffset(std::string_view s, std::size_t n);

std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
// Characters from `start` (1-based; a negative start counts from the end, 0
// counts as 1), up to `count` of them or to the end.
std::string SubStr(std::string_view s, long start);
std::string SubStr(std::string_view s, long start, long count);

// Padding to exactly `n` characters; a longer text keeps its first n
// characters. PadC puts the odd blank on the right.
std::string PadR(std::string_view s, long n, char32_t fill = U' ');
std::string PadL(std::string_view s, long n, char32_t fill = U' ');
std::string PadC(std::string_view s, long n, char32_t fill = U' ');

// Trimming removes blanks, tabs, CR and LF.
std::string AllTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// True when the text holds nothing but blanks, tabs, CR and LF.
bool EmptyText(std::string_view s);

// Case mapping of ASCII, the Latin letters of the old code page (Serbian
// Š Đ Č Ć Ž among them) and Cyrillic.
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);

// Character position of the first / last occurrence of `needle`, 0 if none
// (an empty needle is never found).
std::size_t At(std::string_view needle, std::string_view s);
std::size_t RAt(std::string_view needle, std::string_view s);

// Every occurrence of `find` replaced by `repl`, scanning left to right; the
// inserted text is not scanned again. An empty `find` changes nothing.
std::string StrTran(std::string_view s, std::string_view find, std::string_view repl = {});

std::string Replicate(std::string_view s, long n);
std::string Space(long n);

}  // namespace didizev
