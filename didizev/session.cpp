/*
 * Ends the session, restarts or powers off by running loginctl or systemctl as a child process and
 * turning its exit code into a bool. Session() creates a LogindSession on first use unless
 * SetSession has put another object in; one mutex guards that shared pointer.
 */
#include "didizev/session.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace didizev {

namespace {

bool RunTool(std::vector<std::string> args) {
    // The pointers borrow the buffers of args, which is held by value and so outlives the spawn;
    // the closing null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a full path.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    pid_t got;
    // A signal can interrupt the wait; without the retry a running tool would count as failed.
    do got = waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::mutex sessionMutex;
std::shared_ptr<SessionControl> current;

}  // namespace

bool LogindSession::LogOff() {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id && *id) return RunTool({"/usr/bin/loginctl", "terminate-session", id});
    return RunTool({"/usr/bin/loginctl", "terminate-user", std::to_string(getuid())});
}

bool LogindSession::Reboot() { return RunTool({"/usr/bin/systemctl", "reboot"}); }

bool LogindSession::PowerOff() { return RunTool({"/usr/bin/systemctl", "poweroff"}); }

SessionControl& Session() {
    std::lock_guard lock(sessionMutex);
    if (!current) current = std::make_shared<LogindSession>();
    return *current;
}

void SetSession(std::shared_ptr<SessionControl> session) {
    std::lock_guard lock(sessionMutex);
    current = std::move(session);
}

}  // namespace didizev
