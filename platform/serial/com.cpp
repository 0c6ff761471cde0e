/*
 * Keeps a table of open serial ports by number and passes each call on to the port found there.
 * Opening adds an entry and closing removes it; in between, the entry also holds the speed and
 * read wait that later sends and reads depend on. A second table holds the configured device
 * paths, which are consulted when a port is opened.
 */
#include "platform/serial/com.h"

#include "platform/serial/port.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace serial {
namespace {

struct OpenPort {
  Port port;
  long baud = 9600;
  std::chrono::milliseconds readWait{0};
};

// The ports by number; the program uses them from one thread, the lock only
// keeps the table itself whole.
std::mutex tableLock;
std::map<int, std::string>& Paths() {
  static std::map<int, std::string> paths;
  return paths;
}
std::map<int, std::unique_ptr<OpenPort>>& Ports() {
  static std::map<int, std::unique_ptr<OpenPort>> ports;
  return ports;
}

// The pointer is used after the lock is released. It stays valid until COM_CLOSE takes the entry
// out, because each port has its own allocation that other openings do not move.
OpenPort* Find(int port) {
  std::lock_guard lock(tableLock);
  auto it = Ports().find(port);
  return it == Ports().end() ? nullptr : it->second.get();
}

// False means either that the port is not open or that the operation itself failed; callers cannot
// tell which.
template <typename F>
bool With(int port, F f) {
  OpenPort* p = Find(port);
  return p != nullptr && f(*p);
}

}  // namespace

void SetPortPath(int port, const std::string& path) {
  std::lock_guard lock(tableLock);
  if (path.empty()) Paths().erase(port); else Paths()[port] = path;
}

std::string PortPath(int port) {
  {
    std::lock_guard lock(tableLock);
    auto it = Paths().find(port);
    if (it != Paths().end()) return it->second;
  }
  // A set path comes first, then the environment, where an empty variable counts as unset. With
  // neither, port 1 becomes /dev/ttyS0.
  if (const char* env = std::getenv(("POS_COM" + std::to_string(port)).c_str()); env != nullptr && *env != '\0')
    return env;
  return "/dev/ttyS" + std::to_string(port - 1);
}

bool COM_OPEN(int port) {
  if (port < 1 || Find(port) != nullptr) return false;
  auto p = std::make_unique<OpenPort>();
  // The lock is taken only after this step, since PortPath locks the same non-recursive mutex. If
  // either call fails, the table stays unchanged and the number can be tried again.
  if (!p->port.Open(PortPath(port)) || !p->port.Init(LineSettings{})) return false;
  std::lock_guard lock(tableLock);
  Ports()[port] = std::move(p);
  return true;
}

bool COM_INIT(int port, long baud, char parity, int dataBits, int stopBits) {
  return With(port, [&](OpenPort& p) {
    if (!p.port.Init(LineSettings{baud, parity, dataBits, stopBits})) return false;
    // Stored only once the line has accepted the settings, because COM_SEND works out its time
    // limit from this speed.
    p.baud = baud;
    return true;
  });
}

bool COM_HARD(int port, bool on) { return With(port, [&](OpenPort& p) { return p.port.SetHardwareHandshake(on); }); }
bool COM_SOFT(int port, bool on) { return With(port, [&](OpenPort& p) { return p.port.SetSoftwareHandshake(on); }); }
bool COM_DTR(int port, bool on) { return With(port, [&](OpenPort& p) { return p.port.SetDtr(on); }); }
bool COM_RTS(int port, bool on) { return With(port, [&](OpenPort& p) { return p.port.SetRts(on); }); }

bool COM_READMODE(int port, int mode, int wait) {
  return With(port, [&](OpenPort& p) {
    p.readWait = std::chrono::milliseconds(mode == 2 && wait > 0 ? wait : 0);
    return true;
  });
}

bool COM_SENDMODE(int port, int) { return Find(port) != nullptr; }
bool COM_FLUSH(int port) { return With(port, [](OpenPort& p) { return p.port.FlushInput(); }); }
bool COM_SFLUSH(int port) { return With(port, [](OpenPort& p) { return p.port.FlushOutput(); }); }

std::optional<long> COM_SEND(int port, std::string_view bytes) {
  OpenPort* p = Find(port);
  if (p == nullptr) return std::nullopt;
  // Ten bit times per byte at the line's speed, and two seconds to spare.
  auto limit = std::chrono::milliseconds(2000 + 10000LL * static_cast<long long>(bytes.size()) / p->baud);
  // At 9600 baud, 960 bytes get 2000 + 10000 * 960 / 9600 = 3000 ms.
  return static_cast<long>(p->port.Send(bytes, limit));
}

std::string COM_READ(int port) {
  OpenPort* p = Find(port);
  return p == nullptr ? std::string() : p->port.Read(p->readWait);
}

bool COM_AWAIT(int port, std::chrono::milliseconds limit) {
  OpenPort* p = Find(port);
  return p != nullptr && p->port.Await(limit);
}

bool COM_CLOSE(int port) {
  std::unique_ptr<OpenPort> p;
  {
    std::lock_guard lock(tableLock);
    auto it = Ports().find(port);
    if (it == Ports().end()) return false;
    // The entry leaves the table first and is closed outside the lock, so the number is free again
    // even when Close reports failure.
    p = std::move(it->second);
    Ports().erase(it);
  }
  return p->port.Close();
}

}  // namespace serial
