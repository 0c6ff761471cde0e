#pragma once
// The base of the top-level windows of this library: a dialog whose modal run
// can fade the window in from transparent to opaque, and ends when the window
// is closed or hidden (result 2) or a handler sets a result (a non-zero
// number or a text), the handler's result winning.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"

#include <functional>

namespace vistel {

class TDialog : public gui::Dialog {
 public:
  explicit TDialog(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {0, 0},
                   gui::Size size = {0, 0}, gui::PresParams pp = {}, bool visible = false);

  // Shows the dialog (fading a hidden one in over fadeSteps steps of 50 ms;
  // 0 or less: no fade), gives the focus to the dialog and then to `focus`,
  // runs the loop and hides the dialog again. The dialog is application-modal
  // only when its owner is not its parent.
  gui::ModalValue ShowModal(gui::Window* focus = nullptr, int fadeSteps = 0);

  // True exactly while ShowModal runs.
  bool IsModal() const { return isModal_; }

  // Where the fade goes: the window's opacity (0..1), and the pause between
  // two steps. Tests replace them to watch the fade without waiting.
  std::function<void(double opacity)> SetOpacity;
  std::function<void(int ms)> Pause;

 protected:
  void CloseRequested() override;

 private:
  void FadeIn(int steps);
  gui::ModalValue RunLoop();

  bool isModal_ = false;
  bool closed_ = false;
};

}  // namespace vistel
