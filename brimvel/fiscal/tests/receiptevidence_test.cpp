// The rules by which the device's word settles a pending receipt.
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptevidence.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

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
      // The close went out while the receipt was open: gone now means printed.
      {PendingStep::Closing, silent, Verdict::Unknown},
      {PendingStep::Closing, open, Verdict::Open},
      {PendingStep::Closing, none, Verdict::Issued},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    EXPECT_EQ(Judge(c.step, c.state), c.verdict);
  }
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
}

TEST(ReceiptEvidenceTest, TheLinesTheDeviceHolds) {
  const std::vector<didizev::Decimal> lines = {D("300"), D("-120"), D("95")};
  EXPECT_EQ(LinesOnDevice(lines, D("0")), 0u);
  EXPECT_EQ(LinesOnDevice(lines, D("300")), 1u);
  EXPECT_EQ(LinesOnDevice(lines, D("180")), 2u);
  EXPECT_EQ(LinesOnDevice(lines, D("275")), 3u);
  EXPECT_EQ(LinesOnDevice(lines, D("95")), std::nullopt);  // not a prefix: other lines
  EXPECT_EQ(LinesOnDevice({}, D("10")), std::nullopt);
}

}  // namespace
}  // namespace brimvel::testing
