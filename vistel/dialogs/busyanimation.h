#pragma once
// The busy box's animation: which of its ten pictures shows, on a clock that
// tests can drive. A picture shows at once when the animation starts and the
// next one every 100 ms, 1, 2 ... 10, 1, 2 ...

#include <chrono>

namespace vistel {

class BusyAnimation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kFrames = 10;
  static constexpr std::chrono::milliseconds kFrameTime{100};

  // Starts again from picture 1.
  void Start(Clock::time_point now);
  void Stop();
  bool Running() const { return running_; }

  // Moves to the picture due at `now`; true when it changed.
  bool Advance(Clock::time_point now);
  // The picture showing, 1..10 (1 while stopped).
  int Frame() const { return frame_; }

 private:
  bool running_ = false;
  int frame_ = 1;
  Clock::time_point start_{};
};

}  // namespace vistel
