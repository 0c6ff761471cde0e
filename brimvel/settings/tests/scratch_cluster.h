// A throw-away PostgreSQL cluster for tests that rewrite and reload the
// server's own access file, which the shared test cluster's other users must
// not see: made by initdb as the user postgres in a temporary folder (as
// scripts/pg does it for root), reached through its Unix socket there and
// over TCP on 127.0.0.1 at a free port, stopped and removed at the end.
// Every step is bounded in time.
#pragma once

#include "sqlgate/tpostgre.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace brimvel::test {

class ScratchCluster {
 public:
  // Needs root (to run the server as postgres while the test program runs as
  // root, as scripts/run does); without it `ready` stays false.
  ScratchCluster() {
    const passwd* pg = getpwnam("postgres");
    if (geteuid() != 0 || pg == nullptr) return;
    uid = pg->pw_uid;
    gid = pg->pw_gid;
    char tmpl[] = "/tmp/brimvel-scratch-pg.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    dir = tmpl;
    if (chown(dir.c_str(), uid, gid) != 0) return;
    const char* env = std::getenv("PGBIN");
    bin = env && *env ? env : "/usr/lib/postgresql/15/bin";
    port = FreePort();
    ready = port > 0 &&
            AsPostgres({bin + "/initdb", "-D", dir + "/data", "-A", "trust", "-U", "postgres", "--no-sync"}) &&
            AsPostgres({bin + "/pg_ctl", "-D", dir + "/data", "-l", dir + "/server.log", "-w", "-t", "60", "-o",
                        "-c listen_addresses=127.0.0.1 -c fsync=off -p " + std::to_string(port) + " -k " + dir,
                        "start"});
  }
  ~ScratchCluster() {
    if (!dir.empty()) {
      AsPostgres({bin + "/pg_ctl", "-D", dir + "/data", "-m", "immediate", "-w", "-t", "60", "stop"});
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  ScratchCluster(const ScratchCluster&) = delete;
  ScratchCluster& operator=(const ScratchCluster&) = delete;

  sqlgate::ConnParams Params() const {
    return {{"host", dir}, {"port", std::to_string(port)}, {"user", "postgres"}, {"dbname", "postgres"}};
  }
  std::string Hba() const { return dir + "/data/pg_hba.conf"; }

  bool ready = false;
  std::string dir, bin;
  uid_t uid = 0;
  gid_t gid = 0;
  int port = 0;

 private:
  // A TCP port on 127.0.0.1 that nobody listens on now.
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    if (fd >= 0) close(fd);
    return ok ? ntohs(a.sin_port) : 0;
  }
  // Runs a program as postgres with an argument list; true when it exits 0.
  bool AsPostgres(std::vector<std::string> args) const {
    args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = dir + "/steps.log";
    const pid_t child = fork();
    if (child == 0) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      execvp(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

}  // namespace brimvel::test
