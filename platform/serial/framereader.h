// Reading one reply in stages: bytes are taken from a source (usually
// COM_READ of the driver's port) until the caller's test says the reply is
// whole, with a time limit for the first byte, another between bytes and a
// hard maximum length. The clock is injectable, so a test of a silent device
// does not wait the real time.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace serial {

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

struct FrameLimits {
  std::chrono::milliseconds firstByte{1000};
  std::chrono::milliseconds betweenBytes{500};
  std::size_t maximum = 4096;
};

enum class FrameStatus { Complete, Silent, Stalled, TooLong };

struct FrameResult {
  FrameStatus status = FrameStatus::Silent;
  std::string bytes;  // everything read, whole or not
};

// source: what has arrived since its last call (it may wait briefly).
// complete: whether the bytes so far hold a whole reply.
FrameResult ReadFrame(const std::function<std::string()>& source,
                      const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now = [] { return std::chrono::steady_clock::now(); });

}  // namespace serial
