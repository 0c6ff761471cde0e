// A TCP client connection over POSIX sockets (IPv4) in which every wait is
// bounded: connecting, handing a request over and reading a reply each give
// up after their own time limit with ETIMEDOUT, so a silent peer never holds
// the caller for good.
//
// Each call reports its outcome as a NetError: code 0 on success, otherwise
// the errno value of the failing call, or, for a host name the resolver could
// not turn into an address, the resolver's EAI_* code with `resolver` set.
// Sending never raises SIGPIPE; an interrupted call is resumed.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace net {

struct NetError {
  int code = 0;  // errno, or EAI_* when resolver is set
  bool resolver = false;
  bool ok() const { return code == 0; }
};

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();  // closes
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // A fresh IPv4 stream socket (an open one is closed first).
  NetError Create();
  bool IsOpen() const { return fd_ >= 0; }
  // Urgent (out-of-band) data is read in line with the ordinary data.
  NetError SetOobInline();
  // Connects to the first IPv4 address of host (a name or a dotted address).
  NetError Connect(const std::string& host, int port, std::chrono::milliseconds limit);
  // Hands the whole text over.
  NetError Send(std::string_view bytes, std::chrono::milliseconds limit);
  // Ends the sending direction: the peer reads the end of the stream.
  NetError ShutdownSend();
  // Appends what the peer sends to `into` until the peer closes its side.
  // More than maxBytes is EMSGSIZE. Whatever arrived stays in `into`, also
  // after an error.
  NetError ReceiveAll(std::string& into, std::size_t maxBytes, std::chrono::milliseconds limit);
  // Releases the socket; the descriptor is gone even when an error is reported.
  NetError Close();

  // Called every kWaitSlice while a call waits for the peer (none: the
  // calls wait without a break), so that the caller can show the wait.
  static constexpr std::chrono::milliseconds kWaitSlice{100};
  std::function<void()> onWait;

 private:
  int fd_ = -1;
};

}  // namespace net
