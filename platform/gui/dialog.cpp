/*
 * Runs top-level windows, modal or not: an outer Qt window holds a drawing area and, where no
 * window manager draws frames, possibly a title strip. Position and size are kept for the frame;
 * Layout turns them into Qt places for window, strip and area, and moves and resizes reported by
 * Qt are turned back. A modal run spins a nested event loop until a result is set or the dialog
 * goes away, so setting a result, hiding and destroying also quit that loop.
 */
#include "platform/gui/dialog.h"

#include "platform/gui/app.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/keys.h"
#include "platform/gui/painter.h"
#include "platform/gui/private/paintwidget.h"
#include "platform/gui/private/titlestrip.h"
#include "platform/gui/secondtouch.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace gui {

// A long counts as set unless it is 0; a value of another type counts as set whatever it holds. So
// 0L stands for "no answer yet" in the loops below.
bool IsSet(const ModalValue& v) {
  const long* n = std::get_if<long>(&v);
  return !n || *n != 0;
}

// ---- drawing area ----

DrawingArea::DrawingArea(Window* dialog)
    : Window(dialog, nullptr, {0, 0}, dialog->ClientSize(), {}, true) {}

// The dialog's widget is the parent here, not the argument: the dialog's ClientWidget is this
// area's own widget, which is only now being made.
QWidget* DrawingArea::MakeWidget(QWidget*) { return new PaintWidget(this, Parent()->Widget()); }

// The base places the area first; a strip then needs it moved to the layout's areaTop.
void DrawingArea::ApplyGeometry() {
  Window::ApplyGeometry();
  auto* dialog = static_cast<Dialog*>(Parent());
  if (widget_ && dialog->strip_) widget_->move(0, dialog->Layout().areaTop);
}

// ---- dialog ----

Dialog::Dialog(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent ? parent : AppDesktop(), owner, pos, size, std::move(pp), visible) {
  // Made in the body, once the dialog's members are initialised, because the area's constructor
  // asks for ClientSize, which reads them.
  area_ = std::make_unique<DrawingArea>(this);
}

Dialog::~Dialog() {
  if (loop_) loop_->quit();
  Window::Destroy();
}

Size Dialog::CalcClientSize(Size frame) const { return gui::ClientSize(frame, FrameStyle{TitleBar, Border}); }
Size Dialog::CalcFrameSize(Size client) const { return gui::FrameSize(client, FrameStyle{TitleBar, Border}); }
Size Dialog::ClientSize() const { return CalcClientSize(size_); }

void Dialog::CoverDesktop() {
  const Size desk = AppDesktop()->ClientSize();
  const Size frame = CalcFrameSize(desk);
  // Positions name the lower left corner, with y growing upwards: on a desktop 1000 high, a frame
  // 1030 high goes to y = -30, so its top edge is at 1000.
  const Point at{0, desk.height - frame.height};  // the frame's top edge on the screen's
  if (pos_ != at || size_ != frame) SetPosAndSize(at, frame);
}
QWidget* Dialog::ClientWidget() const { return area_->Widget(); }

QWidget* Dialog::MakeWidget(QWidget*) {
  auto* w = new QWidget(nullptr, Qt::Window);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  return w;
}

bool Dialog::Create() {
  if (IsCreated()) return true;
  const bool show = visible_;
  // Held false during creation so that the window is not shown before Configure has set its flags,
  // title and strip; put back even when creation fails.
  visible_ = false;
  const bool made = Window::Create() && area_->Create();
  visible_ = show;
  if (!made) return false;
  Configure();
  if (show) Show();
  return true;
}

void Dialog::Destroy() {
  // quit only asks the loop to end; RunLoop tests its condition again after this call has
  // finished, when the window is gone.
  if (loop_) loop_->quit();
  Window::Destroy();
}

void Dialog::Show() {
  Window::Show();
  PlaceStrip();
}

StripSide Dialog::StripPlace() const {
  if (WindowManagerDrawsFrames()) return StripSide::None;
  if (TitleBar) return StripSide::Top;
  return PopUpStrip ? StripSide::Bottom : StripSide::None;
}

// With a title bar SysMenu decides; without one only the strip can offer a close box.
bool Dialog::Closable() const { return TitleBar ? SysMenu : PopUpStrip; }

StripLayout Dialog::Layout() const {
  // Room for a strip is reserved only while one exists, so PlaceStrip creates or deletes it before
  // it applies the geometry.
  return LayOutStrip(pos_, size_, FrameStyle{TitleBar, Border}, strip_ ? StripPlace() : StripSide::None,
                     kCloseBoxPixels, AppDesktop()->ClientSize().height);
}

namespace {
TitleStrip* StripOf(const QPointer<QWidget>& strip) { return static_cast<TitleStrip*>(strip.data()); }
}  // namespace

QWidget* Dialog::Strip() const { return strip_; }
QWidget* Dialog::CloseBox() const { return strip_ ? StripOf(strip_)->CloseBox() : nullptr; }

void Dialog::ShowHint(const std::string& hint, std::optional<int> lastingMs) {
  if (strip_) StripOf(strip_)->SetHint(QString::fromStdString(hint), lastingMs);
}

std::string Dialog::Hint() const { return strip_ ? StripOf(strip_)->Hint().toStdString() : std::string(); }

void Dialog::PlaceStrip() {
  if (!widget_) return;
  const StripSide side = StripPlace();
  if (side == StripSide::None) {
    if (!strip_) return;
    // Deleting the widget clears the QPointer, so the layout that follows no longer counts the
    // strip.
    delete strip_.data();
    ApplyGeometry();
    return;
  }
  if (!strip_) {
    strip_ = new TitleStrip(this, widget_);
    strip_->show();
  }
  TitleStrip* strip = StripOf(strip_);
  strip->SetTitle(QString::fromStdString(Title));
  strip->SetClosable(Closable());
  ApplyGeometry();
}

// Esc that a control let through closes later, once what the control posted
// has run: a control that already closed the dialog on its own Esc has had
// its say, and the close is made only once.
bool Dialog::HandleKey(long key) {
  if (KeyBoard || key != Key::Esc || !Closable()) return Window::HandleKey(key);
  // widget_ is the timer's context, so the close is dropped if the widget is deleted first. The
  // key counts as handled at once, though the close is still to come.
  QTimer::singleShot(0, widget_, [this] {
    if (IsVisible() && !(loop_ && IsSet(result_))) CloseRequested();
  });
  return true;
}

void Dialog::Hide() {
  Window::Hide();
  if (loop_) loop_->quit();
}

void Dialog::Configure() {
  if (!widget_) return;
  ApplyFlags();
  widget_->setWindowTitle(QString::fromStdString(Title));
  if (Icon != 0) widget_->setWindowIcon(QIcon(QPixmap::fromImage(Picture(PictureKind::Icon, Icon))));
  PlaceStrip();
}

void Dialog::SetTitle(const std::string& title) {
  Title = title;
  if (widget_) widget_->setWindowTitle(QString::fromStdString(title));
  if (strip_) StripOf(strip_)->SetTitle(QString::fromStdString(title));
}

void Dialog::ApplyFlags() {
  Qt::WindowFlags flags = TaskList ? Qt::Window : Qt::Tool;
  if (!TitleBar) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint turns off Qt's default title-bar buttons, so just the ones added below
    // are asked for.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (SysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (MinButton) flags |= Qt::WindowMinimizeButtonHint;
    if (MaxButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (AlwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Unchanged flags are left alone, since setting them would hide a visible window and make it
  // flicker.
  if (widget_->windowFlags() == flags) return;
  const bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);  // hides the window
  if (shown) widget_->show();
}

void Dialog::ApplyGeometry() {
  if (!widget_) return;
  const StripLayout at = Layout();
  widget_->move(at.window.left, at.window.top);
  widget_->resize(at.window.width, at.window.height);
  if (strip_) strip_->setGeometry(0, at.stripTop, at.window.width, kCloseBoxPixels);
  area_->ApplyGeometry();
}

// Qt limits the window, which holds the strip beside the drawing area.
void Dialog::SetSizeLimits(Size least, Size greatest) {
  if (!widget_) return;
  // The strip's height is counted only once the strip exists, so set limits after it is placed. A
  // width of 0 or less leaves that limit as it was.
  const int strip = strip_ ? kCloseBoxPixels : 0;
  const auto window = [this, strip](Size frame) {
    const Size client = CalcClientSize(frame);
    return QSize(Pixel(client.width), Pixel(client.height) + strip);
  };
  if (least.width > 0) widget_->setMinimumSize(window(least));
  if (greatest.width > 0) widget_->setMaximumSize(window(greatest));
}

void Dialog::OnResized(Size, Size) { area_->SetSize(ClientSize()); }

// Qt's sizes and places are the window's, strip included; the system's are the frame's.
void Dialog::QtResized() {
  if (!widget_) return;
  const QtBox mine = Layout().window;
  // The size that ApplyGeometry set matches the layout and ends here; other sizes are taken over
  // as the new frame size.
  if (widget_->width() == mine.width && widget_->height() == mine.height) return;
  const int strip = strip_ ? kCloseBoxPixels : 0;
  const Size client{static_cast<double>(widget_->width()), static_cast<double>(widget_->height() - strip)};
  const Size old = size_;
  size_ = CalcFrameSize(client);
  SizeChanged(old);
}

void Dialog::QtMoved() {
  if (!widget_) return;
  const QtBox mine = Layout().window;
  const QPoint at = widget_->pos();
  if (at.x() == mine.left && at.y() == mine.top) return;
  // Moved by someone else (a window manager): the frame follows the window.
  pos_.x += at.x() - mine.left;
  // Qt counts y downwards, pos_ upwards: a window whose top went from 100 to 130 lowers pos_.y by
  // 30.
  pos_.y -= at.y() - mine.top;
}

// A Close handler replaces the default action: outside a loop it must hide the dialog itself.
// Inside a loop, a handler that sets no result still ends it with 2.
void Dialog::CloseRequested() {
  if (Close) {
    Close();
    if (loop_ && !IsSet(result_)) SetModalResult(2L);
  } else if (loop_) {
    SetModalResult(2L);
  } else {
    Hide();
  }
}

void Dialog::SetModalResult(ModalValue value) {
  result_ = std::move(value);
  if (loop_ && IsSet(result_)) loop_->quit();
}

// Each quit is just a wake-up: the condition is tested again, and with whileHidden a mere Hide
// lets the loop go on. The previous loop_ is kept and restored, so runs on the same dialog can
// nest.
void Dialog::RunLoop(bool whileHidden) {
  QEventLoop loop;
  QEventLoop* outer = loop_;
  loop_ = &loop;
  while (!IsSet(result_) && (whileHidden ? IsCreated() : IsVisible())) loop.exec();
  loop_ = outer;
}

ModalValue Dialog::ShowModal(Window* focus) {
  if (!IsCreated()) return -1L;
  result_ = 0L;
  Window* before = SetAppFocus();
  // A QPointer, because the widget that had the focus may be deleted while the dialog runs.
  QPointer<QWidget> previous = before ? before->Widget() : nullptr;
  if (!IsVisible()) {
    // Qt applies a change of modality only when the window is next shown, so it is set before
    // Show.
    widget_->setWindowModality(Qt::ApplicationModal);
    Show();
  }
  if (QGuiApplication::platformName() != "offscreen") widget_->raise();
  widget_->activateWindow();
  SetAppFocus(focus ? focus : static_cast<Window*>(area_.get()));
  RunLoop();
  if (!IsSet(result_)) result_ = 2L;  // hidden or destroyed without a result
  if (widget_) {
    // The base's Hide, because Dialog::Hide would also quit loop_, which by now is the outer run's
    // loop again.
    Window::Hide();
    widget_->setWindowModality(Qt::NonModal);
  }
  if (previous && previous != widget_) SetAppFocus(Window::Of(previous));
  return result_;
}

// Unlike ShowModal this neither clears result_ nor shows or hides the dialog: a result set
// beforehand returns at once, and a run ended by hiding can return 0.
ModalValue Dialog::AppEventLoop(bool whileHidden) {
  if (!IsCreated()) return -1L;
  RunLoop(whileHidden);
  return result_;
}

// Climbs from the control itself to the nearest dialog around it; without one nothing happens.
void HintTapAgain(Window* control, bool show) {
  for (Window* w = control; w; w = w->Parent())
    if (auto* dialog = dynamic_cast<Dialog*>(w)) {
      // The hint says no more than the rule keeps: it goes when the time for
      // the second touch is up.
      if (show) return dialog->ShowHint(kTapAgainHint, static_cast<int>(kSecondTouchMs));
      return dialog->ShowHint("");
    }
}

void TouchToChoose(Window* control, SecondTouch& touches, int row, std::uint64_t ms, std::function<void()> choose) {
  if (!choose) return;
  // While Touch answers false for row 3, the hint is shown; once it answers true, the hint is
  // cleared and choose runs. A negative row is still passed to Touch but leaves the hint as it is.
  const bool chooses = touches.Touch(row, ms);
  if (row >= 0) HintTapAgain(control, !chooses);
  if (chooses) choose();  // last: the handler may close the dialog or end the control
}

}  // namespace gui
