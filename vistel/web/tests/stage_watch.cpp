/*
 * Runs one background thread that holds a stage to its time limit, and supplies an action that
 * ends a hung program. Arm and Disarm change the shared state under the mutex and wake Watch,
 * which calls the action if the deadline passes first. AbandonStuckProgram uses ProcessParents and
 * Descendants to end the child processes as well.
 */
#include "vistel/web/tests/stage_watch.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace vistel::testing {

// Watch uses the mutex and flags at once, so thread_ must be declared after them in the class.
StageWatch::StageWatch(Action onOverrun) : onOverrun_(std::move(onOverrun)), thread_([this] { Watch(); }) {}

StageWatch::~StageWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StageWatch::Arm(std::string stage, std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    stage_ = std::move(stage);
    limit_ = limit;
    deadline_ = std::chrono::steady_clock::now() + limit;
    armed_ = true;
  }
  changed_.notify_all();
}

void StageWatch::Disarm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }
  changed_.notify_all();
}

void StageWatch::Watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // A timeout alone proves nothing, since Arm may move the deadline before the lock is regained:
    // woken at 120 s with a new deadline of 180 s, the loop just waits again.
    if (!armed_) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
               std::chrono::steady_clock::now() >= deadline_) {
      // Cleared first so that one Arm reports at most once. The copies and the unlock let other
      // threads call Arm or Disarm while the action runs.
      armed_ = false;
      const std::string stage = stage_;
      const auto limit = limit_;
      lock.unlock();
      onOverrun_(stage, limit);
      lock.lock();
    }
  }
}

std::vector<int> Descendants(int pid, const std::vector<std::pair<int, int>>& parents) {
  std::multimap<int, int> children;
  for (const auto& [child, parent] : parents) children.emplace(parent, child);
  std::vector<int> found;
  std::set<int> seen{pid};  // a table read while processes come and go may hold a loop
  std::vector<int> todo{pid};
  while (!todo.empty()) {
    const int p = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(p);
    for (auto it = first; it != last; ++it) {
      if (!seen.insert(it->second).second) continue;
      found.push_back(it->second);
      todo.push_back(it->second);
    }
  }
  return found;
}

std::vector<std::pair<int, int>> ProcessParents() {
  std::vector<std::pair<int, int>> parents;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // gone meanwhile
    // "pid (command) state ppid ...": the command may hold spaces and ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // For "42 (a) b) S 7" this reads " S 7", giving the pair {42, 7}.
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    int ppid = 0;
    if (rest >> state >> ppid) parents.emplace_back(std::stoi(name), ppid);
  }
  return parents;
}

void AbandonStuckProgram(const std::string& stage, std::chrono::milliseconds limit) {
  std::fprintf(stderr, "%s: no end within %lld s; the web engine hangs, the program stops\n", stage.c_str(),
               static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
  std::fflush(stderr);
  // The whole table is read before the first kill, as orphans get a new parent and would drop out
  // of the tree. _exit then skips static destructors, which could hang too.
  for (int pid : Descendants(getpid(), ProcessParents())) kill(pid, SIGKILL);
  _exit(1);
}

}  // namespace vistel::testing
