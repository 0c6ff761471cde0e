#include "platform/serial/framereader.h"

namespace serial {

FrameResult ReadFrame(const std::function<std::string()>& source,
                      const std::function<bool(std::string_view)>& complete, const FrameLimits& limits,
                      const SteadyNow& now) {
  FrameResult r;
  auto last = now();
  for (;;) {
    std::string got = source();
    auto t = now();
    if (!got.empty()) {
      r.bytes += got;
      last = t;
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
    bool started = !r.bytes.empty();
    if (t - last > (started ? limits.betweenBytes : limits.firstByte)) {
      r.status = started ? FrameStatus::Stalled : FrameStatus::Silent;
      return r;
    }
  }
}

}  // namespace serial
