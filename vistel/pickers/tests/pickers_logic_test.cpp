// The arithmetic of the pick-a-row dialog, the edit form's layout and the
// date and time texts, without windows.
#include <gtest/gtest.h>

#include "didizev/date.h"
#include "vistel/pickers/datetext.h"
#include "vistel/pickers/dlgedtlayout.h"
#include "vistel/pickers/selectsize.h"

namespace vistel {
namespace {

using didizev::Date;
using didizev::Value;

// value() throws on a day that does not exist, so expected dates must be real ones.
Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d).value(); }

// The two texts have 4 and 14 characters, so the width is 10 x 18 = 180; the number and the date
// add nothing. A width given as the third argument, 244, replaces the estimate. The five accented
// letters give 5 x 8 = 40, where their ten UTF-8 bytes would give 80.
TEST(SelectSize, EstimateCountsTextOfTheCurrentRowOnly) {
  const std::vector<Value> row{Value("abcd"), Value("abcdefghijklmn"), Value(didizev::Decimal::Parse("12.50").value()),
                               Value(Ymd(2026, 12, 1))};
  const gui::Size est = EstimateSelectSize(row, 10, 0);
  EXPECT_EQ(est.width, 180);
  EXPECT_EQ(est.height, 208);
  EXPECT_EQ(EstimateSelectSize(row, 10, 244).width, 244);
  EXPECT_EQ(EstimateSelectSize({Value("šđčćž")}, 8, 0).width, 40);  // characters, not bytes
}

TEST(SelectSize, KeyAndStoredText) {
  EXPECT_EQ(SelectSizeKey("QDX", "Tarsilon"), "HKEY_CURRENT_USER\\Software\\QDX\\Tarsilon\\Forms\\pSelect");
  EXPECT_EQ(StoredSizeText({400, 208}), "{400, 208}");
  struct Case {
    const char* text;
    std::optional<gui::Size> size;
  };
  // Only two plain non-negative numbers in braces are read, with blanks allowed around them. A
  // sign, an exponent, a third number or any expression gives no size, so stored text is parsed
  // and not evaluated.
  const Case cases[] = {
      {"{400, 208}", gui::Size{400, 208}},
      {"  {244,208} ", gui::Size{244, 208}},
      {"{ 300 , 208 }", gui::Size{300, 208}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"{400}", std::nullopt},
      {"{1, 2, 3}", std::nullopt},
      {"{-5, 208}", std::nullopt},
      {"{4e2, 208}", std::nullopt},
      {"{400, 208} + x", std::nullopt},
      {"{MsgBox(1), 208}", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = ReadStoredSize(c.text);
    // Stops the test on a mismatch, so c.size below is read only when it holds a size.
    ASSERT_EQ(got.has_value(), c.size.has_value()) << c.text;
    if (got) {
      EXPECT_TRUE(got->width == c.size->width && got->height == c.size->height) << c.text;
    }
  }
}

// Positions are counted from the bottom. At y 500 the dialog goes to 500 - 208 = 292; at y 100
// that would be negative, so it opens at 100 + 20 = 120. On the right, 904 is cut to 1024 - 244 =
// 780.
TEST(SelectSize, PositionStaysOnTheScreen) {
  const gui::Size screen{1024, 768}, dialog{244, 208}, anchor{244, 20};
  struct Case {
    gui::Point anchor;
    gui::Point expected;
  };
  const Case cases[] = {
      {{100, 500}, {104, 292}},   // under the anchor, 4 pixels to the right
      {{100, 100}, {104, 120}},   // no room below: above the anchor
      {{900, 500}, {780, 292}},   // kept inside on the right
      {{100, 760}, {104, 552}},   // an anchor near the top still opens under it
  };
  for (const Case& c : cases) {
    const gui::Point p = SelectPosition(c.anchor, anchor, dialog, screen);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

// A number is a column width and nothing more, while a text is a picture whose length is the
// width: "999,999.99" gives 10. Nil, 0 and the empty text all leave the width unset.
TEST(SelectSize, PictureEntriesOfTheOrderSearch) {
  // {6, 30, 3, "999,999.99", 6, "9", "99"}
  const Value entries[] = {Value(6), Value(30), Value(3), Value("999,999.99"), Value(6), Value("9"), Value("99")};
  const long widths[] = {6, 30, 3, 10, 6, 1, 2};
  const char* pictures[] = {"", "", "", "999,999.99", "", "9", "99"};
  for (int i = 0; i < 7; ++i) {
    const SelectColumnLook look = ColumnLook(entries[i]);
    EXPECT_EQ(look.width, widths[i]) << i;
    EXPECT_EQ(look.picture, pictures[i]) << i;
  }
  for (const Value& empty : {Value(), Value(0), Value("")}) {
    EXPECT_FALSE(ColumnLook(empty).width);
    EXPECT_EQ(ColumnLook(empty).picture, "");
  }
}

TEST(DateText, ComposeRefusesDaysThatDoNotExist) {
  // With the epoch at 1991 a two-digit year falls in 1991 to 2090, so 24 becomes 2024 and 95
  // becomes 1995. A year of 0 is still refused.
  didizev::SetEpoch(1991);
  struct Case {
    long d, m, y;
    Date expected;
  };
  const Case cases[] = {
      {29, 2, 2024, Ymd(2024, 2, 29)}, {29, 2, 2023, Date()}, {31, 4, 2024, Date()},  {15, 0, 2024, Date()},
      {0, 5, 2024, Date()},            {1, 1, 0, Date()},     {1, 1, 24, Ymd(2024, 1, 1)},
      {1, 1, 95, Ymd(1995, 1, 1)},     {31, 12, 2100, Ymd(2100, 12, 31)},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeDate(c.d, c.m, c.y), c.expected) << c.d << "." << c.m << "." << c.y;
}

TEST(DateText, TimeAndPeriodTexts) {
  struct Case {
    const char* text;
    const char* normal;
  };
  // Missing parts count as 0 and each part is padded to two digits: "7:5" becomes "07:05:00". Text
  // that is no number reads as zeros.
  const Case times[] = {{"7:5", "07:05:00"}, {"23:59:59", "23:59:59"}, {"07:05:09", "07:05:09"},
                        {"", "00:00:00"},    {" 7: 5:9", "07:05:09"},  {"ab:cd", "00:00:00"}};
  for (const Case& c : times) EXPECT_EQ(TimeText(ReadTime(c.text)), c.normal) << c.text;

  // Two digits each for years, months and days, in that order; a short text such as "05" leaves
  // the missing parts at 0.
  EXPECT_EQ(PeriodText(5, 12, 3), "051203");
  const PeriodParts p = ReadPeriod("051203");
  EXPECT_EQ(p.years, 5);
  EXPECT_EQ(p.months, 12);
  EXPECT_EQ(p.days, 3);
  const PeriodParts shortText = ReadPeriod("05");
  EXPECT_EQ(shortText.years, 5);
  EXPECT_EQ(shortText.months, 0);
  EXPECT_EQ(shortText.days, 0);
  EXPECT_EQ(DateTimeText(Ymd(2026, 3, 7), {9, 5, 0}), "07.03.2026 09:05:00");
}

TEST(DlgEdtLayout, OneDateRow) {
  // Each input row is the kind, the number of characters and the width of one character. The panel
  // is wider than this editor needs because it allows for at least 30 characters.
  const DlgEdtLayout l = LayoutDlgEdt({{EditorKind::Date, 10, 7}});
  ASSERT_EQ(l.rows.size(), 1u);
  EXPECT_EQ(l.rows[0].label.x, 4);
  EXPECT_EQ(l.rows[0].label.y, 4);
  EXPECT_EQ(l.rows[0].editor.x, 112);
  EXPECT_EQ(l.rows[0].editorSize.width, 94);  // 10 x 7 + 24
  EXPECT_EQ(l.panel.width, 334);              // 120 + 30 x 7 + 4
  EXPECT_EQ(l.panel.height, 28);
  EXPECT_EQ(l.dialog.width, 354);
  EXPECT_EQ(l.dialog.height, 100);
}

// A narrow font (character width 5) still leaves room for "Odustani".
TEST(DlgEdtLayout, NarrowFontKeepsTheButtonsInside) {
  // The panel alone would give 274 + 20 = 294. The last check takes off the two borders: 354 - 8 =
  // 346 still holds the button's right edge at 252 + 92 = 344.
  const DlgEdtLayout l = LayoutDlgEdt({{EditorKind::Date, 10, 5}});
  EXPECT_EQ(l.panel.width, 274);   // 120 + 30 x 5 + 4, as the panel's rule gives it
  EXPECT_EQ(l.dialog.width, 354);  // not 294: 252 + 92 + 2, and the border on both sides
  EXPECT_GE(l.dialog.width - 8, kDlgEdtCancelPos.x + kDlgEdtButton.width);
}

TEST(DlgEdtLayout, RowsFromTheTopAndWideEditors) {
  const DlgEdtLayout l = LayoutDlgEdt({{EditorKind::Text, 8, 6},
                                       {EditorKind::ArrayList, 40, 6},
                                       {EditorKind::Logical, 1, 6},
                                       {EditorKind::Number, 14, 6}});
  ASSERT_EQ(l.rows.size(), 4u);
  // Rows are 24 apart and y grows upwards, so the last row sits at 4 and the first at 4 + 3 x 24 =
  // 76.
  const double y[] = {76, 52, 28, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.rows[i].label.y, y[i]) << i;
  EXPECT_EQ(l.rows[0].editorSize.width, 56);  // 8 x 6 + 8
  // A list editor's 200 pixels include its drop-down part: from -128 its top is at 72, the same as
  // that of a 20-pixel editor at 52.
  EXPECT_EQ(l.rows[1].editor.y, 52 - 180);    // the closed box sits on its row
  EXPECT_EQ(l.rows[1].editorSize.width, 264);
  EXPECT_EQ(l.rows[1].editorSize.height, 200);
  EXPECT_EQ(l.rows[2].editorSize.width, 20);
  EXPECT_EQ(l.rows[3].editorSize.width, 92);
  // The widest row rules: 40 characters, above the floor of 30.
  EXPECT_EQ(l.panel.width, 120 + 40 * 6 + 4);
  EXPECT_EQ(l.panel.height, 100);
  // The panel's 100 and 72 more, the same addition as 28 to 100 in the one-row case.
  EXPECT_EQ(l.dialog.height, 96 + 76);
}

}  // namespace
}  // namespace vistel
