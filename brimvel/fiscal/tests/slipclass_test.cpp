// The classes of the device's open slip against what the program sent, and
// the table of what the check does on each.
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/slipclass.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

// A receipt of 1,620.00 in three lines: 440.00, 280.00, 900.00 (the first
// two come to 720.00), and the payments sent, in order.
SentReceipt Sent(const std::vector<const char*>& payments = {}) {
  SentReceipt r{{{D("440"), D("280"), D("900")}}, D("1620"), {}};
  for (const char* p : payments) r.payments.push_back(D(p));
  return r;
}

TEST(SlipClassTest, TheSlipIsClassedByWhatWasSent) {
  const char* const paidUnsent = "Na isečku je plaćanje, a plaćanje nije poslato uređaju.";
  const char* const noRunOfLines = "Iznos isečka nije zbir prvih stavki računa.";
  const char* const paidAndDue = "Plaćeno i preostalo na isečku ne čine iznos računa.";
  const char* const noRunOfPayments = "Plaćeno na isečku nije zbir celih plaćanja poslatih uređaju.";
  struct Case {
    const char* name;
    const char* due;
    const char* paid;
    std::vector<const char*> payments;  // sent, in order; none before the payment step
    SlipClass cls;
    std::size_t lines;
    const char* why = "";  // no class: the reason the cashier is told
  } cases[] = {
      {"nothing of it", "0", "0", {}, SlipClass::Nothing, 0},
      {"the first line", "440", "0", {}, SlipClass::FirstLines, 1},
      {"the first two lines", "720", "0", {}, SlipClass::FirstLines, 2},
      {"all lines, unpaid", "1620", "0", {}, SlipClass::AllUnpaid, 3},
      {"all lines, unpaid, the payment sent", "1620", "0", {"1620"}, SlipClass::AllUnpaid, 3},
      {"paid by the first payment sent", "720", "900", {"900", "720"}, SlipClass::PaidInPart, 3},
      {"paid by the first two payments sent", "20", "1600", {"900", "700", "20"}, SlipClass::PaidInPart, 3},
      {"paid in full, not closed", "0", "1620", {"1620"}, SlipClass::PaidInPart, 3},
      // What the program's own steps cannot explain, and why.
      {"the total, 900.00 paid, no payment sent", "720", "900", {}, SlipClass::NoClass, 0, paidUnsent},
      {"the total, 0.01 paid, no payment sent", "1619.99", "0.01", {}, SlipClass::NoClass, 0, paidUnsent},
      {"two lines, 0.01 paid, no payment sent", "719.99", "0.01", {}, SlipClass::NoClass, 0, paidUnsent},
      {"no sum of the first lines", "280", "0", {}, SlipClass::NoClass, 0, noRunOfLines},
      {"more than the receipt", "1620.01", "0", {}, SlipClass::NoClass, 0, noRunOfLines},
      {"the total negated", "-1620", "0", {}, SlipClass::NoClass, 0, noRunOfLines},
      {"paid and due past the total", "900", "900", {"1620"}, SlipClass::NoClass, 0, paidAndDue},
      {"paid more than was sent", "620", "1000", {"900"}, SlipClass::NoClass, 0,
       "Na isečku je plaćeno više nego što je poslato uređaju."},
      // Paid over the total (cash with change): the due below 0 is the change.
      {"paid over the total", "-100", "1720", {"1720"}, SlipClass::PaidInPart, 3},
      {"paid over the total by two payments", "-80", "1700", {"900", "800"}, SlipClass::PaidInPart, 3},
      {"paid over the total, more than was sent", "-100", "1720", {"1620"}, SlipClass::NoClass, 0,
       "Na isečku je plaćeno više nego što je poslato uređaju."},
      {"paid over a total that is no bill", "-100", "1800", {"1800"}, SlipClass::NoClass, 0, paidAndDue},
      {"paid below 0", "1720", "-100", {"1620"}, SlipClass::NoClass, 0, paidAndDue},
      // A part of one payment, or the later payment without the first: no
      // run of whole payments in the order sent makes it.
      {"part of the one payment sent", "720", "900", {"1620"}, SlipClass::NoClass, 0, noRunOfPayments},
      {"the second payment alone", "900", "720", {"900", "720"}, SlipClass::NoClass, 0, noRunOfPayments},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlipReading r = ClassSlip({true, D(c.due), D(c.paid)}, Sent(c.payments));
    EXPECT_EQ(r.cls, c.cls);
    EXPECT_EQ(r.why, c.why);
    if (c.cls != SlipClass::NoClass) EXPECT_EQ(r.lines, c.lines);
  }
}

// The cashier is told what the slip shows that was never sent.
TEST(SlipClassTest, ASlipPaidWhileNoPaymentWasSentSaysSo) {
  for (const char* paid : {"900", "0.01", "1620"})
    EXPECT_EQ(ClassSlip({true, D("1620") - D(paid), D(paid)}, Sent()).why,
              "Na isečku je plaćanje, a plaćanje nije poslato uređaju.")
        << paid;
}

// A payment part the device took must be on the slip: one that does not
// show it is no class (the check holds it, never paying the part again); a
// part it refused adds nothing.
TEST(SlipClassTest, ASlipThatDoesNotShowAPaymentTheDeviceTookIsNoClass) {
  const auto sent = [](std::vector<const char*> payments, const char* taken, bool refused = false) {
    SentReceipt r = Sent(payments);
    r.taken = D(taken);
    r.refused = refused;
    return r;
  };
  // A return of -1,620.00 in one line, its one payment part sent; `taken`
  // of it the device took.
  const auto refund = [](const char* taken) {
    SentReceipt r{{{D("-1620")}}, D("-1620"), {D("-1620")}};
    r.taken = D(taken);
    return r;
  };
  struct Case {
    const char* name;
    const char* due;
    const char* paid;
    SentReceipt sent;
    SlipClass cls;
  } cases[] = {
      {"the part taken, shown", "720", "900", sent({"900", "720"}, "900"), SlipClass::PaidInPart},
      {"the part taken, then one not known, both shown", "0", "1620", sent({"900", "720"}, "900"),
       SlipClass::PaidInPart},
      {"the part taken, nothing shown paid", "1620", "0", sent({"900", "720"}, "900"), SlipClass::NoClass},
      {"every part taken, nothing shown paid", "1620", "0", sent({"1620"}, "1620"), SlipClass::NoClass},
      {"two parts taken, the first alone shown", "720", "900", sent({"900", "720"}, "1620"), SlipClass::NoClass},
      // The card refused: its amount shown paid is nothing the device took.
      {"the refused part shown paid", "1215", "405", sent({}, "0", true), SlipClass::NoClass},
      {"the refused part, unpaid", "1620", "0", sent({}, "0", true), SlipClass::AllUnpaid},
      // A return: its parts are below 0, and 0.00 paid shows none of them.
      {"a return's part taken, nothing shown paid", "-1620", "0", refund("-1620"), SlipClass::NoClass},
      {"a return's part not known, nothing shown paid", "-1620", "0", refund("0"), SlipClass::AllUnpaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassSlip({true, D(c.due), D(c.paid)}, c.sent).cls, c.cls);
  }
  EXPECT_EQ(ClassSlip({true, D("1620"), D("0")}, sent({"1620"}, "1620")).why,
            "Na isečku više nema plaćanja koje je uređaj već primio.");
  EXPECT_EQ(ClassSlip({true, D("1215"), D("405")}, sent({}, "0", true)).why,
            "Na isečku je plaćanje, a uređaj je odbio svako plaćanje poslato za račun.");
  EXPECT_EQ(ClassSlip({true, D("-1620"), D("0")}, refund("-1620")).why,
            "Na isečku više nema plaćanja koje je uređaj već primio.");
}

TEST(SlipClassTest, ATotalThatMoreThanOneRunOfLinesMakesIsNoClass) {
  // Lines that come to nothing: 0.00 is the empty slip and the first two.
  EXPECT_EQ(ClassSlip({true, D("0"), D("0")}, {{{D("95"), D("-95"), D("120")}}, D("120"), {}}).cls, SlipClass::NoClass);
  EXPECT_EQ(ClassSlip({true, D("0"), D("0")}, {{{D("0"), D("120")}}, D("120"), {}}).cls, SlipClass::NoClass);
  // At the document's price one line, at the mirror's two.
  const SentReceipt twoPrices{{{D("100"), D("50"), D("70")}, {D("60"), D("40"), D("70")}}, D("220"), {}};
  EXPECT_EQ(ClassSlip({true, D("100"), D("0")}, twoPrices).cls, SlipClass::NoClass);
  // Either price alone explains it.
  const SlipReading mirror = ClassSlip({true, D("60"), D("0")}, twoPrices);
  EXPECT_EQ(mirror.cls, SlipClass::FirstLines);
  EXPECT_EQ(mirror.lines, 1u);
  // A return is a total below 0, unpaid.
  EXPECT_EQ(ClassSlip({true, D("-100"), D("0")}, {{{D("-100")}}, D("-100"), {}}).cls, SlipClass::AllUnpaid);
}

// Lines of 440.00, 0.00 (a free article) and 900.00, each one sale: where
// the device counts the slip's sales, a class holds as many as its lines. A
// slip at the whole total that counts two lacks the line of 0.00 and is no
// "all lines unpaid" (never paid by the check, at any step); the count also
// tells which run of lines a total shared by two runs is. Where the device
// counts none, the total alone decides, as before.
TEST(SlipClassTest, WhereTheDeviceCountsItsSalesTheClassHoldsAsMany) {
  SentReceipt sent{{{D("440"), D("0"), D("900")}}, D("1340"), {}};
  sent.sales = {1, 1, 1};
  const auto slip = [](const char* due, const char* paid, std::optional<std::int64_t> sales) {
    return FpOpenReceipt{true, D(due), D(paid), false, sales};
  };
  const char* const salesNotLines = "Broj prodaja na isečku nije broj prodaja stavki računa koje čine njegov iznos.";
  const struct {
    const char* name;
    FpOpenReceipt slip;
    std::vector<const char*> payments;
    SlipClass cls;
    std::size_t lines;
  } cases[] = {
      {"all, counted", slip("1340", "0", 3), {}, SlipClass::AllUnpaid, 3},
      {"all, uncounted", slip("1340", "0", std::nullopt), {}, SlipClass::AllUnpaid, 3},
      {"the total, one sale short", slip("1340", "0", 2), {}, SlipClass::NoClass, 0},
      {"the total, a sale more", slip("1340", "0", 4), {}, SlipClass::NoClass, 0},
      {"the first line and the free one", slip("440", "0", 2), {}, SlipClass::FirstLines, 2},
      {"the first line alone", slip("440", "0", 1), {}, SlipClass::FirstLines, 1},
      {"440.00, uncounted: two runs", slip("440", "0", std::nullopt), {}, SlipClass::NoClass, 0},
      {"paid in part, counted", slip("340", "1000", 3), {"1000", "340"}, SlipClass::PaidInPart, 3},
      {"paid in part, one sale short", slip("340", "1000", 2), {"1000", "340"}, SlipClass::NoClass, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SentReceipt s = sent;
    for (const char* p : c.payments) s.payments.push_back(D(p));
    const SlipReading r = ClassSlip(c.slip, s);
    EXPECT_EQ(r.cls, c.cls);
    EXPECT_EQ(r.lines, c.lines);
    if (c.slip.sales && r.cls == SlipClass::NoClass) EXPECT_EQ(r.why, salesNotLines);
  }
  for (PendingStep step : {PendingStep::Sent, PendingStep::Closing, PendingStep::Sold}) {
    const CheckCell cell = CheckFor(step, ClassSlip(slip("1340", "0", 2), sent));
    EXPECT_EQ(cell.action, CheckAction::Hold) << static_cast<int>(step);
    EXPECT_EQ(cell.why, salesNotLines);
  }
}

// The program voided the receipt: only its emptied slip is its own (also
// where a run of the lines comes to nothing); a slip still showing the
// lines is held, and the cashier is told that it shows them.
TEST(SlipClassTest, AVoidedReceiptsSlipSaysWhatItShows) {
  SentReceipt voided{{{D("95"), D("-95"), D("120")}}, D("120"), {}};
  voided.voided = true;
  EXPECT_EQ(ClassSlip({true, D("0"), D("0")}, voided).cls, SlipClass::Nothing);
  const char* const linesVoided = "Na isečku su stavke računa čije je stavke program već stornirao.";
  for (const char* due : {"120", "95"}) {
    const CheckCell cell = CheckFor(PendingStep::Voided, ClassSlip({true, D(due), D("0")}, voided));
    EXPECT_EQ(cell.action, CheckAction::Hold) << due;
    EXPECT_EQ(cell.why, linesVoided) << due;
  }
  EXPECT_EQ(ClassSlip({true, D("50"), D("0")}, voided).why, "Iznos isečka nije zbir prvih stavki računa.");
}

// The device bills at the prices it holds (the mirror's), the program
// stored the document's: once every line is sold, the slip's own total is
// the bill (170.00, not the receipt's 220.00), unpaid, paid in part, or
// paid over it with change. A total that is no run of lines at either price
// is none.
TEST(SlipClassTest, OnceTheLinesAreSoldTheSlipsTotalIsTheBill) {
  SentReceipt twoPrices{{{D("100"), D("50"), D("70")}, {D("60"), D("40"), D("70")}}, D("220"), {}};
  const SlipReading all = ClassSlip({true, D("170"), D("0")}, twoPrices);
  EXPECT_EQ(all.cls, SlipClass::AllUnpaid);
  EXPECT_EQ(all.lines, 3u);
  EXPECT_EQ(ClassSlip({true, D("180"), D("0")}, twoPrices).cls, SlipClass::NoClass);
  EXPECT_EQ(CheckFor(PendingStep::Sold, all).action, CheckAction::Pay);
  twoPrices.payments = {D("100"), D("70")};
  for (const auto& [due, paid] : {std::pair{"70", "100"}, {"0", "170"}, {"-30", "200"}}) {
    SCOPED_TRACE(paid);
    SentReceipt s = twoPrices;
    if (std::string(paid) == "200") s.payments = {D("200")};
    const SlipReading r = ClassSlip({true, D(due), D(paid)}, s);
    EXPECT_EQ(r.cls, SlipClass::PaidInPart);
    EXPECT_EQ(CheckFor(PendingStep::Closing, r).action, CheckAction::PayRest);
  }
  EXPECT_EQ(ClassSlip({true, D("80"), D("100")}, twoPrices).why,
            "Plaćeno i preostalo na isečku ne čine iznos računa.");
}

// Change is given from cash: a slip of 1,620.00 paid over it is paid where
// the receipt's card and cheque parts stay within the bill, or pay over it
// by no more than the payment check allows a non-cash part (`over`), and
// held where they alone pay over it beyond that (at a step of the sale or of
// the check's own finish), the cashier told why.
TEST(SlipClassTest, ASlipPaidOverIsPaidOnlyWhereTheChangeComesOffCash) {
  const char* const changeNotCash =
      "Na isečku je kusur koji se ne vraća od gotovine: kartica i ček poslati uređaju premašuju iznos računa.";
  const struct {
    const char* name;
    const char* due;
    const char* paid;
    std::vector<const char*> payments;
    const char* nonCash;
    const char* over;
    SlipClass cls;
  } cases[] = {
      {"cash alone", "-100", "1720", {"1720"}, "0", "0", SlipClass::PaidInPart},
      {"a card part, then cash", "-100", "1720", {"900", "820"}, "900", "0", SlipClass::PaidInPart},
      {"a card part of the whole bill, then cash", "-100", "1720", {"1620", "100"}, "1620", "0", SlipClass::PaidInPart},
      {"cash, then a card part", "-100", "1720", {"820", "900"}, "900", "0", SlipClass::PaidInPart},
      {"paid to the bill by card", "0", "1620", {"1620"}, "1620", "0", SlipClass::PaidInPart},
      // Not paid over: no change to give, whatever the card part sent.
      {"cash shown, a card part past the bill not yet", "1520", "100", {"100", "1720"}, "1720", "0",
       SlipClass::PaidInPart},
      {"card alone, as far as the check allows", "-100", "1720", {"1720"}, "1720", "100", SlipClass::PaidInPart},
      {"card alone", "-100", "1720", {"1720"}, "1720", "0", SlipClass::NoClass},
      {"card alone, past what the check allows", "-100", "1720", {"1720"}, "1720", "99.99", SlipClass::NoClass},
      {"card and cheque", "-100", "1720", {"900", "820"}, "1720", "0", SlipClass::NoClass},
      {"card, with cash not yet shown", "-0.01", "1620.01", {"1620.01", "100"}, "1620.01", "0", SlipClass::NoClass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SentReceipt sent = Sent(c.payments);
    sent.nonCash = D(c.nonCash);
    sent.nonCashOver = D(c.over);
    const SlipReading r = ClassSlip({true, D(c.due), D(c.paid)}, sent);
    EXPECT_EQ(r.cls, c.cls);
    for (PendingStep step : {PendingStep::Closing, PendingStep::Finishing}) {
      const CheckCell cell = CheckFor(step, r);
      EXPECT_EQ(cell.action, c.cls == SlipClass::NoClass ? CheckAction::Hold : CheckAction::PayRest);
      EXPECT_EQ(cell.why, c.cls == SlipClass::NoClass ? changeNotCash : "");
    }
  }
}

TEST(SlipClassTest, OneCellPerStepAndClass) {
  using enum CheckAction;
  const SlipReading nothing{SlipClass::Nothing, 0, {}}, first{SlipClass::FirstLines, 2, {}},
      unpaid{SlipClass::AllUnpaid, 3, {}}, part{SlipClass::PaidInPart, 3, {}},
      none{SlipClass::NoClass, 0, "Iznos isečka nije zbir prvih stavki računa."};
  struct Case {
    PendingStep step;
    SlipReading reading;
    CheckAction action;
  } cases[] = {
      // Lines went out, no payment: the slip is finished from what it lacks.
      {PendingStep::Sent, nothing, SellRest},
      {PendingStep::Sent, first, SellRest},
      {PendingStep::Sent, unpaid, Pay},
      {PendingStep::Sent, part, Hold},
      {PendingStep::Sent, none, Hold},
      // The payment and the close went out: the slip holds every line.
      {PendingStep::Closing, nothing, Hold},
      {PendingStep::Closing, first, Hold},
      {PendingStep::Closing, unpaid, Pay},
      {PendingStep::Closing, part, PayRest},
      {PendingStep::Closing, none, Hold},
      // A finish of a slip the device had taken part of: that part stays.
      {PendingStep::Finishing, nothing, Hold},
      {PendingStep::Finishing, first, Hold},
      {PendingStep::Finishing, unpaid, Hold},
      {PendingStep::Finishing, part, PayRest},
      {PendingStep::Finishing, none, Hold},
      // The device took every line from the check: a slip that lacks one
      // is none of this receipt's.
      {PendingStep::Sold, nothing, Hold},
      {PendingStep::Sold, first, Hold},
      {PendingStep::Sold, unpaid, Pay},
      {PendingStep::Sold, part, Hold},
      {PendingStep::Sold, none, Hold},
      // The program voided the lines: only its slip emptied is closed.
      {PendingStep::Voided, nothing, CloseEmpty},
      {PendingStep::Voided, first, Hold},
      {PendingStep::Voided, unpaid, Hold},
      {PendingStep::Voided, part, Hold},
      {PendingStep::Voided, none, Hold},
      // Nothing went out: the road never reads the slip for it.
      {PendingStep::Stored, unpaid, Hold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.step)) + " x " + std::to_string(static_cast<int>(c.reading.cls)));
    const CheckCell cell = CheckFor(c.step, c.reading);
    EXPECT_EQ(cell.action, c.action);
    // A cell that holds tells the cashier why, but the one the road never meets.
    if (c.action == Hold && c.step != PendingStep::Stored) EXPECT_FALSE(cell.why.empty());
  }
  EXPECT_EQ(CheckFor(PendingStep::Sent, none).why, none.why);
}

}  // namespace
}  // namespace brimvel::testing
