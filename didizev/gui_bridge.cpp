/*
 * Lets code on any thread handle GUI windows through GuiBridgeWindow, which registers itself with
 * WindowRegistry under a handle. Changes go through OnGui, which runs them at once on the GUI
 * thread and queues them from elsewhere. Queries cannot wait for the GUI thread: class name and
 * title come from a copy guarded by mutex_, while frame, visibility and focus give an empty or
 * false answer off that thread.
 */
#include "didizev/gui_bridge.h"

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace didizev {

namespace {

bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// Runs f on the window now when on the GUI thread, else queued to it (and
// dropped when the window is gone by then).
template <class F>
void OnGui(gui::Window* window, F f) {
    if (OnGuiThread()) {
        f(*window);
        return;
    }
    if (!qApp || !window->Widget()) return;
    QPointer<QWidget> widget = window->Widget();
    QMetaObject::invokeMethod(
        qApp,
        [widget, window, f] {
            // QPointer turns null when the widget is destroyed, and the second test makes sure the
            // widget still belongs to this window before the raw pointer is used.
            if (widget && gui::Window::Of(widget) == window) f(*window);
        },
        Qt::QueuedConnection);
}

double DesktopHeight() { return gui::AppDesktop()->ClientSize().height; }

// Installed once the library is loaded; tests may put another in.
const bool kScreenInstalled = [] {
    WindowRegistry::Instance().SetScreen(std::make_shared<QtBridgeScreen>());
    return true;
}();

}  // namespace

GuiBridgeWindow::GuiBridgeWindow(gui::Window* window) : window_(window) {
    // Comes before Register, so whoever finds the window by its handle already gets a filled name
    // and title.
    Remember();
    handle_ = WindowRegistry::Instance().Register(this);
}

GuiBridgeWindow::~GuiBridgeWindow() { WindowRegistry::Instance().Unregister(handle_); }

// Reads the live window, so it belongs on the GUI thread. Windows that are not dialogs have an
// empty title.
void GuiBridgeWindow::Remember() const {
    const auto* dialog = dynamic_cast<const gui::Dialog*>(window_);
    std::lock_guard lock(mutex_);
    className_ = window_->ClassName();
    title_ = dialog ? dialog->Title : std::string();
}

std::string GuiBridgeWindow::ClassName() const {
    // Refreshes the copy when that is possible; other threads get the values last remembered.
    if (OnGuiThread()) Remember();
    std::lock_guard lock(mutex_);
    return className_;
}

std::string GuiBridgeWindow::Title() const {
    if (OnGuiThread()) Remember();
    std::lock_guard lock(mutex_);
    return title_;
}

void GuiBridgeWindow::SetTitle(const std::string& title) {
    OnGui(window_, [title](gui::Window& w) {
        if (auto* d = dynamic_cast<gui::Dialog*>(&w)) d->SetTitle(title);
    });
    std::lock_guard lock(mutex_);
    // Stored at once, so a caller on another thread reads back its own title while the real change
    // is still queued.
    title_ = title;
}

ScreenRect GuiBridgeWindow::Frame() const {
    if (!OnGuiThread() || !window_->Widget()) return {};
    const QRect r = window_->Widget()->frameGeometry();
    // Right and bottom lie one past the last pixel: left 100 and width 300 give 400, where
    // QRect::right() would say 399.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Screen top-left to the window layer's bottom-left on the desktop.
void GuiBridgeWindow::SetFrame(std::optional<ScreenPoint> topLeft, std::optional<ScreenSize> size) {
    OnGui(window_, [topLeft, size](gui::Window& w) {
        const gui::Size s = size ? gui::Size{double(size->width), double(size->height)} : w.CurrentSize();
        gui::Point p = w.CurrentPos();
        // The vertical axis is turned over, which takes the new height: on a desktop 1080 high,
        // top 100 and height 300 give a bottom edge at 680. Without `topLeft` the current position
        // is kept.
        if (topLeft) p = {double(topLeft->x), DesktopHeight() - topLeft->y - s.height};
        w.SetPosAndSize(p, s);
    });
}

void GuiBridgeWindow::SetStaysOnTop(bool onTop) {
    OnGui(window_, [onTop](gui::Window& w) {
        if (auto* d = dynamic_cast<gui::Dialog*>(&w)) {
            d->AlwaysOnTop = onTop;
            d->Configure();
        }
    });
}

bool GuiBridgeWindow::IsVisible() const { return OnGuiThread() && window_->IsVisible(); }

// Commands 2, 6 and 7 minimize and 3 maximizes, but only when there is a widget; without one they
// end in the plain Show.
void GuiBridgeWindow::Show(int command) {
    OnGui(window_, [command](gui::Window& w) {
        QWidget* widget = w.Widget();
        if (command == 0)
            w.Hide();
        else if (widget && (command == 2 || command == 6 || command == 7))
            widget->showMinimized();
        else if (widget && command == 3)
            widget->showMaximized();
        else
            w.Show();
    });
}

void GuiBridgeWindow::Close() {
    // Sends the window a Close event instead of destroying it, so its own handling runs.
    OnGui(window_, [](gui::Window& w) { w.HandleEvent(gui::Event::Close, {}, {}); });
}

bool GuiBridgeWindow::HasFocus() const {
    if (!OnGuiThread() || !window_->Widget()) return false;
    const QWidget* focus = QApplication::focusWidget();
    // Focus on a child widget counts as focus of the window.
    return focus && (focus == window_->Widget() || window_->Widget()->isAncestorOf(focus));
}

void GuiBridgeWindow::Focus() {
    OnGui(window_, [](gui::Window& w) {
        auto* d = dynamic_cast<gui::Dialog*>(&w);
        gui::SetAppFocus(d ? d->drawingArea() : &w);
    });
}

bool GuiBridgeWindow::IsActive() const {
    return OnGuiThread() && window_->Widget() && window_->Widget()->isActiveWindow();
}

void GuiBridgeWindow::Activate() {
    OnGui(window_, [](gui::Window& w) {
        if (QWidget* widget = w.Widget()) {
            widget->raise();
            widget->activateWindow();
        }
    });
}

void GuiBridgeWindow::FillGradient(const std::vector<GradientVertex>& vertices,
                                   const std::vector<std::uint32_t>& indices, int mode) {
    {
        // The lock ends before OnGui, which may run window code at once; a repaint that calls
        // LastGradient must not find mutex_ held. Only the latest gradient is kept.
        std::lock_guard lock(mutex_);
        gradient_ = Gradient{vertices, indices, mode};
    }
    OnGui(window_, [](gui::Window& w) { w.InvalidateRect(); });
}

std::optional<GuiBridgeWindow::Gradient> GuiBridgeWindow::LastGradient() const {
    std::lock_guard lock(mutex_);
    return gradient_;
}

ScreenPoint QtBridgeScreen::CursorPos() const {
    if (!qApp) return {};
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

ScreenSize QtBridgeScreen::DesktopSize() const {
    const QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

}  // namespace didizev
