/*
 * Appends a default font to presentation parameters and centres windows on the desktop's client
 * area.
 */
#include "brimvel/fiscal/placing.h"

#include "platform/gui/app.h"

#include <cmath>

namespace brimvel {

gui::PresParams WithDialogFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string("8.Arial")});
  return pp;
}

void CenterOnScreen(gui::Window& window) {
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  const gui::Size own = window.CurrentSize();
  // On 1920 x 1080 a 620 x 420 window lands at 650, 330.
  window.SetPos({std::floor((screen.width - own.width) / 2), std::floor((screen.height - own.height) / 2)});
}

}  // namespace brimvel
