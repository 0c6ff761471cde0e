// The frame the server-access and synchronisation dialogs share: titled,
// listed in the task list, a system menu but no minimise or maximise
// button, a fixed border, and Esc ending the dialog with 2.
#pragma once

#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"

#include <string>

namespace brimvel {

inline void FixedDialogFrame(gui::Dialog& d, const std::string& title) {
  d.Title = title;
  d.TaskList = true;
  d.SysMenu = true;
  d.TitleBar = true;
  d.MinButton = false;
  d.MaxButton = false;
  d.Resizable = false;
  d.KeyBoard = [&d](long key) {
    if (key == gui::Key::Esc) d.SetModalResult(2L);
  };
}

}  // namespace brimvel
