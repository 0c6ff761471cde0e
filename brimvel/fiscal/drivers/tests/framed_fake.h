// Test support for the framed serial drivers: the device's side of the frame
// (requests taken apart, replies built), a clock that can jump, and a fake
// device whose model answers each request frame.
#pragma once

#include "brimvel/fiscal/drivers/framecodec.h"
#include "didizev/clock.h"
#include "platform/serial/testing/fakedevice.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brimvel::testing {

// Bytes from a list of values: Bytes({0x01, 0x25}).
inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

inline const std::string kHealthy = Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0xBA});

// A reply frame as the device builds it.
inline std::string ReplyFrame(int seq, int cmd, std::string_view data, const std::string& status = kHealthy) {
  std::string counted;
  counted += static_cast<char>(data.size() + 0x20 + 11);
  counted += static_cast<char>(seq);
  counted += static_cast<char>(cmd);
  counted += data;
  counted += framed::kSeparator;
  counted += status;
  counted += framed::kPostamble;
  return framed::kStart + counted + framed::CalcBCC(counted) + framed::kEtx;
}

// The frame with its last block-check byte spoiled.
inline std::string WithBadCheck(std::string frame) {
  frame[frame.size() - 2] = static_cast<char>(frame[frame.size() - 2] ^ 1);
  return frame;
}

// A request as the device reads it.
struct Request {
  int seq = 0;
  int cmd = 0;
  std::string data;
};

// The first whole request frame at the start of `pending` and its length;
// nothing while it is not whole.
inline std::optional<std::pair<Request, std::size_t>> TakeRequest(std::string_view pending) {
  const std::size_t end = pending.find(framed::kEtx);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view f = pending.substr(0, end + 1);
  if (f.size() < 10) return std::make_pair(Request{-1, -1, {}}, f.size());
  Request r{static_cast<unsigned char>(f[2]), static_cast<unsigned char>(f[3]), std::string(f.substr(4, f.size() - 10))};
  return std::make_pair(r, f.size());
}

// A model that answers every whole request with what `answer` makes of it
// (the reply's chunks; none is silence).
inline serial::testing::Model Answering(std::function<serial::testing::Reply(const Request&)> answer) {
  return [answer = std::move(answer)](std::string_view pending) -> serial::testing::Step {
    auto taken = TakeRequest(pending);
    if (!taken) return {};
    return {taken->second, answer(taken->first)};
  };
}

// A monotonic clock that moves only when the driver pauses, and then by the
// pause plus `step`: a driver pauses only after a read that brought nothing,
// so a silent device's long wait ends after a few looks while a device that
// answers is never cut short.
class JumpClock : public didizev::Clock {
 public:
  explicit JumpClock(std::chrono::milliseconds step = std::chrono::milliseconds(0)) : step_(step) {}
  TimePoint Now() override { return now_; }
  void SleepFor(std::chrono::milliseconds d) override { now_ += d + step_; }
  void SetStep(std::chrono::milliseconds step) { step_ = step; }

 private:
  TimePoint now_{};
  std::chrono::milliseconds step_;
};

}  // namespace brimvel::testing
