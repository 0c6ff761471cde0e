/*
 * Runs a non-blocking socket through connect, send and receive, trying each operation first and
 * polling only when the kernel would block. Each call fixes one deadline at its start, and its
 * waits all go through WaitFor, which counts down to it and runs onWait between slices. Create
 * must come before the other socket calls; Close may be called at any time.
 */
#include "platform/net/tcp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

NetError Sys(int code) { return {code, false}; }
NetError LastError() { return Sys(errno); }

// Waits until fd is ready for `events` or the deadline passes, calling
// `tick` (when set) after every slice of the wait. The socket is
// non-blocking, so each wait is followed by a call that does not block.
NetError WaitFor(int fd, short events, Clock::time_point deadline, const std::function<void()>& tick) {
  for (;;) {
    // Worked out anew on each pass, so interrupted polls and the time spent in tick count against
    // the limit. With a tick and 250 ms left, the waits are about 100, 100 and 50 ms.
    long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Sys(ETIMEDOUT);
    if (tick) left = std::min<long long>(left, TcpClient::kWaitSlice.count());
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    // An error or hang-up on the socket also makes poll return here; the socket call that follows
    // the wait reports it.
    if (n > 0) return {};
    if (n < 0 && errno != EINTR) return LastError();
    if (n == 0 && !tick) return Sys(ETIMEDOUT);
    if (n == 0) tick();
  }
}

}  // namespace

TcpClient::~TcpClient() { Close(); }

NetError TcpClient::Create() {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return fd_ < 0 ? LastError() : NetError{};
}

NetError TcpClient::SetOobInline() {
  const int on = 1;
  return ::setsockopt(fd_, SOL_SOCKET, SO_OOBINLINE, &on, sizeof on) == 0 ? NetError{} : LastError();
}

NetError TcpClient::Connect(const std::string& host, int port, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  if (port < 0 || port > 65535) return Sys(EINVAL);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Only the address is looked up; the port is filled in below. EAI_SYSTEM means the real cause is
  // in errno, so it is reported as a system error.
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0)
    return {rc == EAI_SYSTEM ? errno : rc, rc != EAI_SYSTEM};
  sockaddr_in to{};
  std::memcpy(&to, found->ai_addr, sizeof to);
  ::freeaddrinfo(found);
  to.sin_port = htons(static_cast<uint16_t>(port));

  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return {};
  // An interrupted connect goes on in the background, so it is waited for like one in progress
  // instead of being called again.
  if (errno != EINPROGRESS && errno != EINTR) return LastError();
  if (NetError e = WaitFor(fd_, POLLOUT, deadline, onWait); !e.ok()) return e;
  // Writable only means that the attempt has ended. SO_ERROR tells how: 0 is a connection and
  // makes the result ok.
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return LastError();
  return Sys(err);
}

NetError TcpClient::Send(std::string_view bytes, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      // The kernel may take just a part: if 6000 of 10000 bytes go, the loop carries on with the
      // remaining 4000.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return LastError();
    if (NetError e = WaitFor(fd_, POLLOUT, deadline, onWait); !e.ok()) return e;
  }
  return {};
}

NetError TcpClient::ShutdownSend() { return ::shutdown(fd_, SHUT_WR) == 0 ? NetError{} : LastError(); }

NetError TcpClient::ReceiveAll(std::string& into, std::size_t maxBytes, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // The limit counts only what this call adds, not text already in the string.
  const std::size_t start = into.size();
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n == 0) return {};  // the peer has closed its side
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      // Checked after appending, so the chunk that crosses the limit is kept; exactly maxBytes is
      // still accepted.
      if (into.size() - start > maxBytes) return Sys(EMSGSIZE);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return LastError();
    if (NetError e = WaitFor(fd_, POLLIN, deadline, onWait); !e.ok()) return e;
  }
}

NetError TcpClient::Close() {
  if (fd_ < 0) return {};
  const int fd = fd_;
  // Forgotten before close(), so a later Close, or the destructor, cannot close a descriptor
  // number that has since been reused.
  fd_ = -1;
  // Linux releases the descriptor even when close reports an error, so it is
  // never closed twice.
  return ::close(fd) == 0 ? NetError{} : LastError();
}

}  // namespace net
