// The loopback update server of fixtures/update_server.py, started for a
// test in a folder of its own and stopped with it; https with a certificate
// made for 127.0.0.1 when asked.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace update::testing {

// Starts args[0], looked up on PATH, with its stdout on a pipe, and returns the pid, or 0 when it
// did not start. The caller owns the read end left in out, which is set even when the spawn fails,
// but not when the pipe could not be made.
inline pid_t SpawnWithOutput(std::vector<std::string> args, int* out) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or a reader would never see the end of the output
  // once the child has exited.
  close(fds[1]);
  *out = fds[0];
  return pid;
}

// True only for a command that started and exited with 0; one ended by a signal counts as failed.
// Its stdout is closed unread.
inline bool RunQuiet(std::vector<std::string> args) {
  int out = -1;
  const pid_t pid = SpawnWithOutput(std::move(args), &out);
  if (out >= 0) close(out);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class UpdateServer {
 public:
  explicit UpdateServer(bool https = false) {
    // The pid and the counter keep the servers of parallel processes and of one process apart: a
    // name ending in -4711-0, then one in -4711-1.
    root_ = std::filesystem::temp_directory_path() /
            ("update-server-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "files");
    std::ofstream(root_ / "list.txt") << "{}";
    std::vector<std::string> args = {"python3", Fixture(), root_.string()};
    if (https) {
      cert_ = (root_ / "cert.pem").string();
      const std::string key = (root_ / "key.pem").string();
      RunQuiet({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_, "-days",
                "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
      args.push_back(cert_);
      args.push_back(key);
    }
    int out = -1;
    pid_ = SpawnWithOutput(args, &out);
    char line[32] = {};
    FILE* f = fdopen(out, "r");
    // Waits for the fixture's first line, which must be its port. A child that ends without one,
    // or a line that is no number, leaves port_ at 0 and Running() false.
    if (f && std::fgets(line, sizeof line, f)) port_ = std::atoi(line);
    if (f) std::fclose(f);
    base_ = std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  ~UpdateServer() {
    if (pid_ > 0) {
      // The process is waited for before its folder goes, so it can't write there during the
      // removal and leaves no zombie.
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  const std::string& Base() const { return base_; }
  const std::string& Cert() const { return cert_; }
  std::filesystem::path Root() const { return root_; }
  // The new text replaces the old, and the temporary stream closes with the statement, so it is
  // written out before the call returns.
  void SetList(const std::string& text) { std::ofstream(root_ / "list.txt") << text; }
  void SetFile(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "files" / name, std::ios::binary) << bytes;
  }
  // Every request is redirected to `base` (see the fixture).
  void RedirectTo(const std::string& base) { std::ofstream(root_ / "redirect.txt") << base; }
  // "slow": bodies a byte every 0.5 s (with `arg` a number N: only their
  // first N bytes); "cut": bodies shorter than announced.
  void Misbehave(const std::string& how, const std::string& arg = "") { std::ofstream(root_ / how) << arg; }
  std::string Log() const {
    std::ifstream in(root_ / "requests.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static std::string Fixture() {
    const char* src = std::getenv("POS_SOURCE_DIR");
    return std::string(src ? src : ".") + "/update/tests/fixtures/update_server.py";
  }
  static inline int counter_ = 0;
  std::filesystem::path root_;
  std::string cert_, base_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace update::testing
