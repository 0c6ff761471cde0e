// Time limits for a test program that waits on the web engine. The engine
// starts, loads pages and shuts down on threads and child processes of its
// own; a program that waits on them without a limit hangs the whole test run
// when one of them stalls. A StageWatch holds one named stage at a time with
// its limit; when the stage outlives it, the watch's thread calls the action
// with the stage's name and limit (once per Arm).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vistel::testing {

class StageWatch {
 public:
  using Action = std::function<void(const std::string& stage, std::chrono::milliseconds limit)>;
  explicit StageWatch(Action onOverrun);
  ~StageWatch();  // stops the watch's thread; an action under way is let finish
  StageWatch(const StageWatch&) = delete;
  StageWatch& operator=(const StageWatch&) = delete;

  // Starts the stage's clock, replacing any stage armed before.
  void Arm(std::string stage, std::chrono::milliseconds limit);
  void Disarm();

 private:
  void Watch();

  Action onOverrun_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string stage_;
  std::chrono::milliseconds limit_{0};
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The processes below `pid` (children, their children...) in a table of
// {pid, parent pid} pairs.
std::vector<int> Descendants(int pid, const std::vector<std::pair<int, int>>& parents);

// {pid, parent pid} of every process that /proc shows.
std::vector<std::pair<int, int>> ProcessParents();

// The action of a stuck web test: writes "<stage>: no end within <n> s" to
// stderr, kills every process below this one (the engine's zygotes and
// renderers hold the program's output open, and the test runner waits until
// that closes) and ends the program with status 1 at once.
[[noreturn]] void AbandonStuckProgram(const std::string& stage, std::chrono::milliseconds limit);

}  // namespace vistel::testing
