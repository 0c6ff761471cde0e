// The rules by which the device's word settles a pending receipt.
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptevidence.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <gtest/gtest.h>

#include <string_view>

namespace brimvel::testing {
namespace {

ReceiptPayment InCash(const char* amount) { return {D(amount), D("0"), D("0"), D("0")}; }

TEST(ReceiptEvidenceTest, OnlyTheDevicesWordDecides) {
  const std::optional<FpOpenReceipt> silent;
  const std::optional<FpOpenReceipt> open = FpOpenReceipt{true, D("275"), D("0")};
  const std::optional<FpOpenReceipt> none = FpOpenReceipt{false, D("0"), D("0")};
  struct Case {
    PendingStep step;
    std::optional<FpOpenReceipt> state;
    Verdict verdict;
  } cases[] = {
      // Nothing sent: whatever the device says, this receipt was not printed.
      {PendingStep::Stored, silent, Verdict::NotIssued},
      {PendingStep::Stored, open, Verdict::NotIssued},
      {PendingStep::Stored, none, Verdict::NotIssued},
      // Sent, never closed: a device without an open receipt did not print it.
      {PendingStep::Sent, silent, Verdict::Unknown},
      {PendingStep::Sent, open, Verdict::Open},
      {PendingStep::Sent, none, Verdict::NotIssued},
      // The close may have gone out: gone now tells nothing by itself.
      {PendingStep::Closing, silent, Verdict::Unknown},
      {PendingStep::Closing, open, Verdict::Open},
      {PendingStep::Closing, none, Verdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    EXPECT_EQ(Judge(c.step, c.state), c.verdict);
  }
}

TEST(ReceiptEvidenceTest, AfterTheCloseOnlyTheTakingsTell) {
  const std::optional<FpOpenReceipt> open = FpOpenReceipt{true, D("275"), D("0")};
  const std::optional<FpOpenReceipt> none = FpOpenReceipt{false, D("0"), D("0")};
  const std::optional<DeviceDay> unread;
  const auto day = [](const char* takings, std::optional<std::int64_t> report) {
    return std::optional<DeviceDay>(DeviceDay{D(takings), report});
  };
  const std::optional<std::int64_t> noNumber;
  // Whether the device tells its daily report's number at all.
  constexpr bool kNumbers = true, kNoNumbers = false;
  struct Case {
    const char* name;
    std::optional<FpOpenReceipt> state;
    std::optional<DeviceDay> before, now;
    const char* amount;
    bool numbered;
    Verdict verdict;
  } cases[] = {
      {"grew by the receipt", none, day("1000.50", 41), day("1276.48", 41), "275.98", kNumbers, Verdict::Issued},
      {"grew by the receipt, no report number", none, day("1000.50", noNumber), day("1276.48", noNumber), "275.98",
       kNoNumbers, Verdict::Issued},
      // A number the device tells, missing on one side, may hide a daily
      // report after which other sales brought the takings to this growth.
      {"grew by the receipt, the number not read before", none, day("1620", noNumber), day("3240", 42), "1620",
       kNumbers, Verdict::Unknown},
      {"grew by the receipt, the number not read now", none, day("1620", 41), day("3240", noNumber), "1620",
       kNumbers, Verdict::Unknown},
      {"grew by the receipt, the number read on neither side", none, day("1620", noNumber), day("3240", noNumber),
       "1620", kNumbers, Verdict::Unknown},
      {"did not move in one daily report: the close never went out", none, day("1000.50", 41), day("1000.50", 41),
       "275.98", kNumbers, Verdict::NotIssued},
      // Without the number a daily report in between cannot be ruled out.
      {"did not move, no report number", none, day("1000.50", noNumber), day("1000.50", noNumber), "275.98",
       kNoNumbers, Verdict::Unknown},
      {"did not move, the number read only once", none, day("1000.50", 41), day("1000.50", noNumber), "275.98",
       kNumbers, Verdict::Unknown},
      {"0 before and after a daily report", none, day("0", 41), day("0", 42), "275.98", kNumbers, Verdict::Unknown},
      {"grew by the receipt across a daily report", none, day("0", 41), day("275.98", 42), "275.98", kNumbers,
       Verdict::Unknown},
      {"grew by something else", none, day("1000.50", 41), day("1100.50", 41), "275.98", kNumbers, Verdict::Unknown},
      {"fell: a daily report between", none, day("1000.50", noNumber), day("0", noNumber), "275.98", kNoNumbers,
       Verdict::Unknown},
      {"not read before", none, unread, day("275.98", 41), "275.98", kNumbers, Verdict::Unknown},
      {"not read now", none, day("1000.50", 41), unread, "275.98", kNumbers, Verdict::Unknown},
      {"a receipt of nothing", none, day("1000.50", 41), day("1000.50", 41), "0", kNumbers, Verdict::Unknown},
      {"still open", open, day("1000.50", 41), day("1000.50", 41), "275.98", kNumbers, Verdict::Open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Judge(PendingStep::Closing, c.state, {c.before, c.now, InCash(c.amount), c.numbered}), c.verdict);
  }
  // Before the close the takings do not count.
  EXPECT_EQ(Judge(PendingStep::Sent, none, {day("1000.50", 41), day("1276.48", 41), InCash("275.98")}),
            Verdict::NotIssued);
}

// Where the device counts its day by payment kind, each kind must grow by
// the receipt's part of it (cheque, vouchers and the rest together), the
// cash net of the change: a growth in sum alone may be a fall and a rise.
TEST(ReceiptEvidenceTest, EachKindGrowsByTheReceiptsPartOfIt) {
  const std::optional<FpOpenReceipt> none = FpOpenReceipt{false, D("0"), D("0")};
  const auto day = [](const char* cash, const char* card, const char* cheque, std::int64_t report = 41) {
    const DayKinds kinds{D(cash), D(card), D(cheque)};
    return std::optional<DeviceDay>(DeviceDay{kinds.cash + kinds.card + kinds.cheque, report, kinds});
  };
  const ReceiptPayment card{D("0"), D("0"), D("1620"), D("0")};
  struct Case {
    const char* name;
    std::optional<DeviceDay> before, now;
    ReceiptPayment payment;
    Verdict verdict;
  } cases[] = {
      {"cash down 500.00, card up 2,120.00: the sum by the receipt", day("1620", "0", "0"), day("1120", "2120", "0"),
       card, Verdict::Unknown},
      {"card up by the card part", day("1620", "0", "0"), day("1620", "1620", "0"), card, Verdict::Issued},
      {"the sum right, the kind another", day("1620", "0", "0"), day("3240", "0", "0"), card, Verdict::Unknown},
      {"each kind by its part", day("100", "200", "300"), day("720", "1200", "300"),
       {D("620"), D("0"), D("1000"), D("0")}, Verdict::Issued},
      {"cheque, vouchers and others as cheque", day("100", "200", "300"), day("1600", "200", "420"),
       {D("1500"), D("100"), D("0"), D("20")}, Verdict::Issued},
      {"the change of a card paid over, out of the cash", day("1620", "0", "0"), day("1420", "1820", "0"),
       {D("-200"), D("0"), D("1820"), D("0")}, Verdict::Issued},
      {"a figure down, the sum unchanged", day("1620", "0", "0"), day("1120", "500", "0"), card, Verdict::Unknown},
      {"nothing moved within one daily report", day("1620", "0", "0"), day("1620", "0", "0"), card,
       Verdict::NotIssued},
      {"each kind by its part across a daily report", day("1620", "0", "0", 41), day("1620", "1620", "0", 42), card,
       Verdict::Unknown},
      {"the kinds not read before", DeviceDay{D("1620"), 41}, day("1620", "1620", "0"), card, Verdict::Unknown},
      {"the kinds not read now", day("1620", "0", "0"), DeviceDay{D("3240"), 41}, card, Verdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Judge(PendingStep::Closing, none, {c.before, c.now, c.payment, true}), c.verdict);
  }
}

// Where it counts its day by tax group, each group grows by the receipt's
// lines billed in it and no other group moves: the whole receipt in one
// group may be another sale of its amount.
TEST(ReceiptEvidenceTest, EachGroupGrowsByTheReceiptsPartOfIt) {
  const std::optional<FpOpenReceipt> none = FpOpenReceipt{false, D("0"), D("0")};
  const auto day = [](std::vector<didizev::Decimal> groups) {
    DeviceDay d{D("0"), 41, std::nullopt, groups};
    for (const auto& g : groups) d.takings += g;
    return std::optional<DeviceDay>(d);
  };
  const std::optional<DeviceDay> before = day({D("100"), D("50"), D("0")});
  // 1,340.00 of the receipt in group 1, 280.00 in group 2.
  const std::vector<didizev::Decimal> parts = {D("0"), D("1340"), D("280")};
  const ReceiptPayment cash = InCash("1620");
  struct Case {
    const char* name;
    std::optional<DeviceDay> now;
    std::vector<didizev::Decimal> parts;
    Verdict verdict;
  } cases[] = {
      {"each group by its part", day({D("100"), D("1390"), D("280")}), parts, Verdict::Issued},
      {"all in group 0, where the receipt has no line", day({D("1720"), D("50"), D("0")}), parts, Verdict::Unknown},
      {"all in group 1", day({D("100"), D("1670"), D("0")}), parts, Verdict::Unknown},
      {"the parts in each other's group", day({D("100"), D("330"), D("1340")}), parts, Verdict::Unknown},
      {"each part in its group, another group down and up", day({D("80"), D("1390"), D("300")}), parts,
       Verdict::Unknown},
      {"one group down, another up by more", day({D("0"), D("1770"), D("0")}), parts, Verdict::Unknown},
      {"nothing moved", before, parts, Verdict::NotIssued},
      {"the groups not read now", DeviceDay{D("1770"), 41}, parts, Verdict::Unknown},
      {"the receipt's parts not known", day({D("100"), D("1390"), D("280")}), {}, Verdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Judge(PendingStep::Closing, none, {before, c.now, cash, true, c.parts}), c.verdict);
  }
}

// A daily report made on the device's keys between the receipt's readings
// counted the day before the receipt, or that day with the receipt: the day
// since the report tells which, and so which receipts its mark counts.
// Where it holds anything else, nothing is told of the report's figures nor
// of the receipt's place.
TEST(ReceiptEvidenceTest, TheDaySinceAReportTellsWhetherTheReceiptIsInIt) {
  const auto kinds = [](const char* cash, const char* card, const char* cheque, std::int64_t report) {
    const DayKinds k{D(cash), D(card), D(cheque)};
    return DeviceDay{k.cash + k.card + k.cheque, report, k};
  };
  const auto groups = [](std::vector<didizev::Decimal> g, std::int64_t report) {
    DeviceDay d{D("0"), report, std::nullopt, g};
    for (const auto& f : g) d.takings += f;
    return d;
  };
  // 1,620.00 by card and 30.00 in cash; 1,340.00 of it in group 1, 310.00 in group 2.
  const ReceiptPayment paid{D("30"), D("0"), D("1620"), D("0")};
  const std::vector<didizev::Decimal> parts = {D("0"), D("1340"), D("310")};
  const DeviceDay byKind = kinds("100", "200", "300", 41), byGroup = groups({D("100"), D("50"), D("0")}, 41);
  struct Case {
    const char* name;
    DeviceDay before, since;
    std::vector<didizev::Decimal> parts;
    std::optional<DeviceDay> counted;
    ReportPlace place;
  } cases[] = {
      {"nothing since: the receipt in it", byKind, kinds("0", "0", "0", 42), {}, kinds("130", "1820", "300", 0), ReportPlace::AfterReceipt},
      {"the receipt since: the day before it", byKind, kinds("30", "1620", "0", 42), {}, kinds("100", "200", "300", 0), ReportPlace::BeforeReceipt},
      {"a sale besides the receipt since", byKind, kinds("50", "1620", "0", 42), {}, std::nullopt, ReportPlace::NotKnown},
      {"the receipt's sum since in another kind", byKind, kinds("1650", "0", "0", 42), {}, std::nullopt, ReportPlace::NotKnown},
      {"the kinds read on one side", byKind, DeviceDay{D("0"), 42}, {}, std::nullopt, ReportPlace::NotKnown},
      {"groups, nothing since", byGroup, groups({D("0"), D("0"), D("0")}, 42), parts,
       groups({D("100"), D("1390"), D("310")}, 0), ReportPlace::AfterReceipt},
      {"groups, the receipt since", byGroup, groups({D("0"), D("1340"), D("310")}, 42), parts, byGroup, ReportPlace::BeforeReceipt},
      {"groups, the receipt's parts not known, nothing since", byGroup, groups({D("0"), D("0"), D("0")}, 42), {},
       DeviceDay{D("1800"), 0}, ReportPlace::AfterReceipt},
      {"groups, the receipt's parts not known, the receipt since", byGroup, groups({D("0"), D("1340"), D("310")}, 42),
       {}, std::nullopt, ReportPlace::NotKnown},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.counted) c.counted->report.reset();
    EXPECT_EQ(DayInReport({c.before, c.since, paid, true, c.parts}), c.counted);
    EXPECT_EQ(PlaceOfReport({c.before, c.since, paid, true, c.parts}), c.place);
  }
  EXPECT_EQ(DayInReport({byKind, std::nullopt, paid, true}), std::nullopt);
  EXPECT_EQ(PlaceOfReport({byKind, std::nullopt, paid, true}), ReportPlace::NotKnown);
}

// A daily report made on the keys restarted the day between the readings:
// its number moved by one; or, on a device that tells no number, a figure
// fell and the day since holds nothing or exactly the receipt.
TEST(ReceiptEvidenceTest, ADayRestartedShowsByItsNumberOrByItsFiguresFalling) {
  const auto day = [](const char* cash, const char* card, std::optional<std::int64_t> report = std::nullopt) {
    const DayKinds k{D(cash), D(card), D("0")};
    return DeviceDay{k.cash + k.card, report, k};
  };
  const ReceiptPayment byCard{D("0"), D("0"), D("275.98"), D("0")};
  struct Case {
    const char* name;
    DeviceDay before, now;
    bool numbered;
    bool restarted;
  } cases[] = {
      {"the number moved by one", day("1620", "0", 41), day("0", "0", 42), true, true},
      {"the number moved by two", day("1620", "0", 41), day("0", "0", 43), true, false},
      {"no number: the report after the receipt", day("1620", "0"), day("0", "0"), false, true},
      {"no number: the report before the receipt", day("1620", "0"), day("0", "275.98"), false, true},
      {"no number: a sale besides since", day("1620", "0"), day("0", "300"), false, false},
      {"no number: nothing fell", day("0", "0"), day("0", "0"), false, false},
      {"no number: the day grew by the receipt", day("1620", "0"), day("1620", "275.98"), false, false},
      {"a number told, missing on both sides", day("1620", "0"), day("0", "0"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DayRestarted({c.before, c.now, byCard, c.numbered}), c.restarted);
  }
}

TEST(ReceiptEvidenceTest, WhatTheDeviceSaidIsToldInWords) {
  // Silence names the last step taken, not a question never asked.
  EXPECT_EQ(DeviceReport(PendingStep::Closing, std::nullopt, {}),
            "Uređaj nije odgovorio posle plaćanja i zaključenja računa.");
  EXPECT_EQ(DeviceReport(PendingStep::Sent, std::nullopt, {}), "Uređaj nije odgovorio posle slanja stavki računa.");
  EXPECT_EQ(DeviceReport(PendingStep::Closing, FpOpenReceipt{true, D("405"), D("1215")}, {}),
            "Otvoren isečak: za naplatu 405.00, plaćeno 1215.00.");
  EXPECT_EQ(DeviceReport(PendingStep::Closing, FpOpenReceipt{false, D("0"), D("0")}, {}),
            "Nema otvorenog isečka. Promet dana uređaja nije poznat.");
  EXPECT_EQ(DeviceReport(PendingStep::Closing, FpOpenReceipt{false, D("0"), D("0")},
                         {DeviceDay{D("1000.5"), 41}, DeviceDay{D("1100.5"), 41}, InCash("275.98")}),
            "Nema otvorenog isečka. Promet dana pre računa 1000.50, sada 1100.50.");
  EXPECT_EQ(DeviceReport(PendingStep::Closing, FpOpenReceipt{false, D("0"), D("0")},
                         {DeviceDay{D("1620"), 41, DayKinds{D("1620"), D("0"), D("0")}},
                          DeviceDay{D("3240"), 41, DayKinds{D("1120"), D("2120"), D("0")}},
                          {D("0"), D("0"), D("1620"), D("0")}}),
            "Nema otvorenog isečka. Promet dana pre računa 1620.00 (gotovina 1620.00, kartica 0.00, ček 0.00), sada "
            "3240.00 (gotovina 1120.00, kartica 2120.00, ček 0.00).");
  EXPECT_EQ(DeviceReport(PendingStep::Closing, FpOpenReceipt{false, D("0"), D("0")},
                         {DeviceDay{D("0"), 41}, DeviceDay{D("0"), 42}, InCash("275.98")}),
            "Nema otvorenog isečka. Promet dana pre računa 0.00, sada 0.00. Na uređaju je u međuvremenu rađen "
            "dnevni izveštaj.");
}

TEST(ReceiptEvidenceTest, WhatTheDeviceTookIsWhatIsStored) {
  const std::vector<PayKind> fp600 = {PayKind::Card, PayKind::Cheque, PayKind::Cash};
  struct Case {
    const char* name;
    ReceiptPayment stored;
    const char* paid;
    const char* due;
    ReceiptPayment billed;
  } cases[] = {
      {"nothing taken: all in cash", {D("0"), D("0"), D("275"), D("0")}, "0", "275", {D("275"), D("0"), D("0"), D("0")}},
      {"card taken, the rest in cash", {D("100"), D("0"), D("175"), D("0")}, "175", "100",
       {D("100"), D("0"), D("175"), D("0")}},
      {"part of the card taken", {D("0"), D("0"), D("275"), D("0")}, "75", "200", {D("200"), D("0"), D("75"), D("0")}},
      {"cheque, then voucher", {D("0"), D("50"), D("0"), D("100")}, "120", "30", {D("30"), D("50"), D("0"), D("70")}},
      {"all taken", {D("10"), D("20"), D("30"), D("40")}, "100", "0", {D("10"), D("20"), D("30"), D("40")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BilledPayment(c.stored, fp600, D(c.paid), D(c.due)), c.billed);
    EXPECT_EQ(BilledPayment(c.stored, fp600, D(c.paid), D(c.due)).Total(), D(c.paid) + D(c.due));
  }
  // The order is the driver's: cash first takes the cash first.
  EXPECT_EQ(BilledPayment({D("100"), D("0"), D("100"), D("0")}, {PayKind::Cash, PayKind::Card, PayKind::Cheque},
                          D("100"), D("100")),
            (ReceiptPayment{D("200"), D("0"), D("0"), D("0")}));
  // The cash part went out with the change in it (160.70 given for the
  // stored 140.70): what the device took before the card is cash, the card
  // it refused is none of it.
  const std::vector<PayKind> hcp = {PayKind::Cash, PayKind::Card, PayKind::Cheque};
  const ReceiptPayment net{D("140.70"), D("0"), D("100"), D("0")};
  EXPECT_EQ(BilledPayment(net, hcp, D("160.70"), D("80")), (ReceiptPayment{D("240.70"), D("0"), D("0"), D("0")}));
  EXPECT_EQ(BilledPayment(net, hcp, D("260.70"), D("-20")), net);
  EXPECT_EQ(BilledPayment(net, hcp, D("0"), D("240.70")), (ReceiptPayment{D("240.70"), D("0"), D("0"), D("0")}));
}

// The change is what the whole payment exceeds the device's bill by, card
// and other kinds included, and it comes off the cash: a card part with
// cash change keeps the card whole.
TEST(ReceiptEvidenceTest, TheChangeComesOffTheCash) {
  struct Case {
    const char* name;
    ReceiptPayment paid;
    const char* due;
    ReceiptPayment net;
  } cases[] = {
      {"cash with change", {D("300"), D("0"), D("0"), D("0")}, "275.98", {D("275.98"), D("0"), D("0"), D("0")}},
      {"card and cash with change", {D("120"), D("0"), D("175.98"), D("0")}, "275.98",
       {D("100"), D("0"), D("175.98"), D("0")}},
      {"cheque, voucher and cash with change", {D("50"), D("100"), D("0"), D("150")}, "280",
       {D("30"), D("100"), D("0"), D("150")}},
      {"exact", {D("100"), D("0"), D("175.98"), D("0")}, "275.98", {D("100"), D("0"), D("175.98"), D("0")}},
      {"short of the bill: nothing off", {D("100"), D("0"), D("0"), D("0")}, "275.98",
       {D("100"), D("0"), D("0"), D("0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NetOfChange(c.paid, D(c.due)), c.net);
  }
}

// The receipt's payment fitted to the device's bill keeps the receipt's
// kinds: what it pays over comes off the cash, then cheque, other, card;
// what it lacks goes to the cash, or to the first kind it paid in.
TEST(ReceiptEvidenceTest, TheReceiptsPaymentIsFittedToTheDevicesBill) {
  struct Case {
    const char* name;
    ReceiptPayment stored;
    const char* bill;
    ReceiptPayment fit;
  } cases[] = {
      {"the bill itself", {D("100"), D("0"), D("310"), D("0")}, "410", {D("100"), D("0"), D("310"), D("0")}},
      {"card, the bill lower", {D("0"), D("0"), D("220.70"), D("0")}, "200", {D("0"), D("0"), D("200"), D("0")}},
      {"card, the bill higher", {D("0"), D("0"), D("220.70"), D("0")}, "240.70",
       {D("0"), D("0"), D("240.70"), D("0")}},
      {"cash and card, the bill lower", {D("50"), D("0"), D("200"), D("0")}, "220",
       {D("20"), D("0"), D("200"), D("0")}},
      {"cash and card, the bill lower than the card", {D("50"), D("0"), D("200"), D("0")}, "150",
       {D("0"), D("0"), D("150"), D("0")}},
      {"cash and card, the bill higher", {D("50"), D("0"), D("200"), D("0")}, "270",
       {D("70"), D("0"), D("200"), D("0")}},
      {"cheque and voucher, the bill lower", {D("0"), D("100"), D("0"), D("50")}, "120",
       {D("0"), D("70"), D("0"), D("50")}},
      {"voucher alone, the bill higher", {D("0"), D("0"), D("0"), D("50")}, "60", {D("0"), D("0"), D("0"), D("60")}},
      {"a return in cash", {D("-100"), D("0"), D("0"), D("0")}, "-90", {D("-90"), D("0"), D("0"), D("0")}},
      // The change a card or cheque paid over gave back is no part of its own:
      // nothing below 0 and no card over the bill goes to the device.
      {"card over, the change off the cash", {D("-100"), D("0"), D("1720"), D("0")}, "1620",
       {D("0"), D("0"), D("1620"), D("0")}},
      {"cheque over, the bill higher", {D("-50"), D("150"), D("0"), D("0")}, "120",
       {D("0"), D("120"), D("0"), D("0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaymentForBill(c.stored, D(c.bill)), c.fit);
  }
}

// A slip no receipt explains, closed by the check: stored only on the
// device's word, the payment as the device took it. The slip: 275.98,
// 200.00 paid on it before the check (by card), 75.98 paid by the check in
// cash.
TEST(ReceiptEvidenceTest, AStrangersSlipIsStoredOnlyAsTheDevicePrintedIt) {
  const std::optional<FpOpenReceipt> closed = FpOpenReceipt{false, D("0"), D("0")};
  const std::optional<FpOpenReceipt> open = FpOpenReceipt{true, D("75.98"), D("200")};
  const std::optional<FpOpenReceipt> silent;
  const auto kinds = [](const char* cash, const char* card, const char* cheque, std::int64_t report = 41) {
    const DayKinds k{D(cash), D(card), D(cheque)};
    return std::optional<DeviceDay>(DeviceDay{k.cash + k.card + k.cheque, report, k});
  };
  const auto sum = [](const char* takings, std::optional<std::int64_t> report = 41) {
    return std::optional<DeviceDay>(DeviceDay{D(takings), report});
  };
  const auto groups = [](std::vector<didizev::Decimal> g) {
    DeviceDay d{D("0"), 41, std::nullopt, g};
    for (const auto& x : g) d.takings += x;
    return std::optional<DeviceDay>(d);
  };
  const std::optional<DeviceDay> unread;
  const ForeignSlip slip{D("275.98"), D("200"), D("75.98")};
  const std::optional<ReceiptPayment> none;
  const auto paid = [](const char* got, const char* cek, const char* kre) {
    return std::optional<ReceiptPayment>(ReceiptPayment{D(got), D(cek), D(kre), D("0")});
  };
  constexpr bool kConfirmed = true, kLost = false;
  struct Case {
    const char* name;
    ForeignSlip slip;
    bool confirmed;
    std::optional<FpOpenReceipt> state;
    std::optional<DeviceDay> before, now;
    std::optional<ReceiptPayment> stored;
  } cases[] = {
      // The day counts a receipt's payments at its close: each kind grew by
      // what the device took in it.
      {"each kind grew, the card before the cash", slip, kConfirmed, closed, kinds("100", "0", "0"),
       kinds("175.98", "200", "0"), paid("75.98", "0", "200")},
      {"each kind grew, the close's reply lost", slip, kLost, closed, kinds("100", "0", "0"),
       kinds("175.98", "200", "0"), paid("75.98", "0", "200")},
      // The day counted the card as the device took it: only the check's
      // cash grew, and what was paid before is stored in cash.
      {"only the check's cash grew", slip, kLost, closed, kinds("100", "200", "0"), kinds("175.98", "200", "0"),
       paid("275.98", "0", "0")},
      {"only the check's cash grew, the card moved", slip, kLost, closed, kinds("100", "200", "0"),
       kinds("75.98", "300", "0"), none},
      {"the check's cash not among the growth", slip, kLost, closed, kinds("100", "0", "0"),
       kinds("100", "275.98", "0"), none},
      {"a kind fell, the sum grew by the slip", slip, kLost, closed, kinds("300", "0", "0"),
       kinds("200", "375.98", "0"), none},
      {"without kinds, grown by the slip: in cash", slip, kLost, closed, sum("1000"), sum("1275.98"),
       paid("275.98", "0", "0")},
      {"grown by tax group", slip, kLost, closed, groups({D("10"), D("0")}), groups({D("10"), D("275.98")}),
       paid("275.98", "0", "0")},
      {"a tax group fell", slip, kLost, closed, groups({D("10"), D("0")}), groups({D("0"), D("285.98")}), none},
      {"grown by something else", slip, kConfirmed, closed, sum("1000"), sum("1100"), none},
      {"nothing moved: the close printed nothing", slip, kConfirmed, closed, sum("1000"), sum("1000"), none},
      // Where the day cannot tell, only the confirmed close does.
      {"no day read before, confirmed", slip, kConfirmed, closed, unread, unread, paid("275.98", "0", "0")},
      {"no day read before, the reply lost", slip, kLost, closed, unread, unread, none},
      {"not read after, confirmed", slip, kConfirmed, closed, sum("1000"), unread, none},
      {"a daily report since, confirmed", slip, kConfirmed, closed, sum("1000", 41), sum("0", 42),
       paid("275.98", "0", "0")},
      {"a daily report since, the reply lost", slip, kLost, closed, sum("1000", 41), sum("275.98", 42), none},
      {"two daily reports since, confirmed", slip, kConfirmed, closed, sum("1000", 41), sum("0", 43), none},
      {"the number read on one side, confirmed", slip, kConfirmed, closed, sum("1000", 41), sum("1275.98", {}),
       none},
      {"still open", slip, kConfirmed, open, sum("1000"), sum("1275.98"), none},
      {"the state not read", slip, kConfirmed, silent, unread, unread, none},
      {"a slip of nothing", {D("0"), D("0"), D("0")}, kConfirmed, closed, unread, unread, none},
      // A slip paid over in cash was only closed: the change left the cash.
      {"paid over in cash, counted at the close", {D("275.98"), D("300"), D("0")}, kLost, closed,
       kinds("100", "0", "0"), kinds("375.98", "0", "0"), paid("275.98", "0", "0")},
      {"paid over in cash, counted as taken", {D("275.98"), D("300"), D("0")}, kLost, closed,
       kinds("400", "0", "0"), kinds("375.98", "0", "0"), paid("275.98", "0", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool numbered = c.before && c.before->report;
    EXPECT_EQ(ForeignPrinted(c.slip, c.confirmed, c.state, {c.before, c.now, {}, numbered}), c.stored);
    // The verdict on its stored record is fiscal exactly then, as printed.
    const ForeignVerdict f = JudgeForeign(c.slip, c.confirmed, c.state, {c.before, c.now, {}, numbered});
    EXPECT_EQ(f.verdict == Verdict::Issued, c.stored.has_value());
    if (c.stored) EXPECT_EQ(f.printed, *c.stored);
  }
}

// The record of a stranger's slip that the device does not show printed:
// still open, it is its slip again; gone with the day still within one known
// daily report, nothing was printed; anything else is in doubt.
TEST(ReceiptEvidenceTest, AStrangersRecordNotShownPrintedIsOpenNotFiscalOrInDoubt) {
  const std::optional<FpOpenReceipt> closed = FpOpenReceipt{false, D("0"), D("0")};
  const std::optional<FpOpenReceipt> open = FpOpenReceipt{true, D("160"), D("0")};
  const auto day = [](const char* takings, std::optional<std::int64_t> report) {
    return std::optional<DeviceDay>(DeviceDay{D(takings), report});
  };
  const ForeignSlip slip{D("160"), D("0"), D("160")};
  const struct Case {
    const char* name;
    std::optional<FpOpenReceipt> state;
    std::optional<DeviceDay> before, now;
    bool numbered;
    Verdict verdict;
  } cases[] = {
      {"the slip still open", open, day("1000", 41), day("1000", 41), true, Verdict::Open},
      {"gone, nothing moved in one report", closed, day("1000", 41), day("1000", 41), true, Verdict::NotIssued},
      {"gone, nothing moved, no number told", closed, day("1000", {}), day("1000", {}), false, Verdict::Unknown},
      {"gone, a daily report since", closed, day("1000", 41), day("0", 42), true, Verdict::Unknown},
      {"gone, grown by something else", closed, day("1000", 41), day("1100", 41), true, Verdict::Unknown},
      {"gone, the day not read", closed, day("1000", 41), std::nullopt, true, Verdict::Unknown},
      {"the state not read", std::nullopt, day("1000", 41), std::nullopt, true, Verdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgeForeign(slip, false, c.state, {c.before, c.now, {}, c.numbered}).verdict, c.verdict);
  }
}

// A slip gone without the close the program sent (finished on the device's
// own keys, or dropped): grown within one daily report by one of the totals
// it could have held, fiscal with what the device took by kind; nothing
// moved within one known report, not fiscal; anything else in doubt.
TEST(ReceiptEvidenceTest, ASlipGoneIsJudgedByTheDevicesDay) {
  const std::optional<FpOpenReceipt> closed = FpOpenReceipt{false, D("0"), D("0")};
  const std::optional<FpOpenReceipt> open = FpOpenReceipt{true, D("250"), D("0")};
  const auto day = [](const char* cash, const char* card, std::optional<std::int64_t> report = 41) {
    return std::optional<DeviceDay>(DeviceDay{D(cash) + D(card), report, DayKinds{D(cash), D(card), D("0")}});
  };
  const std::vector<didizev::Decimal> bills = {D("275.98"), D("180.53")};
  const struct Case {
    const char* name;
    std::optional<FpOpenReceipt> state;
    std::optional<DeviceDay> before, now;
    Verdict verdict;
    ReceiptPayment taken;
  } cases[] = {
      {"grown by the receipt in cash", closed, day("1000", "0"), day("1275.98", "0"), Verdict::Issued,
       {D("275.98"), D("0"), D("0"), D("0")}},
      {"grown by its first lines, cash and card", closed, day("1000", "0"), day("1080.53", "100"), Verdict::Issued,
       {D("80.53"), D("0"), D("100"), D("0")}},
      {"nothing moved in one report", closed, day("1000", "0"), day("1000", "0"), Verdict::NotIssued},
      {"nothing moved, no number told", closed, day("1000", "0", {}), day("1000", "0", {}), Verdict::Unknown},
      // A daily report on the keys and sales since can make the same growth.
      {"grown by the receipt, no number told", closed, day("1000", "0", {}), day("1275.98", "0", {}),
       Verdict::Unknown},
      {"grown by something else", closed, day("1000", "0"), day("1100", "0"), Verdict::Unknown},
      {"a kind fell", closed, day("1000", "0"), day("900", "375.98"), Verdict::Unknown},
      {"a daily report since", closed, day("1000", "0"), day("275.98", "0", 42), Verdict::Unknown},
      {"the day not read after", closed, day("1000", "0"), std::nullopt, Verdict::Unknown},
      {"still open", open, day("1000", "0"), day("1000", "0"), Verdict::Open},
      {"the state not read", std::nullopt, day("1000", "0"), day("1275.98", "0"), Verdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool numbered = c.before && c.before->report;
    const ForeignVerdict v = JudgeGoneSlip(bills, c.state, {c.before, c.now, {}, numbered});
    EXPECT_EQ(v.verdict, c.verdict);
    if (c.verdict == Verdict::Issued) EXPECT_EQ(v.printed, c.taken);
    EXPECT_EQ(v.unproven, std::string_view(c.name) == "grown by the receipt, no number told");
  }
  // Where the device counts its day by tax group and the receipt's part of
  // each is known, the growth shows the slip only where no group the
  // receipt brings nothing to moved.
  const auto grouped = [](const char* g0, const char* g1) {
    return std::optional<DeviceDay>(DeviceDay{D(g0) + D(g1), 41, std::nullopt, {D(g0), D(g1)}});
  };
  const std::vector<didizev::Decimal> parts = {D("0"), D("275.98")};
  EXPECT_EQ(JudgeGoneSlip(bills, closed, {grouped("0", "1000"), grouped("0", "1275.98"), {}, true, parts}).verdict,
            Verdict::Issued);
  EXPECT_EQ(JudgeGoneSlip(bills, closed, {grouped("0", "1000"), grouped("275.98", "1000"), {}, true, parts}).verdict,
            Verdict::Unknown)
      << "a group the receipt has no part in grew by it";
}

}  // namespace
}  // namespace brimvel::testing
