// The start-up and end of the program: connecting the process-wide database
// connection, the year's schema, the settings row into SysPos, the main
// window's run, and what the end closes.
#pragma once

#include "sqlgate/tpostgre.h"

#include <functional>
#include <string>
#include <string_view>

namespace brimvel {

// The settings dialog, opened while a code of the settings row is unset
// (CodeUnset: "***" or blank); gives true when the settings were saved
// completely (saving fills SysPos). The program's own is the dialog
// TPostavka; with none plugged in, those codes end the start-up with the box
// kSettingsNotMade.
using SettingsDialog = std::function<bool()>;
SettingsDialog SetSettingsDialog(SettingsDialog dialog);
inline constexpr const char* kSettingsNotMade = "Podešavanja kase nisu uneta.";

// Runs the main window until it ends; gives its modal result.
using MainDisplay = std::function<long()>;

// DBESYS: makes oPg, not yet connected.
void DBESYS();

// Loads the settings row into SysPos (or opens the settings dialog); true when
// the program may go on. A missing row or a failed query gives false.
bool APPCONFIG();

// The conninfo text for the master's dblink (which takes no other form):
// every pair, each value quoted as the client library reads it (a quote or
// backslash in a value cannot end it). It travels as a bound value.
std::string MasterConnInfo(const sqlgate::ConnParams& params);

// MAIN: arg is the first command-line argument ("" when none). VIEWREPORT runs
// the stored report templates from its start on. Gives false when the
// database could not be reached, is of another schema version than the
// program's (schemaversion.h; then nothing is written to it) or the settings
// are missing.
bool MAIN(std::string_view arg, const sqlgate::ConnParams& params, const MainDisplay& mainDisplay);

// The exit code: the main window's last modal result (0 before it ran).
long ExitCode();

// APPEXIT: ends the update dialogs (before the application), disconnects oPg;
// after an installed update (main window ended with -1) runs its install script.
void APPEXIT();

}  // namespace brimvel
