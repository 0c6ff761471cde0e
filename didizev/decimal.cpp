/*
 * Implements decimal arithmetic on 64-bit units, with 128-bit integers for the intermediate
 * results. Sums, products, quotients and numbers read from text pass through Make, which rounds
 * and limits them to what a Decimal can hold. The scale belongs to the stored value, while the
 * shown decimals matter when text is made, so the two can differ. Str and Transform build on Round
 * and ToString to lay numbers into fields and pictures; the second Transform applies pictures to
 * plain text.
 */
#include "didizev/decimal.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <ostream>

#include "didizev/text.h"

namespace didizev {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Divide reads this for each quotient, so a change affects later divisions and leaves existing
// numbers as they are.
std::atomic<int> g_defaultDecimals{2};

Wide Pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Taken in Wide so that the smallest 64-bit value, whose magnitude does not fit in 64 bits, can be
// handled too.
Wide Abs(Wide v) { return v < 0 ? -v : v; }

// a / b rounded half away from zero.
Wide RoundDiv(Wide a, Wide b) {
    // Integer division cuts toward zero, so a remainder of half the divisor or more moves the
    // result one further from zero: -25 / 10 gives -2 with remainder -5, and then -3.
    Wide q = a / b;
    Wide r = a % b;
    if (2 * Abs(r) >= Abs(b)) q += ((a < 0) == (b < 0)) ? 1 : -1;
    return q;
}

bool Fits(Wide v) { return v >= kMin && v <= kMax; }

int Clamp(int v) { return std::clamp(v, 0, Decimal::kMaxScale); }

// Digits of a non-negative number.
std::string Digits(Wide v) {
    // The loop below would give an empty text for zero.
    if (v == 0) return "0";
    std::string s;
    for (; v > 0; v /= 10) s += static_cast<char>('0' + static_cast<int>(v % 10));
    std::reverse(s.begin(), s.end());
    return s;
}

// Text of units / 10^scale with exactly `scale` decimals.
std::string Fixed(std::int64_t units, int scale) {
    const Wide mag = Abs(static_cast<Wide>(units));
    const Wide p = Pow10(scale);
    // The sign comes from the units, since the whole part may be 0: -5 units at scale 2 give
    // "-0.05".
    std::string out = units < 0 ? "-" : "";
    out += Digits(mag / p);
    if (scale > 0) {
        std::string frac = Digits(mag % p);
        out += '.';
        // The zeros restore the places Digits leaves out: a remainder of 5 at scale 2 is written
        // "05".
        out += std::string(static_cast<std::size_t>(scale) - frac.size(), '0') + frac;
    }
    return out;
}

// The units are a magnitude, with the sign kept apart. `scale` counts the decimals contained in
// the units and `decimals` those seen in the text, up to 18; they differ once the units stop
// growing.
struct Scanned {
    Wide units = 0;
    int scale = 0;
    int decimals = 0;
    bool negative = false;
    bool anyDigit = false;
    std::size_t end = 0;  // bytes consumed
};

// Reads blanks, sign, digits, point, digits from the front of `s`.
Scanned Scan(std::string_view s) {
    Scanned r;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) r.negative = s[i++] == '-';
    bool saturated = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        r.anyDigit = true;
        if (!saturated) r.units = r.units * 10 + (s[i] - '0');
        // Reading stops adding digits just after the 64-bit limit is passed, long before Wide
        // could overflow. The units stay above the limit, so Make sees that the number is too
        // large. In the decimals, the one digit too many is what Make rounds away.
        if (r.units > kMax) saturated = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            r.anyDigit = true;
            // Digits past the eighteenth decimal add nothing to the value but are still consumed,
            // so Parse can reach the end of the text.
            if (r.decimals < Decimal::kMaxScale) {
                ++r.decimals;
                if (!saturated) {
                    r.units = r.units * 10 + (s[i] - '0');
                    ++r.scale;
                    if (r.units > kMax) saturated = true;
                }
            }
        }
    }
    r.end = i;
    return r;
}

}  // namespace

// Builds a Decimal from a wide count of units, dropping decimals until it
// fits and holding a whole number that cannot fit at the limit of its sign.
static Decimal Make(Wide units, int scale, int decimals) {
    // The decimals to drop are found first and dropped in one rounding:
    // rounding digit by digit would round twice (0.0449 -> 0.045 -> 0.05).
    int drop = std::max(scale - Decimal::kMaxScale, 0);
    while (drop < scale && !Fits(RoundDiv(units, Pow10(drop)))) ++drop;
    if (drop > 0) {
        units = RoundDiv(units, Pow10(drop));
        scale -= drop;
    }
    // Still too large here means that no decimals are left to drop.
    if (!Fits(units)) units = units < 0 ? kMin : kMax;
    Decimal d = Decimal::FromUnits(static_cast<std::int64_t>(units), scale);
    // FromUnits sets the shown decimals to the scale, so the wanted number has to be put in
    // afterwards.
    return d.WithDecimals(Clamp(decimals));
}

Decimal Decimal::FromUnits(std::int64_t units, int scale) {
    Decimal d;
    d.units_ = units;
    d.scale_ = static_cast<std::uint8_t>(Clamp(scale));
    d.decimals_ = d.scale_;
    return d;
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    std::string trimmed = AllTrim(text);
    Scanned r = Scan(trimmed);
    // Parse refuses a text that Scan did not consume to its end, where Val takes the part before:
    // "12a" is nullopt here and 12 there.
    if (!r.anyDigit || r.end != trimmed.size()) return std::nullopt;
    return Make(r.negative ? -r.units : r.units, r.scale, r.decimals);
}

Decimal Decimal::Round(int decimals) const {
    decimals = Clamp(decimals);
    if (decimals >= scale_) {
        Wide up = static_cast<Wide>(units_) * Pow10(decimals - scale_);
        // Adding decimals multiplies the units: 5 to two places becomes 500 at scale 2. If that
        // does not fit, value and scale stay and just the shown decimals change, so the result's
        // scale can be smaller than asked for.
        if (Fits(up)) return FromUnits(static_cast<std::int64_t>(up), decimals);
        Decimal same = *this;
        same.decimals_ = static_cast<std::uint8_t>(decimals);
        return same;
    }
    // This needs no Fits test, because the divisor is at least 10.
    return FromUnits(static_cast<std::int64_t>(RoundDiv(units_, Pow10(scale_ - decimals))), decimals);
}

Decimal Decimal::WithDecimals(int decimals) const {
    decimals = Clamp(decimals);
    Decimal d = *this;
    d.decimals_ = static_cast<std::uint8_t>(decimals);
    return d;
}

Decimal Decimal::Int() const { return Decimal(ToInt64()); }

std::int64_t Decimal::ToInt64() const {
    return static_cast<std::int64_t>(static_cast<Wide>(units_) / Pow10(scale_));
}

double Decimal::ToDouble() const {
    return static_cast<double>(units_) / static_cast<double>(static_cast<std::int64_t>(Pow10(scale_)));
}

std::string Decimal::ToString() const {
    const Decimal shown = Round(decimals_);
    std::string text = Fixed(shown.units_, shown.scale_);
    // A number too large to carry all its shown decimals gets the missing
    // ones as zeros, after its point.
    if (shown.scale_ < decimals_) {
        // For example, 9000000000000000000 showing two decimals cannot be scaled up, so it keeps
        // scale 0 and gets ".00" here.
        if (shown.scale_ == 0) text += '.';
        text.append(static_cast<std::size_t>(decimals_ - shown.scale_), '0');
    }
    return text;
}

Decimal Decimal::operator-() const {
    // Negating in Wide is defined for the smallest 64-bit value too; Make then fits the result.
    return Make(-static_cast<Wide>(units_), scale_, decimals_);
}

// a + sign * b, exact before it is made to fit (so -b, which cannot always
// be held, is never formed).
static Decimal AddScaled(const Decimal& a, const Decimal& b, int sign) {
    // Both sides are brought to the larger scale: 1.5 + 2.25 becomes 150 + 225 units at scale 2,
    // or 3.75.
    const int s = std::max(a.Scale(), b.Scale());
    const Wide x = static_cast<Wide>(a.Units()) * Pow10(s - a.Scale());
    const Wide y = static_cast<Wide>(b.Units()) * Pow10(s - b.Scale());
    return Make(sign > 0 ? x + y : x - y, s, std::max(a.Decimals(), b.Decimals()));
}

Decimal operator+(const Decimal& a, const Decimal& b) { return AddScaled(a, b, 1); }

Decimal operator-(const Decimal& a, const Decimal& b) { return AddScaled(a, b, -1); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    // A product of two 64-bit values fits in Wide. The scale may reach 36, and Make brings it down
    // to 18 or less.
    return Make(static_cast<Wide>(a.units_) * b.units_, a.scale_ + b.scale_, a.decimals_ + b.decimals_);
}

std::optional<Decimal> Decimal::Divide(const Decimal& a, const Decimal& b) {
    if (b.units_ == 0) return std::nullopt;
    // Long division of the magnitudes, both brought to the same scale (each
    // side stays below 10^37). Decimals are added while the quotient's units
    // still fit, up to 18, and at least the shown ones; the rest rounds it.
    Wide num = Abs(a.units_);
    Wide den = Abs(b.units_);
    if (b.scale_ >= a.scale_)
        num *= Pow10(b.scale_ - a.scale_);
    else
        den *= Pow10(a.scale_ - b.scale_);
    const int shown = std::max<int>(a.decimals_, DefaultDecimals());
    const bool negative = (a.units_ < 0) != (b.units_ < 0);
    // The largest magnitude the quotient's units can have: a negative one
    // reaches one further.
    const Wide limit = negative ? -static_cast<Wide>(kMin) : kMax;
    // Each round of the loop brings down one more decimal. 1 / 8 ends with remainder 0 at 0.125
    // and shows "0.13"; 1 / 3 runs to 18 decimals and shows "0.33" with two decimals.
    Wide q = num / den;
    Wide r = num % den;
    int s = 0;
    while ((r != 0 || s < shown) && s < kMaxScale) {
        const Wide next = q * 10 + r * 10 / den;
        // The test comes before q is replaced, so the last quotient that fits and its remainder
        // are kept for the rounding.
        if (next > limit) break;
        q = next;
        r = r * 10 % den;
        ++s;
    }
    // Both are magnitudes, so rounding half up here is half away from zero once the sign is put
    // back.
    if (2 * r >= den) ++q;
    // Zeros past the shown decimals do not change the value; a smaller scale leaves later products
    // more room.
    while (s > shown && q % 10 == 0) {
        q /= 10;
        --s;
    }
    return Make(negative ? -q : q, s, shown);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    return Decimal::Divide(a, b).value_or(Decimal());
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    // Units can be compared only at the same scale: 12.5 is 125 at scale 1 and 12.50 is 1250 at
    // scale 2. The shown decimals play no part.
    const int s = std::max(a.scale_, b.scale_);
    const Wide x = static_cast<Wide>(a.units_) * Pow10(s - a.scale_);
    const Wide y = static_cast<Wide>(b.units_) * Pow10(s - b.scale_);
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::ostream& operator<<(std::ostream& os, const Decimal& n) { return os << n.ToString(); }

int DefaultDecimals() { return g_defaultDecimals.load(); }
void SetDefaultDecimals(int decimals) { g_defaultDecimals.store(Clamp(decimals)); }

Decimal Val(std::string_view text) {
    Scanned r = Scan(text);
    if (!r.anyDigit) return Decimal();
    return Make(r.negative ? -r.units : r.units, r.scale, r.decimals);
}

std::string Str(const Decimal& n) {
    const int decimals = n.Decimals();
    // The field is widened to the text's own length, so a long number is not cut. 12.50 gets 10 +
    // 3 = 13 places.
    return PadL(n.ToString(), std::max<long>(10 + (decimals > 0 ? decimals + 1 : 0), n.ToString().size()));
}

std::string Str(const Decimal& n, int width) { return Str(n, width, 0); }

std::string Str(const Decimal& n, int width, int decimals) {
    Decimal rounded = n.Round(decimals);
    if (rounded.IsZero()) rounded = Decimal::FromUnits(0, rounded.Scale());  // no "-0.00"
    std::string text = rounded.ToString();
    if (width <= 0) return text;
    // Tested before padding, so a number too wide gives stars and not wrong digits: 1234.5 in
    // width 3 rounds to "1235" and gives "***".
    if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return PadL(text, width);
}

namespace {

struct Picture {
    std::string functions;  // upper-cased letters after "@"
    std::string tmpl;
    bool has(char f) const { return functions.find(f) != std::string::npos; }
};

Picture SplitPicture(std::string_view picture) {
    Picture p;
    // "@R 9999-99" splits into functions "R" and template "9999-99". Without a blank, everything
    // after "@" is functions and the template is empty.
    if (!picture.empty() && picture[0] == '@') {
        std::size_t blank = picture.find(' ');
        p.functions = Upper(picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
        if (blank != std::string_view::npos) p.tmpl = std::string(picture.substr(blank + 1));
    } else {
        p.tmpl = std::string(picture);
    }
    return p;
}

bool IsDigitPlace(char c) { return c == '9' || c == '#'; }

// Lays the number into a numeric template; nullopt when it does not fit.
std::optional<std::string> FillNumber(const Decimal& n, const std::string& tmpl) {
    // The first point divides the template. The places after it set the rounding, and those before
    // it limit the whole part.
    const std::size_t point = tmpl.find('.');
    int fracPlaces = 0;
    int intPlaces = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i)
        if (IsDigitPlace(tmpl[i])) ++((point != std::string::npos && i > point) ? fracPlaces : intPlaces);
    const Decimal rounded = n.Round(fracPlaces);
    // The sign is taken after rounding, so -0.004 in "9.99" gets no minus.
    const bool negative = rounded.IsNegative();
    const std::string text = (negative ? -rounded : rounded).ToString();
    const std::size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // A template such as ".99" has no place for the leading zero, so 0.5 can still be written as
    // ".50".
    if (whole == "0" && intPlaces == 0) whole.clear();
    if (static_cast<int>(whole.size()) > intPlaces) return std::nullopt;

    std::string out = tmpl;
    const std::size_t intEnd = point == std::string::npos ? tmpl.size() : point;
    // Whole part, from the point leftwards.
    std::size_t left = whole.size();
    long firstDigit = -1;
    // Filling from the right lines the digits up with the point: 1234.5 in "99,999.99" gives "
    // 1,234.50". A comma with no digit left to its left turns blank.
    for (std::size_t i = intEnd; i-- > 0;) {
        if (IsDigitPlace(tmpl[i])) {
            if (left > 0) {
                out[i] = whole[--left];
                firstDigit = static_cast<long>(i);
            } else {
                out[i] = ' ';
            }
        } else if (tmpl[i] == ',') {
            out[i] = left > 0 ? ',' : ' ';
        }
    }
    // Decimal part, from the point rightwards.
    std::size_t next = 0;
    // Round stops at 18 decimals, so places beyond that are filled with zeros.
    for (std::size_t i = intEnd + 1; i < tmpl.size() && point != std::string::npos; ++i)
        if (IsDigitPlace(tmpl[i])) out[i] = next < frac.size() ? frac[next++] : '0';
    if (negative) {
        // The minus needs a blank just before the first digit, which may be a blanked comma:
        // -123.4 in "99,999.99" gives "  -123.40". -12345 has no room there and does not fit.
        long at = firstDigit >= 0 ? firstDigit - 1 : static_cast<long>(intEnd) - 1;
        if (at < 0 || out[static_cast<std::size_t>(at)] != ' ') return std::nullopt;
        out[static_cast<std::size_t>(at)] = '-';
    }
    return out;
}

}  // namespace

std::string Transform(const Decimal& n, std::string_view picture) {
    const Picture p = SplitPicture(picture);
    std::string out;
    if (p.tmpl.empty()) {
        out = Str(n);
    } else {
        std::optional<std::string> filled = FillNumber(n, p.tmpl);
        out = filled ? *filled : std::string(p.tmpl.size(), '*');
    }
    // Z blanks a number that shows as zero.
    if (p.has('Z') && out.find_first_of("123456789") == std::string::npos) return std::string(out.size(), ' ');
    if (p.has('E')) {
        // Each character is swapped once in a single pass, so "1,234.50" becomes "1.234,50". This
        // follows FillNumber, which looks for "." as the decimal point.
        for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
    }
    if (p.has('B')) out = PadR(LTrim(out), static_cast<long>(out.size()));
    return out;
}

std::string Transform(std::string_view text, std::string_view picture) {
    const Picture p = SplitPicture(picture);
    const bool upper = p.has('!');
    if (p.tmpl.empty()) return upper ? Upper(text) : std::string(text);
    const bool insert = p.has('R');
    // Works by characters and not bytes, so a letter of several bytes takes one place.
    const std::vector<Utf8Char> chars = Utf8Chars(text);
    std::size_t next = 0;
    std::string out;
    for (const Utf8Char& t : Utf8Chars(p.tmpl)) {
        const bool place = t.code == U'X' || t.code == U'9' || t.code == U'A' || t.code == U'N' ||
                           t.code == U'#' || t.code == U'!';
        if (place) {
            // Text shorter than the template is filled up with blanks, and longer text is cut at
            // the template's end. The kind of character is not checked, so "9" takes letters too.
            if (next < chars.size()) {
                char32_t c = chars[next++].code;
                Utf8Append(out, (upper || t.code == U'!') ? UpperChar(c) : c);
            } else {
                out += ' ';
            }
        } else {
            Utf8Append(out, t.code);
            // Without R a literal uses up the character it covers: "20240315" in "9999-99-99"
            // gives "2024-31-" and two blanks, with R "2024-03-15".
            if (!insert) ++next;
        }
    }
    return out;
}

}  // namespace didizev
