#include "brimvel/fiscal/drivers/replynumber.h"

#include <string>

namespace brimvel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the run of digits at the start of `text`.
std::size_t Digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return n;
}

}  // namespace

std::optional<didizev::Decimal> ReplyNumber(std::string_view field, NumberForm form) {
  std::string_view rest = field;
  // The devices' manuals write amounts with their sign: "+" on any number,
  // "-" only where the form has one.
  const bool below = form.negative && !rest.empty() && rest.front() == '-';
  if (below || (!rest.empty() && rest.front() == '+')) rest.remove_prefix(1);
  const std::size_t whole = Digits(rest);
  if (whole == 0) return std::nullopt;
  std::string units(rest.substr(0, whole));
  rest.remove_prefix(whole);
  int decimals = 0;
  if (!rest.empty() && rest.front() == '.' && form.decimals > 0) {
    rest.remove_prefix(1);
    const std::size_t fraction = Digits(rest);
    if (fraction == 0 || fraction > static_cast<std::size_t>(form.decimals)) return std::nullopt;
    units += rest.substr(0, fraction);
    decimals = static_cast<int>(fraction);
    rest.remove_prefix(fraction);
  }
  if (!rest.empty()) return std::nullopt;
  // Leading zeros cannot pass the range; more digits than the range has can.
  const std::size_t first = units.find_first_not_of('0');
  if (first != std::string::npos && units.size() - first > 16) return std::nullopt;
  const std::uint64_t value = first == std::string::npos ? 0 : std::stoull(units.substr(first));
  const auto n = ReplyUnits(value, decimals);
  if (!n) return std::nullopt;
  return below ? -*n : *n;
}

std::optional<didizev::Decimal> ReplyUnits(std::uint64_t units, int decimals) {
  if (units > kLargestExactUnits) return std::nullopt;
  return didizev::Decimal::FromUnits(static_cast<std::int64_t>(units), decimals);
}

}  // namespace brimvel
