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

}  // namespace
}  // namespace brimvel
