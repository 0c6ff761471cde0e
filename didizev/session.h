// Log-off, restart and power-off of the machine's session, asked of logind.
#pragma once

#include <memory>

namespace didizev {

class SessionControl {
public:
    virtual ~SessionControl() = default;
    // true when the request was accepted.
    virtual bool LogOff() = 0;
    virtual bool Reboot() = 0;
    virtual bool PowerOff() = 0;
};

// loginctl terminate-session (the session of $XDG_SESSION_ID, or every session
// of this user), systemctl reboot, systemctl poweroff; started with argument
// lists and waited for.
class LogindSession : public SessionControl {
public:
    bool LogOff() override;
    bool Reboot() override;
    bool PowerOff() override;
};

// The session control the bridge uses; tests put a recording one in.
SessionControl& Session();
void SetSession(std::shared_ptr<SessionControl> session);

}  // namespace didizev
