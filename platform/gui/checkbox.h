// Check box (two or three states) and radio button. Selected runs when the
// user changes the state; SetData never runs it.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <string>

namespace gui {

class CheckBox : public Window {
 public:
  CheckBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
           bool visible = true);
  std::string ClassName() const override { return "CheckBox"; }

  void SetCaption(const std::string& caption);
  // A third, undetermined state (2) besides unticked (0) and ticked (1).
  bool ThreeState = false;
  int GetData() const { return state_; }
  void SetData(int state);

  std::function<void(int state)> Selected;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  bool TakesFocus() const override { return true; }

 private:
  std::string caption_;
  int state_ = 0;
};

class RadioButton : public Window {
 public:
  RadioButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
              bool visible = true);
  std::string ClassName() const override { return "RadioButton"; }

  void SetCaption(const std::string& caption);
  bool GetData() const { return on_; }
  void SetData(bool on);

  std::function<void(bool on)> Selected;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  bool TakesFocus() const override { return true; }

 private:
  std::string caption_;
  bool on_ = false;
};

}  // namespace gui
