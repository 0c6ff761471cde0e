/*
 * Decodes and encodes UTF-8 and builds the character-counting string functions on top. Utf8At is
 * the one decoder: counting, offsets and case mapping step through the text by the size it
 * returns, which is at least 1 even for a bad byte, so those loops end on any input. Cuts and
 * padding turn character counts into byte offsets with Len and ByteOffset and then slice bytes.
 * Trimming and searching compare bytes directly. The functions share no state and can be called in
 * any order.
 */
#include "didizev/text.h"

#include <algorithm>

namespace didizev {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Testing single bytes is enough, because every byte of a multi-byte UTF-8 character is 0x80 or
// above and cannot equal one of these four.
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The second ByteOffset walks only the rest, so `count` is relative to `first` and the two are
// never added; a huge count simply stops at the end.
std::string_view CharsFrom(std::string_view s, std::size_t first, std::size_t count) {
    std::size_t from = ByteOffset(s, first);
    std::string_view rest = s.substr(from);
    return rest.substr(0, ByteOffset(rest, count));
}

}  // namespace

Utf8Char Utf8At(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, pos, 1};
    std::size_t need;
    char32_t code;
    char32_t min;
    // C0 and C1 could only start overlong forms, and bytes above F4 only codes beyond 0x10FFFF, so
    // they fall through to the bad-byte case.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, code = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, code = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, code = b0 & 0x07, min = 0x10000;
    } else {
        return {kReplacement, pos, 1};
    }
    // `need` counts continuation bytes, so the last one sits at pos + need. The test must come
    // before the loop, which reads without bounds checks.
    if (pos + need >= s.size()) return {kReplacement, pos, 1};  // cut short
    for (std::size_t i = 1; i <= need; ++i) {
        const unsigned char b = byte(pos + i);
        // Only the lead byte is given up, so decoding resumes right after it: E2 41 yields U+FFFD
        // and then "A".
        if ((b & 0xC0) != 0x80) return {kReplacement, pos, 1};
        // Each continuation byte adds six bits: C5 A0 starts as 5 and becomes 0x140 | 0x20 =
        // 0x160.
        code = (code << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms, such as E0 80 80, which decodes to 0 where at least 0x800 is
    // required. Surrogates are no characters either.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {kReplacement, pos, 1};
    return {code, pos, need + 1};
}

std::vector<Utf8Char> Utf8Chars(std::string_view s) {
    std::vector<Utf8Char> out;
    for (std::size_t pos = 0; pos < s.size();) {
        out.push_back(Utf8At(s, pos));
        pos += out.back().size;
    }
    return out;
}

void Utf8Append(std::string& out, char32_t c) {
    // Substituting first leaves the branches below only codes that UTF-8 can represent.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // 0x160 gives C0 | 5 = C5, then 80 | 20 = A0.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8Clean(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const Utf8Char& ch : Utf8Chars(s)) {
        // A genuine U+FFFD also comes here and is written back as the same three bytes. A bad byte
        // grows from one byte to three, so the output can outgrow the reserved size.
        if (ch.code == kReplacement)
            Utf8Append(out, kReplacement);
        else
            out.append(s.substr(ch.offset, ch.size));
    }
    return out;
}

bool Utf8Valid(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        Utf8Char ch = Utf8At(s, pos);
        // A genuine U+FFFD in the text decodes with size 3; only a bad byte has size 1.
        if (ch.code == kReplacement && ch.size == 1) return false;
        pos += ch.size;
    }
    return true;
}

std::size_t Len(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) pos += Utf8At(s, pos).size;
    return n;
}

std::size_t ByteOffset(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (; n > 0 && pos < s.size(); --n) pos += Utf8At(s, pos).size;
    return pos;
}

std::string Left(std::string_view s, long n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, ByteOffset(s, static_cast<std::size_t>(n))));
}

std::string Right(std::string_view s, long n) {
    if (n <= 0) return {};
    const std::size_t len = Len(s);
    // Without the limit the unsigned `len - keep` would wrap when n exceeds the length.
    const std::size_t keep = std::min(len, static_cast<std::size_t>(n));
    return std::string(s.substr(ByteOffset(s, len - keep)));
}

std::string SubStr(std::string_view s, long start) {
    // Len + 1 exceeds what can remain after any start, so the count never shortens the result.
    return SubStr(s, start, static_cast<long>(Len(s)) + 1);
}

std::string SubStr(std::string_view s, long start, long count) {
    const long len = static_cast<long>(Len(s));
    if (count <= 0) return {};
    long first;  // 0-based
    if (start < 0) {
        // With 5 characters, -2 gives index 3, the last two; -9 is held at index 0.
        first = std::max(0L, len + start);
    } else {
        first = start == 0 ? 0 : start - 1;
    }
    if (first >= len) return {};
    return std::string(CharsFrom(s, static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

std::string PadR(std::string_view s, long n, char32_t fill) {
    if (n <= 0) return {};
    std::string out = Left(s, n);
    // Counted in characters, since `fill` may take several bytes.
    for (std::size_t have = Len(out); have < static_cast<std::size_t>(n); ++have) Utf8Append(out, fill);
    return out;
}

std::string PadL(std::string_view s, long n, char32_t fill) {
    if (n <= 0) return {};
    std::string cut = Left(s, n);
    std::string out;
    for (std::size_t have = Len(cut); have < static_cast<std::size_t>(n); ++have) Utf8Append(out, fill);
    return out + cut;
}

std::string PadC(std::string_view s, long n, char32_t fill) {
    if (n <= 0) return {};
    std::string cut = Left(s, n);
    // Never negative, as Left has already cut to n. "ab" in 5 leaves 3 missing: one goes left, two
    // right.
    const long missing = n - static_cast<long>(Len(cut));
    std::string out;
    for (long i = 0; i < missing / 2; ++i) Utf8Append(out, fill);
    out += cut;
    for (long i = 0; i < missing - missing / 2; ++i) Utf8Append(out, fill);
    return out;
}

std::string LTrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string AllTrim(std::string_view s) { return LTrim(RTrim(s)); }

bool EmptyText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), IsTrimmed);
}

char32_t UpperChar(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c < 0x80) return c;
    // 0xF7 is the division sign, which sits among the letters and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // In these ranges the even code is the capital, so 0x161 becomes 0x160.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    // Here the odd code is the capital, so 0x17E becomes 0x17D.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t LowerChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

namespace {

std::string MapCase(std::string_view s, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        Utf8Char ch = Utf8At(s, pos);
        // Both mappings keep ASCII within ASCII, so the cast to one byte loses nothing.
        if (ch.code < 0x80) {
            out += static_cast<char>(map(ch.code));
        } else {
            Utf8Append(out, map(ch.code));
        }
        pos += ch.size;
    }
    return out;
}

}  // namespace

std::string Upper(std::string_view s) { return MapCase(s, UpperChar); }
std::string Lower(std::string_view s) { return MapCase(s, LowerChar); }

std::size_t At(std::string_view needle, std::string_view s) {
    if (needle.empty()) return 0;
    std::size_t found = s.find(needle);
    if (found == std::string_view::npos) return 0;
    // `found` is a byte offset; counting the characters before it and adding 1 gives the position.
    // In "Šab", "b" is at byte 3 with two characters before it, so the result is 3.
    return Len(s.substr(0, found)) + 1;
}

std::size_t RAt(std::string_view needle, std::string_view s) {
    if (needle.empty()) return 0;
    std::size_t found = s.rfind(needle);
    if (found == std::string_view::npos) return 0;
    return Len(s.substr(0, found)) + 1;
}

std::string StrTran(std::string_view s, std::string_view find, std::string_view repl) {
    // An empty `find` would match at `pos` forever, as the loop advances by its size.
    if (find.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(find, pos)) != std::string_view::npos; pos = hit + find.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(repl);
    }
    out.append(s.substr(pos));
    return out;
}

std::string Replicate(std::string_view s, long n) {
    std::string out;
    for (long i = 0; i < n; ++i) out.append(s);
    return out;
}

// The sign is tested before the cast, which would turn a negative n into a huge size.
std::string Space(long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

}  // namespace didizev
