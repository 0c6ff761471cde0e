// The keys of the keyboard window, as data: member name, class, place (y-up,
// in the drawing area), caption, the Windows virtual-key code the key sends
// and what touching it does. The window is built from this table, and the
// key logic and the injection read the same codes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace keydeck {

// The keys with state: the six latching modifiers, then the two locks, in
// the order latched modifiers are released.
enum Flag { kLSh, kRSh, kLCtl, kRCtl, kLAlt, kRAlt, kCaps, kNP, kFlagCount };

enum class KeyKind {
  Press,  // press and release the key's code
  Lock,   // turn the flag over, press and release
  Latch,  // turn the flag over; press while set, release when cleared
  None,   // nothing at all (Print, Scroll, Pause)
};

// TVirtButton keys follow the keyboard layout with their captions (when
// their code is a character key's); plain push buttons never do.
enum class KeyClass { VirtButton, PushButton };

struct KeyDef {
  std::string_view member;
  KeyClass cls;
  int x, y, width, height;
  std::string_view caption;
  int vk;  // 0: the key sends nothing
  KeyKind kind;
  std::optional<Flag> flag;  // lock and latch keys
};

// An indicator lamp: a child of its key, at {x, y} inside it.
struct LampDef {
  std::string_view member;
  Flag flag;
  std::string_view key;
  int x, y;
  bool anchoredRight;  // keeps its distance from the key's right edge
};

// The 101 keys, row by row from the top, each row from the left.
const std::vector<KeyDef>& KeyTable();
// The eight lamps, in the order they are made (each after its key).
const std::vector<LampDef>& Indicators();
const KeyDef* FindKey(std::string_view member);
// The key that holds a flag.
const KeyDef& FlagKey(Flag flag);

// The codes of the modifier keys; sending any other code releases the
// latched modifiers.
bool IsModifierCode(int vk);
// Codes whose caption follows the keyboard layout: digits, letters and the
// punctuation keys.
bool FollowsLayout(int vk);

// The window and its fixed controls.
inline constexpr int kDialogX = 275, kDialogY = 264, kDialogWidth = 900, kDialogHeight = 280;
inline constexpr const char* kTitle = "Virtualna tastatura";
inline constexpr const char* kKeyFont = "8.MS Sans Serif Bold";
inline constexpr long kIconOn = 100, kIconOff = 101, kIconClose = 102;

}  // namespace keydeck
