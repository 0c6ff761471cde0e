// The rules by which tool tips come and go, free of windows and clocks.
//
// The watcher samples the last input event of the GUI thread ten times a
// second. A tip is shown when the pointer has rested on one spot of a control
// for more than nTipSensitivity seconds; it moves straight on to a sibling
// control when the previous tip was hidden at most half a second before; it
// goes when the pointer moves to another control or the user does anything
// else on the control, which then gets no tip (and whose events are ignored)
// until the pointer has been over another control. Paint events change
// nothing. Times are seconds since midnight, so a rest that spans midnight
// shows no tip until the pointer moves again.
#pragma once

#include "platform/gui/geometry.h"

#include <functional>
#include <optional>

namespace vistel {

// Event numbers the watcher tells apart.
inline constexpr long kMotionEvent = 1048598;
inline constexpr long kPaintEvent = 1048626;

// One sampled event: its code, its first parameter (the pointer position
// inside the control for a motion event), the control it is for (null when
// none, or when the control is not created) and that control's parent.
struct TipEvent {
  long code = 0;
  gui::Point mp1;
  const void* object = nullptr;
  const void* parent = nullptr;
};

class TipWatch {
 public:
  // What showing and hiding do: show gets the control and the pointer
  // position inside it.
  struct Actions {
    std::function<void(const void* control, gui::Point pos)> show;
    std::function<void()> hide;
  };
  explicit TipWatch(Actions actions) : actions_(std::move(actions)) {}

  double nTipSensitivity = 1;

  // The start of a watch: no tip shown, no motion seen. The last tip, the
  // blocked control and the time of the last hiding are kept.
  void Start();
  // One pass of the watch over the event sampled at time `now`.
  void Sample(const TipEvent& ev, double now);
  void ShowTip();
  void HideTip(double now);

  bool TipIsShown() const { return tipIsShown_; }
  const void* LastTipControl() const { return lastTip_; }
  const void* BlockedControl() const { return blocked_; }

 private:
  void Motion(const TipEvent& ev, double now);

  Actions actions_;
  const void* lastMotion_ = nullptr;
  const void* lastMotionParent_ = nullptr;
  std::optional<gui::Point> lastMotionPos_;
  const void* lastTip_ = nullptr;
  const void* lastTipParent_ = nullptr;
  const void* blocked_ = nullptr;
  double lastTipTime_ = 0;
  double restStart_ = 0;
  bool tipIsShown_ = false;
};

}  // namespace vistel
