#pragma once
// The look the system's modal boxes share: listed in the task list, a title
// bar with a system menu but no minimise or maximise button, above other
// windows, with a fixed border; and the largest such box the screen holds.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"

#include <algorithm>

namespace vistel {

inline void UseBoxLook(gui::Dialog& box) {
  box.TaskList = true;
  box.SysMenu = true;
  box.MinButton = false;
  box.MaxButton = false;
  box.TitleBar = true;
  box.AlwaysOnTop = true;
  box.Resizable = false;
}

// The largest frame of a created box whose window lies whole on the screen.
// Where the window layer draws the title strip itself (no window manager),
// the window is the drawing area and the strip, which is taller than the
// frame's own title bar and borders.
inline gui::Size LargestBoxFrame(const gui::Dialog& box) {
  const gui::Size desk = gui::AppDesktop()->ClientSize();
  if (box.Strip() == nullptr) return desk;
  const gui::Size area = box.CalcClientSize(desk);
  return box.CalcFrameSize({area.width, std::min(area.height, desk.height - gui::Dialog::kCloseBoxPixels)});
}

}  // namespace vistel
