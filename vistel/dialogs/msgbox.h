#pragma once
// The message box and the question box through which the whole system talks
// to the user. MYMSGBOX shows a message of a kind (information, warning,
// error) with one "Ok" button and then writes it, with the calls that led to
// it, to the system log; MYMSGALERT asks a question with two buttons and
// returns 1 or 2 for the button chosen, 0 when the box was closed otherwise.
// A ";" in the text is a line break; the box grows to its text, but never
// beyond the screen: a line wider than the screen is broken at its blanks
// (the box grows in height instead), a text taller than the screen scrolls.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/gui_placement.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/msglayout.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel {

// What both boxes share: the icon, the text, their growth and anchoring.
class TMsgBoxBase : public gui::Dialog {
 public:
  // The anchored controls with their starting geometry (set by OnFormLoad).
  didizev::GuiAnchorTable Anchor;
  std::unique_ptr<gui::Static> Ico;
  std::unique_ptr<gui::Static> Txt;

  // Builds the box and its controls, then OnFormLoad.
  bool Create() override;
  // Anchors the controls and grows the box to its text.
  void OnFormLoad();
  // True when the text was taller than the screen and scrolls.
  bool TextScrolls() const { return scroller_ != nullptr; }

 protected:
  TMsgBoxBase(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
              bool visible, const char* title, long icon);
  std::unique_ptr<gui::PushButton> MakeButton(const BoxRect& at, didizev::AnchorCodes pos,
                                              didizev::AnchorCodes size, const char* caption);
  // The controls in the order they are made, with their anchor codes.
  didizev::GuiAnchorList made_;

 private:
  std::unique_ptr<gui::Mle> scroller_;
};

class TMsgBox : public TMsgBoxBase {
 public:
  explicit TMsgBox(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {510, 375},
                   gui::Size size = {400, 170}, gui::PresParams pp = {}, bool visible = false);
  std::unique_ptr<gui::PushButton> Btn;
};

class TMsgAlert : public TMsgBoxBase {
 public:
  explicit TMsgAlert(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {510, 375},
                     gui::Size size = {400, 170}, gui::PresParams pp = {}, bool visible = false);
  std::unique_ptr<gui::PushButton> Btn1;
  std::unique_ptr<gui::PushButton> Btn2;
};

// parent: the window that owns the box (null: the application window);
// kind: 150, 151 or 152 (anything else: 150).
void MYMSGBOX(gui::Window* parent, std::optional<int> kind, std::string_view text);

// The plain box: the caller's text (lines broken at CR LF only) under the
// caller's title, with "Ok", drawn as the message box is (its title in the
// title strip where no window manager draws frames); written to no log.
void PLAINBOX(std::string_view text, std::string_view title);

// buttons: the two captions; a missing one keeps its default ("Da", "Ne").
int MYMSGALERT(gui::Window* parent, std::string_view text,
               const std::vector<std::string>& buttons = {"Da", "Ne"});

}  // namespace vistel
