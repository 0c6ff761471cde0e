/*
 * A worker thread takes connections one at a time: it accepts, reads to the client's end of
 * sending, records the request and then answers. The constructors bind and listen before starting
 * that thread, so the port is known and connections can queue as soon as construction ends. The
 * worker and the test's thread share the atomic stop flag and the request list, which the mutex
 * guards. While the thread runs, only the worker touches the listener, so the destructor joins
 * before closing it.
 */
#include "platform/net/testing/fakepeer.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net::testing {
namespace {

constexpr int kTick = 20;  // ms between looks at the stop flag

// A socket bound to 127.0.0.1 on a free port, and that port.
int BoundSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  // Port 0 in the address lets the kernel pick a free port, and getsockname then overwrites the
  // same structure with the port picked.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), len) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
    if (fd >= 0) ::close(fd);
    port = 0;
    return -1;
  }
  port = ntohs(at.sin_port);
  return fd;
}

// A send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns a
// client that has already gone into an error return instead of a SIGPIPE that would end the test
// process.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

PeerStep Reply(std::string reply) { return {PeerStep::Act::Reply, std::move(reply), 0, {}}; }
PeerStep Chunks(std::string reply, std::size_t chunk, std::chrono::milliseconds pause) {
  return {PeerStep::Act::Chunks, std::move(reply), chunk, pause};
}
PeerStep Silent() { return {PeerStep::Act::Silent, {}, 0, {}}; }
PeerStep CloseEarly(std::string reply, std::size_t keep) {
  return {PeerStep::Act::CloseEarly, std::move(reply), keep, {}};
}

FakePeer::FakePeer(std::vector<PeerStep> script) : script_(std::move(script)) { Start(); }

FakePeer::FakePeer(Answerer answerer) : answerer_(std::move(answerer)) { Start(); }

void FakePeer::Start() {
  listener_ = BoundSocket(port_);
  if (listener_ >= 0) ::listen(listener_, 8);
  thread_ = std::thread([this] { Serve(); });
}

FakePeer::~FakePeer() {
  stop_ = true;
  thread_.join();
  StopListening();
}

std::vector<std::string> FakePeer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// A hang-up or socket error also counts as readable, so the recv that follows returns at once and
// ends the read. A timeout or a failed poll gives false.
bool FakePeer::Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

int FakePeer::Accept() {
  int fd = -1;
  while (!stop_ && fd < 0) {
    if (listener_ >= 0 && Readable(listener_, kTick)) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  return fd;
}

std::string FakePeer::ReadRequest(int fd) {
  std::string request;
  char buf[4096];
  while (!stop_) {
    if (!Readable(fd, kTick)) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;  // the client has ended its sending side
    request.append(buf, static_cast<std::size_t>(n));
  }
  return request;
}

void FakePeer::Serve() {
  for (std::size_t n = 0; answerer_ || n < script_.size(); ++n) {
    const int fd = Accept();
    if (fd < 0) break;
    const std::string request = ReadRequest(fd);
    {
      std::lock_guard lock(mutex_);
      // Recorded before the answer goes out, so a client holding its reply already finds its
      // request in Requests().
      requests_.push_back(request);
    }
    Answer(fd, answerer_ ? answerer_(request) : script_[n]);
    // Script used up: later connections are refused. The listener goes
    // before the last connection closes, so the client never sees it open.
    if (!answerer_ && n + 1 == script_.size()) StopListening();
    ::close(fd);
  }
  StopListening();
}

void FakePeer::StopListening() {
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void FakePeer::Answer(int fd, const PeerStep& step) {
  switch (step.act) {
    case PeerStep::Act::Reply:
      WriteAll(fd, step.reply);
      break;
    case PeerStep::Act::Chunks:
    {
      // A chunk of 0 would never advance the loop, so it becomes 1. With 700 bytes and a chunk of
      // 256 the pieces are 256, 256 and 188.
      const std::size_t size = std::max<std::size_t>(step.chunk, 1);
      for (std::size_t at = 0; at < step.reply.size() && !stop_; at += size) {
        WriteAll(fd, std::string_view(step.reply).substr(at, size));
        std::this_thread::sleep_for(step.pause);
      }
      break;
    }
    // The poll only looks at the listener: the new connection stays queued for the next Accept.
    case PeerStep::Act::Silent:
      // Held until the client has moved on to its next connection (or the
      // peer stops): only then has it surely given up waiting.
      while (!stop_ && !(listener_ >= 0 && Readable(listener_, kTick))) {
      }
      break;
    case PeerStep::Act::CloseEarly:
      // A count beyond the reply's length sends the whole reply, since substr cuts it to what is
      // there.
      WriteAll(fd, std::string_view(step.reply).substr(0, step.chunk));
      break;
  }
}

int RefusingPort() {
  int port = 0;
  const int fd = BoundSocket(port);
  if (fd >= 0) ::close(fd);  // bound, never listened: nothing answers there
  return port;
}

}  // namespace net::testing
