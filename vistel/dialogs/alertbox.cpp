/*
 * Shows a modal message box with buttons and returns the 1-based number of the chosen one, or 0
 * when the box could not be shown. ALERTBOX first offers the question to a current answerer;
 * otherwise it fills the fields of a TAlert and calls Create, which lays out the text, sizes the
 * box and makes the buttons. The fields must be set before Create, since the layout is computed
 * there once and painting only reads it. A pressed button stores its number in nSelect and ends
 * the modal loop, after which ALERTBOX reads it.
 */
#include "vistel/dialogs/alertbox.h"

#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/painter.h"
#include "vistel/dialogs/boxlook.h"

#include <cmath>

namespace vistel {

namespace {

constexpr const char* kButtonFont = "8.MS Sans Serif Bold";
constexpr const char* kTextFont = "10.MS Sans Serif Bold";

// The returned function keeps only the pointer to the font name, so the name must outlive it; both
// fonts used here are constants.
TextExtent ExtentIn(const char* font) {
  return [font](std::string_view text) {
    const gui::Size s = gui::Measurer().TextBox(font, std::string(text));
    return SizeF{s.width, s.height};
  };
}

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string(kButtonFont)});
  return pp;
}

}  // namespace

TAlert::TAlert(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
               bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner ? owner : gui::SetAppWindow(), pos, size,
                  WithFont(std::move(pp)), visible) {
  UseBoxLook(*this);
  drawingArea()->Paint = [this](gui::Painter& painter, const gui::Rect&) { Repaint(painter); };
}

bool TAlert::Create() {
  if (!gui::Dialog::Create()) return false;
  OnFormLoad();
  return true;
}

void TAlert::OnFormLoad() {
  // The drawing area may be as large as the largest frame on the screen allows.
  const gui::Size probe{100, 100}, frame = CalcFrameSize(probe), screen = LargestBoxFrame(*this);
  // The frame's own share is what it adds to the probe. If a 100x100 area needs a 108x127 frame, a
  // 1024x768 limit leaves 1016x741 for the drawing area. Rounding down keeps the frame within the
  // limit.
  const gui::Size most{std::floor(screen.width - (frame.width - probe.width)),
                       std::floor(screen.height - (frame.height - probe.height))};
  layout_ = LayOutAlert(aCaption, cText, nSysIcon.has_value(), ExtentIn(kButtonFont), ExtentIn(kTextFont),
                        gui::kTouchButton, most);
  cText.clear();  // consumed into the layout
  const AlertLayout& a = layout_;

  const gui::Size outer = CalcFrameSize({a.area.width, a.area.height});
  // Rounded up so that a fractional frame size never cuts into the area the layout counted on.
  SetSize({std::ceil(outer.width), std::ceil(outer.height)});
  didizev::CENTERTOPARENT(*this);
  if (a.scrolls) MakeScroller();

  // The layout was told of an icon under this same condition, so iconPos is read only when one was
  // asked for.
  if (nSysIcon) {
    Ico = std::make_unique<gui::Static>(this, nullptr, gui::Point{a.iconPos->x, a.iconPos->y}, gui::Size{32, 32});
    Ico->Type = gui::StaticType::SysIcon;
    Ico->SetCaption(*nSysIcon);
    Ico->Create();
  }

  aPushBtn.clear();
  for (size_t i = 0; i < a.captions.size(); ++i) {
    auto b = std::make_unique<gui::PushButton>(this, nullptr, gui::Point{a.buttonPos[i].x, a.buttonPos[i].y},
                                               gui::Size{a.button.width, a.button.height});
    b->SetCaption(a.captions[i]);
    // Numbered from 1, which leaves 0 in ALERTBOX's result for no choice.
    b->Cargo = static_cast<int>(i + 1);
    b->SetTabStop(true);
    b->SetPointerFocus(true);
    // The handlers outlive the local pointer, which is moved into aPushBtn below; the button
    // itself stays at the same address.
    gui::PushButton* button = b.get();
    b->Activate = [this, button] {
      nSelect = std::any_cast<int>(button->Cargo);
      SetModalResult(1L);
    };
    b->KeyBoard = [this, button](long key) { KeyHandler(key, *button); };
    b->Create();
    aPushBtn.push_back(std::move(b));
  }
}

// The text taller than the screen allows: in its block, a read-only field
// that scrolls, in the message's letters, so the buttons stay on the screen.
void TAlert::MakeScroller() {
  const AlertLayout& a = layout_;
  scroller_ = std::make_unique<gui::Mle>(
      this, nullptr, gui::Point{a.textPos.x, a.textPos.y}, gui::Size{a.textBlock.width, a.textBlock.height},
      gui::PresParams{{gui::Pp::Font, std::string(kTextFont)}, {gui::Pp::Foreground, gui::Colour::Red}});
  std::string text;
  for (const AlertLine& line : a.lines) text.append(text.empty() ? "" : "\n").append(line.text);
  scroller_->SetEditable(false);
  scroller_->SetWordWrap(true);
  scroller_->SetHorizScroll(false);
  scroller_->SetData(text);
  scroller_->SetTabStop(false);
  scroller_->Create();
}

// Both keys are posted as events instead of acted on here. Enter goes to the button that received
// the key, so it selects that one and not a fixed default.
void TAlert::KeyHandler(long key, gui::PushButton& button) {
  if (key == gui::Key::Esc)
    gui::PostAppEvent(gui::Event::Close, {}, {}, this);
  else if (key == gui::Key::Enter)
    gui::PostAppEvent(gui::Event::Activate, {}, {}, &button);
}

void TAlert::Repaint(gui::Painter& painter) {
  if (scroller_) return;  // the field shows the text
  gui::StringAttr attr;
  attr.colour = gui::Colour::Red;
  painter.SetStringAttr(attr);
  painter.SetFont(kTextFont);
  for (const AlertLine& line : layout_.lines) painter.StringAt({line.pos.x, line.pos.y}, line.text);
}

int ALERTBOX(gui::Window* parent, std::string_view title, std::string_view text,
             const std::vector<std::string>& buttons, std::optional<long> sysIcon) {
  if (gui::Answerer* answerer = gui::CurrentAnswerer()) {
    const std::vector<std::string> shown = LongestCaption(buttons) ? buttons : std::vector<std::string>{"~Ok"};
    const int n = answerer->Answer({gui::BoxKind::Question, std::string(title), std::string(text), shown,
                                    parent ? parent : gui::SetAppWindow()});
    // An answer outside the buttons shown becomes 0: with two buttons, 2 is kept and 3 gives 0.
    return n >= 1 && n <= static_cast<int>(shown.size()) ? n : 0;
  }
  // Remembered before the box opens and given back only after the box is destroyed at the end of
  // the inner block.
  gui::Window* focus = gui::SetAppFocus();
  int selected = 0;
  {
    TAlert box(gui::AppDesktop(), parent ? parent : gui::SetAppWindow());
    box.Title = std::string(title);
    box.cText = std::string(text);
    box.aCaption = buttons;
    box.nSysIcon = sysIcon;
    // When creation fails or there is no button to start on, the modal loop is skipped and the
    // result stays 0.
    if (box.Create() && !box.aPushBtn.empty()) {
      box.ShowModal(box.aPushBtn.front().get());
      selected = box.nSelect;
    }
    box.Destroy();
  }
  if (focus) gui::SetAppFocus(focus);
  return selected;
}

int MOJ_ALER(std::string_view title, const std::vector<std::string>& lines, const std::vector<std::string>& buttons,
             gui::Window* parent) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The separator stands between entries only, and an empty entry keeps its place: "A", "", "B"
    // becomes "A;;B".
    if (i > 0) text += ";";
    text += lines[i];
  }
  return ALERTBOX(parent, title, text, buttons);
}

}  // namespace vistel
