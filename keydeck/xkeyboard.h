// The keyboard of the X server this program runs on: injecting key presses
// (XTest) into whichever window has the input focus, reading the present
// layout (XKB) and the input focus.
//
// The keyboard window talks to the server through its own connection, so
// that what it injects goes the same way as a real key would.
#pragma once

#include "platform/gui/geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace keydeck {

// What the keyboard window needs of the keyboard; tests record it instead.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A press or a release of the physical key of a virtual-key code.
  virtual void Inject(int vk, bool release) = 0;
  // A number for the present layout: changes when the layout is switched.
  virtual long Layout() = 0;
  // The unshifted character the present layout gives a virtual-key code, as
  // UTF-8; empty when it gives none (or a dead key).
  virtual std::string Character(int vk) = 0;
  // The window that has the input focus (0: none), and giving it back.
  virtual unsigned long FocusWindow() = 0;
  virtual void SetFocusWindow(unsigned long window) = 0;
  // Where a window is on the screen (the window layer's coordinates: y up
  // from the screen's bottom); none when it cannot be read.
  virtual std::optional<gui::Rect> WindowRect(unsigned long window) = 0;
};

// The keyboard of the display named by DISPLAY; a keyboard that does
// nothing when there is no X display.
std::unique_ptr<Keyboard> OpenKeyboard();

}  // namespace keydeck
