// The payment dialog's logic without its window: opening, recapitulation,
// keys, transfer and confirmation.
#include "brimvel/fiscal/naplata_model.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/gui/colour.h"

namespace brimvel::testing {
namespace {

using didizev::TType;

// Drives the payment dialog's model directly: each test loads a record of amounts, changes the
// model's public fields as typing would, and reads back the formatted texts, the colours or the
// record that Kraj fills. Customer lookup is passed to Kraj as a function, so Nobody and Kupac
// take its place here. The model and the output record belong to the fixture, so every test starts
// with new ones, while inside a test the state carries over from one call to the next.
class NaplataModelTest : public FiscalTest {
 protected:
  // Got and Upl both take the second argument, so a test can tell the caller's paid amount from
  // the amount due. Cek, Kre and Ost are left out of the record, and Load runs with its default
  // start.
  void Open(const char* izn, const char* upl) {
    TType inp;
    inp.Set("Izn", D(izn));
    inp.Set("Got", D(upl));
    inp.Set("Upl", D(upl));
    m.Load(inp);
  }
  static std::optional<Partner> Nobody(const std::string&) { return std::nullopt; }
  // Finds the same partner for whatever text is not empty, so both the typed "kupac" and the code
  // "0002" that replaces it succeed. Three blanks would count as text here.
  static std::optional<Partner> Kupac(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return Partner{"0002", "100200300", "Kupac d.o.o.", "Glavna 1", "Novi Sad"};
  }

  NaplataModel m;
  TType out;
};

TEST_F(NaplataModelTest, OpeningShowsTheAmountDueAndTheCallersPaidAmount) {
  Open("1234.5", "1234.5");
  EXPECT_EQ(m.got, D("1234.5"));
  EXPECT_TRUE(m.cek.IsZero() && m.kre.IsZero() && m.ost.IsZero());
  EXPECT_EQ(m.InfIzn(), "1,234.50");
  EXPECT_EQ(m.InfUpl(), "1,234.50");
  EXPECT_EQ(NaplataModel::Shown(D("0")), "0.00");

  // The correction dialog: the caller's cash is not shown, its Upl is until
  // the first recomputation.
  Open("1000.50", "1000");
  // The caller gave 1000 as Got, yet the field holds the 1000.50 due: in this start the cash comes
  // from Izn.
  EXPECT_EQ(m.got, D("1000.50"));
  EXPECT_EQ(m.InfUpl(), "1,000.00");
}

// A payment already made opens as it was made: each of the caller's kinds in
// its own field, and the recapitulation of them rather than the caller's Upl.
// The amounts differ per kind, so a kind dropped or shown in another's field
// shows.
TEST_F(NaplataModelTest, OpeningOnGivenKindsShowsTheirRecapitulation) {
  // The difference is the sum of the four kinds less the amount due: 7 + 30 + 0 + 1000 = 1037, and
  // 1037 - 1500 = -463, shown on pink. More than due is cyan, exactly due is white.
  const struct {
    const char *izn, *got, *cek, *kre, *ost, *upl, *pov;
    long povBackground;
  } cases[] = {
      {"160", "100", "0", "100", "0", "200.00", "40.00", gui::Colour::Cyan},
      {"1000", "0", "1000", "0", "0", "1,000.00", "0.00", gui::Colour::White},
      {"500", "0", "0", "0", "500", "500.00", "0.00", gui::Colour::White},
      {"1500", "100", "200", "400", "800", "1,500.00", "0.00", gui::Colour::White},
      {"1500", "7", "30", "0", "1000", "1,037.00", "-463.00", gui::Colour::Pink},
      {"100", "0", "60", "0", "45.50", "105.50", "5.50", gui::Colour::Cyan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.got) + " " + c.cek + " " + c.kre + " " + c.ost);
    TType inp;
    // Upl is given as 0 so that a model showing the caller's figure instead of adding up the kinds
    // would fail in every row.
    const std::pair<const char*, const char*> given[] = {
        {"Izn", c.izn}, {"Got", c.got}, {"Cek", c.cek}, {"Kre", c.kre}, {"Ost", c.ost}, {"Upl", "0"}};
    for (const auto& [name, value] : given) inp.Set(name, D(value));
    m.Load(inp, NaplataStart::GivenKinds);
    EXPECT_EQ(m.got, D(c.got));
    EXPECT_EQ(m.cek, D(c.cek));
    EXPECT_EQ(m.kre, D(c.kre));
    EXPECT_EQ(m.ost, D(c.ost));
    EXPECT_EQ(m.InfUpl(), c.upl);
    EXPECT_EQ(m.InfPov(), c.pov);
    EXPECT_EQ(m.povBackground, c.povBackground);
  }
}

// The correction opens on the kind the sale was paid in: the amount due
// there, the focus there. Nothing paid opens on cash; several kinds open as
// paid, on cash, with their recapitulation.
TEST_F(NaplataModelTest, OpeningOnTheSaleKindPutsTheAmountDueThere) {
  // The sale was paid with 150 while 200 is due, so a 200 in the field shows that the paid amount
  // was replaced. In the last row 50 and 100 are two kinds, and both stay as they were.
  const struct {
    const char *got, *kre, *ost;  // paid; due 200
    const char *showGot, *showKre, *showOst;
    NaplataField typedIn;
    bool recap;
  } cases[] = {
      {"0", "150", "0", "0", "200", "0", NaplataField::Kre, false},
      {"0", "0", "150", "0", "0", "200", NaplataField::Ost, false},
      {"150", "0", "0", "200", "0", "0", NaplataField::Got, false},
      {"0", "0", "0", "200", "0", "0", NaplataField::Got, false},
      {"50", "100", "0", "50", "100", "0", NaplataField::Got, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.got) + " " + c.kre + " " + c.ost);
    TType inp;
    const std::pair<const char*, const char*> given[] = {
        {"Izn", "200"}, {"Got", c.got}, {"Cek", "0"}, {"Kre", c.kre}, {"Ost", c.ost}, {"Upl", "150"}};
    for (const auto& [name, value] : given) inp.Set(name, D(value));
    // Load returns true just for the row whose kinds are kept and recapitulated, and false where
    // it put the amount due into one field.
    EXPECT_EQ(m.Load(inp, NaplataStart::AmountDueInSaleKind), c.recap);
    EXPECT_EQ(m.got, D(c.showGot));
    EXPECT_TRUE(m.cek.IsZero());
    EXPECT_EQ(m.kre, D(c.showKre));
    EXPECT_EQ(m.ost, D(c.showOst));
    EXPECT_EQ(m.typedIn, c.typedIn);
    // One text fits all rows: it is the caller's Upl in the first four, and 50 + 100 in the last.
    EXPECT_EQ(m.InfUpl(), "150.00");
    // Transfer on and off again: the whole amount due in cash, as ever.
    m.Tip(true);
    m.Tip(false);
    EXPECT_EQ(m.got, D("200"));
    EXPECT_EQ(m.typedIn, NaplataField::Got);
  }
}

TEST_F(NaplataModelTest, RecapitulationColoursTheDifference) {
  struct {
    const char* got;
    const char* upl;
    const char* pov;
    long bg, fg;
  } cases[] = {{"2000", "2,000.00", "765.50", gui::Colour::Cyan, gui::Colour::Blue},
               {"1000", "1,000.00", "-234.50", gui::Colour::Pink, gui::Colour::Background},
               {"1234.50", "1,234.50", "0.00", gui::Colour::White, gui::Colour::Blue}};
  Open("1234.50", "1234.50");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.got);
    // Only the cash changes between rows and the dialog is not opened again, so Provera has to
    // work out the sum, the difference and both colours anew each time.
    m.got = D(c.got);
    // True even for 1000 against 1234.50: a shortfall shows in the colours and the negative
    // difference, not in the return value.
    EXPECT_TRUE(m.Provera());
    EXPECT_EQ(m.InfUpl(), c.upl);
    EXPECT_EQ(m.InfPov(), c.pov);
    EXPECT_EQ(m.povBackground, c.bg);
    EXPECT_EQ(m.povForeground, c.fg);
  }
}

TEST_F(NaplataModelTest, ConfirmingAtOnceGivesACashPayment) {
  Open("1234.5", "1234.5");
  // The slip number is typed as text and leaves as a number, so its leading zeros go: "000123"
  // becomes 123.
  m.ise = "000123";
  // Nobody finds no customer, yet the payment is accepted, because an ordinary one does not need
  // any.
  ASSERT_EQ(m.Kraj(out, nullptr, Nobody), KrajResult::Accepted);
  EXPECT_EQ(out.Get("Tip"), didizev::Value("S"));
  EXPECT_EQ(out.Get("Partner"), didizev::Value(""));
  EXPECT_EQ(out.Get("Isecak").Number(), D("123"));
  EXPECT_EQ(out.Get("Got").Number(), D("1234.5"));
  EXPECT_EQ(out.Get("Upl").Number(), D("1234.5"));
  for (const char* zero : {"Cek", "Kre", "Ost", "Rac", "Pov"}) EXPECT_TRUE(out.Get(zero).Number().IsZero()) << zero;
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NaplataModelTest, ARefusedPaymentLeavesAmountsButNoKind) {
  Open("100", "100");
  // The card alone covers the 100 due, so the 50 in cash would only be handed back as change. Such
  // a mix is refused although enough was paid.
  m.got = D("50");
  m.kre = D("100");
  EXPECT_EQ(m.Kraj(out, nullptr, Nobody), KrajResult::Refused);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Nekorektno zadata plaćanja !"}));
  // The difference, 50 + 100 - 100, is written even on refusal, so amounts in the record don't
  // mean acceptance. The missing Tip and Isecak tell the two apart.
  EXPECT_EQ(out.Get("Pov").Number(), D("50"));
  EXPECT_TRUE(out.Get("Tip").IsNil());
  EXPECT_TRUE(out.Get("Isecak").IsNil());
}

TEST_F(NaplataModelTest, TransferNeedsAFoundCustomer) {
  Open("1234.50", "1234.50");
  m.Tip(true);
  EXPECT_TRUE(m.got.IsZero());
  // Kupac would accept these blanks as a name, so the refusal depends on the model treating blank
  // text as no customer. It also empties the field.
  m.rac = "   ";
  EXPECT_EQ(m.Kraj(out, nullptr, Kupac), KrajResult::NoCustomer);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Virmanski kupac nije zadat\r\nOdaberite kupca"}));
  EXPECT_EQ(m.found, NaplataModel::Found::No);
  EXPECT_EQ(m.rac, "");

  m.rac = "kupac";
  ASSERT_EQ(m.Kraj(out, nullptr, Kupac), KrajResult::Accepted);
  EXPECT_EQ(m.rac, "0002");  // the code replaces the typed text
  EXPECT_EQ(m.lblPib, "PIB:100200300");
  EXPECT_EQ(m.lblNaziv, "Kupac d.o.o., Glavna 1, Novi Sad");
  EXPECT_EQ(out.Get("Tip"), didizev::Value("V"));
  EXPECT_EQ(out.Get("Partner"), didizev::Value("0002"));
  EXPECT_EQ(out.Get("Rac").Number(), D("1234.50"));
  EXPECT_EQ(out.Get("Upl").Number(), D("1234.50"));
  EXPECT_TRUE(out.Get("Got").Number().IsZero());
  EXPECT_TRUE(out.Get("Pov").Number().IsZero());
  EXPECT_TRUE(out.Get("Isecak").Number().IsZero());

  // Clearing the box again: the found code stays, the payment is ordinary.
  m.Tip(false);
  // Leaving transfer puts the whole amount due back into cash, which turning it on had set to
  // zero.
  EXPECT_EQ(m.got, D("1234.50"));
  ASSERT_EQ(m.Kraj(out, nullptr, Kupac), KrajResult::Accepted);
  EXPECT_EQ(out.Get("Tip"), didizev::Value("S"));
  EXPECT_EQ(out.Get("Partner"), didizev::Value(""));
}

TEST_F(NaplataModelTest, KeysOfTheDialog) {
  EXPECT_EQ(m.KeyProcess(27).action, NaplataAction::Cancel);
  EXPECT_EQ(m.KeyProcess(65571).action, NaplataAction::Confirm);
  const NaplataField fields[] = {NaplataField::Got, NaplataField::Cek, NaplataField::Kre, NaplataField::Ost,
                                 NaplataField::Rac};
  // The five codes follow one another in the order of the fields array, so k - 65652 is the index.
  // The next code, 65657, must already do nothing.
  for (long k = 65652; k <= 65656; ++k) {
    const KeyOutcome o = m.KeyProcess(k);
    EXPECT_EQ(o.action, NaplataAction::Focus);
    EXPECT_EQ(o.field, fields[k - 65652]);
  }
  EXPECT_EQ(m.KeyProcess(65657).action, NaplataAction::None);

  EXPECT_EQ(m.KeyProcess(327758).action, NaplataAction::Mode);  // Alt+N
  EXPECT_FALSE(m.fp);
  EXPECT_EQ(m.title, "(N) Naplata računa");
  EXPECT_EQ(m.areaBackground, gui::Colour::PaleGrey);
  // The result is not looked at, since the key takes effect inside KeyProcess: fp, the title and
  // the background change there, and this key undoes what the one before it did.
  m.KeyProcess(327750);  // Alt+F
  EXPECT_TRUE(m.fp);
  EXPECT_EQ(m.title, "Naplata računa");
  EXPECT_EQ(m.areaBackground, gui::Colour::White);
}

}  // namespace
}  // namespace brimvel::testing
