// The report slips and the stored daily report's recapitulation rows, byte for
// byte against lines written out by hand from the slip rules.
#include "brimvel/reports/reportslip.h"
#include "brimvel/reports/tdnevni.h"
#include "didizev/text.h"

#include <gtest/gtest.h>

#include <map>

namespace brimvel {
namespace {

using didizev::Decimal;

// Dereferences the parse result unchecked, so pass only literals that Decimal can parse.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// Ends every line with CR LF, the last one included, so an expected slip must finish with a line
// break too. An empty string in the list stands for a blank line.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every line is 30 characters wide. Centring leaves an odd blank on the right: "Ana Lukić" has 9
// characters, so 10 blanks go before it and 11 after. The blanks around the stored names are
// trimmed before they are joined.
TEST(ReportSlip, CrossSectionCentresItsHeadAndRightAlignsEveryAmount) {
  // The parts do not add up to izn here, so the UKUPNO line matches only if the slip prints izn as
  // given instead of summing the payment kinds.
  const Takings t{.izn = D("1234617.5"), .got = D("1000"), .cek = D("0"), .kre = D("-12.5"),
                  .vau = D("1234567.5"), .rac = D("0.01"), .rnk = D("999999999.99"), .tob = D("61")};
  EXPECT_EQ(PresekSlip(" Ana ", "Lukić  ", "14.12.2026 09:05:07", t),
            Join({"    PRESEK STANJA KONOBARA    ",
                  "          Ana Lukić           ",
                  "==============================",
                  "     14.12.2026 09:05:07      ",
                  "",
                  "       IZVESTAJ IZNOSA        ",
                  "==============================",
                  "GOTOVINA              1,000.00",
                  "CEK                       0.00",
                  "KARTICA                 -12.50",
                  "VAUCER            1,234,567.50",
                  "VIRMAN                    0.01",
                  "RACUN KUCE      999,999,999.99",
                  "TOPLI OBROK              61.00",
                  "------------------------------",
                  "UKUPNO            1,234,617.50"}));
  // A full name longer than the slip keeps its first 30 characters.
  const std::string slip = PresekSlip("Aleksandra-Katarina", "Petrović-Njegoš", "", {});
  // The first line is 30 ASCII characters plus CR LF, so the name starts at byte 32. The cut is
  // counted in characters and turned into bytes, because "ć" takes two bytes in UTF-8: a plain
  // substr of 30 would lose the final "N".
  EXPECT_EQ(slip.substr(32, didizev::ByteOffset(slip.substr(32), 30)), "Aleksandra-Katarina Petrović-N");
}

// A waiter's block is a rule, a line with the name and izn, then two rows of three ten-character
// columns: got, cek, kre above vau, rac, rnk, in the order of the two head lines.
TEST(ReportSlip, DailyReportPutsEachValueUnderItsColumnHead) {
  // The second waiter tests the limits: the name is cut to 20 characters, and 1000000.00 needs ten
  // characters where nine fit, so asterisks are printed. 999999.99 still fits its column.
  const std::vector<WaiterTakings> waiters = {
      {"0401", "Ana", "Lukić", {.izn = D("150"), .got = D("100"), .kre = D("50")}},
      {"0402", "Konstantin-Aleksandar", "Đorđević", {.izn = D("1000000"), .got = D("999999.99"), .vau = D("0.01")}},
      {"", "", "", {.izn = D("20"), .rac = D("-5"), .rnk = D("25")}},
  };
  // The till's sums are passed in beside the waiters' own. tob is set to 7, yet the expected slip
  // has no line for it, unlike the cross-section.
  const Takings till{.izn = D("1000170"), .got = D("1000099.99"), .kre = D("50"), .vau = D("0.01"),
                     .rac = D("-5"), .rnk = D("25"), .tob = D("7")};
  EXPECT_EQ(DnevniSlip("01.02.2027 23:59:00", waiters, till),
            Join({"       DNEVNI IZVESTAJ        ",
                  "==============================",
                  "     01.02.2027 23:59:00      ",
                  "",
                  "      IZVESTAJ KONOBARA       ",
                  "==============================",
                  "  GOTOVINA       CEK   KARTICA",
                  "    VAUCER    VIRMAN  RAC.KUCE",
                  "------------------------------",
                  "Ana Lukić               150.00",
                  "    100.00      0.00     50.00",
                  "      0.00      0.00      0.00",
                  "------------------------------",
                  "Konstantin-Aleksanda *********",  // wider than its picture
                  " 999999.99      0.00      0.00",
                  "      0.01      0.00      0.00",
                  "------------------------------",
                  "                         20.00",  // a cashier without a user row
                  "      0.00      0.00      0.00",
                  "      0.00     -5.00     25.00",
                  "",
                  "       IZVESTAJ IZNOSA        ",
                  "==============================",
                  "GOTOVINA          1,000,099.99",
                  "CEK                       0.00",
                  "KARTICA                  50.00",
                  "VAUCER                    0.01",
                  "VIRMAN                   -5.00",
                  "RACUN KUCE               25.00",
                  "------------------------------",
                  "UKUPNO            1,000,170.00"}));
}

// The rule belongs to each waiter's block, so with no waiters the column heads are followed
// directly by the blank line and the totals.
TEST(ReportSlip, DailyReportWithoutReceiptsHasNoWaiterBlock) {
  const std::string slip = DnevniSlip("01.02.2027 23:59:00", {}, {});
  // The searched text spans the line breaks, which proves that nothing stands between the heads
  // and the totals.
  EXPECT_NE(slip.find("    VAUCER    VIRMAN  RAC.KUCE\r\n\r\n       IZVESTAJ IZNOSA        \r\n"), std::string::npos);
  EXPECT_NE(slip.find("UKUPNO                    0.00\r\n"), std::string::npos);
}

TEST(StoredDailyReports, RecapitulationRowsAreTwentyOneCharactersWithAlignedAmounts) {
  const std::map<std::string, Decimal> row = {{"gotovina", D("1234567.89")}, {"cek", D("0")}, {"kartica", D("12.5")},
                                              {"t3", D("100")}, {"t9", D("-0.5")}};
  // Stands in for a stored report's row; a column missing from the map reads as zero, as t0 does
  // below.
  const ReportColumn column = [&row](const std::string& name) {
    const auto found = row.find(name);
    return found == row.end() ? Decimal() : found->second;
  };
  const std::vector<std::string> payments = PaymentRows(column);
  EXPECT_EQ(payments, (std::vector<std::string>{"Gotovina 1,234,567.89", "Čekovi           0.00",
                                                "Karice          12.50"}));
  const std::vector<std::string> tariffs = TariffRows(column);
  // Stops the test here if the count differs, since the lines below index up to 9. Row n shows
  // column "t" followed by n, so t3 lands in row 3.
  ASSERT_EQ(tariffs.size(), 10u);
  EXPECT_EQ(tariffs[0], "Tarifa 0         0.00");
  EXPECT_EQ(tariffs[3], "Tarifa 3       100.00");
  EXPECT_EQ(tariffs[9], "Tarifa 9        -0.50");
  // Len counts characters, not bytes: "Čekovi" takes one byte more than it has letters, so size()
  // would give 22 for that row.
  for (const auto* rows : {&payments, &tariffs})
    for (const std::string& r : *rows) EXPECT_EQ(didizev::Len(r), 21u) << r;
}

}  // namespace
}  // namespace brimvel
