// What touching a key does: the press, lock and latch actions and Send, with
// the window around them behind an interface so the logic runs without a
// screen.
//
// Shift, Ctrl and Alt latch: a touch holds the modifier down until the next
// key that is not one of them has been sent, or until it is touched again.
// The release of latched modifiers is not done inside Send: it is posted to
// the window's event queue (as the key's activation) and runs after the
// action that caused it, in the order left Shift, right Shift, left Ctrl,
// right Ctrl, left Alt, right Alt.
#pragma once

#include "keydeck/keytable.h"

#include <array>
#include <optional>

namespace keydeck {

class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // One key record into the input stream: a press, or a release.
  virtual void Inject(int vk, bool release) = 0;
  // Remakes the captions from the present keyboard layout.
  virtual void RefreshCaptions() = 0;
  // Posts the activation of the flag's key to the event queue.
  virtual void PostActivate(Flag flag) = 0;
  // Shows the flag's lamp on (green) or off (red).
  virtual void ShowLamp(Flag flag, bool on) = 0;
};

class KeyLogic {
 public:
  explicit KeyLogic(KeyboardPort& port) : port_(port) {}

  // The key's action, run on a touch and on a posted activation.
  void Activate(const KeyDef& key);
  // Mode 0 presses, 1 releases, 2 (or none) presses and releases; any other
  // mode injects nothing. The captions are refreshed every time, and a code
  // other than a modifier's releases the latched modifiers.
  void Send(int vk, std::optional<int> mode = std::nullopt);

  bool IsSet(Flag flag) const { return flags_[flag]; }

 private:
  bool Toggle(Flag flag);

  KeyboardPort& port_;
  std::array<bool, kFlagCount> flags_{};
};

}  // namespace keydeck
