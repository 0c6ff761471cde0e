// The spin button: a number between limits, stepped with its arrows or the
// Up and Down keys. Change runs after every change by the user.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <string>

namespace gui {

class SpinButton : public Window {
 public:
  SpinButton(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
             bool visible = true);
  std::string ClassName() const override { return "SpinButton"; }

  void SetNumLimits(long min, long max);
  long Min() const { return min_; }
  long Max() const { return max_; }
  // Leading zeros to this many digits (days and months as "07").
  void SetPadWithZeros(int digits);
  long GetData() const;
  void SetData(long value);  // kept within the limits

  std::function<void(long value)> Change;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  bool TakesFocus() const override { return true; }

 private:
  long min_ = 0, max_ = 100, value_ = 0;
  int pad_ = 0;
};

}  // namespace gui
