// The owner-drawn push button shared by the table button and the touch
// button: the platform never paints it; every paint comes to DrawButton with
// the draw information {item, action, state}, where action is 1 draw the
// whole button, 2 the pressed state changed, 4 the focus changed, and state
// carries the flags 1 pressed and 16 focused plus 768 (the keyboard-cue flags
// the platform adds while cues are hidden).
//
// Drawing is in the button's own y-up pixels; W and H are its current size.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/touch/captionlines.h"
#include "platform/gui/painter.h"
#include "platform/gui/static.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct DrawInfo {
  long item = 0;
  long action = 1;
  long state = 768;
};

class TOwnerButton : public gui::Static {
 public:
  TOwnerButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
               bool visible = true);

  std::string Caption;
  int CaptionHAlign = 1;
  int CaptionVAlign = 4;
  int OffSet = 1;
  int Dir = 1;

  // Built by MakeCaption, kept until the caption, its alignment, the size,
  // the font or the text measurer change.
  std::vector<std::string> aCaption;
  int nAlign = 0;
  double nVertSize = 0;
  double nVertOffSet = 0;

  // The click and the left double click; the creator sets them.
  std::function<void(TOwnerButton& button)> Activate;
  std::function<void(TOwnerButton& button)> LbDblClickAction;

  bool Create() override;
  void SetCaption(const std::string& text = "");
  void MakeCaption();
  // Rebuilds the lines and paints the normal look.
  void ReDraw();
  void DrawButton(gui::Painter& ps, const DrawInfo& info);
  void DrawFocus(gui::Painter& ps);
  // The current draw state, as the platform gives it with a paint.
  DrawInfo CurrentDrawInfo() const;

 protected:
  bool TakesFocus() const override { return true; }
  virtual CaptionRules Rules() const = 0;
  virtual bool BuildsLinesOnPaint() const = 0;
  virtual void DrawFrame(gui::Painter& ps, int mode) = 0;
  virtual void DrawImage(gui::Painter&) {}
  virtual void DrawCaption(gui::Painter& ps, long colour) = 0;
  virtual long TextColour() const = 0;
  virtual long PressedTextColour() const = 0;
  // Draws the name lines from `leftMargin` to W - `rightMargin`, moved by
  // `shift` pixels.
  void DrawLines(gui::Painter& ps, double rightMargin, gui::Point shift = {});

 private:
  // What the lines were built from.
  struct CaptionSource {
    std::string caption;
    int hAlign = 0;
    int vAlign = 0;
    gui::Size size;
    std::string font;
    CaptionRules rules;
    const gui::TextMeasurer* measurer = nullptr;
    bool operator==(const CaptionSource&) const = default;
  };
  std::optional<CaptionSource> madeFrom_;
  bool pressed_ = false;
  bool focused_ = false;
};

// Draws a text inside a box with an alignment code (horizontal 0/1/2 plus
// vertical 0/4/8).
void CaptionStr(gui::Painter& ps, gui::Point from, gui::Point to, const std::string& text, int align);

// The gradient of a button: the rectangle inset by `offset`, vertical for
// mode 1, the first colour at the top (or left) edge.
void FillGradient(gui::Painter& ps, gui::Size size, int offset, int mode, long first, long second);

}  // namespace brimvel
