/*
 * Carries out a key's action by its kind, switching flag and lamp first for lock and latch keys,
 * then injecting the code through the port.
 */
#include "keydeck/keylogic.h"

namespace keydeck {

bool KeyLogic::Toggle(Flag flag) {
  flags_[flag] = !flags_[flag];
  port_.ShowLamp(flag, flags_[flag]);
  return flags_[flag];
}

void KeyLogic::Activate(const KeyDef& key) {
  switch (key.kind) {
    case KeyKind::Press:
      Send(key.vk, 2);
      break;
    case KeyKind::Lock:
      Toggle(*key.flag);
      Send(key.vk, 2);
      break;
    case KeyKind::Latch:
      // Toggle returns the new state: the first touch sends mode 0 and holds the key, the next
      // activation sends mode 1.
      Send(key.vk, Toggle(*key.flag) ? 0 : 1);
      break;
    case KeyKind::None:
      break;
  }
}

void KeyLogic::Send(int vk, std::optional<int> mode) {
  switch (mode.value_or(2)) {
    case 0:
      port_.Inject(vk, false);
      break;
    case 1:
      port_.Inject(vk, true);
      break;
    case 2:
      port_.Inject(vk, false);
      port_.Inject(vk, true);
      break;
    default:
      break;
  }
  port_.RefreshCaptions();
  // Going on would post the release of a modifier that was only just pressed.
  if (IsModifierCode(vk)) return;
  for (Flag f : {kLSh, kRSh, kLCtl, kRCtl, kLAlt, kRAlt})
    if (flags_[f]) port_.PostActivate(f);
}

}  // namespace keydeck
