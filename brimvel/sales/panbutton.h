// The touch button the article panel shows its groups, categories and
// articles on. The panel reaches it only through this alias and the members
// it sets (ClrOutLine, ClrFillFrom, ClrFillTo, CaptionColor, CaptionHAlign,
// OffSet, Dir), SetCaption, SetColorFg, Enable, Disable and Activate.
#pragma once

// The window layer's inline members need the complete widget type.
#include <QWidget>

#include "platform/gui/colour.h"
#include "platform/gui/pushbutton.h"

#include <string>

namespace brimvel {

// A push button carrying the touch button's look members; the caption colour
// goes to the button's text.
class PanTouchButton : public gui::PushButton {
 public:
  using gui::PushButton::PushButton;
  std::string ClassName() const override { return "PanTouchButton"; }

  long ClrOutLine = gui::MakeRgbColour(0, 60, 116);
  long ClrFillFrom = gui::MakeRgbColour(255, 255, 255);
  long ClrFillTo = gui::MakeRgbColour(255, 255, 255);
  long CaptionColor = gui::Colour::Red;
  int CaptionHAlign = 1;
  int OffSet = 1;
  int Dir = 1;

  bool Create() override {
    if (!gui::PushButton::Create()) return false;
    gui::Window::SetColorFg(CaptionColor);
    return true;
  }
  // Stores the caption colour and shows it.
  void SetColorFg(long colour) {
    CaptionColor = colour;
    gui::Window::SetColorFg(colour);
  }
};

using PanButton = PanTouchButton;

}  // namespace brimvel
