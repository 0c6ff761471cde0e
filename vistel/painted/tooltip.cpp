#include "vistel/painted/tooltip.h"

#include "platform/gui/keys.h"
#include "platform/gui/painter.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTime>
#include <QWidget>

namespace vistel {

namespace {

constexpr int kSampleHundredths = 10;
constexpr int kTipOptions = 8;
// Any other input event than motion, clicks, keys and paints.
constexpr long kOtherInput = 1048599;

double SecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

}  // namespace

// Notes the last input event the GUI thread fetched.
class TToolTip::Recorder : public QObject {
 public:
  Recorder() { qApp->installEventFilter(this); }
  ~Recorder() override {
    if (qApp) qApp->removeEventFilter(this);
  }

  TipEvent Last() {
    PollCursor();
    TipEvent ev;
    gui::Window* w = widget_ ? gui::Window::Of(widget_) : nullptr;
    if (!w || !w->IsCreated()) return ev;
    ev.code = code_;
    ev.mp1 = pos_;
    ev.object = w;
    ev.parent = w->Parent();
    return ev;
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget) return false;
    switch (e->type()) {
      case QEvent::MouseMove:
        Note(gui::Event::Motion, widget, static_cast<QMouseEvent*>(e)->position().toPoint());
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        Note(gui::Event::LbDown, widget, static_cast<QMouseEvent*>(e)->position().toPoint());
        break;
      case QEvent::MouseButtonRelease:
        Note(gui::Event::LbUp, widget, static_cast<QMouseEvent*>(e)->position().toPoint());
        break;
      case QEvent::KeyPress:
        Note(gui::Event::Keyboard, widget, {});
        break;
      case QEvent::Wheel:
        Note(kOtherInput, widget, {});
        break;
      case QEvent::Paint:
        Note(gui::Event::Paint, widget, {});
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The pointer reaches controls that do not track it too: a move of the
  // cursor between two samples counts as a motion event.
  void PollCursor() {
    const QPoint at = QCursor::pos();
    if (at == cursor_) return;
    cursor_ = at;
    if (QWidget* w = QApplication::widgetAt(at)) Note(gui::Event::Motion, w, w->mapFromGlobal(at));
  }

  void Note(long code, QWidget* widget, QPoint local) {
    gui::Window* w = gui::Window::Of(widget);
    if (!w || !w->Widget()) return;
    QWidget* own = w->Widget();
    const QPoint p = widget == own ? local : widget->mapTo(own, local);
    code_ = code;
    widget_ = own;
    pos_ = {static_cast<double>(p.x()), static_cast<double>(own->height() - 1 - p.y())};
  }

  long code_ = 0;
  QPointer<QWidget> widget_;
  gui::Point pos_;
  QPoint cursor_{-1, -1};
};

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
  if (!recorder_) recorder_ = std::make_unique<Recorder>();
  timer_ = std::make_unique<gui::Timer>(kSampleHundredths, [this] { Execute(); });
  timer_->Start();
}

void TToolTip::Stop() {
  if (timer_) timer_->Stop();
  recorder_.reset();
}

void TToolTip::Execute() {
  if (!Running) {
    Stop();
    return;
  }
  watch_.nTipSensitivity = nTipSensitivity;
  TipEvent ev;
  if (LastAppEvent)
    ev = LastAppEvent();
  else if (recorder_)
    ev = recorder_->Last();
  watch_.Sample(ev, now_());
}

void TToolTip::DisplayToolTip(const gui::Window* control, gui::Point pos) {
  gui::Point at = CalcAbsolutePosition(pos, control);
  at.x += 8;
  at.y -= 30;
  gui::Window* desktop = gui::AppDesktop();
  tip_ = std::make_unique<gui::Static>(desktop, desktop, at, gui::Size{0, 0}, gui::PresParams{}, false);
  tip_->Options = kTipOptions;
  tip_->Create();
  if (QWidget* q = tip_->Widget()) q->setWindowFlags(Qt::ToolTip);
  const std::string text = control ? control->ToolTipText() : std::string();
  if (!text.empty()) PaintTheTip(text);
  tip_->Show();
}

void TToolTip::PaintTheTip(const std::string& text) {
  const gui::Size box = gui::Measurer().TextBox(tip_->FontCompoundName(), text);
  const gui::Size size{box.width + 8, box.height + 4};
  tip_->SetSize(size);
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
