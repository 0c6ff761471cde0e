#pragma once
// The alert box: a system icon, a message of one or more lines in bold red
// letters and a row of buttons with the caller's captions. ALERTBOX returns
// the number of the button pressed (1 for the first) or 0 when the box was
// closed without one (Esc, the close box), and gives the input focus back to
// the window that had it.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/alertlayout.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel {

class TAlert : public gui::Dialog {
 public:
  // parent null: the desktop; owner null: the application window.
  explicit TAlert(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {0, 0},
                  gui::Size size = {100, 100}, gui::PresParams pp = {}, bool visible = false);

  std::unique_ptr<gui::Static> Ico;  // made by OnFormLoad unless nSysIcon is empty
  int nSelect = 0;                   // the button pressed, 1-based; 0 while none
  std::vector<std::unique_ptr<gui::PushButton>> aPushBtn;
  std::string cText;                                  // lines separated by ";"
  std::vector<std::string> aCaption{"~Ok"};           // button captions
  std::optional<long> nSysIcon = gui::kSysIconQuestion;  // none: no icon, text and buttons centred

  // Builds the window, then lays it out from the values above.
  bool Create() override;
  void OnFormLoad();
  // Esc on a button closes the box, Enter presses the button.
  void KeyHandler(long key, gui::PushButton& button);
  // Paints the prepared message (the drawing area's paint callback).
  void Repaint(gui::Painter& painter);

  // The prepared layout, for the paint and for tests.
  const AlertLayout& Layout() const { return layout_; }
  // The field the text scrolls in when it is taller than the screen allows;
  // null otherwise.
  const gui::Mle* Scroller() const { return scroller_.get(); }

 private:
  void MakeScroller();

  AlertLayout layout_;
  std::unique_ptr<gui::Mle> scroller_;
};

int ALERTBOX(gui::Window* parent = nullptr, std::string_view title = " ", std::string_view text = "",
             const std::vector<std::string>& buttons = {"~Ok"},
             std::optional<long> sysIcon = gui::kSysIconQuestion);

// The message as a list of lines; the question-mark icon. The texts are the
// program's own text already, so they pass unchanged.
int MOJ_ALER(std::string_view title, const std::vector<std::string>& lines, const std::vector<std::string>& buttons,
             gui::Window* parent = nullptr);

}  // namespace vistel
