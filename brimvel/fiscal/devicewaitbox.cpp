#include "brimvel/fiscal/devicewaitbox.h"

#include "brimvel/fiscal/devicewait.h"
#include "platform/gui/app.h"
#include "vistel/dialogs/busybox.h"

#include <memory>

namespace brimvel {

namespace {

// Made for one wait and freed when it ends: none is left at the end of the run.
std::unique_ptr<vistel::TBusyBox>& Box() {
  static std::unique_ptr<vistel::TBusyBox> box;
  return box;
}

// The window a notice goes over where no application window is set.
gui::Window*& Over() {
  static gui::Window* window = nullptr;
  return window;
}

void ShowNotice(const std::optional<std::string>& text) {
  auto& box = Box();
  if (!text) {
    if (box) box->Destroy();
    box.reset();
    return;
  }
  if (!box) {
    box = std::make_unique<vistel::TBusyBox>(nullptr, gui::SetAppWindow() ? nullptr : Over());
    if (!box->Create()) {
      box.reset();
      return;
    }
  }
  if (!box->Busy || box->Info->CaptionText() != *text) {
    box->Show(*text);
    // Painted now: the wait keeps the GUI thread from its event loop.
    if (QWidget* w = box->Info->Widget()) w->repaint();
  }
  box->Pump();
}

}  // namespace

void InstallDeviceWaitBox() { SetDeviceWaitShow(ShowNotice); }

vistel::TBusyBox* DeviceWaitBox() { return Box().get(); }

DeviceWaitOver::DeviceWaitOver(gui::Window* window) : before_(Over()) { Over() = window; }

DeviceWaitOver::~DeviceWaitOver() { Over() = before_; }

}  // namespace brimvel
