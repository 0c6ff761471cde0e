/*
 * Turns a stream of sampled events into decisions to show, move or hide a tip. Sample filters the
 * events and passes motions to Motion, which tracks the control and spot of the current rest.
 * ShowTip and HideTip run the caller's actions and record the control and the time by which later
 * hops and blocks are judged.
 */
#include "vistel/painted/tipwatch.h"

namespace vistel {

namespace {
constexpr double kSiblingHop = 0.5;  // seconds within which a tip moves on
}

void TipWatch::Start() {
  tipIsShown_ = false;
  lastMotion_ = nullptr;
  lastMotionPos_.reset();
  restStart_ = 0;
}

void TipWatch::Sample(const TipEvent& ev, double now) {
  if (!ev.object) return;
  if (blocked_ && ev.object == blocked_) return;
  if (ev.code == kMotionEvent) {
    Motion(ev, now);
  } else if (ev.code != kPaintEvent) {
    // The user acts on the control of the last tip: no tip there for now.
    if (ev.object == lastTip_) blocked_ = lastTip_;
    // Forgetting the control makes the next motion start a new rest.
    lastMotion_ = nullptr;
    HideTip(now);
  }
}

void TipWatch::Motion(const TipEvent& ev, double now) {
  blocked_ = nullptr;
  if (lastMotion_ && ev.object == lastMotion_) {
    if (lastMotionPos_ && *lastMotionPos_ == ev.mp1) {
      if (now - restStart_ > nTipSensitivity) ShowTip();
    } else {
      lastMotionPos_ = ev.mp1;
      restStart_ = now;
    }
    return;
  }
  const bool sibling = lastTip_ && ev.parent == lastTipParent_ && ev.object != lastTip_;
  lastMotion_ = ev.object;
  lastMotionParent_ = ev.parent;
  lastMotionPos_ = ev.mp1;
  restStart_ = now;
  // Hiding stamps lastTipTime_ with now, so a tip still showing here has an age of 0 and hops to a
  // sibling at once.
  HideTip(now);
  if (sibling && lastTipTime_ > 0 && now - lastTipTime_ <= kSiblingHop) ShowTip();
}

void TipWatch::ShowTip() {
  if (tipIsShown_ || !lastMotion_) return;
  if (actions_.show) actions_.show(lastMotion_, lastMotionPos_.value_or(gui::Point{}));
  tipIsShown_ = true;
  lastTip_ = lastMotion_;
  lastTipParent_ = lastMotionParent_;
  blocked_ = nullptr;
}

void TipWatch::HideTip(double now) {
  if (!tipIsShown_) return;
  if (actions_.hide) actions_.hide();
  tipIsShown_ = false;
  lastTipTime_ = now;
}

}  // namespace vistel
