// The text entry field in a shown dialog: its value and length, its key
// filter for typed and posted keys, and the focus cycle with its hooks.
#include "vistel/fields/teditstring.h"

#include "platform/gui/tests/finger.h"
#include "vistel/fields/tests/fieldtest.h"

#include <vector>

namespace vistel {
namespace {

using test::Post;
using test::PostText;
using test::Selected;
using test::Shown;

class TEditStringTest : public test::FieldDialog {};

TEST_F(TEditStringTest, ValueComesBackTrimmedAndPaddedToTheLength) {
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Length = 10;
  Open({&field});
  EXPECT_EQ(field.GetData(), std::string(10, ' '));  // an empty field
  EXPECT_EQ(field.BufferLength(), 10);

  field.SetData("  ab  ");
  EXPECT_EQ(Shown(field), "  ab  ");  // shown as given
  EXPECT_EQ(field.GetData(), "ab        ");

  field.SetData("abcdefghijklmn");
  EXPECT_EQ(Shown(field), "abcdefghijklmn");  // shown whole, cut when read
  EXPECT_EQ(field.GetData(), "abcdefghij");

  field.SetData("čaj");  // lengths count characters
  EXPECT_EQ(field.GetData(), "čaj       ");

  field.SetData("x", 12);  // a new length for good
  EXPECT_EQ(field.Length, 12);
  EXPECT_EQ(field.BufferLength(), 12);
  EXPECT_EQ(field.GetData(), "x" + std::string(11, ' '));
  field.SetData("y");
  EXPECT_EQ(field.GetData(), "y" + std::string(11, ' '));

  field.Length = 4;  // after Create: only the width read back
  EXPECT_EQ(field.BufferLength(), 12);
  EXPECT_EQ(field.GetData(), "y   ");
}

TEST_F(TEditStringTest, FieldWithoutLengthReturnsWhatWasTyped) {
  // The generic edit form gives a field the length of its initial text,
  // which may be empty.
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Length = 0;
  Open({&field});
  gui::SetAppFocus(&field);
  PostText(field, "Novi Sad");
  EXPECT_EQ(field.GetData(), "Novi Sad");
}

TEST_F(TEditStringTest, KeysPassThePictureFilterTypedOrPosted) {
  std::vector<long> hook;
  TEditString pin(&dlg, nullptr, {10, 200}, {200, 24});
  TEditString next(&dlg, nullptr, {10, 150}, {200, 24});
  pin.Picture = "@N";
  pin.Length = 6;
  pin.SetTabStop(true);
  next.SetTabStop(true);
  pin.KeyBoard = [&](long key) { hook.push_back(key); };
  Open({&pin, &next});
  gui::SetAppFocus(&pin);

  // letters, space and punctuation are dropped and reach neither the hook
  // nor the edit; Backspace works
  Post(pin, {'a', '1', '2', ' ', '.', '3', 8, '4'});
  EXPECT_EQ(Shown(pin), "124");
  EXPECT_EQ(hook, (std::vector<long>{'1', '2', '3', 8, '4'}));

  // typing stops at the length
  Post(pin, {'5', '6', '7', '8'});
  EXPECT_EQ(Shown(pin), "124567");

  // a real key press goes the same way
  QTest::keyClick(pin.Widget(), Qt::Key_X);
  EXPECT_EQ(Shown(pin), "124567");

  // Enter: the hook sees 13, then the focus moves on as with Tab
  hook.clear();
  Post(pin, {13});
  EXPECT_EQ(hook, (std::vector<long>{13}));
  EXPECT_EQ(gui::SetAppFocus(), &next);
  EXPECT_EQ(Shown(pin), "124567");  // "@N" formats nothing
}

TEST_F(TEditStringTest, UpperCasePictures) {
  TEditString upper(&dlg, nullptr, {10, 200}, {200, 24});
  TEditString letters(&dlg, nullptr, {10, 150}, {200, 24});
  upper.Picture = "@!";
  letters.Picture = "@A!";
  Open({&upper, &letters});
  gui::SetAppFocus(&upper);
  Post(upper, {232, 'a', '5', 154});  // č a 5 š
  EXPECT_EQ(Shown(upper), "ČA5Š");
  gui::SetAppFocus(&letters);
  Post(letters, {'d', '1', 240, 158});  // d 1 đ ž
  EXPECT_EQ(Shown(letters), "DĐŽ");
}

// A field whose hooks write what they see into a log.
struct Logged {
  std::vector<std::string> log;
  bool when = true, valid = true;
  void Hook(TEditString& f) {
    f.When = [this](const std::string& v, TEditString&) {
      log.push_back("When[" + v + "]");
      return when;
    };
    f.Valid = [this](const std::string& v, TEditString&) {
      log.push_back("Valid[" + v + "]");
      return valid;
    };
    f.OnFocusIn = [this](TEditString&) { log.push_back("In"); };
    f.OnFocusOut = [this](TEditString&) { log.push_back("Out"); };
  }
};

TEST_F(TEditStringTest, FocusCycleRunsTheHooksInOrder) {
  Logged hooks;
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24}, {{gui::Pp::Background, -47L}});
  TEditString next(&dlg, nullptr, {10, 150}, {200, 24});
  field.Length = 5;
  field.Picture = "@!";
  field.SetTabStop(true);
  next.SetTabStop(true);
  hooks.Hook(field);
  Open({&field, &next});
  field.SetData("ab");

  gui::SetAppFocus(&field);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"When[ab   ]", "In"}));
  EXPECT_EQ(field.ColorBg(), 7L);
  EXPECT_EQ(Shown(field), "ab");
  EXPECT_EQ(Selected(field), "ab");  // the first key replaces it

  hooks.log.clear();
  Post(field, {'x', 'y', 13});
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"Valid[XY   ]", "Out"}));
  EXPECT_EQ(field.ColorBg(), -47L);
  EXPECT_EQ(Shown(field), "XY   ");  // formatted and padded
  EXPECT_EQ(gui::SetAppFocus(), &next);
}

TEST_F(TEditStringTest, RefusingValidKeepsTheFocus) {
  Logged hooks;
  Logged nextHooks;
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24});
  TEditString next(&dlg, nullptr, {10, 150}, {200, 24});
  field.Length = 4;
  field.SetTabStop(true);
  next.SetTabStop(true);
  hooks.Hook(field);
  nextHooks.Hook(next);
  Open({&field, &next});
  gui::SetAppFocus(&field);

  hooks.valid = false;
  hooks.log.clear();
  Post(field, {'1', 13});
  EXPECT_EQ(gui::SetAppFocus(), &field);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"Valid[1   ]", "When[1   ]", "In"}));
  EXPECT_EQ(field.ColorBg(), 7L);
  EXPECT_EQ(Shown(field), "1");
  EXPECT_EQ(Selected(field), "1");
  EXPECT_TRUE(test::Edit(field)->hasFocus());
  // the field the focus passed through ran none of its hooks
  EXPECT_TRUE(nextHooks.log.empty());

  hooks.valid = true;
  Post(field, {'2', 13});
  EXPECT_EQ(gui::SetAppFocus(), &next);
  EXPECT_EQ(field.GetData(), "2   ");
}

TEST_F(TEditStringTest, RefusingWhenLeavesTheFieldUnhighlighted) {
  Logged hooks;
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Length = 4;
  hooks.when = false;
  hooks.Hook(field);
  Open({&field});
  field.SetData("ab");
  gui::SetAppFocus(&field);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"When[ab  ]"}));
  EXPECT_NE(field.ColorBg(), 7L);
  EXPECT_EQ(Shown(field), "ab");  // as SetData left it, nothing selected
  EXPECT_EQ(Selected(field), "");
  // it can still be typed into
  Post(field, {'c'});
  EXPECT_EQ(field.GetData(), "abc ");
}

// A finger that gives the field the focus leaves its text all selected, as
// Tab does: what is typed replaces it. So does a quick double touch: its
// second touch does not mark the word under the finger. In the field that
// has the focus a touch puts the caret where the finger is, and a double
// touch marks the word under it, as in any edit.
TEST_F(TEditStringTest, TouchedFieldTakesTheTypedText) {
  TEditString field(&dlg, nullptr, {10, 200}, {200, 24});
  field.Length = 20;
  Open({&field});
  gui::test::Finger finger;
  QLineEdit* edit = test::Edit(field);
  const struct {
    bool twice;          // a quick double touch each time
    const char* typed;   // in place of "Novi Sad"
    int then;            // where the field is touched again
    const char* marked;  // by that touch
    const char* more;    // typed after it
    const char* value;
  } cases[] = {
      {false, "Beograd", 3, "", "-", "Beo-grad"},
      {true, "Stari Grad", 8, "Grad", "Ras", "Stari Ras"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    gui::SetAppFocus(&anchor);
    field.SetData("Novi Sad");
    const auto touch = [&](int position) {
      const QPoint at = test::CaretPoint(field, position);
      finger.Tap(edit, at);
      if (c.twice) finger.Tap(edit, at, 100);  // quick enough for a double click
    };
    touch(6);  // inside "Sad"
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(Selected(field), "Novi Sad");
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(Shown(field), c.typed);

    touch(c.then);
    EXPECT_EQ(Selected(field), c.marked);
    QTest::keyClicks(edit, c.more);
    EXPECT_EQ(field.GetData(), c.value + std::string(20 - std::string(c.value).size(), ' '));
  }
}

// The character a narrow field shows at its left edge, 0-based.
int FirstShown(const gui::Window& w) {
  QLineEdit* e = test::Edit(w);
  e->repaint();  // the edit scrolls its text when it paints it
  return e->cursorPositionAt(QPoint(4, e->height() / 2));
}

// A field narrower than its length: once the focus leaves, it shows its text
// from the start again, not the end (the blanks it is padded with) where
// typing left the caret.
TEST_F(TEditStringTest, AFieldWithoutTheFocusShowsItsTextFromTheStart) {
  TEditString field(&dlg, nullptr, {10, 200}, {120, 24});
  field.Length = 40;
  Open({&field});
  field.SetData("Novi Sad");
  EXPECT_EQ(FirstShown(field), 0);
  gui::test::Finger finger;
  QLineEdit* edit = test::Edit(field);
  finger.Tap(edit);
  finger.Tap(edit, std::nullopt, 100);  // a double touch
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "Novi Sad");
  gui::SetAppFocus(&anchor);
  EXPECT_EQ(Shown(field), "Novi Sad" + std::string(32, ' '));
  EXPECT_EQ(FirstShown(field), 0);
}

}  // namespace
}  // namespace vistel
