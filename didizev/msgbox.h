#pragma once
// The runtime's message box as the core library sees it: a modal text with a
// title. The library has no windows of its own; the program plugs in its
// window layer at start-up, and tests plug in a recorder. Without a handler
// the message goes to standard error.

#include <functional>
#include <string>

namespace didizev {

using MsgBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

// Shows the message and returns when the user has closed it.
void MsgBox(const std::string& text, const std::string& title = "");

// Installs a handler (an empty one restores the default) and returns the
// previous one.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);

}  // namespace didizev
