/*
 * Translates key presses both ways between Qt and the system's key codes, and single characters
 * between Unicode and code page 1250. KeyCode and KeyEventFor share one table for the keys that
 * carry no text, and go through the character conversions for the rest. The order of their tests
 * matters, because some codes fit more than one case.
 */
#include "platform/gui/keys.h"

#include <iconv.h>

#include <QList>

#include <array>
#include <cstring>

namespace gui {

namespace {

struct VirtualKey {
  int qtKey;
  long code;
};

constexpr std::array<VirtualKey, 11> kVirtualKeys = {{
    {Qt::Key_PageUp, Key::PgUp},
    {Qt::Key_PageDown, Key::PgDn},
    {Qt::Key_End, Key::End},
    {Qt::Key_Home, Key::Home},
    {Qt::Key_Left, Key::Left},
    {Qt::Key_Up, Key::Up},
    {Qt::Key_Right, Key::Right},
    {Qt::Key_Down, Key::Down},
    {Qt::Key_Insert, Key::Insert},
    {Qt::Key_Delete, Key::Delete},
    {Qt::Key_Shift, Key::Shift},
}};

// The upper half of code page 1250 in Unicode, read once from iconv.
const std::array<char32_t, 128>& Cp1250High() {
  // Built on the first call and kept; entry i holds the character of byte 0x80 + i.
  static const std::array<char32_t, 128> table = [] {
    std::array<char32_t, 128> t{};
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    // Without a converter the entries stay 0, so characters from 128 up convert to 0 in both
    // directions.
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (int i = 0; i < 128; ++i) {
      char in = static_cast<char>(0x80 + i);
      unsigned char out[4] = {};
      char* pin = &in;
      char* pout = reinterpret_cast<char*>(out);
      size_t inLeft = 1, outLeft = 4;
      // Resets the converter, so a byte that failed leaves no state behind for the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A byte that has no character keeps its entry at 0.
      if (iconv(cd, &pin, &inLeft, &pout, &outLeft) != static_cast<size_t>(-1) && outLeft == 0)
        t[i] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

}  // namespace

int Cp1250FromUnicode(char32_t c) {
  if (c == 0) return 0;
  if (c < 0x80) return static_cast<int>(c);
  const auto& high = Cp1250High();
  for (int i = 0; i < 128; ++i)
    if (high[i] == c) return 0x80 + i;
  return 0;
}

char32_t UnicodeFromCp1250(int byte) {
  if (byte <= 0 || byte > 255) return 0;
  if (byte < 0x80) return static_cast<char32_t>(byte);
  return Cp1250High()[byte - 0x80];
}

long KeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  const bool alt = modifiers & Qt::AltModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    // Alt is tested before Ctrl, so Ctrl+Alt+letter gives the Alt code; a letter with neither goes
    // on to its text below.
    if (alt) return Key::AltBase + qtKey;  // Qt's letter keys are 'A'..'Z'
    if (ctrl) return qtKey - Qt::Key_A + 1;
  }
  switch (qtKey) {
    case Qt::Key_Backtab: return Key::ShiftTab;
    case Qt::Key_Tab: return (modifiers & Qt::ShiftModifier) ? Key::ShiftTab : Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Escape: return Key::Esc;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Control: return Key::Ctrl;
    default: break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return Key::F(qtKey - Qt::Key_F1 + 1);
  for (const auto& v : kVirtualKeys)
    if (v.qtKey == qtKey) return v.code;
  const auto ucs = text.toUcs4();
  // Exactly one code point counts: empty or longer text gives 0, while "č" (U+010D) gives 232.
  if (ucs.size() == 1) return Cp1250FromUnicode(ucs[0]);
  return 0;
}

std::optional<QtKeyPress> KeyEventFor(long code) {
  // These come before the Ctrl+letter range, which also holds 8, 9 and 13: code 13 becomes Return,
  // not Ctrl+M.
  switch (code) {
    case Key::Backspace: return QtKeyPress{Qt::Key_Backspace, Qt::NoModifier, "\b"};
    case Key::Tab: return QtKeyPress{Qt::Key_Tab, Qt::NoModifier, "\t"};
    case Key::ShiftTab: return QtKeyPress{Qt::Key_Backtab, Qt::ShiftModifier, {}};
    case Key::Enter: return QtKeyPress{Qt::Key_Return, Qt::NoModifier, "\r"};
    case Key::Esc: return QtKeyPress{Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))};
    default: break;
  }
  if (code > Key::AltBase && code <= Key::AltBase + 'Z')
    return QtKeyPress{static_cast<int>(code - Key::AltBase), Qt::AltModifier, {}};
  if (code >= Key::F(1) && code <= Key::F(12))
    return QtKeyPress{static_cast<int>(Qt::Key_F1 + (code - Key::F1)), Qt::NoModifier, {}};
  for (const auto& v : kVirtualKeys)
    if (v.code == code) return QtKeyPress{v.qtKey, Qt::NoModifier, {}};
  if (code >= 1 && code <= 26)
    return QtKeyPress{static_cast<int>(Qt::Key_A + code - 1), Qt::ControlModifier,
                      QString(QChar(static_cast<char16_t>(code)))};
  if (code >= 32 && code <= 255) {
    const char32_t c = UnicodeFromCp1250(static_cast<int>(code));
    if (c == 0) return std::nullopt;
    const QString text = QString::fromUcs4(&c, 1);
    // Qt names a letter key by its upper case, while the text keeps its own: 232 gives key "Č"
    // with text "č".
    return QtKeyPress{static_cast<int>(text.toUpper().toUcs4().value(0)), Qt::NoModifier, text};
  }
  return std::nullopt;
}

}  // namespace gui
