// The number entry field in a shown dialog: pictures, the values it stores
// and shows, its key filter for typed and posted keys, and its focus cycle.
#include "vistel/fields/teditnumber.h"

#include "platform/gui/tests/finger.h"
#include "vistel/fields/tests/fieldtest.h"

#include <QApplication>
#include <QClipboard>
#include <functional>
#include <utility>
#include <vector>

namespace vistel {
namespace {

using didizev::Decimal;
using didizev::Val;
using test::Post;
using test::PostText;
using test::Selected;
using test::Shown;

class TEditNumberTest : public test::FieldDialog {};

TEST_F(TEditNumberTest, NewFieldHoldsZeroInTheDefaultPicture) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  Open({&field});
  EXPECT_EQ(field.GetData(), Decimal(0));
  EXPECT_EQ(Shown(field), "          0.00");
  EXPECT_EQ(field.BufferLength(), 14);
  EXPECT_EQ(field.Decimals(), 2);
  EXPECT_EQ(test::Edit(field)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(TEditNumberTest, SetDataRoundsAndReadsText) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Picture = "9,999,999.99";  // set between New and Create
  Open({&field});
  EXPECT_EQ(field.BufferLength(), 12);

  struct Case {
    didizev::Value value;
    const char* shown;
    const char* read;
  };
  const std::vector<Case> cases = {
      {Val("1234.567"), "    1,234.57", "1234.57"},
      {Val("-0.005"), "       -0.01", "-0.01"},
      {"12.345", "       12.35", "12.35"},
      {"1,234.56", "    1,234.56", "1234.56"},  // thousands separators are read
      {"abc", "        0.00", "0"},
      {0, "        0.00", "0"},
      {{}, "        0.00", "0"},
  };
  for (const Case& c : cases) {
    field.SetData(c.value);
    EXPECT_EQ(Shown(field), c.shown) << c.value;
    EXPECT_EQ(field.GetData(), Val(c.read)) << c.value;
  }

  field.SetData(5, "999.999");  // the picture first, then the value
  EXPECT_EQ(field.Decimals(), 3);
  EXPECT_EQ(field.BufferLength(), 7);
  EXPECT_EQ(Shown(field), "  5.000");

  field.Picture = "99.9";  // after Create: the form shown, not the decimals
  field.SetData(Val("1.23456"));
  EXPECT_EQ(field.Decimals(), 3);
  EXPECT_EQ(field.BufferLength(), 7);
  EXPECT_EQ(Shown(field), " 1.2");
}

TEST_F(TEditNumberTest, ValueTooBigForThePictureIsNeverReadAsZero) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Picture = "9,999.99";
  Open({&field});
  field.SetData(Val("1234567.5"));
  EXPECT_EQ(Shown(field), "1,234,567.50");
  EXPECT_EQ(field.GetData(), Val("1234567.5"));
}

TEST_F(TEditNumberTest, EditingShowsTheBareNumberAndLeavingRoundsIt) {
  std::vector<std::string> log;
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  TEditNumber next(&dlg, nullptr, {10, 150}, {200, 24});
  field.Picture = "9,999,999.99";
  field.SetTabStop(true);
  next.SetTabStop(true);
  field.When = [&](const Decimal& v, TEditNumber&) {
    log.push_back("When " + v.ToString());
    return true;
  };
  field.Valid = [&](const Decimal& v, TEditNumber&) {
    log.push_back("Valid " + v.ToString());
    return true;
  };
  field.OnFocusIn = [&](TEditNumber&) { log.push_back("In"); };
  field.OnFocusOut = [&](TEditNumber&) { log.push_back("Out"); };
  Open({&field, &next});
  field.SetData(Val("4321.5"));

  gui::SetAppFocus(&field);
  EXPECT_EQ(Shown(field), "4321.50");
  EXPECT_EQ(Selected(field), "4321.50");
  EXPECT_EQ(field.ColorBg(), 7L);
  field.SetData(Val("1234.5"));  // while focused: the bare form
  EXPECT_EQ(Shown(field), "1234.50");

  test::Edit(field)->selectAll();
  PostText(field, "1234,567");  // the keypad's digits and a comma
  EXPECT_EQ(Shown(field), "1234.567");
  Post(field, {13});
  EXPECT_EQ(Shown(field), "    1,234.57");
  EXPECT_EQ(field.ColorBg(), -47L);
  EXPECT_EQ(gui::SetAppFocus(), &next);
  EXPECT_EQ(log, (std::vector<std::string>{"When 4321.50", "In", "Valid 1234.57", "Out"}));
}

TEST_F(TEditNumberTest, TypingKeepsTheAmountAndItsSign) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Picture = "9,999,999.99";
  Open({&field});
  struct Case {
    const char* name;
    std::vector<long> keys;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"more digits than the picture has places", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, "1234567"},
      {"decimals beyond the picture are kept for rounding", {'1', '.', '2', '3', '4'}, "1.234"},
      {"a minus after digits", {'5', '-'}, "5"},
      {"a minus first", {'-', '5'}, "-5"},
      {"a second point or comma", {'1', '.', '2', '.', ','}, "1.2"},
      {"letters, space and plus", {'1', 'a', ' ', '+', 'x'}, "1"},
      {"Backspace and Home", {'1', '2', 8, 65572, '-'}, "-1"},
  };
  gui::SetAppFocus(&field);
  for (const Case& c : cases) {
    test::Edit(field)->clear();
    for (long key : c.keys) Post(field, {key});
    EXPECT_EQ(Shown(field), c.shown) << c.name;
  }
}

TEST_F(TEditNumberTest, TextPastCodesIsUndoneWhenItIsNoNumber) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Picture = "9,999.99";
  Open({&field});
  gui::SetAppFocus(&field);
  PostText(field, "12");
  QApplication::clipboard()->setText("3x");
  Post(field, {22});  // Ctrl+V
  EXPECT_EQ(Shown(field), "12");
  QApplication::clipboard()->setText("345");
  Post(field, {22});
  EXPECT_EQ(Shown(field), "12");  // five places before the point
  QApplication::clipboard()->setText("3.5");
  Post(field, {22});
  EXPECT_EQ(Shown(field), "123.5");
}

// A finger that gives the field the focus leaves its number all selected, as
// Tab does, wherever it lands: what is typed then is the amount. So does a
// quick double touch: its second touch does not mark the word under the
// finger. A touch in the field that has the focus, once or twice, marks the
// whole amount again, wherever it lands: "250" typed after a touch into the
// decimals of "410.00" is 250, never 410.250.
TEST_F(TEditNumberTest, TouchedFieldTakesTheTypedAmount) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Picture = "9,999,999.99";
  Open({&field});
  gui::test::Finger finger;
  QLineEdit* edit = test::Edit(field);
  for (const bool twice : {false, true}) {
    for (const int fromRight : {4, 1, 0}) {  // before "0.00", inside its decimals, after it
      SCOPED_TRACE(std::to_string(fromRight) + (twice ? " double" : ""));
      gui::SetAppFocus(&anchor);
      field.SetData(0);
      const QPoint at = test::CaretPoint(field, static_cast<int>(Shown(field).size()) - fromRight);
      finger.Tap(edit, at);
      if (twice) finger.Tap(edit, at, 100);  // quick enough for a double click
      ASSERT_TRUE(edit->hasFocus());
      EXPECT_EQ(Selected(field), Shown(field));
      QTest::keyClicks(edit, "410");
      EXPECT_EQ(Shown(field), "410");
      gui::SetAppFocus(&anchor);
      EXPECT_EQ(field.GetData(), Decimal(410));
      EXPECT_EQ(Shown(field), "      410.00");
    }
  }

  for (const bool byTouch : {true, false}) {  // else as a dialog gives it
    for (const bool twice : {false, true}) {
      for (const int at : {1, 4, 5}) {  // in "410.00": after "4", inside the decimals, after them
        SCOPED_TRACE(std::to_string(at) + (twice ? " double" : "") + (byTouch ? " by touch" : ""));
        gui::SetAppFocus(&anchor);
        field.SetData(410);
        if (byTouch)
          finger.Tap(field);
        else
          gui::SetAppFocus(&field);
        ASSERT_EQ(Shown(field), "410.00");
        const QPoint point = test::CaretPoint(field, at);
        finger.Tap(edit, point);
        if (twice) finger.Tap(edit, point, 100);
        EXPECT_EQ(Selected(field), "410.00");
        QTest::keyClicks(edit, "250");
        EXPECT_EQ(Shown(field), "250");
        gui::SetAppFocus(&anchor);
        EXPECT_EQ(field.GetData(), Decimal(250));
      }
    }
  }
}

// However the field got the focus (Tab, the program, a touch), a touch after
// digits were typed marks the amount typed whole again. A field whose When
// refused it marked nothing: a touch there places the caret, as in any edit.
TEST_F(TEditNumberTest, EveryTouchInTheFocusedFieldMarksTheWholeAmount) {
  TEditNumber field(&dlg, nullptr, {10, 200}, {200, 24});
  field.SetTabStop(true);
  Open({&field});
  gui::test::Finger finger;
  QLineEdit* edit = test::Edit(field);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Tab", [this] { QTest::keyClick(test::Edit(anchor), Qt::Key_Tab); }},
      {"the program", [&field] { gui::SetAppFocus(&field); }},
      {"a touch", [&] { finger.Tap(field); }},
  };
  for (const auto& [name, focus] : ways) {
    SCOPED_TRACE(name);
    gui::SetAppFocus(&anchor);
    field.SetData(Val("1234.5"));
    focus();
    ASSERT_TRUE(edit->hasFocus());
    ASSERT_EQ(Selected(field), Shown(field));
    QTest::keyClicks(edit, "12");
    ASSERT_EQ(Selected(field), "");
    finger.Tap(edit, test::CaretPoint(field, 1));
    EXPECT_EQ(Selected(field), "12");
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(Shown(field), "9");
  }

  field.When = [](const Decimal&, TEditNumber&) { return false; };
  gui::SetAppFocus(&anchor);
  field.SetData(Val("1234.5"));
  gui::SetAppFocus(&field);
  ASSERT_EQ(Selected(field), "");
  finger.Tap(edit, test::CaretPoint(field, 8));
  EXPECT_EQ(Selected(field), "");
  EXPECT_EQ(edit->cursorPosition(), 8);
}

}  // namespace
}  // namespace vistel
