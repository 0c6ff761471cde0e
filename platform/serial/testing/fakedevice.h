// A fake serial device for tests: the far end of a pseudo-terminal pair. The
// code under test opens Path() (or its COM number after UsePort) as if it were
// the device; the fake records every byte it receives and answers through a
// model. See README.md beside this file.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace serial::testing {

// One piece of a reply, sent after a pause: a reply in several chunks with
// pauses is a split (or slow) reply; no chunks at all is silence.
struct Chunk {
  std::string bytes;
  std::chrono::milliseconds pause{0};
};
using Reply = std::vector<Chunk>;

// What a model does with the bytes received and not yet consumed: how many it
// consumes (0: wait for more) and what it answers.
struct Step {
  std::size_t consumed = 0;
  Reply reply;
};
using Model = std::function<Step(std::string_view pending)>;

// One scripted exchange: once the pending bytes hold `until`, everything up to
// and including it is consumed and `reply` is sent.
struct Exchange {
  std::string until;
  Reply reply;
};
// A model that plays the exchanges in order and stays silent after the last.
Model Script(std::vector<Exchange> exchanges);

class FakeDevice {
 public:
  // Opens the pair with both ends raw and starts listening; the model may be
  // set later (until then bytes are only recorded).
  explicit FakeDevice(Model model = {});
  ~FakeDevice();  // stops the listener, frees the COM number, closes the pair
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& Path() const { return path_; }
  // Maps COM number n to this device for as long as the fake lives.
  void UsePort(int port);
  void SetModel(Model model);

  // Every byte received so far, in order.
  std::string Received() const;
  // Waits (bounded) until at least n bytes have been received.
  bool WaitReceived(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  // Sends bytes unasked (garbage, a late reply).
  void Send(std::string_view bytes);

 private:
  void Listen();
  void Answer(const Reply& reply);

  int master_ = -1;
  int slave_ = -1;  // kept open so the pair lives between the tested opens
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::string path_;
  mutable std::mutex lock_;
  mutable std::condition_variable arrived_;
  std::string received_;
  std::string pending_;
  Model model_;
  std::thread listener_;
};

}  // namespace serial::testing
