#include "brimvel/fiscal/devicewaitbox.h"

#include "brimvel/fiscal/devicewait.h"
#include "vistel/dialogs/busybox.h"

#include <memory>

namespace brimvel {

namespace {

// Made for one wait and freed when it ends: none is left at the end of the run.
std::unique_ptr<vistel::TBusyBox>& Box() {
  static std::unique_ptr<vistel::TBusyBox> box;
  return box;
}

void ShowNotice(const std::optional<std::string>& text) {
  auto& box = Box();
  if (!text) {
    if (box) box->Destroy();
    box.reset();
    return;
  }
  if (!box) {
    box = std::make_unique<vistel::TBusyBox>();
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

}  // namespace brimvel
