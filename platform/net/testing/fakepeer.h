// A scripted TCP peer on 127.0.0.1 for the tests of network drivers. It
// listens on a port of its own and serves one connection per step of its
// script, in order: it reads the request until the client ends its sending
// side, writes the request down, and answers as the step says. Once the script
// is used up it stops listening, so a request beyond the script is refused
// instead of waiting. The tests compare the requests written down with the
// exact bytes they expect.
//
// A peer made with an answerer instead of a script serves every connection
// until it is destroyed, each with the step the answerer gives for the request
// (a stateful model of the service behind it).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net::testing {

struct PeerStep {
  enum class Act {
    Reply,       // the reply whole, then close
    Chunks,      // the reply in pieces of `chunk` bytes, a `pause` after each, then close
    Silent,      // no reply; the connection is held until the client's next connection
    CloseEarly,  // the first `chunk` bytes of the reply, then close
  };
  Act act = Act::Reply;
  std::string reply;
  std::size_t chunk = 0;
  std::chrono::milliseconds pause{0};
};

PeerStep Reply(std::string reply);
PeerStep Chunks(std::string reply, std::size_t chunk, std::chrono::milliseconds pause = {});
PeerStep Silent();
PeerStep CloseEarly(std::string reply, std::size_t keep);

class FakePeer {
 public:
  using Answerer = std::function<PeerStep(const std::string& request)>;

  explicit FakePeer(std::vector<PeerStep> script);
  // Runs on the peer's thread, one request at a time.
  explicit FakePeer(Answerer answerer);
  ~FakePeer();  // stops serving and joins its thread
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  int Port() const { return port_; }
  // The requests received so far, one per connection served.
  std::vector<std::string> Requests() const;

 private:
  void Start();
  void Serve();
  int Accept();
  std::string ReadRequest(int fd);
  void Answer(int fd, const PeerStep& step);
  bool Readable(int fd, int timeoutMs);
  void StopListening();

  std::vector<PeerStep> script_;
  Answerer answerer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 on which nothing listens: connecting is refused.
int RefusingPort();

}  // namespace net::testing
