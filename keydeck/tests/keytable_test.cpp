// The key table as data: counts, places, codes and the keys that follow the
// layout.
#include "keydeck/keytable.h"
#include "keydeck/vkeys.h"

#include <gtest/gtest.h>

#include <set>

namespace keydeck {
namespace {

// These totals pin the table: a key added, removed or given another class must be matched here,
// and 81 + 20 makes the 101 keys.
TEST(KeyTable, CountsAndExtent) {
  int virt = 0, plain = 0, follow = 0;
  int right = 0, top = 0;
  for (const KeyDef& k : KeyTable()) {
    (k.cls == KeyClass::VirtButton ? virt : plain)++;
    if (k.cls == KeyClass::VirtButton && FollowsLayout(k.vk)) ++follow;
    right = std::max(right, k.x + k.width);
    // y runs up, so the top edge of a key is y + height.
    top = std::max(top, k.y + k.height);
    EXPECT_GE(k.x, 4) << k.member;
    EXPECT_GE(k.y, 4) << k.member;
  }
  EXPECT_EQ(virt, 81);
  EXPECT_EQ(plain, 20);
  EXPECT_EQ(follow, 47);
  EXPECT_EQ(Indicators().size(), 8u);
  EXPECT_EQ(right, 896);
  EXPECT_EQ(top, 272);
}

// Compares each pair of the whole table, not just neighbours in a row. Two keys are apart when,
// along x or y, one ends at or before the start of the other, so shared edges are allowed: a key
// from 4 to 44 may be followed by one starting at 44.
TEST(KeyTable, KeysOfOneRowDoNotOverlap) {
  for (const KeyDef& a : KeyTable())
    for (const KeyDef& b : KeyTable()) {
      if (&a == &b) continue;
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.member << " overlaps " << b.member;
    }
}

// A member's name does not settle its code: KeyZ sends 89, the code of the letter Y, and KeyY
// sends 90.
TEST(KeyTable, CodesCaptionsAndKinds) {
  struct Case {
    const char* member;
    int vk;
    const char* caption;
    KeyKind kind;
  };
  const Case cases[] = {
      {"KeyZ", 89, "y", KeyKind::Press},      {"KeyY", 90, "z", KeyKind::Press},
      {"KeyEnter", 13, "ENTER", KeyKind::Press}, {"KeyNPEnter", 13, "ENT", KeyKind::Press},
      {"KeyNP0", 96, "0", KeyKind::Press},    {"KeyNP9", 105, "9", KeyKind::Press},
      {"KeyPrint", 0, "Print", KeyKind::None}, {"KeyPause", 0, "Pause", KeyKind::None},
      {"KeyCaps", 20, "CAPS", KeyKind::Lock}, {"KeyNP", 144, "NP", KeyKind::Lock},
      {"KeyLSh", 160, "SHIFT", KeyKind::Latch}, {"KeyRCtrl", 163, "Ctr", KeyKind::Latch},
      {"KeyLCtrl", 162, "Ctrl", KeyKind::Latch}, {"KeyTilda", 192, "`", KeyKind::Press},
      {"KeyBackSlash", 220, "\\", KeyKind::Press}, {"KeyF12", 123, "F12", KeyKind::Press},
  };
  for (const Case& c : cases) {
    const KeyDef* k = FindKey(c.member);
    // An assertion that ends the test, since the lines below read through the pointer.
    ASSERT_NE(k, nullptr) << c.member;
    EXPECT_EQ(k->vk, c.vk) << c.member;
    EXPECT_EQ(k->caption, c.caption) << c.member;
    EXPECT_EQ(k->kind, c.kind) << c.member;
  }
  EXPECT_EQ(FindKey("KeyF5")->x, 244);
  EXPECT_EQ(FindKey("KeyF9")->x, 420);
}

TEST(KeyTable, EverySentCodeHasOnePhysicalKey) {
  std::set<int> keycodes;
  std::set<int> codes;
  for (const KeyDef& k : KeyTable()) {
    if (k.vk == 0) continue;
    EXPECT_NE(X11Keycode(k.vk), 0) << k.member;
    // Keys may share a code, as KeyEnter and KeyNPEnter share 13, so the keycode is checked for
    // uniqueness only when its code turns up for the first time. Two different codes on one
    // keycode fail.
    if (codes.insert(k.vk).second) {
      EXPECT_TRUE(keycodes.insert(X11Keycode(k.vk)).second) << k.member;
    }
  }
  EXPECT_EQ(X11Keycode(0), 0);
  EXPECT_EQ(X11Keycode(219), 34);  // the key after P
}

TEST(KeyTable, RightHandLampsKeepFourPixelsToTheEdge) {
  for (const LampDef& lamp : Indicators()) {
    const KeyDef* key = FindKey(lamp.key);
    ASSERT_NE(key, nullptr);
    // The key's flag is optional, and an empty one equals no lamp flag, so a lamp on a key without
    // state fails here.
    EXPECT_EQ(key->flag, lamp.flag);
    EXPECT_EQ(lamp.y, 4);
    // A lamp is 8 wide. At x 72 in a key 84 wide it leaves 84 - 72 - 8 = 4 on the right.
    EXPECT_EQ(lamp.anchoredRight ? key->width - lamp.x - 8 : lamp.x, 4) << lamp.member;
  }
}

}  // namespace
}  // namespace keydeck
