#include "platform/gui/private/titlestrip.h"

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QMouseEvent>
#include <QPainter>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace gui {

namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// The window named by a window's _NET_SUPPORTING_WM_CHECK, 0 when it has none.
xcb_window_t CheckWindow(xcb_connection_t* c, xcb_atom_t check, xcb_window_t on) {
  Reply reply(xcb_get_property_reply(c, xcb_get_property(c, 0, on, check, XCB_ATOM_WINDOW, 0, 1), nullptr),
              &std::free);
  if (!reply || xcb_get_property_value_length(reply.get()) < 4) return 0;
  return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager that follows EWMH names a check window on the root window,
// and the check window names itself; a stale name left by one that has gone
// fails the second test.
bool X11HasWindowManager() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr), &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_window_t check = CheckWindow(c, atom->atom, root);
  return check != 0 && CheckWindow(c, atom->atom, check) == check;
}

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

}  // namespace

bool WindowManagerDrawsFrames() {
  static const bool drawn = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform == "xcb") return X11HasWindowManager();
    return platform.startsWith("wayland");
  }();
  return drawn;
}

TitleStrip::TitleStrip(Dialog* dialog, QWidget* parent)
    : QWidget(parent), hintEnd_(new QTimer(this)), dialog_(dialog) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hintEnd_->setSingleShot(true);
  connect(hintEnd_, &QTimer::timeout, this, [this] { SetHint(QString()); });
}

void TitleStrip::SetTitle(const QString& title) {
  if (title_ == title) return;
  title_ = title;
  update();
}

void TitleStrip::SetHint(const QString& hint, std::optional<int> lastingMs) {
  if (lastingMs)
    hintEnd_->start(*lastingMs);
  else
    hintEnd_->stop();
  if (hint_ == hint) return;
  hint_ = hint;
  update();
}

void TitleStrip::SetClosable(bool closable) {
  if (closable == (closeBox_ != nullptr)) return;
  if (!closable) {
    delete closeBox_.data();
    return;
  }
  closeBox_ = new CloseBoxWidget(dialog_, this);
  closeBox_->move(width() - Dialog::kCloseBoxPixels, 0);
  closeBox_->show();
}

void TitleStrip::resizeEvent(QResizeEvent*) {
  if (closeBox_) closeBox_->move(width() - Dialog::kCloseBoxPixels, 0);
}

void TitleStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool hint = !hint_.isEmpty();
  // A hint stands out from the title: dark on amber, against white on navy.
  p.fillRect(rect(), hint ? QColor(0xff, 0xd2, 0x4a) : QColor(0x1f, 0x3a, 0x60));
  p.setPen(hint ? Qt::black : Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  const int right = closeBox_ ? Dialog::kCloseBoxPixels : 0;
  const QRect text = rect().adjusted(8, 0, -right - 8, 0);
  const QString& shown = hint ? hint_ : title_;
  // A hint too long for one line of a narrow dialog takes two smaller ones
  // rather than losing its end.
  if (hint && p.fontMetrics().horizontalAdvance(shown) > text.width()) {
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, shown);
    return;
  }
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(shown, Qt::ElideRight, text.width()));
}

// The strip is no control: a touch on it outside the close box does nothing.
void TitleStrip::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TitleStrip::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

}  // namespace gui
