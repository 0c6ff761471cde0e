/*
 * Runs a push button that paints itself. Press and focus handlers set flags and ask for a repaint;
 * the paint handler packs the flags into a draw state, and DrawButton picks the look from it and
 * calls the subclass hooks for frame, picture and caption. Caption lines are cached by MakeCaption
 * and rebuilt when something they depend on has changed.
 */
#include "brimvel/touch/ownerbutton.h"

#include "platform/gui/keys.h"

namespace brimvel {

namespace {
constexpr long kCueFlags = 768;  // keyboard cues hidden
constexpr int kSelfPainted = 9;
}  // namespace

TOwnerButton::TOwnerButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                           gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = kSelfPainted;
  SetTabStop(true);
  Paint = [this](gui::Painter& ps, const gui::Rect&) { DrawButton(ps, CurrentDrawInfo()); };
  LbDown = [this](gui::Point) {
    pressed_ = true;
    InvalidateRect();
  };
  LbUp = [this](gui::Point) {
    pressed_ = false;
    InvalidateRect();
  };
  LbClick = [this](gui::Point) {
    if (Activate) Activate(*this);
  };
  LbDblClick = [this](gui::Point) {
    if (LbDblClickAction) LbDblClickAction(*this);
  };
  KeyBoard = [this](long key) {
    if (key == gui::Key::Space && Activate) Activate(*this);
  };
  SetInputFocus = [this] {
    focused_ = true;
    InvalidateRect();
  };
  KillInputFocus = [this] {
    focused_ = false;
    InvalidateRect();
  };
}

// Rules() is pure virtual in this class, so the lines are first built here and not in the
// constructor.
bool TOwnerButton::Create() {
  if (!gui::Static::Create()) return false;
  MakeCaption();
  return true;
}

void TOwnerButton::SetCaption(const std::string& text) {
  Caption = text;
  ReDraw();
}

void TOwnerButton::MakeCaption() {
  CaptionSource source{Caption, CaptionHAlign, CaptionVAlign, CurrentSize(), FontCompoundName(), Rules(),
                       &gui::Measurer()};
  // madeFrom_ starts empty, so the first call always builds.
  if (madeFrom_ == source) return;
  const std::string& font = source.font;
  const CaptionLines made = MakeCaptionLines(
      Caption, CaptionHAlign, CaptionVAlign, source.size,
      [&font](const std::string& text) { return gui::Measurer().TextBox(font, text); }, source.rules);
  aCaption = made.lines;
  nAlign = made.align;
  nVertSize = made.vertSize;
  nVertOffSet = made.vertOffset;
  // Moved only now: the measuring lambda above reads the font from source by reference.
  madeFrom_ = std::move(source);
}

void TOwnerButton::ReDraw() {
  MakeCaption();
  // Painting happens only in paint events: ask for one.
  InvalidateRect();
}

DrawInfo TOwnerButton::CurrentDrawInfo() const {
  // Pressed and focused gives 1 + 16 + 768 = 785; DrawButton takes the 768 off again and sees 17.
  return {0, 1, (pressed_ ? 1 : 0) + (focused_ ? 16 : 0) + kCueFlags};
}

void TOwnerButton::DrawButton(gui::Painter& ps, const DrawInfo& info) {
  // Where the subclass returns false, a caption assigned directly shows only after ReDraw or
  // another call that rebuilds the lines.
  if (BuildsLinesOnPaint()) MakeCaption();
  const long state = info.state - kCueFlags;
  if (state == 1 || state == 17) {
    DrawFrame(ps, 2);
    DrawImage(ps);
    DrawCaption(ps, PressedTextColour());
    if (state == 17) DrawFocus(ps);
  } else if (info.action == 1 || info.action == 2) {
    DrawFrame(ps, 1);
    DrawImage(ps);
    DrawCaption(ps, TextColour());
    if (state == 16) DrawFocus(ps);
  } else if (info.action == 4 && state == 16) {
    DrawFocus(ps);
  }
}

void TOwnerButton::DrawFocus(gui::Painter& ps) {
  const gui::Size s = ps.PageSize();
  ps.FocusRect({4, 4}, {s.width - 5, s.height - 7});
}

void TOwnerButton::DrawLines(gui::Painter& ps, double rightMargin, gui::Point shift) {
  const gui::Size s = ps.PageSize();
  for (size_t i = 1; i <= aCaption.size(); ++i) {
    const double n = static_cast<double>(i);
    CaptionStr(ps, {4 + shift.x, s.height - n * nVertSize - nVertOffSet + shift.y},
               {s.width - rightMargin + shift.x, s.height - (n - 1) * nVertSize - nVertOffSet + shift.y},
               aCaption[i - 1], nAlign);
  }
}

void CaptionStr(gui::Painter& ps, gui::Point from, gui::Point to, const std::string& text, int align) {
  // Starts from the painter's present attributes, so the colour the caller set is kept and only
  // the alignment is replaced.
  gui::StringAttr attr = ps.GetStringAttr();
  gui::Point at;
  // Code 5 is 1 + 4, centred both ways. The two masks ignore a wrap flag of 16.
  switch (align & 3) {
    case 1:
      attr.hAlign = gui::HAlign::Centre;
      at.x = (from.x + to.x) / 2;
      break;
    case 2:
      attr.hAlign = gui::HAlign::Right;
      at.x = to.x;
      break;
    default:
      attr.hAlign = gui::HAlign::Left;
      at.x = from.x;
  }
  switch (align & 12) {
    case 4:
      attr.vAlign = gui::VAlign::Half;
      at.y = (from.y + to.y) / 2;
      break;
    case 8:
      attr.vAlign = gui::VAlign::Bottom;
      at.y = from.y;
      break;
    default:
      attr.vAlign = gui::VAlign::Top;
      at.y = to.y;
  }
  ps.SetStringAttr(attr);
  ps.StringAt(at, text);
}

void FillGradient(gui::Painter& ps, gui::Size size, int offset, int mode, long first, long second) {
  const double o = offset;
  ps.Gradient(gui::Rect{o, o, size.width - o, size.height - o}, first, second, mode != 0);
}

}  // namespace brimvel
