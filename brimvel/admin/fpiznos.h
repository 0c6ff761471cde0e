// The device's total of a receipt settled by hand ("Iznos na fiskalnom
// uređaju", in a window titled as the payment that follows): the
// administrator reads it off the slip and types it on the keyboard or on the
// keypad beside the field. The payment he then confirms is judged by this
// total, not by the amount the program stored (a device that billed at its
// own prices printed another). The field opens on the amount given in Iznos;
// "END - Ok" (End, the keypad's ENT) ends the dialog with 1 and Iznos the
// amount typed, "ESC - Odustani " (Esc) with 2.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/shell/tkeybnum.h"
#include "didizev/decimal.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/fields/teditnumber.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

class TFpIznos : public gui::Dialog {
 public:
  // parent null: the desktop; size 420 x 290, hidden.
  explicit TFpIznos(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {0, 0},
                    gui::Size size = {420, 290}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TFpIznos"; }

  didizev::Decimal Iznos;  // in: the amount the field opens on; out: the amount confirmed

  std::unique_ptr<gui::Static> LblIzn;
  std::unique_ptr<vistel::TEditNumber> EdtIzn;
  std::unique_ptr<TKeybNum> oKeyb;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

  bool Create() override;
  // Confirms the amount the field holds.
  void Kraj();
  // A keypad key: "C" clears the field, "ENT" confirms, "+" and "x" nothing,
  // anything else types its first character into the field.
  void Send(const std::string& key);

 private:
  void KeyProcess(long key);
};

// Runs a prepared dialog and gives its modal result (tests give their own).
using FpIznosRunner = std::function<long(TFpIznos&)>;
long RunFpIznos(TFpIznos& dlg);

// Asks the device's total, opening on `stored`; nothing when the
// administrator gave up.
std::optional<didizev::Decimal> AskDeviceTotal(gui::Window* owner, const didizev::Decimal& stored,
                                               const FpIznosRunner& run = RunFpIznos);

inline constexpr const char* kDeviceTotalCaption = "Iznos na fiskalnom uređaju";

}  // namespace brimvel
