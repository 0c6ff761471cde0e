// The receipt dialogs' logic without a screen or a database: the discount's
// percentage check and totals, the cancellation's period bounds, cashier
// codes and result record, and the transfer customer's search and
// confirmation.
#include "brimvel/receipts/popust_model.h"
#include "brimvel/receipts/storno_model.h"
#include "brimvel/receipts/virmanski_model.h"
#include "didizev/thash.h"

#include <gtest/gtest.h>

#include <array>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;

// Parse's result is dereferenced unchecked, so the text must be a valid decimal. Expected values
// built this way are exact, with no binary floating-point error.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// Both ends of the range are inclusive: 0 and 100 pass, while -0.001 and 100.001, one thousandth
// outside, are refused with different results.
TEST(PopustModel, PercentFromZeroToHundredIsApplied) {
  const struct {
    const char* percent;
    PercentCheck check;
  } cases[] = {{"0", PercentCheck::Ok},         {"10", PercentCheck::Ok},
               {"100", PercentCheck::Ok},       {"100.001", PercentCheck::AboveHundred},
               {"999.999", PercentCheck::AboveHundred}, {"-0.001", PercentCheck::Negative},
               {"-5", PercentCheck::Negative}};
  for (const auto& c : cases) EXPECT_EQ(CheckPercent(D(c.percent)), c.check) << c.percent;
}

// Lines as the lines query gives them: cena before the discount, popcena charged.
std::shared_ptr<didizev::THash> Lines(std::initializer_list<std::array<const char*, 3>> rows) {
  // Wraps a list as an array Value, so the column descriptions below can be nested as an array of
  // arrays.
  const auto arr = [](didizev::Array a) { return Value::MakeArray(std::move(a)); };
  // Each column is given as name, type, width and decimals. KOL has three decimals, so 0.333 fits;
  // both prices have two.
  auto h = std::make_shared<didizev::THash>(
      arr({arr({"KOL", "N", 10, 3}), arr({"CENA", "N", 10, 2}), arr({"POPCENA", "N", 10, 2})}));
  h->Create();
  for (const auto& r : rows) h->Append({"kol", "cena", "popcena"}, {Value(D(r[0])), Value(D(r[1])), Value(D(r[2]))});
  return h;
}

TEST(PopustModel, TotalsAreUnroundedSumsAndTheCurrentRowStays) {
  auto lines = Lines({{"3", "99.99", "89.99"}, {"1", "50.00", "50.00"}});
  // Leaves the cursor off the first row, so the RecNo check below would notice if summing the rows
  // moved it.
  lines->GoTo(2);
  const PopustTotals t = PopustRekalk(*lines);
  // 3 * 99.99 + 1 * 50.00 = 349.97 before the discount and 3 * 89.99 + 50.00 = 319.97 charged; the
  // discount is the difference, hence negative.
  EXPECT_EQ(t.izn, D("349.97"));
  EXPECT_EQ(t.pop, D("-30.00"));
  EXPECT_EQ(t.upl, D("319.97"));
  EXPECT_EQ(lines->RecNo(), 2);

  // Not the stored amounts (0.33 each): 0.999, shown as 1.00.
  auto thirds = Lines({{"0.333", "1.00", "1.00"}, {"0.333", "1.00", "1.00"}, {"0.333", "1.00", "1.00"}});
  EXPECT_EQ(PopustRekalk(*thirds).upl, D("0.999"));

  // A table with columns but no rows must still give three zero totals.
  auto none = Lines({});
  const PopustTotals zero = PopustRekalk(*none);
  EXPECT_TRUE(zero.izn.IsZero() && zero.pop.IsZero() && zero.upl.IsZero());
}

TEST(StornoModel, StampsAndCashierCodes) {
  // A one-digit month or day is padded to two digits; the time is appended after a space as given.
  EXPECT_EQ(StampText(*didizev::Date::FromYmd(2026, 3, 7), "00:00:00"), "2026-03-07 00:00:00");
  EXPECT_EQ(StampText(*didizev::Date::FromYmd(2026, 12, 31), "23:59:59"), "2026-12-31 23:59:59");

  const struct {
    const char* entry;
    const char* code;
  } cases[] = {{"** Svi Kasiri", "**"},
               {"0123 Ana Lukić", "0123"},  // the whole code, not its first two characters
               {"  01 Marko Marković", "01"},
               {"000777", "000777"},
               {"", ""}};
  // The code is the first word: leading blanks are skipped and the text ends at the next blank or
  // the end, so an empty entry gives an empty code.
  for (const auto& c : cases) EXPECT_EQ(CashierCode(c.entry), c.code) << c.entry;
}

TEST(StornoModel, ChoiceOnlyFromARecordNamingAReceipt) {
  didizev::TType out;
  // An empty record and one whose DokId is blank both yield no choice.
  EXPECT_FALSE(StornoChoiceOf(out));
  out.Set("DokId", Value(" "));
  EXPECT_FALSE(StornoChoiceOf(out));

  out.Set("DokId", Value("929255000004"));
  out.Set("Partner", Value("P1"));
  out.Set("Izn", Value(D("120.50")));
  out.Set("Kre", Value(D("20.50")));
  out.Set("NfCopy", Value(true));
  out.Set("NfDok", Value(false));
  // Got was never set, so it must read as zero; the two flags differ, so swapping them would fail
  // the test.
  const auto c = StornoChoiceOf(out);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->dokId, "929255000004");
  EXPECT_EQ(c->partner, "P1");
  EXPECT_EQ(c->izn, D("120.50"));
  EXPECT_EQ(c->kre, D("20.50"));
  EXPECT_TRUE(c->got.IsZero());
  EXPECT_TRUE(c->nfCopy);
  EXPECT_FALSE(c->nfDok);
}

TEST(VirmanskiModel, SearchTerms) {
  EXPECT_FALSE(PartnerSearchOf("     "));
  EXPECT_FALSE(PartnerSearchOf(""));
  // Outer blanks are trimmed, inner ones and the quote stay. The code is searched as typed, the
  // name between wildcards.
  const auto s = PartnerSearchOf("  Kafa d'Or  ");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sifra, "Kafa d'Or");
  EXPECT_EQ(s->naziv, "%Kafa d'Or%");
}

// A missing customer is reported first. Kind E then passes without a number, V needs a non-blank
// one, and other kinds, including lowercase v, are refused even with a number.
TEST(VirmanskiModel, ConfirmationNeedsACustomerAndForTransferAReceiptNumber) {
  const struct {
    bool listed;
    const char* tip;
    const char* isecak;
    VirmanskiCheck check;
  } cases[] = {
      {false, "E", "12", VirmanskiCheck::NoCustomer},    {true, "E", "", VirmanskiCheck::Ok},
      {true, "V", "12      ", VirmanskiCheck::Ok},       {true, "V", "        ", VirmanskiCheck::NoReceiptNumber},
      {true, "S", "12", VirmanskiCheck::NoReceiptNumber}, {true, "", "12", VirmanskiCheck::NoReceiptNumber},
      {true, "v", "12", VirmanskiCheck::NoReceiptNumber},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckChoice(c.listed, c.tip, c.isecak), c.check) << c.listed << " '" << c.tip << "' '" << c.isecak << "'";
}

}  // namespace
}  // namespace brimvel
