// A relay that lets a test log in to a server on 127.0.0.1 as if from
// another address of the loopback network (127.0.0.2, 127.0.0.3...): libpq
// cannot choose the address it connects from, so the client connects to the
// relay's own port on 127.0.0.1 and the relay opens the connection to the
// server from a socket bound to that address. It relays one connection, then
// ends; every wait is bounded. Loopback addresses only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace brimvel::test {

class LoopbackRelay {
 public:
  LoopbackRelay(const std::string& from, int serverPort) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Address("127.0.0.1", 0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, Sock(a), sizeof a) != 0 || listen(listener_, 1) != 0 ||
        getsockname(listener_, Sock(a), &len) != 0)
      return;
    port = ntohs(a.sin_port);
    thread_ = std::thread([this, from, serverPort] { Relay(from, serverPort); });
  }
  ~LoopbackRelay() {
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  LoopbackRelay(const LoopbackRelay&) = delete;
  LoopbackRelay& operator=(const LoopbackRelay&) = delete;

  // The port to connect to; 0 when the relay could not listen.
  int port = 0;

 private:
  static sockaddr_in Address(const std::string& ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
  }
  static sockaddr* Sock(sockaddr_in& a) { return reinterpret_cast<sockaddr*>(&a); }

  void Relay(const std::string& from, int serverPort) {
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, kWaitMs) != 1) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source = Address(from, 0), target = Address("127.0.0.1", serverPort);
    if (server >= 0 && bind(server, Sock(source), sizeof source) == 0 &&
        connect(server, Sock(target), sizeof target) == 0)
      Pump(client, server);
    if (server >= 0) close(server);
    close(client);
  }

  // Bytes both ways until either side closes or nothing moves for a while.
  static void Pump(int a, int b) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[16384];
    while (poll(fds, 2, kWaitMs) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n <= 0 || !WriteAll(fds[1 - i].fd, buf, static_cast<std::size_t>(n))) return;
      }
    }
  }
  static bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = write(fd, p, n);
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  static constexpr int kWaitMs = 10000;
  int listener_ = -1;
  std::thread thread_;
};

}  // namespace brimvel::test
