// Reading one reply in stages: bytes are taken from a source (usually
// COM_READ of the driver's port) until the caller's test says the reply is
// whole, with a time limit for the first byte, another between bytes and a
// hard maximum length. The clock is injectable, so a test of a silent device
// does not wait the real time.
//
// Between two reads that found nothing the reader waits for the line (up to
// the time left of the limit that runs), never spinning on an empty port: the
// port form waits on the port itself.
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

// Waits at most the time given for bytes to arrive; false when the line is
// gone (the read ends as if its time had run out).
using AwaitBytes = std::function<bool(std::chrono::milliseconds)>;

// source: what has arrived since its last call.
// complete: whether the bytes so far hold a whole reply.
// await: called with the time left when a read found nothing; a source that
// waits by itself (COM_READ in read mode 2) may go without one.
FrameResult ReadFrame(const std::function<std::string()>& source,
                      const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now = [] { return std::chrono::steady_clock::now(); },
                      const AwaitBytes& await = {});

// The same on an open port (by number): COM_READ, and between reads a wait on
// the port until a byte arrives or the limit runs out, in any read mode.
FrameResult ReadFrame(int port, const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now = [] { return std::chrono::steady_clock::now(); });

}  // namespace serial
