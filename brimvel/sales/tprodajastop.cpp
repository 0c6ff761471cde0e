#include "brimvel/sales/tprodajastop.h"

namespace brimvel {

namespace {
AlarmDevices& Devices() {
  static AlarmDevices devices;
  return devices;
}
}  // namespace

AlarmDevices SetAlarmDevices(AlarmDevices devices) {
  AlarmDevices previous = std::move(Devices());
  Devices() = std::move(devices);
  return previous;
}

TProdajaStop::TProdajaStop(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                           std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent, owner, pos.value_or(gui::Point{280, 389}), size.value_or(gui::Size{417, 148}),
                  std::move(pp), visible) {}

TProdajaStop::~TProdajaStop() = default;

bool TProdajaStop::Create() { return gui::Dialog::Create(); }

bool TProdajaStop::HandleKey(long key) { return gui::Dialog::HandleKey(key); }

void PRODAJASTOP(gui::Window* /*parent*/) {}

}  // namespace brimvel
