#include "brimvel/fiscal/devicesilence.h"

#include <map>

namespace brimvel {

namespace {

// Only the GUI thread talks to the devices.
std::map<int, bool>& SilentPorts() {
  static std::map<int, bool> silent;
  return silent;
}

}  // namespace

bool PortSilent(int port) {
  const auto it = SilentPorts().find(port);
  return it != SilentPorts().end() && it->second;
}

void NoteReply(int port, bool answered) { SilentPorts()[port] = !answered; }

void ForgetSilentPorts() { SilentPorts().clear(); }

}  // namespace brimvel
