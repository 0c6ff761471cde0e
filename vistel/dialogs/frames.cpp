#include "vistel/dialogs/frames.h"

#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/painter.h"

namespace vistel {

namespace {

gui::PresParams WhiteBackground(gui::PresParams pp) {
  pp.push_back({gui::Pp::Background, gui::Colour::White});
  return pp;
}

// The background of the nearest window up to the top-level one that has a
// colour of its own; the palette's background when none has.
long InheritedBackground(const gui::Window* w) {
  for (; w && w != gui::AppDesktop(); w = w->Parent()) {
    if (w->ColorBg()) return *w->ColorBg();
    if (dynamic_cast<const gui::Dialog*>(w)) break;
  }
  return gui::Colour::Background;
}

}  // namespace

TBoxGroup::TBoxGroup(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = gui::StaticType::GroupBox;
}

void TBoxGroup::Disable() {
  Hide();
  gui::Static::Disable();
  Show();
}

TBoxRaised::TBoxRaised(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                       bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = gui::StaticType::RaisedBox;
}

TBoxRecessed::TBoxRecessed(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                           gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, WhiteBackground(std::move(pp)), visible) {
  Type = gui::StaticType::RecessedBox;
}

TIcon::TIcon(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
             bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = gui::StaticType::Icon;
  SetInputFocus = [this] { FocusIn(); };
  KillInputFocus = [this] { FocusOut(); };
  Enter = [this](gui::Point) { SetColorBg(ColorSelect); };
  Leave = [this] { SetColorBg(ColorBg); };
  // Activate is looked up at the click, so a block set later is the one run.
  LbClick = [this](gui::Point at) { Activate(at, *this); };
  SetTabStop(true);
  // The focus rectangle is drawn over the icon while the focus is here.
  Paint = [this](gui::Painter& painter, const gui::Rect&) {
    if (!focusRect_) return;
    const gui::Size s = CurrentSize();
    painter.FocusRect({1, 1}, {s.width - 2, s.height - 2});
  };
}

bool TIcon::Create() {
  if (!gui::Static::Create()) return false;
  ColorBg = InheritedBackground(Parent());
  ColorSelect = gui::Colour::PaleGrey;
  SetColorBg(ColorBg);
  SetTrackPointer(true);
  return true;
}

void TIcon::FocusIn() {
  focusRect_ = true;
  InvalidateRect();
}

void TIcon::FocusOut() {
  focusRect_ = false;
  const gui::Size s = CurrentSize();
  const gui::Rect all{0, 0, s.width, s.height};
  InvalidateRect(all);
  gui::PostAppEvent(gui::Event::Paint, all, {}, this);
}

}  // namespace vistel
