// What the database layer shows to the user, behind replaceable functions.
//
// The layer itself has no windows: the program plugs in its real message box
// and wait pointer at start-up, tests plug in recorders. Each setter returns
// the hook it replaced, so a caller can put it back.
#pragma once

#include <functional>
#include <string>

namespace sqlgate {

// The connection's error box (caption "Greška"): a failed statement's message.
// Default: the caption and the text on standard error.
using ErrorBox = std::function<void(const std::string& text, const std::string& caption)>;

// The plain message box (title "Paznja") of the result set and the catalogue.
// Default: the title and the text on standard error.
using MessageBox = std::function<void(const std::string& text, const std::string& title)>;

// The wait pointer: called with true when a statement goes to the server and
// with false as soon as the server has answered. Default: nothing.
using WaitPointer = std::function<void(bool busy)>;

ErrorBox setErrorBox(ErrorBox box);
MessageBox setMessageBox(MessageBox box);
WaitPointer setWaitPointer(WaitPointer pointer);

// Used inside sqlgate to reach whatever is plugged in.
void showErrorBox(const std::string& text);
void showMessageBox(const std::string& text);
void showWaitPointer(bool busy);

}  // namespace sqlgate
