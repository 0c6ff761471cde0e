// The keyboard window: a frameless dialog that stays on top, never takes the
// input focus and types into whichever window has it.
//
// Made with New-style arguments (defaults: the desktop, at {275, 264},
// 900 x 280), then Create makes the title label, the close icon, the 101
// keys and their lamps, and loads the form: shown mode (lShow) shows it,
// hidden mode keeps it made but unseen with the title label over the close
// icon's place. Every control scales with the drawing area; the lamps of the
// right-hand modifiers keep their distance from their key's right edge.
// Shown, the window keeps to the screen and off the window being typed into
// (keyplace.h): it looks at the input focus a few times a second and moves
// when the focus has gone to another window.
// The window is dragged by its title label; the close icon posts the close
// event, which ends the program's loop.
#pragma once

#include "didizev/gui_placement.h"
#include "keydeck/keylogic.h"
#include "keydeck/keyplace.h"
#include "keydeck/xkeyboard.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class Timer;
}

namespace keydeck {

// A key whose caption follows the keyboard layout.
class TVirtButton : public gui::PushButton {
 public:
  using gui::PushButton::PushButton;
  std::string ClassName() const override { return "TVirtButton"; }
};

class TVirtKeyBoard : public gui::Dialog, private KeyboardPort {
 public:
  TVirtKeyBoard(std::unique_ptr<Keyboard> keyboard, gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                gui::PresParams pp = {}, bool visible = true);
  ~TVirtKeyBoard() override;
  std::string ClassName() const override { return "TVirtKeyBoard"; }

  bool Create() override;
  void OnFormLoad();
  void Show() override;

  // Dragging by the title label; positions are in the label's coordinates.
  void OnLbDown(gui::Point pos);
  void OnMotion(gui::Point pos);
  void OnLbUp();
  // Places the window on the screen and off the window with the input focus.
  void KeepClear();
  // KeepClear now and whenever the input focus goes to another window.
  void WatchFocus();
  // Lends the focus to a control of this window and gives it back.
  void OnDlgDown(gui::Window& control);
  void OnDlgUp();

  void GetKeybLayOut();
  void SetKeybLayOut();
  void Send(int vk, std::optional<int> mode = std::nullopt) { logic_.Send(vk, mode); }

  // The key held in the member of that name; nullptr when there is none.
  gui::PushButton* Key(std::string_view member) const;
  gui::Static* Lamp(Flag flag) const { return lamps_[flag].get(); }
  bool IsSet(Flag flag) const { return logic_.IsSet(flag); }

  std::unique_ptr<gui::Static> Info;
  std::unique_ptr<gui::Static> IcoEsc;
  didizev::GuiAnchorList Anchor;
  std::string cFont = kKeyFont;
  bool lShow = true;
  unsigned long nWin = 0;
  long nLayOut = 0;
  std::optional<gui::Point> RefPos;

 private:
  struct KeyControl {
    const KeyDef* def;
    std::unique_ptr<gui::PushButton> button;
  };

  void Init();
  void MakeKey(const KeyDef& def);
  void MakeLamp(const LampDef& lamp, gui::PushButton& key);

  // KeyboardPort
  void Inject(int vk, bool release) override { keyboard_->Inject(vk, release); }
  void RefreshCaptions() override { GetKeybLayOut(); }
  void PostActivate(Flag flag) override;
  void ShowLamp(Flag flag, bool on) override;

  std::unique_ptr<Keyboard> keyboard_;
  KeyLogic logic_{*this};
  std::vector<KeyControl> keys_;
  std::array<std::unique_ptr<gui::Static>, kFlagCount> lamps_;
  didizev::GuiAnchorTable anchorTable_;
  std::unique_ptr<gui::Timer> focusWatch_;
  unsigned long watchedFocus_ = 0;  // the window KeepClear last kept clear of
};

}  // namespace keydeck
