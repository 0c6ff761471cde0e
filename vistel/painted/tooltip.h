// Tool tips for the windows of the GUI thread: a small painted window with a
// control's tool-tip text, just below and right of a resting pointer.
//
// The watch runs on the GUI thread itself: a timer samples the window layer's
// last input event ten times a second and hands it to the rules of TipWatch.
// A program makes one TToolTip, starts it and sets Running to false to stop
// it; a tip showing at that moment stays until HideTip.
#pragma once

#include "platform/gui/app.h"
#include "platform/gui/static.h"
#include "vistel/painted/tipwatch.h"

#include <functional>
#include <memory>

namespace vistel {

// A point inside a control in desktop coordinates: the control's position and
// those of its parents up to the desktop added to it.
gui::Point CalcAbsolutePosition(gui::Point pos, const gui::Window* control);

class TToolTip {
 public:
  TToolTip();
  ~TToolTip();
  TToolTip(const TToolTip&) = delete;
  TToolTip& operator=(const TToolTip&) = delete;

  double nTipSensitivity = 1;
  bool Running = false;

  // Starts the watch (the timer and the event filter).
  void Start();
  // One pass of the watch; the timer runs it every 0.1 s while Running.
  void Execute();
  void ShowTip() { watch_.ShowTip(); }
  void HideTip() { watch_.HideTip(now_()); }

  bool TipIsShown() const { return watch_.TipIsShown(); }
  // The tip window while one exists.
  gui::Static* Tip() const { return tip_.get(); }

  // For tests: where the last event and the time come from. The default
  // clock counts seconds since midnight.
  std::function<TipEvent()> LastAppEvent;
  void SetClock(std::function<double()> now) { now_ = std::move(now); }

 private:
  void DisplayToolTip(const gui::Window* control, gui::Point pos);
  void PaintTheTip(const std::string& text);
  void Stop();

  TipWatch watch_;
  std::unique_ptr<gui::Static> tip_;
  std::unique_ptr<gui::Timer> timer_;
  std::function<double()> now_;
};

}  // namespace vistel
