// The invalid-article alarm: a small window without title bar that blocks the
// order entry screen until the operator acknowledges it with Shift+F10 or a
// click. While it waits, a warning icon flashes once a second with a beep.
//
// PRODAJASTOP runs the alarm from start to end and returns when it has been
// dismissed; the screen it blocks is disabled meanwhile and the keyboard focus
// goes back where it was. The beep and the clock the flashes are timed by
// can be replaced (SetAlarmDevices), so tests run the alarm without sound and
// without waiting.
#pragma once

// The window layer's inline members need the complete widget type.
#include <QWidget>

#include "didizev/clock.h"
#include "platform/gui/dialog.h"
#include "platform/gui/static.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brimvel {

// The key code that ends the alarm: Shift+F10.
inline constexpr long kAlarmEndKey = 196729;

// What the alarm sounds through and times its flashes by.
struct AlarmDevices {
  // Null: the system's monotonic clock.
  didizev::Clock* clock = nullptr;
  // Sounds a tone of a frequency in Hz for a number of eighteenths of a
  // second and returns when it has ended. Empty: the real beep.
  std::function<void(int frequency, int eighteenths)> tone;
};

// Puts in the devices the next alarms use and returns those used before.
AlarmDevices SetAlarmDevices(AlarmDevices devices);

// The alarm window. Made by PRODAJASTOP; a form of its own only for tests.
class TProdajaStop : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {280, 389}, 417 x 148, hidden. The
  // font "8.Arial" is added to the presentation parameters.
  explicit TProdajaStop(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                        std::optional<gui::Point> pos = std::nullopt,
                        std::optional<gui::Size> size = std::nullopt, gui::PresParams pp = {},
                        bool visible = false);
  ~TProdajaStop() override;
  std::string ClassName() const override { return "TProdajaStop"; }

  // Creates the window, then Static1, Static2 and Static3.
  bool Create() override;
  // Shift+F10 ends the alarm; every other key goes on as usual.
  bool HandleKey(long key) override;
  // Shows the window modally and flashes the icon with a beep once a
  // second until Shift+F10 or a click ends it.
  void Run();

  // The warning icon (shown only while it flashes), "Nevalidan artikal" and
  // "Dodir ili Shift + F10 za nastavak" (a touch ends the alarm as the keys do).
  std::unique_ptr<gui::Static> Static1, Static2, Static3;

 protected:
  void CloseRequested() override;

 private:
  void Flash();
};

// Blocks parent (the order entry screen) until the operator dismisses the
// alarm. Returns nothing and changes no data.
void PRODAJASTOP(gui::Window* parent);

}  // namespace brimvel
