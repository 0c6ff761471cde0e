#pragma once
// The progress bar: a range (Min, Max), a position set with SetData, and a
// few looks of the bar, kept as the bar control's own properties ("Min",
// "Max", "Value", "Appearance", "Orientation", "Scrolling", "BackColor") and
// shown with a Qt progress bar. BarColor is the control's "BackColor", in the
// window layer's colour numbers outside and in the control's RGB form inside.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/hosted.h"

#include <map>
#include <string>

namespace vistel {

// Colour numbers of the window layer to the control's form (r + 256 g +
// 65536 b) and back. Palette and scheme numbers become the RGB they show as;
// back from the control, every colour is an RGB colour number.
long ColorToControl(long colour);
long ColorFromControl(long controlColour);

class TProgBar : public gui::Hosted {
 public:
  explicit TProgBar(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {},
                    gui::PresParams pp = {}, bool visible = true);

  double GetMin() const { return Property("Min"); }
  void SetMin(double v) { SetProperty("Min", v); }
  double GetMax() const { return Property("Max"); }
  void SetMax(double v) { SetProperty("Max", v); }
  // 0 flat, 1 three-dimensional.
  double GetAppearance() const { return Property("Appearance"); }
  void SetAppearance(double v) { SetProperty("Appearance", v); }
  // 0 horizontal, 1 vertical.
  double GetOrientation() const { return Property("Orientation"); }
  void SetOrientation(double v) { SetProperty("Orientation", v); }
  // 0 in blocks, 1 smooth.
  double GetScrolling() const { return Property("Scrolling"); }
  void SetScrolling(double v) { SetProperty("Scrolling", v); }
  long GetColor() const { return ColorFromControl(static_cast<long>(Property("BackColor"))); }
  void SetColor(long colour) { SetProperty("BackColor", static_cast<double>(ColorToControl(colour))); }

  // Moves the bar; returns the value given. A value outside Min..Max shows
  // as the nearer end.
  double SetData(double value);
  // The bar's position.
  double EditBuffer() const { return Property("Value"); }

  double Property(const std::string& name) const;
  void SetProperty(const std::string& name, double value);

 protected:
  void AfterCreate() override { Apply(); }

 private:
  void Apply();
  std::map<std::string, double> props_;
};

}  // namespace vistel
