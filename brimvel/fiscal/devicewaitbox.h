// The window of the device-wait notice (devicewait.h): the busy box over the
// application window, with the notice's text and its turning ball. While it
// shows, the application window takes no input; the wait only repaints it,
// so no touch reaches a window and starts another command on the device in
// the middle of an exchange. Where no application window is set yet (the
// device check of "Prodaja" and of the device commands, over the main
// window), the box goes over the window the check runs over (DeviceWaitOver).
#pragma once

namespace gui {
class Window;
}

namespace vistel {
class TBusyBox;
}

namespace brimvel {

// Installs the box as the notice's window for the rest of the run.
void InstallDeviceWaitBox();
// The box while a notice shows (tests look at it); null otherwise.
vistel::TBusyBox* DeviceWaitBox();

// While one lives, a notice shown with no application window set goes over
// `window` (null: over none) and keeps it from input.
class DeviceWaitOver {
 public:
  explicit DeviceWaitOver(gui::Window* window);
  ~DeviceWaitOver();
  DeviceWaitOver(const DeviceWaitOver&) = delete;
  DeviceWaitOver& operator=(const DeviceWaitOver&) = delete;

 private:
  gui::Window* before_;
};

}  // namespace brimvel
