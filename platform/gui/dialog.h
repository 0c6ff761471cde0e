// Dialog windows: a top-level frame with a title bar and a drawing area, run
// modally with ShowModal until a handler sets ModalResult.
//
// The size of a dialog is its whole frame; the drawing area, where the
// controls go, is the frame less the title bar and the borders (ClientSize in
// geometry.h). Settings are public members set between construction and
// Create(); Configure() applies changed ones to a created dialog.
//
// ShowModal shows the dialog, gives the focus to the window passed, keeps the
// rest of the application from taking input and handles events until the
// result is set: a non-zero number or a text. A close request without a Close
// callback, or a dialog that gets hidden, ends the run with 2 (cancel). The
// dialog is hidden afterwards, not destroyed, and the focus goes back where
// it was. AppEventLoop is the main window's loop: the same run without
// modality and without hiding.
//
// Where no window manager draws frames (a kiosk till), the window layer
// draws a strip of its own for a dialog with a title bar: above the drawing
// area, in the frame's place, never over a control, with the title and, when
// the dialog has a system menu, a finger-sized close box. A pop-up without a
// title bar that is left by a close (PopUpStrip) gets the same strip below
// it. Touching the close box, or Esc reaching a dialog that has no KeyBoard
// callback of its own, is the same close request the title bar's close box
// makes. The strip also shows a list's hint on how to choose (HintTapAgain).
#pragma once

#include "platform/gui/striplayout.h"
#include "platform/gui/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QEventLoop;

namespace gui {

class SecondTouch;

// A modal result: a number (0 while none is set) or any text.
using ModalValue = std::variant<long, std::string>;
bool IsSet(const ModalValue& v);

// The client area of a dialog; forms wire its Resize and Paint callbacks.
class DrawingArea : public Window {
 public:
  explicit DrawingArea(Window* dialog);
  std::string ClassName() const override { return "DrawingArea"; }

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void ApplyGeometry() override;
  friend class Dialog;
};

class Dialog : public Window {
 public:
  Dialog(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
         bool visible = false);
  ~Dialog() override;
  std::string ClassName() const override { return "Dialog"; }

  // ---- settings ----
  std::string Title;
  bool TitleBar = true;
  bool SysMenu = true;
  bool MinButton = true;
  bool MaxButton = true;
  bool TaskList = true;
  bool AlwaysOnTop = false;
  bool Resizable = true;
  // A pop-up without a title bar whose Close callback is its way out: on a
  // screen without a window manager it gets a strip with a close box below.
  bool PopUpStrip = false;
  // The frame's width on each side, in pixels; 0 for a window without a frame.
  int Border = 4;
  long Icon = 0;  // icon picture number; 0: none
  void Configure();
  void SetTitle(const std::string& title);

  DrawingArea* drawingArea() { return area_.get(); }
  Window* ChildHost() override { return area_ ? static_cast<Window*>(area_.get()) : this; }
  QWidget* ClientWidget() const override;
  Size ClientSize() const override;
  // The frame that holds a client area of the given size, and back.
  Size CalcFrameSize(Size client) const;
  Size CalcClientSize(Size frame) const;
  // Places and sizes the dialog so that its drawing area is the whole
  // desktop. The window shows only its drawing area at the frame's top-left
  // corner when nothing draws the frame (no title bar, no window manager), so
  // the rest of the frame lies beyond the screen's lower right edges.
  void CoverDesktop();

  // The least and the greatest frame the user may size the dialog to; a
  // width of 0 sets no limit.
  void SetSizeLimits(Size least, Size greatest);

  bool Create() override;
  void Destroy() override;
  void Show() override;
  void Hide() override;

  // ---- modal run ----
  ModalValue ShowModal(Window* focus = nullptr);
  const ModalValue& ModalResult() const { return result_; }
  void SetModalResult(ModalValue value);
  bool IsModal() const { return loop_ != nullptr; }
  // The close box of the strip; null when the dialog has none.
  QWidget* CloseBox() const;
  // The strip the window layer draws; null where a window manager draws the frame.
  QWidget* Strip() const;
  // Shows a hint in the strip in place of the title, for `lastingMs` when
  // given; "" shows the title again.
  void ShowHint(const std::string& hint, std::optional<int> lastingMs = std::nullopt);
  std::string Hint() const;
  static constexpr int kCloseBoxPixels = 40;  // also the strip's height
  // Runs events until the result is set, without modality (the main window).
  // It also ends when the dialog is not visible, unless `whileHidden`: then
  // a dialog that is never shown runs until its result is set.
  ModalValue AppEventLoop(bool whileHidden = false);

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void ApplyGeometry() override;
  void OnResized(Size oldSize, Size newSize) override;
  void QtResized() override;
  void QtMoved() override;
  void CloseRequested() override;
  bool HandleKey(long key) override;

 private:
  friend class DrawingArea;
  void RunLoop(bool whileHidden = false);
  // Whether the frame offers a close: a system menu, or a pop-up's strip.
  bool Closable() const;
  StripSide StripPlace() const;
  StripLayout Layout() const;
  void PlaceStrip();
  void ApplyFlags();

  std::unique_ptr<DrawingArea> area_;
  ModalValue result_ = 0L;
  QEventLoop* loop_ = nullptr;
  QPointer<QWidget> strip_;  // a TitleStrip
};

// The hint a list that chooses by a second touch shows at the touch that marks.
inline constexpr const char* kTapAgainHint = "Dodirnite još jednom za izbor";
// Shows that hint in the strip of the dialog that holds the control, if any,
// for as long as a second touch chooses (kSecondTouchMs), or takes it away
// again (once the row is chosen).
void HintTapAgain(Window* control, bool show = true);
// A touch at `ms` on `row` (-1: off the rows) of a control whose rows are
// chosen by a second touch (SecondTouch), with `choose` its handler (none: it
// chooses nothing and says nothing): a touch that marks shows the hint, the
// one that chooses takes it away and runs `choose`.
void TouchToChoose(Window* control, SecondTouch& touches, int row, std::uint64_t ms, std::function<void()> choose);

}  // namespace gui
