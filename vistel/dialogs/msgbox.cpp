#include "vistel/dialogs/msgbox.h"

#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/painter.h"
#include "vistel/dialogs/appident.h"
#include "vistel/dialogs/boxlook.h"
#include "vistel/dialogs/eventlog.h"
#include "vistel/dialogs/msgkinds.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vistel {

namespace {

constexpr const char* kBoxFont = "12.MS Sans Serif";
constexpr const char* kButtonFont = "14.MS Sans Serif";

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string(kBoxFont)});
  return pp;
}

template <class Control>
std::unique_ptr<Control> Make(gui::Window* box, const BoxRect& r, gui::PresParams pp = {}) {
  return std::make_unique<Control>(box, nullptr, r.pos, r.size, std::move(pp));
}

// Whole pixels, so that a text a fraction wider than its field still grows it.
gui::Size Whole(gui::Size s) { return {std::ceil(s.width), std::ceil(s.height)}; }

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text.append(i > 0 ? lineBreak : "").append(lines[i]);
  return text;
}

// A piece of the text's width in the box's font, in whole pixels.
double WidthInBox(std::string_view piece) { return std::ceil(gui::Measurer().PassingWidth(kBoxFont, piece)); }

// The text's lines as the box shows them, with their widths: a line wider
// than `most` is broken at its blanks, so that every sentence is read whole
// on the screen and the box grows in height instead.
struct ShownText {
  std::vector<std::string> lines;
  std::vector<WrappedWidth> widths;
};

ShownText ShownLines(const std::vector<std::string>& given, double most) {
  ShownText shown;
  for (const std::string& line : given)
    for (std::string& piece : WrapLine(line, most, WidthInBox, &shown.widths)) shown.lines.push_back(std::move(piece));
  return shown;
}

// Each line's extent in the box's font: its width, and the font's height
// (the same for every text). Lines follow each other at the font's line
// spacing, not at a line's height. Only the widest line grows the box: a
// line known only to be no wider than a bound is measured when the bound
// passes every width known, and else stands at the smaller of the two.
std::vector<gui::Size> Extents(const ShownText& shown) {
  std::vector<WrappedWidth> widths = shown.widths;
  double widest = 0;
  std::vector<size_t> bounded;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i].exact)
      widest = std::max(widest, widths[i].width);
    else
      bounded.push_back(i);
  }
  std::sort(bounded.begin(), bounded.end(), [&](size_t a, size_t b) { return widths[a].width > widths[b].width; });
  for (const size_t i : bounded) {
    if (widths[i].width <= widest) break;
    widths[i] = {WidthInBox(shown.lines[i]), true};
    widest = std::max(widest, widths[i].width);
  }
  const double height = std::max(gui::Measurer().TextBox(kBoxFont, "").height, gui::Measurer().LineSpacing(kBoxFont));
  std::vector<gui::Size> extents;
  extents.reserve(widths.size());
  for (const WrappedWidth& w : widths) extents.push_back(Whole({w.exact ? w.width : std::min(w.width, widest), height}));
  return extents;
}

// The widest a line may be to show whole in the scrolling field, beside its
// scroll bar.
double LineRoom(const gui::Mle& field) {
  auto* e = qobject_cast<QPlainTextEdit*>(field.Widget());
  if (!e) return 0;
  const double margin = e->document()->documentMargin();
  const int bar = e->verticalScrollBar()->sizeHint().width();
  // The caret's pixel at a line's end is the line's too.
  return std::max(0.0, e->width() - 2.0 * e->frameWidth() - bar - 2 * margin - 1);
}

// The box for a call: parent the desktop, owner the caller's window or the
// application window.
gui::Window* OwnerOr(gui::Window* parent) { return parent ? parent : gui::SetAppWindow(); }

gui::BoxKind BoxKindOf(int kind) {
  switch (kind) {
    case kMsgWarning:
      return gui::BoxKind::Warning;
    case kMsgError:
      return gui::BoxKind::Error;
    default:
      return gui::BoxKind::Information;
  }
}

// The box's answer when a test answers the boxes instead of a user.
std::optional<int> Answered(const gui::BoxRequest& request) {
  gui::Answerer* answerer = gui::CurrentAnswerer();
  if (!answerer) return std::nullopt;
  return answerer->Answer(request);
}

}  // namespace

// ---- shared part ----

TMsgBoxBase::TMsgBoxBase(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                         gui::PresParams pp, bool visible, const char* title, long icon)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithFont(std::move(pp)), visible) {
  Title = title;
  UseBoxLook(*this);
  drawingArea()->Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(Anchor); };

  Ico = Make<gui::Static>(this, kMsgIcon);
  Ico->Type = gui::StaticType::Icon;
  Ico->SetCaption(icon);
  made_.push_back({Ico.get(), {"XF", "YR"}, {"XF", "YF"}});

  Txt = Make<gui::Static>(this, kMsgText, {{gui::Pp::Font, std::string(kBoxFont)}});
  Txt->Options = gui::StaticOption::WordBreak;
  Txt->SetCaption(std::string());
  made_.push_back({Txt.get(), {"XF", "YF"}, {"XR", "YR"}});
}

std::unique_ptr<gui::PushButton> TMsgBoxBase::MakeButton(const BoxRect& at, didizev::AnchorCodes pos,
                                                         didizev::AnchorCodes size, const char* caption) {
  auto b = Make<gui::PushButton>(this, at,
                                 {{gui::Pp::Background, gui::Colour::ButtonFace},
                                  {gui::Pp::Foreground, gui::Colour::ButtonText},
                                  {gui::Pp::Font, std::string(kButtonFont)}});
  b->SetCaption(caption);
  b->SetTabStop(true);
  made_.push_back({b.get(), std::move(pos), std::move(size)});
  return b;
}

bool TMsgBoxBase::Create() {
  if (!gui::Dialog::Create()) return false;
  for (const auto& anchor : made_) anchor.control->Create();
  OnFormLoad();
  return true;
}

void TMsgBoxBase::OnFormLoad() {
  Anchor = didizev::ANCHORING(made_);

  const std::string text = Txt->CaptionText();
  const gui::Size box = Whole(CurrentSize()), field = Whole(Txt->CurrentSize());
  const gui::Size screen = Whole(LargestBoxFrame(*this));
  const std::vector<std::string> given = SplitLines(text);
  const ShownText shown = ShownLines(given, MostLineWidth(box, field, screen));
  const MsgGrowth g = GrowMsgBox(box, field, Extents(shown), screen);
  SetSize(g.box);
  if (!g.scrolls) {
    if (shown.lines.size() != given.size()) Txt->SetCaption(JoinLines(shown.lines, "\r\n"));
    return;
  }

  // The text is taller than the screen: it shows in a read-only field that
  // scrolls, in the text's place, and the buttons stay reachable. The field
  // gets the text broken into lines that fit beside its scroll bar: left to
  // break a long word itself, it would lay the word out again and again.
  scroller_ = std::make_unique<gui::Mle>(this, nullptr, Txt->CurrentPos(), Txt->CurrentSize(),
                                         gui::PresParams{{gui::Pp::Font, std::string(kBoxFont)}});
  scroller_->SetEditable(false);
  scroller_->SetWordWrap(true);  // a line drawn a pixel wider than measured still shows whole
  scroller_->SetHorizScroll(false);
  scroller_->SetTabStop(false);
  scroller_->Create();
  scroller_->SetData(JoinLines(ShownLines(given, LineRoom(*scroller_)).lines, "\n"));
  Txt->Hide();
}

// ---- the message box ----

TMsgBox::TMsgBox(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : TMsgBoxBase(parent, owner, pos, size, std::move(pp), visible, "Obavestenje", kMsgInfo) {
  KeyBoard = [this](long key) {
    if (key == 27) SetModalResult(1L);
  };
  Close = [this] { SetModalResult(1L); };
  Btn = MakeButton(kMsgOk, {"XF", "YF"}, {"XR", "YF"}, "Ok");
  Btn->Activate = [this] { SetModalResult(1L); };
  Btn->KeyBoard = [this](long key) {
    if (key == 13) SetModalResult(1L);
  };
}

// ---- the question box ----

TMsgAlert::TMsgAlert(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : TMsgBoxBase(parent, owner, pos, size, std::move(pp), visible, kQuestionTitle, kMsgQuestionIcon) {
  KeyBoard = [this](long key) {
    if (key == 27) SetModalResult(-1L);
  };
  Close = [this] { SetModalResult(-1L); };
  Btn1 = MakeButton(kMsgFirst, {"XF", "YF"}, {"XC", "YF"}, "Da");
  Btn1->Default = true;
  Btn2 = MakeButton(kMsgSecond, {"XC", "YF"}, {"XC", "YF"}, "Ne");
  Btn2->Cancel = true;
  for (auto [button, result] : {std::pair{Btn1.get(), 1L}, std::pair{Btn2.get(), 2L}}) {
    button->Activate = [this, result] { SetModalResult(result); };
    button->KeyBoard = [this, result](long key) {
      if (key == 13) SetModalResult(result);
    };
  }
}

// ---- the two calls ----

// Not inlined: the call chain counts the levels from here.
__attribute__((noinline)) void MYMSGBOX(gui::Window* parent, std::optional<int> kind, std::string_view text) {
  const std::string shown = BreakLines(text);
  const MsgKind& k = MsgKindOf(kind);
  gui::Window* owner = OwnerOr(parent);
  if (!Answered({BoxKindOf(k.kind), k.title, shown, {"Ok"}, owner})) {
    TMsgBox box(gui::AppDesktop(), owner);
    box.SetTitle(k.title);
    box.Txt->SetCaption(shown);
    box.Ico->SetCaption(static_cast<long>(k.icon));
    box.Create();
    didizev::CENTERTOPARENT(box);
    box.ShowModal(box.Btn.get());
    box.Destroy();
  }
  // Level 0 is this routine, level 1 its caller: the chain starts above.
  const std::vector<CallLevel> chain = CallChain(2);
  CurrentEventLog().Write(MsgBoxLogMessage(shown, chain), EventSource(AppIdentity()), k.eventType);
}

void PLAINBOX(std::string_view text, std::string_view title) {
  if (Answered({gui::BoxKind::Information, std::string(title), std::string(text), {}, nullptr})) return;
  TMsgBox box(gui::AppDesktop(), OwnerOr(nullptr));
  box.SetTitle(std::string(title));
  box.Txt->SetCaption(std::string(text));
  box.Ico->SetCaption(static_cast<long>(kMsgInfo));
  box.Create();
  didizev::CENTERTOPARENT(box);
  box.ShowModal(box.Btn.get());
  box.Destroy();
}

int MYMSGALERT(gui::Window* parent, std::string_view text, const std::vector<std::string>& buttons) {
  TMsgAlert box(gui::AppDesktop(), OwnerOr(parent));
  box.Txt->SetCaption(BreakLines(text));
  if (buttons.size() > 0) box.Btn1->SetCaption(buttons[0]);
  if (buttons.size() > 1) box.Btn2->SetCaption(buttons[1]);
  long n = 0;
  if (std::optional<int> answer = Answered({gui::BoxKind::Question, kQuestionTitle, box.Txt->CaptionText(),
                                            {box.Btn1->Caption(), box.Btn2->Caption()}, box.Owner()})) {
    n = *answer;
  } else {
    box.Create();
    didizev::CENTERTOPARENT(box);
    const gui::ModalValue result = box.ShowModal(box.Btn1.get());
    box.Destroy();
    if (const long* r = std::get_if<long>(&result)) n = *r;
  }
  return n == 1 || n == 2 ? static_cast<int>(n) : 0;
}

}  // namespace vistel
