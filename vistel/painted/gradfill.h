// Gradient panel and gradient button: statics painted entirely by their own
// code, a vertical colour gradient with one line of text on it.
//
// TGradPanel shows its caption left-aligned, right-aligned or centred on the
// middle line; SetCaption changes the text and repaints at once. TGradButton is
// a push button of the same gradient with a centred caption and a two-pixel
// frame whose colour follows the pointer, an inverted gradient while the left
// button is held, a focus rectangle while it has the keyboard focus, and
// Activate run on a left click or on Enter.
//
// The button keeps the look its last callback chose (which gradient, which
// frame colour, focus) and every paint event draws that look, so a repaint of
// the screen never loses a hover frame or a pressed state half way.
#pragma once

#include "platform/gui/colour.h"
#include "platform/gui/painter.h"
#include "platform/gui/static.h"

#include <functional>
#include <string>
#include <vector>

namespace vistel {

// The colours of the gradient's pixel rows 1..h (index 0 is row 1): row i gets
// to - Int(i * (to - from) / h) per channel, so row h is `from` and the rows
// near the bottom are close to `to`. Row 0 is left unpainted. Empty for h <= 0.
std::vector<gui::Rgb> GradientRows(const gui::Rgb& from, const gui::Rgb& to, int h);

// Paints the rows of GradientRows as one line per row across the width.
void PaintGradientRows(gui::Painter& ps, gui::Size size, const gui::Rgb& from, const gui::Rgb& to);

class TGradPanel : public gui::Static {
 public:
  TGradPanel(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
             gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TGradPanel"; }
  bool Create() override;

  gui::Rgb RGB_From{230, 230, 230};  // top edge
  gui::Rgb RGB_To{130, 130, 130};    // bottom edge
  long ClrDisplay;                   // not read by the panel
  long ClrText = gui::Colour::Blue;
  long ClrEnter = gui::Colour::Red;  // not read by the panel
  long ClrPress = gui::Colour::Pink; // not read by the panel
  std::string oFnt;                  // caption font; Create takes the static's
  int Align = 6;                     // 0 left, 2 right, 6 centred

  // Gradient and caption; the colours default to RGB_From and RGB_To.
  void GradFill(gui::Painter& ps);
  void GradFill(gui::Painter& ps, const gui::Rgb& from, const gui::Rgb& to);
  // The text without its outer blanks, shown at once.
  void SetCaption(const std::string& text);
};

class TGradButton : public gui::Static {
 public:
  TGradButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
              gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TGradButton"; }
  bool Create() override;

  gui::Rgb RGB_From{130, 130, 130};
  gui::Rgb RGB_To{230, 230, 230};
  // Run with the button and the click position ({0, 0} after Enter).
  std::function<void(TGradButton& button, gui::Point pos)> Activate;
  long ClrDisplay;                   // frame in the normal state
  long ClrEnter = gui::Colour::Cyan; // frame while hovered or pressed
  long ClrPress = gui::Colour::Pink; // not read by the button
  std::string oFnt = "8.MS Sans Serif Bold";

  // Gradient, centred caption and a frame in the colour of `from`.
  void GradFill(gui::Painter& ps, const gui::Rgb& from, const gui::Rgb& to);
  // The two-pixel frame along the edge.
  void BoxFill(gui::Painter& ps, long colour);
  void PlaySound(long) {}

  // What the button shows now: the gradient's order, the frame, the focus.
  struct Look {
    bool inverted = false;
    long frame = 0;
    bool focus = false;
    bool operator==(const Look&) const = default;
  };
  const Look& CurrentLook() const { return look_; }
  // Draws the current look (the paint event does this).
  void PaintLook(gui::Painter& ps);

 private:
  void SetLook(bool inverted, long frame);
  Look look_;
};

}  // namespace vistel
