// The strict reading of the numbers a receipt's verdict rests on: only a
// field that holds its number whole, in its form and range, is a reading.
#include "brimvel/fiscal/drivers/replynumber.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brimvel::testing {
namespace {

TEST(ReplyNumber, OnlyAFieldHoldingItsNumberWholeIsRead) {
  constexpr NumberForm kTwoDecimals{2, false};
  struct Case {
    std::string field;
    NumberForm form;
    std::optional<const char*> read;
  };
  const Case cases[] = {
      {"41", kCountForm, "41"},
      {"0", kCountForm, "0"},
      {"0041", kCountForm, "41"},
      {"-41", kCountForm, std::nullopt},  // a count is never below zero
      {"+41", kCountForm, "41"},          // the manuals write the sign
      {"+000162000", kHundredthsForm, "162000"},
      {"-+5", kHundredthsForm, std::nullopt},
      {"7.9", kCountForm, std::nullopt},  // not report 7
      {" 41", kCountForm, std::nullopt},
      {"41 ", kCountForm, std::nullopt},
      {"-500", kHundredthsForm, "-500"},
      {"-", kHundredthsForm, std::nullopt},
      {"--5", kHundredthsForm, std::nullopt},
      {"123.45", kHundredthsForm, std::nullopt},  // hundredths are whole
      {"9007199254740991", kCountForm, "9007199254740991"},
      {"9007199254740992", kCountForm, std::nullopt},
      {"000000000000000000000041", kCountForm, "41"},
      {"12.5", kTwoDecimals, "12.5"},
      {"12.05", kTwoDecimals, "12.05"},
      {"12.345", kTwoDecimals, std::nullopt},
      {"12.", kTwoDecimals, std::nullopt},
      {".5", kTwoDecimals, std::nullopt},
      {"1e3", kTwoDecimals, std::nullopt},
      {"12,5", kTwoDecimals, std::nullopt},
      {"90071992547409.91", kTwoDecimals, "90071992547409.91"},
      {"90071992547409.92", kTwoDecimals, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.field + "\"");
    const auto n = ReplyNumber(c.field, c.form);
    ASSERT_EQ(n.has_value(), c.read.has_value());
    if (c.read) EXPECT_EQ(*n, D(*c.read));
  }
  for (const std::string& damaged : DamagedNumberFields()) {
    SCOPED_TRACE("\"" + damaged + "\"");
    EXPECT_EQ(ReplyNumber(damaged, kCountForm), std::nullopt);
    EXPECT_EQ(ReplyNumber(damaged, kHundredthsForm), std::nullopt);
  }
}

TEST(ReplyNumber, ABinaryFieldIsReadWithinTheRangeNumbersHoldExactly) {
  EXPECT_EQ(ReplyUnits(27598, 2), D("275.98"));
  EXPECT_EQ(ReplyUnits(kLargestExactUnits, 0), D("9007199254740991"));
  EXPECT_EQ(ReplyUnits(kLargestExactUnits + 1, 2), std::nullopt);
  EXPECT_EQ(ReplyUnits(~std::uint64_t{0}, 2), std::nullopt);  // read signed, it was -0.01
}

}  // namespace
}  // namespace brimvel::testing
