// The on-screen numeric keypad touch dialogs place beside their fields: a
// recessed box of fifteen keys. A touched key hands its button to bSend; the
// key's text is the button's Cargo (a std::string). The keys never take the
// input focus, so the owner can direct the key to the field that has it.
#pragma once

#include "platform/gui/pushbutton.h"
#include "vistel/dialogs/frames.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace brimvel {

class TKeybNum : public vistel::TBoxRecessed {
 public:
  // Defaults: the desktop as parent, at {364, 82}, 180 x 180, visible.
  explicit TKeybNum(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                    std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                    gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TKeybNum"; }

  // Creates the box and its keys; the keys run the bSend set at this moment.
  bool Create() override;

  // The key text of a keypad button.
  static std::string KeyText(const gui::Window& button);

  std::unique_ptr<gui::PushButton> Btn1, Btn2, Btn3, Btn4, Btn5, Btn6, Btn7, Btn8, Btn9, Btn0;
  std::unique_ptr<gui::PushButton> BtnC, BtnDot, BtnEnt, BtnPls, BtnMpl;
  std::function<void(gui::PushButton& key)> bSend = [](gui::PushButton&) {};

  // The keys in the order they are made and created.
  std::vector<gui::PushButton*> Keys() const;

 private:
  std::unique_ptr<gui::PushButton> Key(gui::Point pos, const std::string& text, gui::Size size = {40, 40});
};

}  // namespace brimvel
