#include "platform/gui/dialog.h"

#include "platform/gui/app.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/keys.h"
#include "platform/gui/painter.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/private/paintwidget.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace gui {

bool IsSet(const ModalValue& v) {
  const long* n = std::get_if<long>(&v);
  return !n || *n != 0;
}

// ---- drawing area ----

DrawingArea::DrawingArea(Window* dialog)
    : Window(dialog, nullptr, {0, 0}, dialog->ClientSize(), {}, true) {}

QWidget* DrawingArea::MakeWidget(QWidget*) { return new PaintWidget(this, Parent()->Widget()); }

// ---- close box ----

namespace {

// Posts the close request rather than making it: the close may destroy the
// dialog, and with it this widget, inside the touch's own handling.
class CloseBoxWidget : public QWidget {
 public:
  CloseBoxWidget(Dialog* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setFixedSize(Dialog::kCloseBoxPixels, Dialog::kCloseBoxPixels);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName("Zatvori");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x9c, 0x10, 0x10));  // white on this red: 8:1
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    const int m = width() / 4;
    p.drawLine(m, m, width() - m, height() - m);
    p.drawLine(width() - m, m, m, height() - m);
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      PostAppEvent(Event::Close, {}, {}, dialog_);
  }

 private:
  Dialog* dialog_;
};

// A dialog with a cancel button of its own is already left by touch; a close
// box there would only hide what lies in its corner (the login keypad's key).
bool HasCancelButton(Window* area) {
  for (Window* child : area->Children()) {
    const auto* button = dynamic_cast<const PushButton*>(child);
    if (button && button->Cancel) return true;
  }
  return false;
}

}  // namespace

// ---- dialog ----

Dialog::Dialog(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent ? parent : AppDesktop(), owner, pos, size, std::move(pp), visible) {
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
  visible_ = false;
  const bool made = Window::Create() && area_->Create();
  visible_ = show;
  if (!made) return false;
  Configure();
  if (show) Show();
  return true;
}

void Dialog::Destroy() {
  if (loop_) loop_->quit();
  Window::Destroy();
}

void Dialog::Show() {
  Window::Show();
  PlaceCloseBox();  // above the controls made since
}

void Dialog::PlaceCloseBox() {
  QWidget* area = area_->Widget();
  if (!area) return;
  if (!(TitleBar && SysMenu) || HasCancelButton(area_.get())) {
    delete closeBox_.data();
    return;
  }
  if (!closeBox_) closeBox_ = new CloseBoxWidget(this, area);
  closeBox_->move(Pixel(ClientSize().width) - kCloseBoxPixels, 0);
  closeBox_->raise();
  closeBox_->show();
}

// Esc that a control let through closes later, once what the control posted
// has run: a control that already closed the dialog on its own Esc has had
// its say, and the close is made only once.
bool Dialog::HandleKey(long key) {
  if (KeyBoard || key != Key::Esc || !closeBox_) return Window::HandleKey(key);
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
  PlaceCloseBox();
  widget_->setWindowTitle(QString::fromStdString(Title));
  if (Icon != 0) widget_->setWindowIcon(QIcon(QPixmap::fromImage(Picture(PictureKind::Icon, Icon))));
  ApplyGeometry();
}

void Dialog::SetTitle(const std::string& title) {
  Title = title;
  if (widget_) widget_->setWindowTitle(QString::fromStdString(title));
}

void Dialog::ApplyFlags() {
  Qt::WindowFlags flags = TaskList ? Qt::Window : Qt::Tool;
  if (!TitleBar) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (SysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (MinButton) flags |= Qt::WindowMinimizeButtonHint;
    if (MaxButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (AlwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (widget_->windowFlags() == flags) return;
  const bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);  // hides the window
  if (shown) widget_->show();
}

void Dialog::ApplyGeometry() {
  if (!widget_) return;
  const QtBox frame = ToQt(pos_, size_, AppDesktop()->ClientSize().height);
  const Size client = ClientSize();
  widget_->move(frame.left, frame.top);
  widget_->resize(Pixel(client.width), Pixel(client.height));
  area_->ApplyGeometry();
}

void Dialog::OnResized(Size, Size) {
  area_->SetSize(ClientSize());
  if (closeBox_) PlaceCloseBox();
}

void Dialog::QtResized() {
  if (!widget_) return;
  const Size client{static_cast<double>(widget_->width()), static_cast<double>(widget_->height())};
  const Size mine = ClientSize();
  if (Pixel(client.width) == Pixel(mine.width) && Pixel(client.height) == Pixel(mine.height)) return;
  const Size old = size_;
  size_ = CalcFrameSize(client);
  SizeChanged(old);
}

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
  QPointer<QWidget> previous = before ? before->Widget() : nullptr;
  if (!IsVisible()) {
    widget_->setWindowModality(Qt::ApplicationModal);
    Show();
  }
  if (closeBox_) closeBox_->raise();
  if (QGuiApplication::platformName() != "offscreen") widget_->raise();
  widget_->activateWindow();
  SetAppFocus(focus ? focus : static_cast<Window*>(area_.get()));
  RunLoop();
  if (!IsSet(result_)) result_ = 2L;  // hidden or destroyed without a result
  if (widget_) {
    Window::Hide();
    widget_->setWindowModality(Qt::NonModal);
  }
  if (previous && previous != widget_) SetAppFocus(Window::Of(previous));
  return result_;
}

ModalValue Dialog::AppEventLoop(bool whileHidden) {
  if (!IsCreated()) return -1L;
  RunLoop(whileHidden);
  return result_;
}

}  // namespace gui
