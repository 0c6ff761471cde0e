/*
 * Checks the way out to the clipboard, where EXPORTDATA turns values into delimited text, and the
 * way back, where CLIP2HASH builds a table and CLIP2VALUE a query from such text. A document has a
 * line for its kind, a line of column names and then the data rows. Both readers return a record
 * with the members Def and Ds. The fixture swaps in a clipboard held in memory and a message box
 * handler that notes the text.
 */
#include "didizev/clipboard.h"

#include <gtest/gtest.h>

#include "didizev/msgbox.h"
#include "didizev/thash.h"

namespace didizev {
namespace {

Value Arr(Array a) { return Value::MakeArray(std::move(a)); }

TEST(ExportData, Vectors) {
  const Value date(Date::FromYmd(2026, 12, 25).value());
  // An array ends in a line break, a single value does not. Text, dates and logicals are quoted,
  // and quote characters inside text are dropped. Nil is NIL within a row but an empty pair of
  // quotes alone. Only a capital F changes the separator from TAB to semicolon.
  struct Case {
    const char* name;
    Value data, type;
    std::string text;
  } cases[] = {
      {"row", Arr({"Čaj", 12, true}), Value(), "\"Čaj\"\t12\t\"true\"\r\n"},
      {"row F", Arr({"Čaj", 12, true}), Value("F"), "\"Čaj\";12;\"true\"\r\n"},
      {"row f keeps TAB", Arr({"a", "b"}), Value("f"), "\"a\"\t\"b\"\r\n"},
      {"quotes removed", Value("O'Bri\"en"), Value(), "\"OBrien\""},
      {"empty row", Arr({}), Value(), "\r\n"},
      {"nil", Value(), Value(), "\"\""},
      {"other kinds", Arr({Value(), Arr({1}), date}), Value(), "NIL\tNIL\t\"2026-12-25\"\r\n"},
      {"number", Value(Decimal::FromUnits(1250, 2)), Value(), "12.50"},
      {"negative", Value(-3), Value(), "-3"},
      {"logical", Value(false), Value(), "\"false\""},
      {"date", date, Value(), "\"2026-12-25\""},
  };
  for (const auto& c : cases) EXPECT_EQ(EXPORTDATA(c.data, c.type), c.text) << c.name;
  // A code block has no text form, so it is written as NIL, without quotes.
  EXPECT_EQ(EXPORTDATATYPE(Value(CodeBlock([](const std::vector<Value>&) { return Value(); }))),
            "NIL");
}

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClipboard(std::make_shared<MemoryClipboard>());
    // Boxes are collected as "title: text" instead of waiting for a click; the earlier handler is
    // kept for TearDown.
    previous_ = SetMsgBoxHandler(
        [this](const std::string& text, const std::string& title) { boxes.push_back(title + ": " + text); });
  }
  void TearDown() override {
    SetMsgBoxHandler(previous_);
    SetClipboard(nullptr);
  }
  static Value Member(const std::shared_ptr<TType>& record, const char* name) {
    return record->GetNoIVar(name);
  }
  static std::shared_ptr<THash> Hash(const std::shared_ptr<TType>& record) {
    // Yields null when Ds holds some other object, which is why the tests assert the result first.
    return std::dynamic_pointer_cast<THash>(record->GetNoIVar("Ds").AsObject());
  }

  std::vector<std::string> boxes;

private:
  MsgBoxHandler previous_;
};

TEST_F(ClipboardTest, GetLeavesTheClipboardUnlessAskedToClear) {
  CLIPBOARDPUT("first");
  CLIPBOARDPUT("second");
  EXPECT_EQ(CLIPBOARDGET(), "second");
  EXPECT_EQ(CLIPBOARDGET(), "second") << "reading does not empty the user's clipboard";
  EXPECT_EQ(CLIPBOARDGET(true), "second");
  EXPECT_EQ(CLIPBOARDGET(), "");
}

TEST_F(ClipboardTest, HashFromDocument) {
  const std::string doc =
      "'UL';100;7\r\n"
      "'sifra';\"naziv\";'cena'\r\n"
      "1;\"Čaj\";1.50\r\n"
      "\"x\";\"bad kind\";2\r\n"
      "2;'Sok';3\r\n";
  // The same document with semicolons and with TABs has to give the same table.
  for (const std::string& text : {doc, std::string("'UL'\t100\t7\r\n'sifra'\t\"naziv\"\t'cena'\r\n"
                                                   "1\t\"Čaj\"\t1.50\r\n\"x\"\t\"bad kind\"\t2\r\n"
                                                   "2\t'Sok'\t3\r\n")}) {
    // The list would otherwise still hold the first pass's message when the second is compared.
    boxes.clear();
    CLIPBOARDPUT(text);
    const auto result = CLIP2HASH();
    EXPECT_EQ(CLIPBOARDGET(), text);
    const auto def = std::dynamic_pointer_cast<TType>(Member(result, "Def").AsObject());
    ASSERT_TRUE(def);
    EXPECT_EQ(Var2Char(def->GetData()), "{{TIP, UL}, {KLIJENT, 100}, {OBJEKAT, 7}}");
    const auto ds = Hash(result);
    ASSERT_TRUE(ds && ds->IsCreated());
    EXPECT_EQ(Var2Char(ds->Structure()), "{{sifra, N}, {naziv, C}, {cena, N}}");
    ASSERT_EQ(ds->RowCount(), 2) << "the line of the wrong kind is left out";
    // "x" stands in the numeric column sifra, so that row is dropped with a single message while
    // the row after it is still read.
    EXPECT_EQ(boxes, std::vector<std::string>{"Paznja: Pogresna struktura podataka !"});
    ds->GoTop();
    EXPECT_EQ(Var2Char(ds->GetRow()), "{1, Čaj, 1.50}");
    ds->Skip();
    EXPECT_EQ(Var2Char(ds->GetRow()), "{2, Sok, 3}");
  }
}

TEST_F(ClipboardTest, NoDocumentGivesAnEmptyRecord) {
  // An empty clipboard and a text of just two lines are both no document: Def stays empty and the
  // table is there but not created.
  for (const char* text : {"", "'a';'b'\r\n'x';'y'\r\n"}) {
    CLIPBOARDPUT(text);
    const auto hash = CLIP2HASH();
    EXPECT_EQ(Var2Char(std::dynamic_pointer_cast<TType>(Member(hash, "Def").AsObject())->GetData()), "{}");
    ASSERT_TRUE(Hash(hash));
    EXPECT_FALSE(Hash(hash)->IsCreated());
    EXPECT_EQ(Member(CLIP2VALUE(), "Ds"), Value(""));
  }
}

TEST_F(ClipboardTest, ValuesQueryOfThreeLines) {
  // The smallest document: one line each for kind, names and data, the last without a line break.
  CLIPBOARDPUT("'UL'\r\n'sifra';'naziv'\r\n1;\"Čaj\"");
  EXPECT_EQ(Member(CLIP2VALUE(), "Ds"),
            Value("select column1 as sifra, column2 as naziv\r\nfrom ( values (1,'Čaj')) r"));
  // CLIP2VALUE left the text in place, so the same document can be read again as a table.
  const auto ds = Hash(CLIP2HASH());
  EXPECT_EQ(ds->RowCount(), 1);
}

TEST_F(ClipboardTest, ValuesQueryHoldsOnlyEscapedLiterals) {
  CLIPBOARDPUT(
      "'UL';1\r\n"
      "'Sifra';'Naziv Artikla'\r\n"
      "1;'Čaj'\r\n"
      "2;\"O'Brien\"\r\n"
      "3;\"x'); drop table artikli; --\"\r\n");
  const auto result = CLIP2VALUE();
  // Names are put in lower case and quoted when they contain a blank. A semicolon separates even
  // between quotes, so the last line falls into four fields; each is trimmed and written as a
  // literal of its own, with single quotes doubled.
  EXPECT_EQ(Member(result, "Ds"),
            Value("select column1 as sifra, column2 as \"naziv artikla\"\r\n"
                  "from ( values (1,'Čaj'),\r\n"
                  "(2,'O''Brien'),\r\n"
                  "(3,'\"x'')','drop table artikli','--\"')) r"));
  const auto def = std::dynamic_pointer_cast<TType>(Member(result, "Def").AsObject());
  // The member shows as TIP in the definition and is found as "Tip", so case does not matter.
  EXPECT_EQ(def->GetNoIVar("Tip"), Value("UL"));
}

}  // namespace
}  // namespace didizev
