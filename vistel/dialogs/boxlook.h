#pragma once
// The look the system's modal boxes share: listed in the task list, a title
// bar with a system menu but no minimise or maximise button, above other
// windows, with a fixed border.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"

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

}  // namespace vistel
