/*
 * Holds one hook each for errors, messages and the wait pointer; the setters swap them and the
 * show functions call whichever is current.
 */
#include "sqlgate/ui_hooks.h"

#include <cstdio>
#include <utility>

namespace sqlgate {

namespace {

void toStderr(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Built on first use, so a setter run during another file's static initialisation still finds a
// constructed hook.
ErrorBox& errorBox() {
  static ErrorBox box = toStderr;
  return box;
}

MessageBox& messageBox() {
  static MessageBox box = toStderr;
  return box;
}

WaitPointer& waitPointer() {
  static WaitPointer pointer;
  return pointer;
}

}  // namespace

// An empty box silences errors rather than restoring standard error; keep the returned hook to put
// it back.
ErrorBox setErrorBox(ErrorBox box) { return std::exchange(errorBox(), std::move(box)); }
MessageBox setMessageBox(MessageBox box) { return std::exchange(messageBox(), std::move(box)); }
WaitPointer setWaitPointer(WaitPointer pointer) { return std::exchange(waitPointer(), std::move(pointer)); }

// Each hook is copied before it runs, so a hook may replace itself.
void showErrorBox(const std::string& text) {
  if (ErrorBox box = errorBox()) box(text, "Greška");
}

void showMessageBox(const std::string& text) {
  if (MessageBox box = messageBox()) box(text, "Paznja");
}

void showWaitPointer(bool busy) {
  if (WaitPointer pointer = waitPointer()) pointer(busy);
}

}  // namespace sqlgate
