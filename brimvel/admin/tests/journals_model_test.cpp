// The journals' decisions apart from their windows: the fiscal filter keys,
// which invoice a reprint runs, and the document list of several receipts.
#include "brimvel/admin/journals_model.h"
#include "platform/gui/keys.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

TEST(JournalsModel, FiscalFilterKeysAndThePrometBoxStates) {
  EXPECT_EQ(FpFilterOfKey(gui::Key::Alt('F'))->fp, 1);
  EXPECT_EQ(FpFilterOfKey(gui::Key::Alt('N'))->fp, 0);
  EXPECT_STREQ(FpFilterOfKey(gui::Key::Alt('S'))->titlePrefix, "(S) ");
  EXPECT_FALSE(FpFilterOfKey(gui::Key::Alt('X')));
  EXPECT_EQ(KeyOfPrometState(0), gui::Key::Alt('N'));
  EXPECT_EQ(KeyOfPrometState(1), gui::Key::Alt('F'));
  EXPECT_EQ(KeyOfPrometState(2), gui::Key::Alt('S'));
}

// A receipt held with every line answered and its slip short of one: the
// settle question claims no line on the device, and tells what the slip
// showed (its count of sales) and why it was held.
TEST(JournalsModel, TheSettleQuestionSaysWhatTheSlipShows) {
  const std::string said =
      "Otvoren isečak: broj prodaja 2, za naplatu 215.80, plaćeno 0.00. "
      "Broj prodaja na isečku nije broj prodaja stavki računa koje čine njegov iznos.";
  const std::string text =
      HandSettleText({"0F5255000001", PendingStep::Sold, didizev::Decimal::FromUnits(21580, 2), {}, said});
  EXPECT_EQ(text.find("sve stavke na uređaju"), std::string::npos) << text;
  EXPECT_NE(text.find("Poslednji korak: uređaj je odgovorio na sve stavke, plaćanje nije poslato;"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Uređaj je poslednji javio: " + said), std::string::npos) << text;
}

TEST(JournalsModel, InvoiceKindByTypeAndRestOfPayment) {
  const struct {
    const char* tip;
    int ost;
    PrintKind kind;
  } cases[] = {{"S", 1, PrintKind::WithBuyer}, {"N", 0, PrintKind::WithBuyer}, {"N", 1, PrintKind::Transfer},
               {"N", -1, PrintKind::OwnType},  {"P", 0, PrintKind::Marked},    {"K", 0, PrintKind::OwnType}};
  for (const auto& c : cases) EXPECT_EQ(PrintKindOf(c.tip, c.ost), c.kind) << c.tip << c.ost;
}

TEST(JournalsModel, DocumentListQuotesEveryIdButOnesHoldingItsSeparators) {
  EXPECT_EQ(DokLista({"12"}), "'12'");
  EXPECT_EQ(DokLista({"12", "11", "9"}), "'12','11','9'");
  EXPECT_EQ(DokLista({}), "");
  // A till code shorter than three characters is stored with its blanks.
  EXPECT_EQ(DokLista({"7  255000002", "7  255000001", "A1 255000001"}), "'7  255000002','7  255000001','A1 255000001'");
  EXPECT_EQ(DokLista({"12", "1' or '1'='1", "", "1,2", "7"}), "'12','7'");
}

// The year schemas go beside the ids in step: a receipt that cannot be listed
// leaves both lists, so no id is read in another receipt's year.
TEST(JournalsModel, ReportListNamesEachReceiptsYearInStepWithItsId) {
  const ReportList list = ReportListOf({{"posl2027", "901255000001"},
                                        {"posl2026", "901255000001"},
                                        {"posl2026", "9,1255000002"},
                                        {"", "901255000003"},
                                        {"posl2026", "901255000004"}});
  EXPECT_EQ(list.dokLista, "'901255000001','901255000001','901255000004'");
  EXPECT_EQ(list.semaLista, "'posl2027','posl2026','posl2026'");
  EXPECT_TRUE(ReportListOf({{"posl2026", ""}}).empty());
}

}  // namespace
}  // namespace brimvel
