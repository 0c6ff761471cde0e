// The query pick list against the test cluster: loading rows, trimming,
// keys as the database layer types them, extra values, the statement's
// named values set through the list, and failing or empty statements.
#include "vistel/fields/tdslistbox.h"

#include "sqlgate/tests/pg_fixture.h"
#include "vistel/fields/tests/fieldtest.h"

#include <QComboBox>

namespace vistel {
namespace {

using didizev::Date;
using didizev::Val;
using didizev::Value;

// The cashier list: one entry for all cashiers beside one per cashier.
constexpr const char* kCashiers =
    "select naziv, sifra from (values (1, '** Svi Kasiri', '**'), (2, '  01 Ana  ', '01'),"
    " (3, '02 Marko', '02')) v(n, naziv, sifra) order by n";

class TDsListBoxTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    test::App();
    PgTest::SetUp();
    ASSERT_TRUE(dlg.Create());
  }
  // The user picks line n of the drop-down list.
  void Pick(int n) {
    auto* c = qobject_cast<QComboBox*>(list.Widget());
    c->setCurrentIndex(n - 1);
    emit c->activated(n - 1);
  }
  gui::Dialog dlg{nullptr, nullptr, {100, 100}, {400, 300}};
  TDsListBox list{&dlg, nullptr, {10, 200}, {150, 24}};
};

TEST_F(TDsListBoxTest, CashierList) {
  list.Set("Query", kCashiers);
  ASSERT_TRUE(list.Create());
  EXPECT_TRUE(qobject_cast<QComboBox*>(list.Widget())->isEditable());
  EXPECT_EQ(list.ItemCount(), 0);  // Create runs nothing

  list.SetData("**");
  EXPECT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.GetItem(1), "** Svi Kasiri");
  EXPECT_EQ(list.GetItem(2), "01 Ana");  // trimmed
  EXPECT_EQ(list.Data[1].text, "01 Ana");
  EXPECT_EQ(list.Item, 1);
  EXPECT_EQ(list.GetData(), Value("**"));
  EXPECT_TRUE(list.GetExtra(1).IsNil());  // two columns, no extras
  EXPECT_EQ(list.GetMaxLength(), 13);

  list.SetData();
  EXPECT_EQ(list.GetData(), Value("**"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(TDsListBoxTest, SelectionAloneRunsNoStatement) {
  list.Set("Query", kCashiers);
  ASSERT_TRUE(list.Create());
  list.SetData();
  // a statement that would fail is not run by a selection
  list.Set("Query", "select from nowhere_at_all");
  list.SetData("02", false);
  EXPECT_EQ(list.Item, 3);
  EXPECT_EQ(list.GetData(), Value("02"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(TDsListBoxTest, FixedWidthKeysKeepTheirBlanks) {
  list.Set("Query", "select 'Blagajna', 'B1'::char(4)");
  ASSERT_TRUE(list.Create());
  list.SetData("B1");
  EXPECT_EQ(list.Item, 0);
  EXPECT_TRUE(list.GetData().IsNil());
  list.SetData("B1  ");
  EXPECT_EQ(list.Item, 1);
  EXPECT_EQ(list.GetData(), Value("B1  "));
}

TEST_F(TDsListBoxTest, ExtraValuesOfThePickedRow) {
  // a driver list: name, class, five connection defaults
  list.Set("Query",
           "select naziv, klasa, port, brzina, datum, aktivan, opis from (values"
           " (1, 'Prvi', 'TFp600', 1, 9600, date '2026-12-01', true, 'a'),"
           " (2, 'Drugi', 'TReon', 2, 19200.5, date '2026-12-02', false, 'b')) "
           " v(n, naziv, klasa, port, brzina, datum, aktivan, opis) order by n");
  ASSERT_TRUE(list.Create());
  std::vector<Value> seen;
  list.ItemSelected = [&](PickList&) {
    for (int n = 1; n <= 6; ++n) seen.push_back(list.GetExtra(n));
  };
  list.SetData();
  EXPECT_TRUE(seen.empty());
  Pick(2);
  EXPECT_EQ(list.GetData(), Value("TReon"));
  EXPECT_EQ(seen, (std::vector<Value>{2, Val("19200.5"), *Date::FromYmd(2026, 12, 2), false, "b", {}}));
  EXPECT_TRUE(list.GetExtra(0).IsNil());
}

TEST_F(TDsListBoxTest, NamedValuesOfTheStatementAreTheListsProperties) {
  list.Set("Query",
           "select naziv, sifra from (values ('Ana', 'A'), ('Marko', 'M')) v(naziv, sifra)"
           " where sifra = $KLIJENT");
  list.Set("klijent", "M");
  EXPECT_EQ(list.Get("Result").Text(),
            "select naziv, sifra from (values ('Ana', 'A'), ('Marko', 'M')) v(naziv, sifra)"
            " where sifra = 'M'");
  EXPECT_EQ(list.Get("KLIJENT"), Value("M"));
  EXPECT_TRUE(list.Get("nepoznato").IsNil());
  ASSERT_TRUE(list.Create());
  list.SetData();
  ASSERT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.GetData(), Value("M"));

  // a value with a quote stays a value
  list.Set("Klijent", "A' or true --");
  list.SetData();
  EXPECT_EQ(list.ItemCount(), 0);

  list.Set("KLIJENT", "A");
  list.SetData();
  EXPECT_EQ(list.GetData(), Value("A"));

  // a new text counts from the next requery on
  list.Set("query", "select 'X', 'x'");
  EXPECT_EQ(list.GetData(), Value("A"));
  list.SetData();
  EXPECT_EQ(list.GetData(), Value("x"));
}

TEST_F(TDsListBoxTest, FailingOrEmptyStatementLeavesAnEmptyList) {
  list.Set("Query", kCashiers);
  ASSERT_TRUE(list.Create());
  list.SetData("01");
  ASSERT_EQ(list.Item, 2);

  list.Set("Query", "select naziv, sifra from nema_te_tabele");
  list.SetData("01");
  EXPECT_EQ(boxes.errors.size(), 1u);  // the connection's own box
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_TRUE(list.Data.empty());
  EXPECT_EQ(list.Item, 0);
  EXPECT_TRUE(list.GetData().IsNil());

  list.Set("Query", "select 'a', 'b' where false");
  list.SetData();
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(list.Item, 0);
  EXPECT_EQ(list.GetMaxLength(), 0);
}

}  // namespace
}  // namespace vistel
