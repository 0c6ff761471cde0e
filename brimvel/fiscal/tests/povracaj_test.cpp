// The payment check over a table of payments, with the default limits
// (MaxKusur 5000, MaxKusurCek 500) unless a case says otherwise.
#include "brimvel/fiscal/povracaj.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

namespace brimvel::testing {
namespace {

// Runs the payment check over a table: each row gives the amount due, the five kinds of payment,
// and the expected answer, box and difference. The test writes the amounts into a record, calls
// POVRACAJ, and reads Pov and Upl back from the same record, which are filled in on refusal too. A
// separate test lowers the non-cash limit. Amounts are kept as text so that hundredths, on which
// several limits turn, stay exact.
struct PayCase {
  const char* name;
  const char* izn;
  const char* got;
  const char* cek;
  const char* kre;
  const char* ost;
  const char* rac;
  bool accepted;
  const char* box;  // "" when none
  const char* pov;
};

// The 5000 in the text is the default MaxKusur, so this string holds only while the limit keeps
// that value.
const char* const kTooMuchChange = "Povraćaj novca preveliki !\r\nPovraćaj novca mora biti < od 5000 dinara.";
const char* const kBad = "Nekorektno zadata plaćanja !";

// Both limits are inclusive: 5100 in cash on 100 leaves 5000 and passes, a hundredth more fails;
// 600 by cheque leaves 500 and passes. Cash beside other kinds is refused once those cover the
// amount alone, as with 50 in cash and 100 by card on 100.
const PayCase kCases[] = {
    {"cash exact", "100", "100", "0", "0", "0", "0", true, "", "0"},
    {"cash with change", "1234.50", "2000", "0", "0", "0", "0", true, "", "765.50"},
    {"cash short: no mix holds", "100", "99.99", "0", "0", "0", "0", false, kBad, "-0.01"},
    {"nothing paid: shortfall", "100", "0", "0", "0", "0", "0", false,
     "Nedovoljno novca !\r\nSuma plaćanja mora biti >= od 100 dinara.", "-100"},
    {"card short: shortfall", "1234.50", "0", "0", "1000", "0", "0", false,
     "Nedovoljno novca !\r\nSuma plaćanja mora biti >= od 1234.50 dinara.", "-234.50"},
    {"cash overpaid by MaxKusur", "100", "5100", "0", "0", "0", "0", true, "", "5000"},
    {"cash overpaid a hundredth more", "100", "5100.01", "0", "0", "0", "0", false, kTooMuchChange, "5000.01"},
    {"cheque 600 on 100", "100", "0", "600", "0", "0", "0", true, "", "500"},
    {"cheque 600.01 on 100", "100", "0", "600.01", "0", "0", "0", false, kBad, "500.01"},
    {"voucher counts as cheque", "100", "0", "300", "0", "300.01", "0", false, kBad, "500.01"},
    {"card 600 on 100", "100", "0", "0", "600", "0", "0", true, "", "500"},
    {"cash 50 + card 100 on 100", "100", "50", "0", "100", "0", "0", false, kBad, "50"},
    {"cash + card below the amount", "100", "50", "0", "60", "0", "0", true, "", "10"},
    {"cash + cheque", "100", "70", "50", "0", "0", "0", true, "", "20"},
    {"cheque covering it + cash", "100", "10", "100", "0", "0", "0", false, kBad, "10"},
    {"cheque + card", "100", "0", "50", "60", "0", "0", true, "", "10"},
    {"cash + cheque + card", "100", "50", "30", "30", "0", "0", true, "", "10"},
    {"cash + cheque + card, non-cash covers", "100", "5", "50", "50", "0", "0", false, kBad, "5"},
    {"transfer exact", "100", "0", "0", "0", "0", "100", true, "", "0"},
    {"transfer more than due", "100", "0", "0", "0", "0", "100.01", false, kBad, "0.01"},
    {"transfer with cash", "100", "1", "0", "0", "0", "99", false, kBad, "0"},
    {"nothing due, nothing paid", "0", "0", "0", "0", "0", "0", true, "", "0"},
};

class PovracajTest : public FiscalTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PovracajTest, AcceptsOrRefusesWithItsBox) {
  const PayCase& c = GetParam();
  didizev::TType pay;
  pay.Set("Izn", D(c.izn));
  pay.Set("Got", D(c.got));
  pay.Set("Cek", D(c.cek));
  pay.Set("Kre", D(c.kre));
  pay.Set("Ost", D(c.ost));
  pay.Set("Rac", D(c.rac));

  EXPECT_EQ(POVRACAJ(pay), c.accepted);

  EXPECT_EQ(pay.Get("Pov").Number(), D(c.pov));
  // Upl is the plain sum of all five kinds, with no change taken off.
  EXPECT_EQ(pay.Get("Upl").Number(), D(c.got) + D(c.cek) + D(c.kre) + D(c.ost) + D(c.rac));
  if (*c.box) {
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.box);
    EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Greška");
  } else {
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

// Test names allow only letters, digits and underscores, so the row's index is used instead of its
// name. A row added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Mixes, PovracajTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PayCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(FiscalTest, NonCashOverpaymentFollowsTheDriversLimit) {
  // A driver may set MaxKusurCek to 0: any non-cash overpayment is refused.
  SysApp().Set("MaxKusurCek", 0);
  // Only Izn and Kre are set; kinds missing from the record count as nothing paid.
  didizev::TType pay;
  pay.Set("Izn", D("100"));
  pay.Set("Kre", D("100.01"));
  EXPECT_FALSE(POVRACAJ(pay));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], kBad);
  // The same record is used again, so the Pov and Upl left by the refused call must not affect the
  // second answer.
  pay.Set("Kre", D("100"));
  EXPECT_TRUE(POVRACAJ(pay));
}

}  // namespace
}  // namespace brimvel::testing
