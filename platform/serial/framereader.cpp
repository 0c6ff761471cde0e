/*
 * Collects bytes until the caller's test accepts them, the maximum is reached or a time limit runs
 * out. Every ending returns the bytes read so far, and the status tells a device that never
 * answered from one that stopped midway.
 */
#include "platform/serial/framereader.h"

#include "platform/serial/com.h"

namespace serial {

FrameResult ReadFrame(const std::function<std::string()>& source,
                      const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now, const AwaitBytes& await) {
  FrameResult r;
  // The first-byte limit counts from here, the later one from the last arrival.
  auto last = now();
  for (;;) {
    std::string got = source();
    auto t = now();
    if (!got.empty()) {
      r.bytes += got;
      last = t;
      // Tested before the length, so a reply that is whole at exactly the maximum still counts as
      // complete.
      if (complete(r.bytes)) {
        r.status = FrameStatus::Complete;
        return r;
      }
      if (r.bytes.size() >= limits.maximum) {
        r.status = FrameStatus::TooLong;
        return r;
      }
      continue;
    }
    const bool started = !r.bytes.empty();
    const auto limit = started ? limits.betweenBytes : limits.firstByte;
    // Rounded up and one millisecond past the limit, so the next look finds it run out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - (t - last)) + std::chrono::milliseconds(1);
    // With a limit of 500 ms and 200 gone, the wait is 301 ms.
    if (t - last > limit || (await && !await(left))) {
      r.status = started ? FrameStatus::Stalled : FrameStatus::Silent;
      return r;
    }
  }
}

FrameResult ReadFrame(int port, const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now) {
  return ReadFrame([port] { return COM_READ(port); }, complete, limits, now,
                   [port](std::chrono::milliseconds left) { return COM_AWAIT(port, left); });
}

}  // namespace serial
