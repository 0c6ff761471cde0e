// The base of every window of the system: a Qt widget placed and described in
// the system's own terms.
//
// A window is made with the six values the system's forms pass (parent,
// owner, position, size, presentation parameters, visible), gets its settings
// and callbacks, and is then built with Create(); Destroy() (or the C++
// destructor) frees it. Positions count from the lower-left corner of the
// parent's client area with y upwards and may be fractional; they become Qt
// geometry in one place (ApplyGeometry). When a parent changes size, its
// children keep their distance from its bottom-left corner, and only then does
// the parent's own Resize callback run, so a form's anchoring sees the
// children where the system expects them.
//
// Input reaches a window as the system's codes: key codes through HandleKey
// (the KeyBoard callback by default), clicks, pointer motion, focus changes and
// close requests through the callbacks below, and events posted with
// PostAppEvent through HandleEvent. A key a window does not take goes on to
// Qt's own handling of the control (typing, Tab to the next control).
//
// A left press and release inside a window is a click (LbClick), also when
// the press was the second of a double click, which runs LbDblClick before
// it: every touch counts once. Quick touches after one that closed its window
// (a dialog, a pop-up menu) reach no window, however many follow.
#pragma once

#include "platform/gui/geometry.h"

#include <QPointer>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QWidget;
class QPainter;

namespace gui {

class Painter;
class Bridge;

// Presentation parameter numbers.
namespace Pp {
inline constexpr int Foreground = 2;
inline constexpr int Background = 4;
inline constexpr int HiliteForeground = 6;
inline constexpr int HiliteBackground = 8;
inline constexpr int Font = 15;
}  // namespace Pp

// One presentation parameter: a colour number or a compound font name.
struct PresParam {
  int id = 0;
  std::variant<long, std::string> value;
};
using PresParams = std::vector<PresParam>;

// A parameter of a posted event: nothing, a number (a key code), a position
// or a rectangle.
using EventParam = std::variant<std::monostate, long, Point, Rect>;

class Window {
 public:
  Window(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
         bool visible = true);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ---- life cycle ----
  // Builds the Qt widget; the parent must exist already. False when it does not.
  virtual bool Create();
  // Frees the Qt widget and those of all children; the object stays.
  virtual void Destroy();
  bool IsCreated() const { return widget_ != nullptr; }
  // The class name the system looks windows up by; subclasses give their own.
  virtual std::string ClassName() const { return "Window"; }

  // ---- family ----
  Window* Parent() const { return parent_; }
  Window* Owner() const { return owner_; }
  const std::vector<Window*>& Children() const { return children_; }
  // Where children of this window are placed (a dialog: its drawing area).
  virtual Window* ChildHost() { return this; }

  // ---- geometry, y-up ----
  Point CurrentPos() const { return pos_; }
  Size CurrentSize() const { return size_; }
  void SetPos(Point pos);
  void SetSize(Size size);
  void SetPosAndSize(Point pos, Size size);
  // The size of the area children are placed in.
  virtual Size ClientSize() const { return size_; }
  // The height from the client area's bottom to the widget's top edge, which
  // children's y-up positions are turned into Qt positions against.
  virtual double PlacementHeight() const { return ClientSize().height; }
  // Marks a rectangle (y-up) for repainting; the whole window when empty.
  void InvalidateRect(std::optional<Rect> rect = std::nullopt);

  // ---- state ----
  virtual void Show();
  virtual void Hide();
  bool IsVisible() const;
  void Enable();
  void Disable();
  bool IsEnabled() const;
  // Colours: a colour number, or nothing when none was set on this window.
  void SetColorBg(long colour);
  void SetColorFg(long colour);
  std::optional<long> ColorBg() const { return colorBg_; }
  std::optional<long> ColorFg() const { return colorFg_; }
  // The compound font name set on this window, else the nearest parent's.
  void SetFontCompoundName(const std::string& name);
  std::string FontCompoundName() const;
  void SetTabStop(bool on);
  bool TabStop() const { return tabStop_; }
  void SetPointerFocus(bool on);
  bool PointerFocus() const { return pointerFocus_; }
  // Pointer motion callbacks (Motion) run only while tracking is on.
  void SetTrackPointer(bool on);
  void SetToolTipText(const std::string& text);
  const std::string& ToolTipText() const { return toolTip_; }

  // Free use of the forms.
  std::any Cargo;

  // ---- callbacks ----
  std::function<void(long key)> KeyBoard;
  std::function<void(Point pos)> LbDown, LbUp, LbClick, LbDblClick, RbDown, Motion;
  std::function<void(Point pos)> Enter;
  std::function<void()> Leave;
  std::function<void()> SetInputFocus, KillInputFocus;
  std::function<void(Size oldSize, Size newSize)> Resize;
  std::function<void(Painter& painter, const Rect& rect)> Paint;
  std::function<void()> Close;

  // ---- events ----
  // A posted event; the default runs what the event stands for.
  virtual void HandleEvent(long event, const EventParam& mp1, const EventParam& mp2);
  // A key code for this window. True when taken; false lets the control's own
  // handling (and then the parent) have it. The default runs KeyBoard.
  virtual bool HandleKey(long key);
  // Gives a key code to the control's own Qt handling, as if typed.
  void BaseKey(long key);
  // Runs the Paint callback into a painter (paint events, and tests).
  virtual void PaintInto(Painter& painter, const Rect& rect);

  // ---- the Qt side ----
  QWidget* Widget() const { return widget_; }
  // The widget children's widgets are made in.
  virtual QWidget* ClientWidget() const { return widget_; }
  // The window a Qt widget belongs to (the widget or its nearest parent).
  static Window* Of(const QWidget* widget);
  // Paints a self-drawn window (drawing areas, statics): its own look, then
  // the Paint callback through a QtPainter.
  virtual void PaintQt(QPainter& painter, const Rect& dirty);

 protected:
  // Makes the Qt widget inside the parent's client widget (null: top level).
  virtual QWidget* MakeWidget(QWidget* parentClient) = 0;
  // Puts the settings made before Create on the new widget.
  virtual void AfterCreate() {}
  // Places the Qt widget from the y-up geometry.
  virtual void ApplyGeometry();
  // Palette and font from the colours and the font name.
  virtual void ApplyLook();
  // After the size changed (by the program or the user): children keep their
  // places, then OnResized, then the Resize callback.
  void SizeChanged(Size oldSize);
  virtual void OnResized(Size /*oldSize*/, Size /*newSize*/) {}
  // A top-level window's widget was resized or moved from outside.
  virtual void QtResized();
  virtual void QtMoved();
  // The close request of a top-level window.
  virtual void CloseRequested();
  bool IsTopLevel() const;
  // Applies the focus policy from TabStop and PointerFocus (controls only).
  virtual bool TakesFocus() const { return false; }
  // A point of a Qt event in y-up coordinates.
  Point FromQtPoint(double x, double y) const;

  Window* parent_ = nullptr;
  Window* owner_ = nullptr;
  Point pos_;
  Size size_;
  bool visible_ = true;
  QPointer<QWidget> widget_;

 private:
  friend class Bridge;
  void ApplyFocusPolicy();
  void DetachAll();

  std::vector<Window*> children_;
  std::optional<long> colorBg_, colorFg_;
  std::string font_;
  std::string toolTip_;
  bool tabStop_ = false;
  bool pointerFocus_ = true;
  bool trackPointer_ = false;
  bool enabled_ = true;
  QPointer<Bridge> bridge_;
};

}  // namespace gui
