// What the cashier reads in the receipt road's own boxes.
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/foreignslip.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/reportrequest.h"
#include "brimvel/fiscal/reportsettle.h"
#include "platform/gui/msgbox.h"
#include "vistel/dialogs/msgkinds.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

// The box breaks its lines at ";" as at CR LF: every line it shows of the
// road's texts is a whole sentence, none cut in two.
// Each line a sentence whole: no blank before it, a stop at its end.
void ExpectWholeLines(const std::string& text) {
  for (const std::string& line : vistel::SplitLines(vistel::BreakLines(text))) {
    SCOPED_TRACE(line);
    if (line.empty()) continue;
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(std::string(".!?").find(line.back()), std::string::npos);
  }
}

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
      ForeignUnprovenText(dokId, didizev::Decimal(180), false, false, false),
      ForeignUnprovenText(dokId, didizev::Decimal(180), true, true, true),
      ForeignUnprovenText(dokId, didizev::Decimal(180), false, true, false),
      ForeignNotPrintedText(dokId, didizev::Decimal(180)),
      SlipHeldText(dokId, ForeignOtherSlipText(didizev::Decimal(180))),
      HandSettleRefusedText(dokId, "Otvoren isečak: za naplatu 95.45, plaćeno 0.00.", false),
      HandSettleRefusedText(dokId, "Otvoren isečak: za naplatu 180.53, plaćeno 0.00.", true),
  };
  for (const std::string& text : texts) ExpectWholeLines(text);
}

// The daily report's boxes: a report the device does not show made (its
// number not read, or not moved), and the receipts it does not count.
TEST(RoadTextsTest, EveryLineOfTheDailyReportsBoxesIsWhole) {
  gui::ScriptedAnswerer boxes;
  const auto number = [](std::optional<didizev::Decimal> n) { return [n] { return n; }; };
  EXPECT_FALSE(ReportShownMade(number(std::nullopt), [] { return PartAnswer::Taken; }));
  EXPECT_FALSE(ReportShownMade(number(didizev::Decimal(41)), [] { return PartAnswer::Taken; }));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  for (const gui::BoxRequest& box : boxes.boxes) ExpectWholeLines(box.text);
  EXPECT_EQ(vistel::SplitLines(boxes.boxes[1].text).size(), 3u);
  ExpectWholeLines(StillPendingText({"0F5255000001", "0F5255000002"}));
  ExpectWholeLines(RequestNotShownText("Broj poslednjeg dnevnog izveštaja pre izveštaja: 41, sada: 43."));
  for (const auto& paid : {std::optional(didizev::Decimal(1620)), std::optional<didizev::Decimal>()})
    for (const didizev::Decimal& group : {didizev::Decimal(1620), didizev::Decimal(2620)})
      ExpectWholeLines(BorneOutByDay(didizev::Decimal(2620), {didizev::Decimal(0), group}, paid).told);
}

}  // namespace
}  // namespace brimvel::testing
