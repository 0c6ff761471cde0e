// The window of the device-wait notice (devicewait.h): the busy box over the
// application window, with the notice's text and its turning ball. While it
// shows, the application window takes no input; the wait only repaints it,
// so no touch reaches a window and starts another command on the device in
// the middle of an exchange.
#pragma once

namespace vistel {
class TBusyBox;
}

namespace brimvel {

// Installs the box as the notice's window for the rest of the run.
void InstallDeviceWaitBox();
// The box while a notice shows (tests look at it); null otherwise.
vistel::TBusyBox* DeviceWaitBox();

}  // namespace brimvel
