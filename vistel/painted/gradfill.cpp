/*
 * Paints a two-colour gradient row by row with a caption on top, for a passive panel and for a
 * push button. Both hook Paint in their constructors and redraw their whole area on each paint
 * event, whatever rectangle was asked for. The panel paints straight from its public fields. The
 * button's pointer and focus handlers draw nothing themselves: they change look_ and force a
 * repaint, and PaintLook turns that state into gradient order, frame and focus rectangle.
 */
#include "vistel/painted/gradfill.h"

#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"

#include <QWidget>
#include <cmath>

namespace vistel {

namespace {

// The static option and types these controls are made with.
constexpr int kPanelOptions = 6;
constexpr int kPanelType = 14;
constexpr int kButtonType = 9;
constexpr const char* kCaptionFont = "8.MS Sans Serif Bold";

// Repaints a created window now rather than through the event queue.
void RepaintNow(gui::Window& w) {
  // Without a widget nothing happens, so captions and looks may be set before Create.
  if (QWidget* q = w.Widget()) q->repaint();
}

// The caption: text colour, no background behind it, vertically centred on
// the reference point.
void DrawCaption(gui::Painter& ps, const std::string& font, long colour, gui::HAlign align,
                 gui::Point at, const std::string& text) {
  ps.SetFont(font);
  gui::StringAttr attr;
  attr.colour = colour;
  attr.hAlign = align;
  attr.vAlign = gui::VAlign::Half;
  ps.SetStringAttr(attr);
  ps.StringAt(at, text);
}

}  // namespace

// From 230 to 130 over 4 rows the step is -25, which gives 155, 180, 205 and 230. Truncation drops
// the fraction of each offset, so uneven steps land slightly nearer to `to`. The early return for
// h <= 0 also keeps the divisions away from zero.
std::vector<gui::Rgb> GradientRows(const gui::Rgb& from, const gui::Rgb& to, int h) {
  std::vector<gui::Rgb> rows;
  if (h <= 0) return rows;
  const double sr = static_cast<double>(to.r - from.r) / h;
  const double sg = static_cast<double>(to.g - from.g) / h;
  const double sb = static_cast<double>(to.b - from.b) / h;
  rows.reserve(h);
  for (int i = 1; i <= h; ++i)
    rows.push_back({to.r - static_cast<int>(std::trunc(sr * i)),
                    to.g - static_cast<int>(std::trunc(sg * i)),
                    to.b - static_cast<int>(std::trunc(sb * i))});
  return rows;
}

// y grows upwards, so row 1 lies at the bottom and `from` ends up at the top edge. A fractional
// height is cut: 20.7 paints 20 rows.
void PaintGradientRows(gui::Painter& ps, gui::Size size, const gui::Rgb& from, const gui::Rgb& to) {
  const auto rows = GradientRows(from, to, static_cast<int>(size.height));
  for (size_t i = 0; i < rows.size(); ++i) {
    const double y = static_cast<double>(i + 1);
    ps.SetLineColour(gui::MakeRgbColour(rows[i]));
    ps.Line({0, y}, {size.width, y});
  }
}

// ---- TGradPanel ----

TGradPanel::TGradPanel(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                       gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible),
      ClrDisplay(gui::MakeRgbColour(RGB_From)) {
  Options = kPanelOptions;
  Type = kPanelType;
  Paint = [this](gui::Painter& ps, const gui::Rect&) { GradFill(ps); };
}

bool TGradPanel::Create() {
  if (!gui::Static::Create()) return false;
  // A font given in the presentation parameters wins over the default. The next line overwrites
  // oFnt, so a font put there before Create is lost; assign it afterwards.
  if (FontCompoundName().empty()) SetFontCompoundName(kCaptionFont);
  oFnt = FontCompoundName();
  SetColorFg(ClrText);
  return true;
}

void TGradPanel::GradFill(gui::Painter& ps) { GradFill(ps, RGB_From, RGB_To); }

void TGradPanel::GradFill(gui::Painter& ps, const gui::Rgb& from, const gui::Rgb& to) {
  const gui::Size s = CurrentSize();
  if (s.height <= 0) return;
  PaintGradientRows(ps, s, from, to);
  const double mid = s.height / 2;
  switch (Align) {
    case 0: DrawCaption(ps, oFnt, ClrText, gui::HAlign::Left, {2, mid}, CaptionText()); break;
    case 2: DrawCaption(ps, oFnt, ClrText, gui::HAlign::Right, {s.width - 2, mid}, CaptionText()); break;
    case 6: DrawCaption(ps, oFnt, ClrText, gui::HAlign::Centre, {s.width / 2, mid}, CaptionText()); break;
    default: break;  // no caption
  }
}

void TGradPanel::SetCaption(const std::string& text) {
  gui::Static::SetCaption(didizev::AllTrim(text));
  RepaintNow(*this);
}

// ---- TGradButton ----

TGradButton::TGradButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                         gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible),
      ClrDisplay(gui::MakeRgbColour(RGB_From)) {
  Type = kButtonType;
  // ClrDisplay was set from RGB_From in the initialiser list, which works because RGB_From is
  // declared before it.
  look_.frame = ClrDisplay;
  Paint = [this](gui::Painter& ps, const gui::Rect&) { PaintLook(ps); };
  KeyBoard = [this](long key) {
    // Enter clicks the button through the queue, as a left click would.
    if (key == gui::Key::Enter)
      gui::PostAppEvent(gui::Event::LbClick, gui::Point{0, 0}, std::monostate{}, this);
  };
  SetInputFocus = [this] {
    look_.focus = true;
    RepaintNow(*this);
  };
  KillInputFocus = [this] {
    // Focus is cleared before SetLook so that its single repaint already omits the focus
    // rectangle. The frame takes RGB_From as it is now, whereas Leave uses ClrDisplay; the two
    // agree until a caller changes one of them.
    look_.focus = false;
    SetLook(false, gui::MakeRgbColour(RGB_From));
  };
  // Keeps the gradient order as it was and changes only the frame.
  Enter = [this](gui::Point) { SetLook(look_.inverted, ClrEnter); };
  // Leaving also drops the pressed look, and coming back with the button still held does not
  // restore it; only another LbDown does.
  Leave = [this] { SetLook(false, ClrDisplay); };
  LbDown = [this](gui::Point) { SetLook(true, ClrEnter); };
  LbUp = [this](gui::Point) { SetLook(false, ClrEnter); };
  LbClick = [this](gui::Point pos) {
    if (Activate) Activate(*this, pos);
  };
}

bool TGradButton::Create() {
  if (!gui::Static::Create()) return false;
  SetTrackPointer(true);
  return true;
}

// Both fields are stored before the repaint, which reads them at once. The focus flag is left
// alone.
void TGradButton::SetLook(bool inverted, long frame) {
  look_.inverted = inverted;
  look_.frame = frame;
  RepaintNow(*this);
}

void TGradButton::GradFill(gui::Painter& ps, const gui::Rgb& from, const gui::Rgb& to) {
  const gui::Size s = CurrentSize();
  if (s.height <= 0) return;
  PaintGradientRows(ps, s, from, to);
  DrawCaption(ps, oFnt, gui::Colour::Blue, gui::HAlign::Centre, {s.width / 2, s.height / 2},
              CaptionText());
  // When called from PaintLook this frame is drawn over right away by the look's own; it stays
  // visible only for direct callers.
  BoxFill(ps, gui::MakeRgbColour(from));
}

// For a 100 x 30 button the two outlines are given {0, 0} with {99, 29}, then {1, 1} with {98,
// 28}; the -1 keeps the outer one on the last pixel.
void TGradButton::BoxFill(gui::Painter& ps, long colour) {
  const gui::Size s = CurrentSize();
  ps.SetLineColour(colour);
  for (int i = 0; i <= 1; ++i)
    ps.Box({static_cast<double>(i), static_cast<double>(i)},
           {s.width - i - 1, s.height - i - 1}, gui::Fill::Outline);
}

// The order matters: the gradient covers the whole area, so frame and focus rectangle must follow
// it. The focus rectangle starts at 2, just inside the two-pixel frame.
void TGradButton::PaintLook(gui::Painter& ps) {
  if (look_.inverted)
    GradFill(ps, RGB_To, RGB_From);
  else
    GradFill(ps, RGB_From, RGB_To);
  BoxFill(ps, look_.frame);
  if (look_.focus) {
    const gui::Size s = CurrentSize();
    ps.FocusRect({2, 2}, {s.width - 4, s.height - 4});
  }
}

}  // namespace vistel
