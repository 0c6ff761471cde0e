/*
 * Both functions centre by halving the difference in size, so a box larger than its space gets a
 * negative offset and sticks out equally on both sides.
 */
#include "vistel/dialogs/placement.h"

#include "platform/gui/app.h"

namespace vistel {

void CenterControl(gui::Window& window) {
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  const gui::Size s = window.CurrentSize();
  window.SetPos({(screen.width - s.width) / 2, (screen.height - s.height) / 2});
}

gui::Point CenterOver(const gui::Window& owner, gui::Size box) {
  const gui::Point o = owner.CurrentPos();
  const gui::Size z = owner.CurrentSize();
  return {o.x + (z.width - box.width) / 2, o.y + (z.height - box.height) / 2};
}

}  // namespace vistel
