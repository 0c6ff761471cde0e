/*
 * Runs the tip rules on a timer and turns their decisions into a window on the desktop. At each
 * tick Execute hands the last input event and the time to watch_, whose actions call
 * DisplayToolTip or destroy tip_. DisplayToolTip places the window, and PaintTheTip sizes it and
 * sets its painter when there is text.
 */
#include "vistel/painted/tooltip.h"

#include "platform/gui/painter.h"

#include <QTime>
#include <QWidget>

namespace vistel {

namespace {

constexpr int kSampleHundredths = 10;
constexpr int kTipOptions = 8;

double SecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

// The window layer's last input event in the watcher's terms.
TipEvent FromRecord(const gui::AppEventRecord& r) {
  TipEvent ev;
  // A window that is not created gives an event without an object, which Sample ignores.
  if (!r.window || !r.window->IsCreated()) return ev;
  ev.code = r.event;
  if (const gui::Point* p = std::get_if<gui::Point>(&r.mp1)) ev.mp1 = *p;
  ev.object = r.window;
  ev.parent = r.window->Parent();
  return ev;
}

}  // namespace

gui::Point CalcAbsolutePosition(gui::Point pos, const gui::Window* control) {
  const gui::Window* desktop = gui::AppDesktop();
  for (const gui::Window* w = control; w && w != desktop; w = w->Parent()) {
    pos.x += w->CurrentPos().x;
    pos.y += w->CurrentPos().y;
  }
  return pos;
}

TToolTip::TToolTip()
    : watch_({[this](const void* c, gui::Point p) { DisplayToolTip(static_cast<const gui::Window*>(c), p); },
              [this] {
                if (tip_) tip_->Hide();
                tip_.reset();
              }}),
      now_(SecondsSinceMidnight) {}

TToolTip::~TToolTip() = default;

void TToolTip::Start() {
  Running = true;
  watch_.Start();
  timer_ = std::make_unique<gui::Timer>(kSampleHundredths, [this] { Execute(); });
  timer_->Start();
}

void TToolTip::Stop() {
  if (timer_) timer_->Stop();
}

void TToolTip::Execute() {
  if (!Running) {
    Stop();
    return;
  }
  // Copied at each pass, so a change to the public field takes effect while the watch runs.
  watch_.nTipSensitivity = nTipSensitivity;
  watch_.Sample(LastAppEvent ? LastAppEvent() : FromRecord(gui::LastAppEvent()), now_());
}

void TToolTip::DisplayToolTip(const gui::Window* control, gui::Point pos) {
  gui::Point at = CalcAbsolutePosition(pos, control);
  // Positions are y-up, so subtracting moves the tip down: a pointer at {115, 227} puts it at
  // {123, 197}.
  at.x += 8;
  at.y -= 30;
  gui::Window* desktop = gui::AppDesktop();
  tip_ = std::make_unique<gui::Static>(desktop, desktop, at, gui::Size{0, 0}, gui::PresParams{}, false);
  tip_->Options = kTipOptions;
  tip_->Create();
  // The flags need an existing widget, and Qt hides a widget when they change, so Show comes last.
  if (QWidget* q = tip_->Widget()) q->setWindowFlags(Qt::ToolTip);
  const std::string text = control ? control->ToolTipText() : std::string();
  if (!text.empty()) PaintTheTip(text);
  tip_->Show();
}

void TToolTip::PaintTheTip(const std::string& text) {
  const gui::Size box = gui::Measurer().TextBox(tip_->FontCompoundName(), text);
  const gui::Size size{box.width + 8, box.height + 4};
  tip_->SetSize(size);
  // Text and size are captured by value because painting happens after this call has returned.
  tip_->Paint = [text, size](gui::Painter& ps, const gui::Rect&) {
    ps.SetAreaColour(gui::Colour::ToolTipBackground);
    ps.Box({0, 0}, {size.width - 1, size.height - 1}, gui::Fill::OutlineArea);
    gui::StringAttr attr;
    attr.colour = gui::Colour::ToolTipText;
    ps.SetStringAttr(attr);
    ps.StringAt({4, 4}, text);
  };
}

}  // namespace vistel
