// Start-up to the login window, as its own process: from exec of a program
// that starts exactly as the till does (bench/startup/startup_probe.cpp) to
// the first paint of the waiter's login window after "Prodaja", the simulated
// device's pauses left out. Beside it, in the same run, the floor: a plain Qt
// Widgets + libpq program that connects, runs one query and paints one window
// (bench/startup/startup_floor.cpp), and the ratio of the two. On a busy
// machine the processor time of the two processes (their whole run, the end
// included) is printed as well: it moves less with the load than the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A program built beside this one.
std::string Beside(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

struct Run {
  double seconds = 0;  // from exec to the "painted" line
  double cpu = 0;      // user and system seconds of the whole run
};

// One run of `program`; nothing when it ends, fails or takes more than a
// minute before it writes its "painted" line. Waits for its end.
std::optional<Run> TimeToPaint(const std::string& program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::optional<Run> run;
  std::string line;
  pollfd wait{out[0], POLLIN, 0};
  while (spawned == 0 && line.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
    char buf[64];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  if (line.rfind("painted\n", 0) == 0) run = Run{std::chrono::duration<double>(Clock::now() - start).count()};
  close(out[0]);
  rusage used{};
  if (spawned == 0) wait4(pid, nullptr, 0, &used);
  if (run) {
    const auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run->cpu = secs(used.ru_utime) + secs(used.ru_stime);
  }
  return run;
}

void StartUpToLogin(benchmark::State& state) {
  const std::string probe = Beside("brimvel_startup_probe");
  const std::string floor = Beside("startup_floor");
  // Once each untimed: files read from disk the first time only.
  if (!TimeToPaint(floor) || !TimeToPaint(probe)) {
    state.SkipWithError("the programs did not paint their windows (is the demo database running?)");
    return;
  }
  Run own, least;
  for (auto _ : state) {
    const std::optional<Run> f = TimeToPaint(floor);
    const std::optional<Run> p = TimeToPaint(probe);
    if (!f || !p) {
      state.SkipWithError("a program did not paint its window");
      return;
    }
    state.SetIterationTime(p->seconds);
    own.seconds += p->seconds;
    own.cpu += p->cpu;
    least.seconds += f->seconds;
    least.cpu += f->cpu;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = least.seconds / runs * 1000;
  state.counters["ratio"] = least.seconds > 0 ? own.seconds / least.seconds : 0;
  state.counters["cpu_ms"] = own.cpu / runs * 1000;
  state.counters["floor_cpu_ms"] = least.cpu / runs * 1000;
  state.counters["cpu_ratio"] = least.cpu > 0 ? own.cpu / least.cpu : 0;
}
BENCHMARK(StartUpToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
