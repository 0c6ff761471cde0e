/*
 * Builds a recessed box of buttons and routes a touch on one of them to a single callback. The
 * constructor makes the buttons and stores each text in Cargo; Create realises them and binds the
 * callback; KeyText reads the text back from the button the callback receives. An owner therefore
 * sets bSend before calling Create.
 */
#include "brimvel/shell/tkeybnum.h"

#include "platform/gui/app.h"
#include "platform/gui/colour.h"

#include <any>

namespace brimvel {

TKeybNum::TKeybNum(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                   std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : vistel::TBoxRecessed(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{364, 82}),
                           size.value_or(gui::Size{180, 180}), std::move(pp), visible) {
  // Keys are 40 wide with gaps of 4, and y grows upwards: "0" at y 4 is in the bottom row, "7" at
  // y 136 in the top one.
  Btn4 = Key({4, 92}, "4");
  Btn5 = Key({48, 92}, "5");
  Btn6 = Key({92, 92}, "6");
  Btn0 = Key({48, 4}, "0");
  BtnDot = Key({92, 4}, ".");
  Btn1 = Key({4, 48}, "1");
  Btn2 = Key({48, 48}, "2");
  Btn3 = Key({92, 48}, "3");
  Btn7 = Key({4, 136}, "7");
  Btn8 = Key({48, 136}, "8");
  Btn9 = Key({92, 136}, "9");
  BtnEnt = Key({136, 4}, "ENT", {40, 84});
  BtnPls = Key({136, 92}, "+");
  BtnMpl = Key({136, 136}, "x");
  BtnC = Key({4, 4}, "C");
}

std::unique_ptr<gui::PushButton> TKeybNum::Key(gui::Point pos, const std::string& text, gui::Size size) {
  const std::string font = text == "ENT" ? "14.Tahoma" : "18.Tahoma";
  auto b = std::make_unique<gui::PushButton>(
      this, nullptr, pos, size,
      gui::PresParams{{gui::Pp::Background, gui::Colour::ButtonFace}, {gui::Pp::Foreground, gui::Colour::ButtonText},
                      {gui::Pp::Font, font}});
  b->SetCaption(text);
  b->Cargo = text;
  b->SetPointerFocus(false);
  b->SetTabStop(false);
  return b;
}

std::vector<gui::PushButton*> TKeybNum::Keys() const {
  return {Btn4.get(), Btn5.get(), Btn6.get(), Btn0.get(), BtnDot.get(), Btn1.get(), Btn2.get(), Btn3.get(),
          Btn7.get(), Btn8.get(), Btn9.get(), BtnEnt.get(), BtnPls.get(), BtnMpl.get(), BtnC.get()};
}

bool TKeybNum::Create() {
  if (!vistel::TBoxRecessed::Create()) return false;
  for (gui::PushButton* key : Keys()) {
    key->Create();
    auto send = bSend;  // the callback as it stands now
    key->Activate = [send, key] {
      if (send) send(*key);
    };
  }
  return true;
}

std::string TKeybNum::KeyText(const gui::Window& button) {
  // The pointer form of any_cast gives null instead of throwing when Cargo holds another type, so
  // such a button yields an empty text.
  const auto* text = std::any_cast<std::string>(&button.Cargo);
  return text ? *text : std::string();
}

}  // namespace brimvel
