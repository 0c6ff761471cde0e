/*
 * Lays out the on-screen keyboard row by row and serves its keys by member name or by flag. The
 * table is built on the first KeyTable call and is const afterwards, so what FindKey and FlagKey
 * hand out stays valid for the rest of the run. Positions are plain numbers with y rising from the
 * bottom row at 4 to the top row at 232, and the codes are Windows virtual-key codes. Indicators
 * adds a lamp for each key that carries a flag, tied to it by member name.
 */
#include "keydeck/keytable.h"

#include <algorithm>
#include <tuple>

namespace keydeck {

namespace {

constexpr KeyClass V = KeyClass::VirtButton;
constexpr KeyClass P = KeyClass::PushButton;
constexpr KeyKind Pr = KeyKind::Press;

// One ordinary key: 40 x 40, pressed and released.
KeyDef K(std::string_view member, KeyClass cls, int x, int y, std::string_view caption, int vk) {
  // The flag can stay empty because Activate reads it for Lock and Latch keys only.
  return {member, cls, x, y, 40, 40, caption, vk, Pr, std::nullopt};
}
KeyDef Wide(std::string_view member, KeyClass cls, int x, int y, int w, int h, std::string_view caption, int vk) {
  return {member, cls, x, y, w, h, caption, vk, Pr, std::nullopt};
}
// Lock and Latch keys need a flag: Activate dereferences it without a test.
KeyDef Stateful(std::string_view member, KeyClass cls, int x, int y, int w, std::string_view caption, int vk,
                 KeyKind kind, Flag flag) {
  return {member, cls, x, y, w, 40, caption, vk, kind, flag};
}

std::vector<KeyDef> MakeTable() {
  std::vector<KeyDef> t;
  // Row y 232: Esc, the function keys, Print, Scroll, Pause.
  t.push_back(K("KeyESC", V, 4, 232, "ESC", 27));
  for (int i = 0; i < 12; ++i) {
    static constexpr std::string_view names[] = {"KeyF1", "KeyF2", "KeyF3", "KeyF4",  "KeyF5",  "KeyF6",
                                                 "KeyF7", "KeyF8", "KeyF9", "KeyF10", "KeyF11", "KeyF12"};
    static constexpr std::string_view captions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                    "F7", "F8", "F9", "F10", "F11", "F12"};
    // Three groups of four keys: a group takes 4 x 40 = 160 and the next starts 176 further on,
    // which leaves a gap of 16. F4 (i = 3) is at 188, F5 (i = 4) at 244 and F12 (i = 11) at 540.
    const int x = 68 + (i / 4) * 176 + (i % 4) * 40;
    t.push_back(K(names[i], V, x, 232, captions[i], 112 + i));
  }
  // With kind None, Activate does nothing for these three keys, so their code 0 is never injected.
  for (auto [member, x, caption] : {std::tuple{"KeyPrint", 592, "Print"}, std::tuple{"KeyScroll", 632, "Scroll"},
                                    std::tuple{"KeyPause", 672, "Pause"}})
    t.push_back({member, P, x, 232, 40, 40, caption, 0, KeyKind::None, std::nullopt});

  // Row y 180: the number row, Ins Home PgUp, the top of the numeric pad.
  t.push_back(K("KeyTilda", V, 4, 180, "`", 192));
  static constexpr std::string_view digits[] = {"Key1", "Key2", "Key3", "Key4", "Key5",
                                                "Key6", "Key7", "Key8", "Key9", "Key0"};
  static constexpr std::string_view digitCaptions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  // Codes 49 to 57 are the digits 1 to 9; 0 comes last in the row but has the lowest code, 48,
  // hence the special case for i = 9.
  for (int i = 0; i < 10; ++i) t.push_back(K(digits[i], V, 44 + 40 * i, 180, digitCaptions[i], i == 9 ? 48 : 49 + i));
  t.push_back(K("KeyMinus", V, 444, 180, "-", 189));
  t.push_back(K("KeyEqual", V, 484, 180, "=", 187));
  // A width of 56 ends the row at x 580, where the main block ends in the other rows too; the Ins,
  // Home and PgUp block starts at 592.
  t.push_back(Wide("KeyBS", V, 524, 180, 56, 40, "BS", 8));
  t.push_back(K("KeyIns", V, 592, 180, "Ins", 45));
  t.push_back(K("KeyHome", V, 632, 180, "Home", 36));
  t.push_back(K("KeyPgUp", V, 672, 180, "PgUp", 33));
  t.push_back(Stateful("KeyNP", P, 724, 180, 40, "NP", 144, KeyKind::Lock, kNP));
  t.push_back(K("KeyNPDevide", P, 768, 180, "/", 111));
  t.push_back(K("KeyNPMultiply", P, 812, 180, "*", 106));
  t.push_back(K("KeyNPMinus", P, 856, 180, "-", 109));

  // Row y 136: Tab, the upper letters (QWERTY codes), Del End PgDn, 7 8 9.
  t.push_back(Wide("KeyTab", V, 4, 136, 56, 40, "TAB", 9));
  // Members, captions and codes are matched by index, so the three arrays must keep the same order
  // and length. The member name does not give the letter: KeyZ has caption y and code 89, and KeyY
  // in the lower row has caption z and code 90.
  static constexpr std::string_view upper[] = {"KeyQ", "KeyW", "KeyE", "KeyR", "KeyT",
                                               "KeyZ", "KeyU", "KeyI", "KeyO", "KeyP"};
  static constexpr std::string_view upperCaptions[] = {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};
  static constexpr int upperCodes[] = {81, 87, 69, 82, 84, 89, 85, 73, 79, 80};
  for (int i = 0; i < 10; ++i) t.push_back(K(upper[i], V, 60 + 40 * i, 136, upperCaptions[i], upperCodes[i]));
  t.push_back(K("KeyUglOtv", V, 460, 136, "[", 219));
  t.push_back(K("KeyUglZatv", V, 500, 136, "]", 221));
  t.push_back(K("KeyBackSlash", V, 540, 136, "\\", 220));
  t.push_back(K("KeyDel", V, 592, 136, "Del", 46));
  t.push_back(K("KeyEnd", V, 632, 136, "End", 35));
  t.push_back(K("KeyPgDn", V, 672, 136, "PgDn", 34));
  t.push_back(K("KeyNP7", P, 724, 136, "7", 103));
  t.push_back(K("KeyNP8", P, 768, 136, "8", 104));
  t.push_back(K("KeyNP9", P, 812, 136, "9", 105));

  // Row y 92: Caps, the middle letters, Enter, 4 5 6 and the tall +.
  t.push_back(Stateful("KeyCaps", V, 4, 92, 76, "CAPS", 20, KeyKind::Lock, kCaps));
  static constexpr std::string_view middle[] = {"KeyA", "KeyS", "KeyD", "KeyF", "KeyG",
                                                "KeyH", "KeyJ", "KeyK", "KeyL"};
  static constexpr std::string_view middleCaptions[] = {"a", "s", "d", "f", "g", "h", "j", "k", "l"};
  static constexpr int middleCodes[] = {65, 83, 68, 70, 71, 72, 74, 75, 76};
  for (int i = 0; i < 9; ++i) t.push_back(K(middle[i], V, 80 + 40 * i, 92, middleCaptions[i], middleCodes[i]));
  t.push_back(K("KeySemiColumn", V, 440, 92, ";", 186));
  t.push_back(K("KeyQuote", V, 480, 92, "'", 222));
  t.push_back(Wide("KeyEnter", V, 520, 92, 60, 40, "ENTER", 13));
  t.push_back(K("KeyNP4", P, 724, 92, "4", 100));
  t.push_back(K("KeyNP5", P, 768, 92, "5", 101));
  t.push_back(K("KeyNP6", P, 812, 92, "6", 102));
  // Height 84 is two keys of 40 and the gap of 4 between the rows: it reaches from 92 to 176, the
  // top of the row at 136, where the pad has no fourth key.
  t.push_back(Wide("KeyNPPlus", P, 856, 92, 40, 84, "+", 107));

  // Row y 48: the Shift keys around the lower letters, Up, 1 2 3.
  t.push_back(Stateful("KeyLSh", V, 4, 48, 92, "SHIFT", 160, KeyKind::Latch, kLSh));
  static constexpr std::string_view lower[] = {"KeyY", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM"};
  static constexpr std::string_view lowerCaptions[] = {"z", "x", "c", "v", "b", "n", "m"};
  static constexpr int lowerCodes[] = {90, 88, 67, 86, 66, 78, 77};
  // Seven keys from 96 end at 96 + 7 x 40 = 376, where the comma follows.
  for (int i = 0; i < 7; ++i) t.push_back(K(lower[i], V, 96 + 40 * i, 48, lowerCaptions[i], lowerCodes[i]));
  t.push_back(K("KeyComa", V, 376, 48, ",", 188));
  t.push_back(K("KeyDot", V, 416, 48, ".", 190));
  t.push_back(K("KeySlash", V, 456, 48, "/", 191));
  t.push_back(Stateful("KeyRSh", V, 496, 48, 84, "SHIFT", 161, KeyKind::Latch, kRSh));
  t.push_back(K("KeyUp", V, 632, 48, "Up", 38));
  t.push_back(K("KeyNP1", P, 724, 48, "1", 97));
  t.push_back(K("KeyNP2", P, 768, 48, "2", 98));
  t.push_back(K("KeyNP3", P, 812, 48, "3", 99));

  // Row y 4: Ctrl, Alt, Space, the arrows, 0 . and the tall Enter.
  t.push_back(Stateful("KeyLCtrl", V, 4, 4, 72, "Ctrl", 162, KeyKind::Latch, kLCtl));
  t.push_back(Stateful("KeyLAlt", V, 80, 4, 72, "Alt", 164, KeyKind::Latch, kLAlt));
  t.push_back(Wide("KeySpace", V, 156, 4, 272, 40, "SPACE", 32));
  t.push_back(Stateful("KeyRAlt", V, 432, 4, 72, "Alt", 165, KeyKind::Latch, kRAlt));
  t.push_back(Stateful("KeyRCtrl", V, 508, 4, 72, "Ctr", 163, KeyKind::Latch, kRCtl));
  t.push_back(K("KeyLeft", V, 592, 4, "Left", 37));
  t.push_back(K("KeyDown", V, 632, 4, "Down", 40));
  t.push_back(K("KeyRight", V, 672, 4, "Right", 39));
  // Width 84 spans two pad columns and the gap of 4 between them, from 724 to 808; the dot follows
  // at 812.
  t.push_back(Wide("KeyNP0", P, 724, 4, 84, 40, "0", 96));
  t.push_back(K("KeyNPDot", P, 812, 4, ".", 110));
  // Sends 13 like KeyEnter, so a code alone does not identify a key in this table.
  t.push_back(Wide("KeyNPEnter", P, 856, 4, 40, 84, "ENT", 13));
  return t;
}

}  // namespace

const std::vector<KeyDef>& KeyTable() {
  static const std::vector<KeyDef> table = MakeTable();
  return table;
}

const std::vector<LampDef>& Indicators() {
  // The third value must equal a member name in the table. In the entries marked true, the first
  // number is the key's width less 12: 84 - 12 = 72 for KeyRSh, 72 - 12 = 60 for KeyRAlt and
  // KeyRCtrl. A new width for one of these keys therefore concerns this list as well.
  static const std::vector<LampDef> lamps = {
      {"IcoNP", kNP, "KeyNP", 4, 4, false},           {"IcoCaps", kCaps, "KeyCaps", 4, 4, false},
      {"IcoLSh", kLSh, "KeyLSh", 4, 4, false},        {"IcoRSh", kRSh, "KeyRSh", 72, 4, true},
      {"IcoLCtrl", kLCtl, "KeyLCtrl", 4, 4, false},   {"IcoLAlt", kLAlt, "KeyLAlt", 4, 4, false},
      {"IcoRAlt", kRAlt, "KeyRAlt", 60, 4, true},     {"IcoRCtrl", kRCtl, "KeyRCtrl", 60, 4, true},
  };
  return lamps;
}

const KeyDef* FindKey(std::string_view member) {
  const auto& t = KeyTable();
  // The comparison is exact, letter case included, and an unknown name gives null, which the
  // caller has to check.
  auto it = std::find_if(t.begin(), t.end(), [&](const KeyDef& k) { return k.member == member; });
  return it == t.end() ? nullptr : &*it;
}

const KeyDef& FlagKey(Flag flag) {
  const auto& t = KeyTable();
  // The result is dereferenced unchecked, so each flag must have a key in the table. Keys without
  // a flag are passed over, since an empty optional equals no flag.
  return *std::find_if(t.begin(), t.end(), [&](const KeyDef& k) { return k.flag == flag; });
}

// Exactly the codes of the six Latch keys. Caps (20) and NP (144) lie outside, so sending them
// releases latched modifiers like an ordinary key.
bool IsModifierCode(int vk) { return vk >= 160 && vk <= 165; }

bool FollowsLayout(int vk) {
  // The ranges are the digits, the letters and the punctuation codes: 192 passes, while the pad's
  // 7 (103), F1 (112) and Space (32) do not.
  return (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 186 && vk <= 223);
}

}  // namespace keydeck
