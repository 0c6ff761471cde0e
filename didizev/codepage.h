#pragma once
// Conversions between the narrow code pages that devices, exchange files and
// old DOS texts use and the "wide" form: UTF-16 code units, little-endian, two
// bytes each, no terminating zero unit.
//
// Code-page numbers as the callers pass them:
//   0 "ANSI"  -> 1250 (Central European Windows page, the system's own)
//   1 "OEM"   -> 852  (Central European DOS page)
//   65001     -> UTF-8
//   1250, 852, 1251 (Cyrillic Windows page) by their own numbers.
//
// Narrow texts end at their first zero byte and wide texts at their first zero
// unit; the rest is not converted. Nothing here throws.
//
// Replacements, always one per character so no text is silently shortened:
//   - a byte or sequence that is not valid in the source page becomes U+FFFD;
//   - a character the target page lacks becomes "?" (or the caller's default
//     character in WIDECHARTOMULTIBYTE); towards UTF-8 a lone surrogate
//     becomes U+FFFD.

#include <string>
#include <string_view>

namespace didizev {

inline constexpr int kCodePageAnsi = 0;
inline constexpr int kCodePageOem = 1;
inline constexpr int kCodePageUtf8 = 65001;

// Narrow text in `codePage` to wide; the empty text when the page is unknown.
std::string ToWide(std::string_view text, int codePage);
// Wide text to narrow text in `codePage`; the empty text when the page is
// unknown. An odd last byte of `wide` is ignored.
std::string FromWide(std::string_view wide, int codePage);

std::string OEMTOWIDE(std::string_view text);
std::string ANSITOWIDE(std::string_view text);
std::string UTF8TOWIDE(std::string_view text);
std::string WIDETOOEM(std::string_view wide);
std::string WIDETOANSI(std::string_view wide);
std::string WIDETOUTF8(std::string_view wide);
std::string OEMTOANSI(std::string_view text);
std::string OEMTOUTF8(std::string_view text);
std::string ANSITOOEM(std::string_view text);
std::string ANSITOUTF8(std::string_view text);
std::string UTF8TOOEM(std::string_view text);
std::string UTF8TOANSI(std::string_view text);

// The two low-level calls, with the argument order and results of the classic
// conversion API:
//   - sourceLength -1 means "up to and including the first zero byte/unit"
//     (the terminator is counted in the result); otherwise that many bytes
//     (MULTIBYTETOWIDECHAR) or units (WIDECHARTOMULTIBYTE) of `source`;
//   - outSize 0 asks for the size needed (in wide units, resp. bytes);
//   - otherwise the result is written over the start of *out, whose length is
//     not changed, and the count written is returned; 0 when *out is null, too
//     small for the result, or the code page is unknown.
// `flags` are accepted and have no effect.
int MULTIBYTETOWIDECHAR(int codePage, int flags, std::string_view source, int sourceLength,
                        std::string* out, int outSize);
int WIDECHARTOMULTIBYTE(int codePage, int flags, std::string_view source, int sourceLength,
                        std::string* out, int outSize, const char* defaultChar = nullptr,
                        bool* usedDefault = nullptr);

}  // namespace didizev
