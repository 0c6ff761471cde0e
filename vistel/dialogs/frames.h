#pragma once
// Frames and the icon button. The three frames only set up the static
// control: a group box with a caption (TBoxGroup, whose Disable keeps it
// visible), a raised box and a recessed box with a white background. TIcon
// shows an icon picture (its Caption is the picture number) and works as the
// system's touch button: pale grey while the pointer is over it, a focus
// rectangle while it has the focus, Activate on a left click.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/static.h"

#include <functional>

namespace vistel {

class TBoxGroup : public gui::Static {
 public:
  explicit TBoxGroup(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {},
                     gui::PresParams pp = {}, bool visible = true);
  // Hides the frame, disables it and shows it again: the frame stays in
  // sight while the controls inside take no input.
  void Disable();
};

class TBoxRaised : public gui::Static {
 public:
  explicit TBoxRaised(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {},
                      gui::PresParams pp = {}, bool visible = true);
};

class TBoxRecessed : public gui::Static {
 public:
  // The background is white: {4, -2} is added to the parameters.
  explicit TBoxRecessed(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {},
                        gui::Size size = {}, gui::PresParams pp = {}, bool visible = true);
};

class TIcon : public gui::Static {
 public:
  explicit TIcon(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {},
                 gui::PresParams pp = {}, bool visible = true);

  // Run on a left click with the click position and the icon.
  std::function<void(gui::Point pos, TIcon& icon)> Activate = [](gui::Point, TIcon&) {};
  long ColorBg = 0;      // normal background; from the nearest ancestor with one, at Create
  long ColorSelect = 0;  // background under the pointer; 15 (pale grey) from Create on

  bool Create() override;
  void FocusIn();
  void FocusOut();
  bool HasFocusRect() const { return focusRect_; }

 private:
  bool focusRect_ = false;
};

}  // namespace vistel
