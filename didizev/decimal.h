// Exact decimal numbers.
//
// Money, prices, quantities, rates and percentages never pass through binary
// floating point. A Decimal is a 64-bit count of units and a scale (the value
// is units / 10^scale), plus the number of decimals it shows by default, as
// the runtime's numbers carried: 12.50 read from text shows two decimals,
// 5 none. Rounding is always half away from zero.
//
// Arithmetic keeps the exact result where it fits:
//   a + b, a - b   scale and decimals are the larger of the two
//   a * b          scale and decimals are the sums of the two
//   a / b          as many decimals as fit (up to 18) are kept; it shows the
//                  larger of a's decimals and DefaultDecimals() (2)
// A result that does not fit in 64 bits loses decimals first; a whole number
// that does not fit is held at the largest value of its sign.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace didizev {

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // A whole number, shown without decimals.
    // Whole numbers convert freely; an unsigned one beyond the range is held
    // at the largest value.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T whole)  // NOLINT
        : units_(std::is_unsigned_v<T> && whole > static_cast<T>(INT64_MAX) ? INT64_MAX
                                                                              : static_cast<std::int64_t>(whole)) {}
    Decimal(double) = delete;  // never through binary floating point

    // units / 10^scale, showing `scale` decimals (scale is clamped to 0..18).
    static Decimal FromUnits(std::int64_t units, int scale);
    // Strict reading of a whole text: optional blanks, sign, digits, optional
    // point and digits. Nothing else is accepted.
    static std::optional<Decimal> Parse(std::string_view text);

    std::int64_t Units() const { return units_; }
    int Scale() const { return scale_; }
    // Decimals shown by Str and the plain text form.
    int Decimals() const { return decimals_; }

    bool IsZero() const { return units_ == 0; }
    bool IsNegative() const { return units_ < 0; }

    // Rounded half away from zero to `decimals` places (0..18); the result
    // shows that many decimals.
    Decimal Round(int decimals) const;
    // The same value, showing `decimals` decimals (the value itself is kept;
    // the text forms round it).
    Decimal WithDecimals(int decimals) const;
    // Whole part, toward zero.
    Decimal Int() const;
    // Whole part as an integer, toward zero.
    std::int64_t ToInt64() const;
    // For drawing and other non-money uses only.
    double ToDouble() const;

    // Plain decimal text with the decimals the number shows, no blanks, no
    // thousands separators, never exponent notation: "5", "-3", "12.50".
    std::string ToString() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Division by zero gives 0; use Divide to tell it apart.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // Comparison by value: 12.5 == 12.50.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    std::int64_t units_ = 0;
    std::uint8_t scale_ = 0;
    std::uint8_t decimals_ = 0;
};

std::ostream& operator<<(std::ostream& os, const Decimal& n);

// Process-wide number of decimals that a quotient shows at least (2).
int DefaultDecimals();
void SetDefaultDecimals(int decimals);

// The number at the start of the text: leading blanks skipped, optional sign,
// digits, optional point and digits; reading stops at the first other
// character. No number gives 0. The result shows as many decimals as the text
// wrote ("12.50" -> 12.50, "  0042" -> 42).
Decimal Val(std::string_view text);

// Whole part toward zero.
inline Decimal Int(const Decimal& n) { return n.Int(); }

// The runtime's Str: right-aligned in a field, no separators. Without a width
// the field is 10 places for the whole part plus the point and the decimals
// the number shows (wider when the number needs it). With a width and no
// decimals the number is rounded to a whole number. A number that does not fit
// the given width gives that many "*".
std::string Str(const Decimal& n);
std::string Str(const Decimal& n, int width);
std::string Str(const Decimal& n, int width, int decimals);

// Picture formatting (the runtime's Transform). A picture is an optional
// function part ("@" and letters, ended by a blank) and a template.
// Numbers: "9" and "#" are digit places, "." the decimal point, "," a
// thousands separator shown only after a digit (a blank otherwise); the value
// is rounded to the template's decimals, a negative value gets "-" just before
// its first digit, a value that does not fit fills the template with "*".
// Functions: Z (blank when zero), B (left-aligned), E (swap "." and ",").
// Texts: "X", "9", "A", "N", "#" and "!" take the next character ("!" upper
// case); with function R the other template characters are inserted, without
// it they stand in place of the character there. Function "!" upper-cases.
std::string Transform(const Decimal& n, std::string_view picture);
std::string Transform(std::string_view text, std::string_view picture);

}  // namespace didizev
