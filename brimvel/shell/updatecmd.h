// The main window's update command and the install at the program's end,
// over the update library.
#pragma once

#include "update/updatecheck.h"

#include <functional>
#include <string>

namespace gui {
class Dialog;
}

namespace brimvel {

// The update's view of the program: the folders of the running program and
// of its libraries, its identity from SysApp, the server from the settings;
// installing ends the main window with -1.
update::UpdateContext UpdateContextFor(gui::Dialog* main);

// The update check in its default mode.
void UpdateCommand(gui::Dialog& main);

// The request for the hall's play list from the update server
// ("/PlayList.php?hid=" and the workstation's id): the settings are read now,
// on the calling thread; the request, which waits for the server up to the
// play list's deadline, runs when called, on any thread, and gives the
// empty text when there is no list.
std::function<std::string()> PlayListFromServer();

// Runs the install script an installed update left (main window ended -1).
void InstallUpdateAtExit(long exitCode);

}  // namespace brimvel
