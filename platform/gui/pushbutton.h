// The push button. Activate runs on a click, on the Space key when it has
// the focus, and on a posted activate event (Event::Activate), which is how a
// key handler presses a button. A caption may carry a "~" accelerator mark.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <string>

namespace gui {

class PushButton : public Window {
 public:
  PushButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
             bool visible = true);
  std::string ClassName() const override { return "PushButton"; }

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  // The default and the cancel button of a dialog (marks only; the forms'
  // key handlers decide what Enter and Esc do).
  bool Default = false;
  bool Cancel = false;

  std::function<void()> Activate;

  void HandleEvent(long event, const EventParam& mp1, const EventParam& mp2) override;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  bool TakesFocus() const override { return true; }

 private:
  std::string caption_;
};

}  // namespace gui
