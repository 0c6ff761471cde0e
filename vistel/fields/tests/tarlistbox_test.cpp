// The array pick list: selection by key, refills, the user's pick and the
// width of its longest entry.
#include "vistel/fields/tarlistbox.h"

#include "vistel/fields/tests/fieldtest.h"

#include <QComboBox>

namespace vistel {
namespace {

using didizev::Value;

class TArListBoxTest : public test::FieldDialog {
 protected:
  // The code-page choice of the settings dialog.
  void CodePages() { list.Data = {{"Oem", "OEM"}, {"Ansi", "ANSI"}}; }
  QComboBox* Combo() { return qobject_cast<QComboBox*>(list.Widget()); }
  std::string ShownText() { return Combo()->currentText().toStdString(); }
  // The user picks line n of the drop-down list.
  void Pick(int n) {
    Combo()->setCurrentIndex(n - 1);
    emit Combo()->activated(n - 1);
  }
  TArListBox list{&dlg, nullptr, {10, 200}, {150, 24}};
};

TEST_F(TArListBoxTest, SelectsByKey) {
  CodePages();
  Open({&list});
  EXPECT_FALSE(Combo()->isEditable());
  EXPECT_EQ(list.ItemCount(), 0);  // empty until SetData

  list.SetData("ANSI");
  EXPECT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(list.GetItem(1), "Oem");
  EXPECT_EQ(list.GetItem(2), "Ansi");
  EXPECT_EQ(list.Item, 2);
  EXPECT_EQ(list.GetData(), Value("ANSI"));
  EXPECT_EQ(ShownText(), "Ansi");

  list.SetData();  // no key: the first entry
  EXPECT_EQ(list.Item, 1);
  EXPECT_EQ(list.GetData(), Value("OEM"));

  // a text instead of a key, another case: nothing matches
  for (const char* key : {"Ansi", "ansi", "ANSI "}) {
    list.SetData(key);
    EXPECT_EQ(list.Item, 0) << key;
    EXPECT_TRUE(list.GetData().IsNil()) << key;
    EXPECT_EQ(ShownText(), "") << key;
  }
}

TEST_F(TArListBoxTest, SelectionWithoutRefillKeepsWhatIsShown) {
  CodePages();
  Open({&list});
  list.SetData("ANSI");
  list.SetData("UTF8", false);
  EXPECT_EQ(ShownText(), "Ansi");
  EXPECT_EQ(list.Item, 0);
  EXPECT_TRUE(list.GetData().IsNil());

  // two entries with one key: the first is taken; the search runs over Data
  // even without a refill
  list.Data = {{"Prva", 7}, {"Druga", 7}};
  list.SetData(7, false);
  EXPECT_EQ(list.Item, 1);
  EXPECT_EQ(list.GetData(), Value(7));
}

TEST_F(TArListBoxTest, EmptyData) {
  Open({&list});
  list.SetData();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.Item, 0);
  EXPECT_TRUE(list.GetData().IsNil());
  EXPECT_EQ(list.GetMaxLength(), 0);
}

TEST_F(TArListBoxTest, LongestEntryText) {
  list.Data = {{"0.000 Glavna kasa", "0.000"},
               {"1.000 2005,2006,2007,2008", "1.000"},
               {"1.500 2009,2010", "1.500"},
               {"2.000 2011", "2.000"}};
  EXPECT_EQ(list.GetMaxLength(), 25);
  list.Data = {{"Čačak", 1}};  // characters, not bytes
  EXPECT_EQ(list.GetMaxLength(), 5);
}

TEST_F(TArListBoxTest, HandlerRunsAfterThePickOnly) {
  CodePages();
  std::vector<Value> seen;
  list.ItemSelected = [&](PickList& l) { seen.push_back(l.GetData()); };
  Open({&list});
  list.SetData("OEM");
  list.SetData("ANSI");
  EXPECT_TRUE(seen.empty());  // SetData never runs it

  Pick(1);
  EXPECT_EQ(list.Item, 1);
  EXPECT_EQ(seen, (std::vector<Value>{"OEM"}));
  Pick(2);
  EXPECT_EQ(seen, (std::vector<Value>{"OEM", "ANSI"}));
}

TEST_F(TArListBoxTest, DestroyForgetsTheEntries) {
  CodePages();
  Open({&list});
  list.SetData("OEM");
  list.Destroy();
  EXPECT_FALSE(list.IsCreated());
  EXPECT_EQ(list.Item, 0);
  EXPECT_TRUE(list.GetData().IsNil());
}

}  // namespace
}  // namespace vistel
