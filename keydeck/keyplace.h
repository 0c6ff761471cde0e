// Where the keyboard window goes on the screen: all of it on the screen, and
// off the window being typed into wherever the screen leaves room.
//
// Coordinates are the window layer's: pixels, y upwards from the screen's
// bottom-left corner; sizes are outer sizes, frame included.
#pragma once

#include "platform/gui/geometry.h"

#include <optional>

namespace keydeck {

struct KeyPlace {
  gui::Point pos;
  gui::Size size;
  bool operator==(const KeyPlace&) const = default;
};

// The keyboard `wanted` at `at` on a screen of `screen`: a keyboard wider or
// taller than the screen shrinks to it, keeping its shape (its keys scale
// with it); one that reaches past an edge moves in. When it then covers
// `typing` (the window with the input focus; none: nothing to keep clear),
// it moves to the bottom of the screen if it fits below that window, else
// to the top if it fits above it, else to the edge where it covers less of
// that window. Across, it stays where it was.
KeyPlace PlaceKeyboard(gui::Size screen, KeyPlace wanted, std::optional<gui::Rect> typing);

}  // namespace keydeck
