// The search field: choosing from a fixed list by code or name, searching by
// statement against the test cluster (with the typed text kept a value),
// picks from the drop-down list, and what the panel and GetData show.
#include "vistel/fields/tlstsearch.h"

#include "sqlgate/tests/pg_fixture.h"
#include "vistel/fields/tests/fieldtest.h"

#include <QComboBox>

namespace vistel {
namespace {

using Rows = std::vector<TLstSearch::Row>;

class TLstSearchTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    test::App();
    PgTest::SetUp();
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(search.Create());
  }
  QComboBox* Combo() { return qobject_cast<QComboBox*>(search.Lista.Widget()); }
  void Type(const std::string& text) { Combo()->setEditText(QString::fromStdString(text)); }
  std::string Panel() { return search.Tekst.CaptionText(); }
  // The user picks line n of the drop-down list.
  void Pick(int n) {
    Combo()->setCurrentIndex(n - 1);
    emit Combo()->activated(n - 1);
  }
  gui::Dialog dlg{nullptr, nullptr, {100, 100}, {400, 300}, {}, true};
  TLstSearch search{&dlg, nullptr, {10, 10}};
};

TEST_F(TLstSearchTest, Layout) {
  EXPECT_EQ(search.Type, gui::StaticType::GroupBox);
  EXPECT_EQ(search.CurrentSize(), (gui::Size{240, 42}));
  EXPECT_EQ(search.FontCompoundName(), "8.MS Sans Serif");
  EXPECT_EQ(search.ColorFg(), 11L);
  EXPECT_TRUE(Combo()->isEditable());
  EXPECT_EQ(search.Dugme.CaptionText(), "?");
  EXPECT_EQ(search.Dugme.CurrentPos(), (gui::Point{108, 4}));
  EXPECT_EQ(search.Tekst.CurrentPos(), (gui::Point{124, 4}));
  EXPECT_EQ(search.Tekst.Align, 0);
}

TEST_F(TLstSearchTest, FixedListByNameOrCode) {
  EXPECT_EQ(search.GetData(), "null");  // the text, not nil
  search.SetData(Rows{{"001", "Kafa"}, {"002", "Caj"}, {"003", "  Sok "}});
  ASSERT_EQ(search.Lista.ItemCount(), 3);
  EXPECT_EQ(search.Lista.GetItem(1), "Kafa");
  EXPECT_EQ(search.Lista.GetItem(3), "  Sok");  // leading blanks kept in the list

  Type("caj");
  EXPECT_TRUE(search.Search());
  EXPECT_EQ(search.Item, 2);
  EXPECT_EQ(Panel(), "002-Caj");
  EXPECT_EQ(search.GetData(), "002");

  Type("001");  // by code
  EXPECT_TRUE(search.Search());
  EXPECT_EQ(search.GetData(), "001");
  EXPECT_EQ(Panel(), "001-Kafa");

  Type("sok");
  EXPECT_TRUE(search.Search());
  EXPECT_EQ(Panel(), "003-Sok");  // the panel drops them

  Type("A");  // several match: the first
  EXPECT_TRUE(search.Search());
  EXPECT_EQ(search.Item, 1);

  Type("čaj");
  EXPECT_FALSE(search.Search());
  EXPECT_EQ(search.Item, 0);
  EXPECT_EQ(Panel(), "");
  EXPECT_EQ(search.GetData(), "null");
}

TEST_F(TLstSearchTest, PickChoosesTheLinePicked) {
  // the second name is contained in the first
  search.SetData(Rows{{"001", "Kafa sa mlekom"}, {"002", "Kafa"}});
  Pick(2);
  EXPECT_EQ(search.Item, 2);
  EXPECT_EQ(search.GetData(), "002");
  EXPECT_EQ(Panel(), "002-Kafa");
}

TEST_F(TLstSearchTest, NewListKeepsThePanel) {
  search.SetData(Rows{{"001", "Kafa"}});
  Type("kafa");
  ASSERT_TRUE(search.Search());
  search.SetData(Rows{{"009", "Pivo"}});
  EXPECT_EQ(search.Item, 0);
  EXPECT_EQ(search.GetData(), "null");
  EXPECT_EQ(Panel(), "001-Kafa");
}

// Articles as a statement would find them: code and name.
constexpr const char* kArticles =
    "select sifra, naziv from (values ('001', 'Kafa'), ('002', ' Čaj '), ('003', 'O''Neil Var' || '2'),"
    " ('004', 'Kafa sa mlekom')) v(sifra, naziv)"
    " where upper(naziv) like '%' || upper(Var1) || '%' and sifra <> Var2 Trans1";

TEST_F(TLstSearchTest, StatementSearchChoosesTheFirstRow) {
  search.SetData(std::string(kArticles), {"order by sifra desc"}, {"004"});
  EXPECT_EQ(search.Lista.ItemCount(), 0);  // empty until the first search

  Type("a");
  EXPECT_TRUE(search.Search());
  ASSERT_EQ(search.Lista.ItemCount(), 3);  // 004 left out by Var2, in Trans1's order
  EXPECT_EQ(search.Lista.GetItem(2), "Čaj");
  EXPECT_EQ(search.Item, 1);
  EXPECT_EQ(search.Lista.Selected(), 1);
  EXPECT_EQ(search.GetData(), "003");
  EXPECT_EQ(Panel(), "003-O'Neil Var2");
  EXPECT_EQ(search.Data[1].shown, "002-Čaj");

  Pick(3);
  EXPECT_EQ(search.GetData(), "001");
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(TLstSearchTest, TypedTextStaysAValue) {
  search.SetData(std::string(kArticles), {""}, {"000"});
  for (const char* text : {"o'neil var2", "x' or true --", "Var2", "%' or '1'='1"}) {
    Type(text);
    search.Search();
    EXPECT_TRUE(boxes.errors.empty()) << text;
  }
  Type("o'neil var2");
  EXPECT_TRUE(search.Search());
  EXPECT_EQ(search.Data.size(), 1u);
  EXPECT_EQ(search.GetData(), "003");
  Type("x' or true --");
  EXPECT_FALSE(search.Search());
  EXPECT_TRUE(search.Data.empty());
}

TEST_F(TLstSearchTest, EnterAndButtonSearch) {
  search.SetData(Rows{{"001", "Kafa"}, {"002", "Caj"}});
  Type("caj");
  test::Post(search.Lista, {gui::Key::Enter});
  EXPECT_EQ(search.GetData(), "002");
  Type("kafa");
  search.Dugme.Activate(search.Dugme, {0, 0});
  EXPECT_EQ(search.GetData(), "001");
}

TEST_F(TLstSearchTest, EmptyTextOrNoRowsChoosesNothing) {
  search.SetData(std::string("select sifra, naziv from nema_te_tabele where naziv = Var1"));
  Type("   ");
  EXPECT_FALSE(search.Search());  // runs nothing
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(Panel(), "");

  Type("kafa");
  EXPECT_FALSE(search.Search());  // the connection shows its own box
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(search.Item, 0);
  EXPECT_EQ(search.Lista.ItemCount(), 0);

  search.SetData(std::string("select '1', 'a' where false and Var1 = Var1"), {}, {});
  EXPECT_FALSE(search.Search());
  EXPECT_EQ(search.GetData(), "null");

  // no arguments on a statement source: everything is emptied
  search.SetData(std::string(kArticles), {"order by 1"}, {"x"});
  search.SetData();
  EXPECT_TRUE(search.aTrs.empty());
  EXPECT_TRUE(search.aVar.empty());
}

}  // namespace
}  // namespace vistel
