// Programs this program starts, and the only ones it may end.
//
// A program is started by absolute path with an argument list, never through a
// shell; its pid is kept, and ending a process is refused for any pid that was
// not started here or has already finished.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace didizev {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // The pid of the started program, or nullopt when it could not be started.
    virtual std::optional<long> Start(const std::string& path, const std::vector<std::string>& args,
                                      const std::string& folder) = 0;
    virtual bool IsRunning(long pid) = 0;
    virtual bool Terminate(long pid) = 0;
};

// posix_spawn with the caller's environment; finished children are reaped.
class PosixLauncher : public ProcessLauncher {
public:
    std::optional<long> Start(const std::string& path, const std::vector<std::string>& args,
                              const std::string& folder) override;
    bool IsRunning(long pid) override;
    bool Terminate(long pid) override;

private:
    void Reap();
    std::vector<long> ending_;  // sent SIGTERM, not yet reaped
};

class StartedProcesses {
public:
    static StartedProcesses& Instance();

    void SetLauncher(std::shared_ptr<ProcessLauncher> launcher);

    std::optional<long> Start(const std::string& path, const std::vector<std::string>& args,
                              const std::string& folder);
    // The newest process started from path that still runs.
    std::optional<long> Running(const std::string& path);
    // Ends pid only when it was started here and still runs.
    bool Terminate(long pid);

private:
    struct Started {
        long pid;
        std::string path;
    };
    void Forget();

    std::mutex mutex_;
    std::shared_ptr<ProcessLauncher> launcher_ = std::make_shared<PosixLauncher>();
    std::vector<Started> started_;
};

// The on-screen keyboard program: by default "keydeck" next to the running
// program; a setting may name another absolute path.
std::string KeyboardProgram();
void SetKeyboardProgram(const std::string& path);
// The pid of the keyboard program started here that still runs: the one to end
// when the keyboard is switched off.
std::optional<long> KeyboardProcess();

}  // namespace didizev
