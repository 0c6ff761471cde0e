/*
 * Hands a message to the installed handler or else to standard error; one mutex guards the
 * handler.
 */
#include "didizev/msgbox.h"

#include <cstdio>
#include <mutex>

namespace didizev {
namespace {
std::mutex gMutex;
MsgBoxHandler gHandler;
}  // namespace

void MsgBox(const std::string& text, const std::string& title) {
  // The copy is called after unlocking, so a handler may itself call MsgBox without deadlock.
  MsgBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    handler = gHandler;
  }
  if (handler)
    handler(text, title);
  else
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::swap(gHandler, handler);
  return handler;
}

}  // namespace didizev
