/*
 * Fits the keyboard to the screen in three steps: shrink, move inside the edges, then change y
 * alone if it covers the typing window.
 */
#include "keydeck/keyplace.h"

#include <algorithm>

namespace keydeck {

namespace {

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
double Within(double at, double extent, double room) { return std::clamp(at, 0.0, std::max(0.0, room - extent)); }

}  // namespace

KeyPlace PlaceKeyboard(gui::Size screen, KeyPlace wanted, std::optional<gui::Rect> typing) {
  // One factor serves both directions and never enlarges: 1000 x 400 on 800 x 600 gives 0.8, so
  // 800 x 320.
  const double scale = std::min({1.0, screen.width / wanted.size.width, screen.height / wanted.size.height});
  KeyPlace place;
  place.size = {wanted.size.width * scale, wanted.size.height * scale};
  place.pos = {Within(wanted.pos.x, place.size.width, screen.width),
               Within(wanted.pos.y, place.size.height, screen.height)};
  if (!typing) return place;
  const double bottom = std::min(typing->y1, typing->y2), top = std::max(typing->y1, typing->y2);
  const double left = std::min(typing->x1, typing->x2), right = std::max(typing->x1, typing->x2);
  const bool covers = place.pos.x < right && left < place.pos.x + place.size.width && place.pos.y < top &&
                      bottom < place.pos.y + place.size.height;
  if (!covers) return place;
  const double highest = std::max(0.0, screen.height - place.size.height);
  // Screen height 600, keyboard 300, window from 200 to 500: neither end is free, the bottom
  // covers 100 and the top 200, so y becomes 0.
  if (bottom >= place.size.height)
    place.pos.y = 0;
  else if (top <= highest)
    place.pos.y = highest;
  else  // covering it either way: where less of it is covered
    place.pos.y = place.size.height - bottom <= top - highest ? 0 : highest;
  return place;
}

}  // namespace keydeck
