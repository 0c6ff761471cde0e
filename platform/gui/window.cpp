/*
 * Stores a window's geometry, colours, font, focus and enabled settings in the object and mirrors
 * them onto the Qt widget it holds between Create and Destroy. Setters store their value first and
 * touch the widget only if there is one; Create applies what was stored. Size changes from the
 * program and from Qt meet in SizeChanged, which places the children again before it reports.
 * Posted events enter through HandleEvent, where a key that HandleKey does not take is replayed to
 * the widget as Qt key events.
 */
#include "platform/gui/window.h"

#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/font.h"
#include "platform/gui/keys.h"
#include "platform/gui/painter.h"
#include "platform/gui/private/bridge.h"
#include "platform/gui/private/paintwidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace gui {

namespace {

constexpr const char* kWindowProperty = "gui.window";

QColor ToQColor(long colour) {
  const auto rgb = ColourRgb(colour);
  return rgb ? QColor(rgb->r, rgb->g, rgb->b) : QColor();
}

}  // namespace

// The parent kept is the given parent's ChildHost, so Parent() can differ from the argument. When
// a parameter number occurs twice the later value wins, and a colour parameter that holds a string
// is ignored.
Window::Window(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : parent_(parent ? parent->ChildHost() : nullptr),
      owner_(owner),
      pos_(pos),
      size_(size),
      visible_(visible) {
  if (parent_) parent_->children_.push_back(this);
  for (const auto& p : pp) {
    if (const long* c = std::get_if<long>(&p.value)) {
      if (p.id == Pp::Background) colorBg_ = *c;
      if (p.id == Pp::Foreground) colorFg_ = *c;
    } else if (p.id == Pp::Font) {
      font_ = std::get<std::string>(p.value);
    }
  }
}

// Children are not deleted here. Those still alive lose their parent pointer, so their own
// destructors do not reach back into this object.
Window::~Window() {
  Window::Destroy();
  for (Window* c : children_) c->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

bool Window::IsTopLevel() const { return parent_ == nullptr || parent_ == AppDesktop(); }

bool Window::Create() {
  if (widget_) return true;
  QWidget* parentClient = nullptr;
  if (!IsTopLevel()) {
    // A child's widget is made inside the parent's client widget, so parents must be created
    // first; a top-level window passes null instead.
    if (!parent_->IsCreated()) return false;
    parentClient = parent_->ClientWidget();
  }
  widget_ = MakeWidget(parentClient);
  if (!widget_) return false;
  // Of() turns this number back into a Window pointer, so it must not outlive the object; Destroy
  // removes it.
  widget_->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  bridge_ = new Bridge(this, widget_);
  ApplyLook();
  ApplyFocusPolicy();
  if (!toolTip_.empty()) widget_->setToolTip(QString::fromStdString(toolTip_));
  widget_->setMouseTracking(trackPointer_);
  widget_->setEnabled(enabled_);
  ApplyGeometry();
  AfterCreate();
  // Visibility comes last, so the widget is shown with its look, geometry and AfterCreate settings
  // already in place.
  widget_->setVisible(visible_);
  return true;
}

// Unlike Destroy, this neither hides nor deletes a widget: the whole subtree just lets go of its
// widgets and bridges.
void Window::DetachAll() {
  for (Window* c : children_) c->DetachAll();
  if (bridge_) bridge_->Detach();
  PaintWidget::Forget(widget_);
  bridge_ = nullptr;
  widget_ = nullptr;
}

void Window::Destroy() {
  if (!widget_) return;
  for (Window* c : children_) c->Destroy();
  QWidget* w = widget_;
  if (bridge_) bridge_->Detach();
  PaintWidget::Forget(w);
  // Cleared before hide(), so code that runs during the hiding finds the window not created, and a
  // nested Destroy returns at once.
  bridge_ = nullptr;
  widget_ = nullptr;
  // Later, not now: Destroy is often called from inside one of the widget's
  // own event handlers.
  w->hide();
  // An invalid variant removes the property, so until the widget is deleted Of() passes over it to
  // its parents.
  w->setProperty(kWindowProperty, QVariant());
  w->deleteLater();
}

Window* Window::Of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kWindowProperty);
    if (v.isValid()) return reinterpret_cast<Window*>(v.value<quintptr>());
  }
  return nullptr;
}

// ---- geometry ----

void Window::SetPos(Point pos) {
  if (pos == pos_) return;
  pos_ = pos;
  ApplyGeometry();
}

void Window::SetSize(Size size) {
  if (size == size_) return;
  const Size old = size_;
  size_ = size;
  ApplyGeometry();
  SizeChanged(old);
}

void Window::SetPosAndSize(Point pos, Size size) {
  // Stored before either branch, so a single ApplyGeometry, here or inside SetSize, places the new
  // position and size together.
  pos_ = pos;
  if (size == size_)
    ApplyGeometry();
  else
    SetSize(size);
}

void Window::ApplyGeometry() {
  if (!widget_) return;
  if (IsTopLevel()) {
    const QtBox frame = ToQt(pos_, size_, AppDesktop()->ClientSize().height);
    // For a top-level widget move() places the outer frame, while setGeometry() would place the
    // area inside it. QtMoved compares with pos(), which counts the frame too.
    widget_->move(frame.left, frame.top);
    widget_->resize(frame.width, frame.height);
    return;
  }
  const QtBox box = ToQt(pos_, size_, parent_->PlacementHeight());
  widget_->setGeometry(box.left, box.top, box.width, box.height);
}

void Window::SizeChanged(Size oldSize) {
  // Qt counts from the top, so a child with an unchanged y-up position still has to move: at y 10
  // and height 20, its top goes from 70 to 120 when the placement height grows from 100 to 150.
  for (Window* c : children_) c->ApplyGeometry();
  OnResized(oldSize, size_);
  if (Resize) Resize(oldSize, size_);
}

void Window::QtResized() {
  if (!widget_ || !IsTopLevel()) return;
  const Size now{static_cast<double>(widget_->width()), static_cast<double>(widget_->height())};
  // Compared in whole pixels, so a fractional size set by the program is not overwritten by the
  // widget's rounded one.
  if (Pixel(now.width) == Pixel(size_.width) && Pixel(now.height) == Pixel(size_.height)) return;
  const Size old = size_;
  size_ = now;
  SizeChanged(old);
}

void Window::QtMoved() {
  if (!widget_ || !IsTopLevel()) return;
  const double deskHeight = AppDesktop()->ClientSize().height;
  const QtBox mine = ToQt(pos_, size_, deskHeight);
  const QPoint at = widget_->pos();
  // If the widget is where pos_ already puts it, pos_ keeps its fraction. Otherwise the y-up
  // position is worked out: desktop height 1000, top 100 and height 300 give y 600.
  if (at.x() == mine.left && at.y() == mine.top) return;
  pos_ = {static_cast<double>(at.x()), deskHeight - at.y() - size_.height};
}

void Window::InvalidateRect(std::optional<Rect> rect) {
  if (!widget_) return;
  if (!rect) {
    widget_->update();
    return;
  }
  // Both corners belong to the rectangle, hence the + 1: x1 10 and x2 19 cover 10 columns.
  const QtBox b = ToQt({rect->x1, rect->y1}, {rect->x2 - rect->x1 + 1, rect->y2 - rect->y1 + 1},
                       widget_->height());
  widget_->update(b.left, b.top, b.width, b.height);
}

Point Window::FromQtPoint(double x, double y) const {
  const double h = widget_ ? widget_->height() : size_.height;
  // Pixel rows run from 0 to h - 1, so with height 100 the top row 0 becomes 99 and the bottom row
  // 99 becomes 0.
  return {x, h - 1 - y};
}

// ---- state ----

void Window::Show() {
  visible_ = true;
  if (widget_) widget_->show();
}

void Window::Hide() {
  visible_ = false;
  if (widget_) widget_->hide();
}

bool Window::IsVisible() const { return widget_ && widget_->isVisible(); }

void Window::Enable() {
  enabled_ = true;
  if (widget_) widget_->setEnabled(true);
}

void Window::Disable() {
  enabled_ = false;
  if (widget_) widget_->setEnabled(false);
}

// With a widget this is Qt's answer, which is also false while a parent widget is disabled,
// whatever enabled_ says.
bool Window::IsEnabled() const { return widget_ ? widget_->isEnabled() : enabled_; }

void Window::SetColorBg(long colour) {
  if (colorBg_ == colour) return;
  colorBg_ = colour;
  ApplyLook();
}

void Window::SetColorFg(long colour) {
  if (colorFg_ == colour) return;
  colorFg_ = colour;
  ApplyLook();
}

void Window::SetFontCompoundName(const std::string& name) {
  if (font_ == name) return;
  font_ = name;
  ApplyLook();
}

std::string Window::FontCompoundName() const {
  for (const Window* w = this; w; w = w->parent_)
    if (!w->font_.empty()) return w->font_;
  return {};
}

namespace {

// The toolkit's grey of a disabled caption vanishes on a pale grey control:
// on a background of the window's own, disabled text takes the nearest shade
// of that grey that still reads.
void ReadableWhenDisabled(QPalette& pal, const QColor& background) {
  const Rgb under{background.red(), background.green(), background.blue()};
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    const QColor grey = pal.color(QPalette::Disabled, role);
    const Rgb fill = ReadableShade({grey.red(), grey.green(), grey.blue()}, {under});
    pal.setColor(QPalette::Disabled, role, QColor(fill.r, fill.g, fill.b));
  }
}

}  // namespace

void Window::ApplyLook() {
  if (!widget_) return;
  // Starts from the widget's present palette, so roles not set below keep their colours. A colour
  // number without an RGB value gives an invalid QColor and is skipped.
  QPalette pal = widget_->palette();
  if (colorBg_) {
    const QColor c = ToQColor(*colorBg_);
    if (c.isValid()) {
      pal.setColor(QPalette::Window, c);
      // Controls that take focus also paint with Base (entry fields) and Button, so the background
      // has to reach those roles as well.
      if (TakesFocus()) {
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Button, c);
      }
      widget_->setAutoFillBackground(true);
      ReadableWhenDisabled(pal, c);
    }
  }
  if (colorFg_) {
    const QColor c = ToQColor(*colorFg_);
    if (c.isValid()) {
      pal.setColor(QPalette::WindowText, c);
      pal.setColor(QPalette::Text, c);
      pal.setColor(QPalette::ButtonText, c);
    }
  }
  widget_->setPalette(pal);
  if (!font_.empty()) widget_->setFont(ToQFont(font_));
  widget_->update();
}

void Window::SetTabStop(bool on) {
  tabStop_ = on;
  ApplyFocusPolicy();
}

void Window::SetPointerFocus(bool on) {
  pointerFocus_ = on;
  ApplyFocusPolicy();
}

void Window::ApplyFocusPolicy() {
  if (!widget_) return;
  int policy = Qt::NoFocus;
  if (tabStop_) policy |= Qt::TabFocus;
  // A click gives focus only if the subclass takes focus and PointerFocus is on; the tab stop is
  // added independently of both.
  if (TakesFocus() && pointerFocus_) policy |= Qt::ClickFocus;
  widget_->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
}

void Window::SetTrackPointer(bool on) {
  trackPointer_ = on;
  if (widget_) widget_->setMouseTracking(on);
}

void Window::SetToolTipText(const std::string& text) {
  toolTip_ = text;
  if (widget_) widget_->setToolTip(QString::fromStdString(text));
}

// ---- events ----

void Window::HandleEvent(long event, const EventParam& mp1, const EventParam&) {
  switch (event) {
    case Event::Keyboard:
      if (const long* key = std::get_if<long>(&mp1))
        if (!HandleKey(*key)) BaseKey(*key);
      break;
    case Event::LbClick:
      if (LbClick) {
        const Point* p = std::get_if<Point>(&mp1);
        // A click posted without a position still runs the callback, with a default Point.
        LbClick(p ? *p : Point{});
      }
      break;
    case Event::Paint:
      if (const Rect* r = std::get_if<Rect>(&mp1))
        InvalidateRect(*r);
      else
        InvalidateRect();
      break;
    case Event::Close:
      CloseRequested();
      break;
    default:
      break;
  }
}

// The callback's run does not count as taking the key: false is returned either way, so the
// control handles it too. A subclass keeps a key by overriding this and returning true.
bool Window::HandleKey(long key) {
  if (!KeyBoard) return false;
  KeyBoard(key);
  return false;
}

void Window::BaseKey(long key) {
  if (!widget_) return;
  const auto press = KeyEventFor(key);
  if (!press) return;
  // The press may run code that destroys this window and clears widget_. The separate guarded
  // pointer still sends the release to the same widget, unless that has been deleted by then.
  QPointer<QWidget> target = widget_;
  QKeyEvent down(QEvent::KeyPress, press->key, press->modifiers, press->text);
  Bridge::SendOwnKey(target, &down);
  if (!target) return;
  QKeyEvent up(QEvent::KeyRelease, press->key, press->modifiers, press->text);
  Bridge::SendOwnKey(target, &up);
}

void Window::PaintInto(Painter& painter, const Rect& rect) {
  if (Paint) Paint(painter, rect);
}

void Window::PaintQt(QPainter& painter, const Rect& dirty) {
  if (!Paint) return;
  // The painter starts with the inherited font name, so a window without a font of its own draws
  // in its nearest parent's.
  QtPainter qp(painter, size_, FontCompoundName());
  PaintInto(qp, dirty);
}

void Window::CloseRequested() {
  // A Close callback replaces the default entirely: the window then stays open unless the callback
  // hides or destroys it. The default only hides, so Show can bring it back.
  if (Close)
    Close();
  else
    Hide();
}

}  // namespace gui
