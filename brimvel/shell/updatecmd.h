// The main window's update command and the install at the program's end,
// over the update library.
#pragma once

#include "update/updatecheck.h"

#include <string>

namespace brimvel {

class TMain;

// The update's view of the program: its folder and identity from SysApp, the
// server from the settings; installing ends the main window with -1.
update::UpdateContext UpdateContextFor(TMain* main);

// The update check in its default mode.
void UpdateCommand(TMain& main);

// The hall's play list from the update server ("/PlayList.php?hid=" and the
// workstation's id); empty when there is none.
std::string PlayListFromServer();

// Runs the install script an installed update left (main window ended -1).
void InstallUpdateAtExit(long exitCode);

}  // namespace brimvel
