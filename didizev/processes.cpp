/*
 * Starts programs with posix_spawn and keeps their pids, so that a request to end one can be
 * checked against that list. StartedProcesses guards the list and the launcher with one mutex, and
 * its lookups, starts and ends first drop entries whose process has finished. PosixLauncher makes
 * the system calls and has no lock of its own. The keyboard path has a separate mutex, released
 * before the process list is searched.
 */
#include "didizev/processes.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace didizev {

namespace {

std::mutex keyboardMutex;
std::string keyboardProgram;

}  // namespace

std::optional<long> PosixLauncher::Start(const std::string& path, const std::vector<std::string>& args,
                                         const std::string& folder) {
    std::vector<char*> argv;
    // argv borrows the characters of path and args, which outlive the spawn call. The program
    // itself comes first and a null pointer must end the list.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    Reap();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child, so this process keeps its own working directory.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return pid;
}

void PosixLauncher::Reap() {
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it is reaped and -1 when
    // there is no such child; the last two both drop the entry.
    std::erase_if(ending_, [](long pid) { return waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0; });
}

bool PosixLauncher::IsRunning(long pid) {
    Reap();
    return waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) == 0;
}

bool PosixLauncher::Terminate(long pid) {
    // A child not yet reaped keeps its pid, so passing this check means the signal cannot reach an
    // unrelated process that was given the same number.
    if (!IsRunning(pid)) return false;
    if (kill(static_cast<pid_t>(pid), SIGTERM) != 0) return false;
    ending_.push_back(pid);
    return true;
}

StartedProcesses& StartedProcesses::Instance() {
    static StartedProcesses processes;
    return processes;
}

void StartedProcesses::SetLauncher(std::shared_ptr<ProcessLauncher> launcher) {
    std::lock_guard lock(mutex_);
    launcher_ = std::move(launcher);
    // The kept pids belong to the former launcher and mean nothing to the new one.
    started_.clear();
}

void StartedProcesses::Forget() {
    std::erase_if(started_, [&](const Started& s) { return !launcher_->IsRunning(s.pid); });
}

std::optional<long> StartedProcesses::Start(const std::string& path, const std::vector<std::string>& args,
                                            const std::string& folder) {
    std::lock_guard lock(mutex_);
    Forget();
    std::optional<long> pid = launcher_->Start(path, args, folder);
    if (pid) started_.push_back({*pid, path});
    return pid;
}

std::optional<long> StartedProcesses::Running(const std::string& path) {
    std::lock_guard lock(mutex_);
    Forget();
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        if (it->path == path) return it->pid;
    return std::nullopt;
}

bool StartedProcesses::Terminate(long pid) {
    std::lock_guard lock(mutex_);
    Forget();
    auto it = std::find_if(started_.begin(), started_.end(), [&](const Started& s) { return s.pid == pid; });
    if (it == started_.end()) return false;
    bool ended = launcher_->Terminate(pid);
    if (ended) started_.erase(it);
    return ended;
}

std::string KeyboardProgram() {
    std::lock_guard lock(keyboardMutex);
    // Setting an empty path brings the default back.
    if (!keyboardProgram.empty()) return keyboardProgram;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "keydeck").string();
}

void SetKeyboardProgram(const std::string& path) {
    std::lock_guard lock(keyboardMutex);
    keyboardProgram = path;
}

std::optional<long> KeyboardProcess() { return StartedProcesses::Instance().Running(KeyboardProgram()); }

}  // namespace didizev
