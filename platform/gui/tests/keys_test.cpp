/*
 * Checks the translation between Qt key presses and the system's numeric key codes in both
 * directions, together with the code page 1250 lookups for accented letters. KeyCode turns a key,
 * its modifiers and its text into a code, and KeyEventFor turns a code back into a press. The
 * second test chains the two, so a change to one has to be matched in the other.
 */
#include "platform/gui/keys.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(Keys, QtKeyPressesGiveTheSystemsCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    long code;
  };
  // Keys without text get codes above 65536, such as End at 65536 + 35. Shift+Tab is 131072 + 9,
  // and Alt+F is 327680 + 70, where 70 is capital F although the text is "f".
  const Case cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), 27},
      {Qt::Key_Return, Qt::NoModifier, "\r", 13},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
      {Qt::Key_Tab, Qt::NoModifier, "\t", 9},
      {Qt::Key_Backtab, Qt::ShiftModifier, "", 131081},
      {Qt::Key_End, Qt::NoModifier, "", 65571},
      {Qt::Key_Delete, Qt::NoModifier, "", 65582},
      {Qt::Key_F5, Qt::NoModifier, "", 65652},
      {Qt::Key_F9, Qt::NoModifier, "", 65656},
      {Qt::Key_F, Qt::AltModifier, "f", 327750},
      {Qt::Key_N, Qt::AltModifier, "n", 327758},
      {Qt::Key_S, Qt::AltModifier, "s", 327763},
      {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), 3},
      {Qt::Key_A, Qt::NoModifier, "a", 97},
      {Qt::Key_A, Qt::ShiftModifier, "A", 65},
      {Qt::Key_5, Qt::NoModifier, "5", 53},
      {Qt::Key_Asterisk, Qt::NoModifier, "*", 42},
      {0x10d, Qt::NoModifier, QString::fromUtf8("č"), 232},  // code page 1250
      {0x160, Qt::ShiftModifier, QString::fromUtf8("Š"), 138},
      {0x20ac, Qt::NoModifier, QString::fromUtf8("€"), 128},
      {Qt::Key_Shift, Qt::ShiftModifier, "", 65552},
      {0x416, Qt::NoModifier, QString::fromUtf8("Ж"), 0},  // not in code page 1250
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCode(c.key, c.mods, c.text), c.code) << c.code;
}

TEST(Keys, CodesTypeBackIntoQt) {
  // Each code, typed into Qt and read back, is itself again.
  const long codes[] = {8, 9, 13, 27, 32, 42, 46, 48, 57, 65, 97, 232, 138,
                        65571, 65582, 65652, 131081, 327750, 3};
  for (long code : codes) {
    const auto press = KeyEventFor(code);
    // An empty result must stop the test here, because the next line dereferences it.
    ASSERT_TRUE(press) << code;
    // Codes are compared rather than keys, since Return and keypad Enter share code 13.
    EXPECT_EQ(KeyCode(press->key, press->modifiers, press->text), code) << code;
  }
  // KeyCode gives 0 for a press it has no code for, so 0 must not become a press.
  EXPECT_FALSE(KeyEventFor(0));
  EXPECT_FALSE(KeyEventFor(129));  // no character at 0x81 in code page 1250
  EXPECT_FALSE(KeyEventFor(999999));
}

TEST(Keys, CodePage1250Characters) {
  EXPECT_EQ(UnicodeFromCp1250(0xE8), U'č');
  EXPECT_EQ(UnicodeFromCp1250(0x9A), U'š');
  EXPECT_EQ(UnicodeFromCp1250(0x8E), U'Ž');
  EXPECT_EQ(UnicodeFromCp1250(0xF0), U'đ');
  EXPECT_EQ(Cp1250FromUnicode(U'Ć'), 0xC6);
  EXPECT_EQ(Cp1250FromUnicode(U'A'), 65);
}

}  // namespace
}  // namespace gui
