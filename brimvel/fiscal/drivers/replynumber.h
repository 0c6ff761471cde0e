// A number of a device reply that a receipt's verdict may rest on (a daily
// report's number, the day's takings), read strictly: the field must hold the
// number whole, in the form the device writes it, and within the range the
// till's numbers hold exactly. Anything else is no reading at all, never 0.
//
// The lenient reading the rest of the drivers use (didizev::Val) takes an
// empty field or letters for 0 and "7.1" for 7: a damaged reply would then
// show takings that did not move, or the same daily report on both sides.
//
// Text fields (the framed families, PosNet): an optional sign ("+" on any
// number, "-" only where the form allows one), then decimal digits, then,
// where the form has decimals, a point and one up to that many digits. No
// blanks, one sign at most, nothing after the number. Binary fields (HCP
// serial): the unsigned value of the field.
// Either way the number in its smallest units may not pass 2^53 - 1.
#pragma once

#include "didizev/decimal.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace brimvel {

struct NumberForm {
  int decimals = 0;       // digits the field may carry after a point (0: no point)
  bool negative = false;  // whether a "-" may lead
};

// A count: a daily report's number.
inline constexpr NumberForm kCountForm{};
// An amount written as a whole number of hundredths, below zero too.
inline constexpr NumberForm kHundredthsForm{0, true};

// The largest whole number of units the till's numbers hold exactly.
inline constexpr std::uint64_t kLargestExactUnits = (std::uint64_t{1} << 53) - 1;

// The field's number, or nothing when the field does not hold one whole.
std::optional<didizev::Decimal> ReplyNumber(std::string_view field, NumberForm form);

// A binary field's unsigned value as units of 10^-decimals, or nothing when
// it passes kLargestExactUnits.
std::optional<didizev::Decimal> ReplyUnits(std::uint64_t units, int decimals);

}  // namespace brimvel
