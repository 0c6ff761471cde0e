// What the cashier reads in the receipt road's own boxes.
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptroad.h"
#include "vistel/dialogs/msgkinds.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

// The box breaks its lines at ";" as at CR LF: every line it shows of the
// road's texts is a whole sentence, none cut in two.
TEST(RoadTextsTest, EveryLineTheBoxShowsIsWhole) {
  const std::string dokId = "0F5255000001";
  const std::string texts[] = {
      SlipHeldText(dokId, "Na isečku je manje nego što je poslato."),
      DayUnfitText({"promet dana", "promet po vrstama plaćanja"}),
      SettledMeanwhileText(dokId),
      PendingText(dokId),
      CloseUnprovenText(dokId, std::nullopt, false),
      CloseUnprovenText(dokId, FpOpenReceipt{true, didizev::Decimal(0), didizev::Decimal(215)}, true),
      CloseUnprovenText(dokId, FpOpenReceipt{}, true),
      EmptySlipClosedText(dokId, "Sok"),
      SlipVoidedText(dokId),
      ReceiptOpenText(dokId, "(31) Zapocet fiskalni racun"),
      NotOnDeviceText("Sok"),
      kNotIssuedText,
      kOpenReceiptStopText,
  };
  for (const std::string& text : texts) {
    for (const std::string& line : vistel::SplitLines(vistel::BreakLines(text))) {
      SCOPED_TRACE(line);
      if (line.empty()) continue;
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(std::string(".!?").find(line.back()), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace brimvel::testing
