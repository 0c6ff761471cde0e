// Event numbers and key codes of the system's windows, and their mapping to
// and from Qt key events.
//
// A character key gives the code of its character in code page 1250 (so "č"
// is 232); Ctrl+letter gives 1..26; any other key gives 65536 plus its
// virtual-key number (End 65571, Delete 65582, F5 65652); Shift+Tab is 131081
// and Alt+letter 327680 plus the upper-case letter (Alt+F 327750). The forms
// compare against these numbers, post them to windows (PostAppEvent), and the
// windows hand unhandled ones back to Qt through KeyEventFor.
#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace gui {

namespace Event {
inline constexpr long Keyboard = 1048580;  // mp1: the key code
inline constexpr long LbDown = 1048586;    // mp1: the position
inline constexpr long LbUp = 1048587;
inline constexpr long LbClick = 1048589;
inline constexpr long Motion = 1048598;
inline constexpr long Activate = 1048609;  // a push button's action
inline constexpr long Paint = 1048626;     // mp1: the rectangle
inline constexpr long Close = 1048632;
inline constexpr long User = 134217728;    // first number of the program's own
}  // namespace Event

namespace Key {
inline constexpr long Backspace = 8;
inline constexpr long Tab = 9;
inline constexpr long Enter = 13;
inline constexpr long Esc = 27;
inline constexpr long Space = 32;
inline constexpr long Virtual = 65536;  // plus the virtual-key number
inline constexpr long PgUp = 65569;
inline constexpr long PgDn = 65570;
inline constexpr long End = 65571;
inline constexpr long Home = 65572;
inline constexpr long Left = 65573;
inline constexpr long Up = 65574;
inline constexpr long Right = 65575;
inline constexpr long Down = 65576;
inline constexpr long Insert = 65581;
inline constexpr long Delete = 65582;
inline constexpr long Shift = 65552;
inline constexpr long Ctrl = 65553;
inline constexpr long F1 = 65648;  // F1 .. F12 follow in order
inline constexpr long ShiftTab = 131081;
inline constexpr long AltBase = 327680;  // plus the upper-case letter
constexpr long F(int n) { return F1 + n - 1; }
constexpr long Alt(char letter) { return AltBase + letter; }
}  // namespace Key

// The system's key code of a Qt key press; 0 for a key the system has no code
// for (a modifier pressed alone, a character outside code page 1250).
long KeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

// The Qt key press that types a key code.
struct QtKeyPress {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};
std::optional<QtKeyPress> KeyEventFor(long code);

// Code page 1250 and Unicode for one character; 0 where there is none.
int Cp1250FromUnicode(char32_t c);
char32_t UnicodeFromCp1250(int byte);

}  // namespace gui
