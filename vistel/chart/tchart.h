// TChart: a hosted chart component that redraws after every resize and prints
// on a printer the user picks. It lives in a library of its own (vistel_chart)
// so that only the programs that draw charts load Qt Charts.
#pragma once

#include "platform/gui/hosted.h"

class QChart;

namespace vistel {

class TChart : public gui::Hosted {
 public:
  TChart(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
         gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TChart"; }

  // After a resize: the component is told to draw itself again.
  void ReSize(gui::Size oldSize, gui::Size newSize);
  // Asks for a printer and draws the chart on it; nothing when cancelled.
  // False when a printer was chosen but could not be started.
  bool Print();

  // The chart the component shows (null before Create).
  QChart* Chart() const;
};

}  // namespace vistel
