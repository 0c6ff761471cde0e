// Which physical key of a PC keyboard a Windows virtual-key code of the key
// table stands for, as an X keycode (the evdev number plus 8). Injecting the
// physical key, not a symbol, is what makes a key type whatever the present
// keyboard layout puts there, the same character its caption shows.
#pragma once

namespace keydeck {

// 0 for a code the keyboard never sends.
int X11Keycode(int vk);

// The numeric pad's digits and decimal point: their codes type the digit
// (the point) whatever Num Lock says, so X's Num Lock must be on while their
// keys are injected.
bool TypesWithNumLock(int vk);

}  // namespace keydeck
