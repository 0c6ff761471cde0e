// Drawing in the system's terms: y-up coordinates inside the window, colour
// numbers, compound font names, box fill modes and string alignment codes.
//
// Windows draw only inside paint events: a control's Paint callback receives
// a Painter for its area. QtPainter draws with QPainter; RecordingPainter
// writes every call down as a line of text, so a paint test can compare what
// a form drew with literals. Text is measured through a TextMeasurer that a
// test can replace with fixed metrics (SetTextMeasurer).
//
// Pixel convention: {0, 0} is the bottom-left pixel of the window, and a line
// at y = i fills the i-th pixel row counted from the bottom.
#pragma once

#include "platform/gui/colour.h"
#include "platform/gui/geometry.h"

#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace gui {

struct KeptFont;

// Box modes: fill only, outline only, outline and fill.
enum class Fill { Area = 1, Outline = 2, OutlineArea = 3 };

// String alignment codes as the forms pass them.
enum class HAlign { Left = 0, Right = 2, Centre = 6 };
enum class VAlign { Base = 1, Top = 0, Half = -1, Bottom = 8 };

struct StringAttr {
  long colour = Colour::Black;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Base;
  Point direction{1, 0};  // {0, 1}: the text runs upwards
};

// Measures text: the width and height of the box a text takes in a font.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Size TextBox(const std::string& font, const std::string& text) = 0;
  // The distance from one line to the next in a text of several lines; it can
  // exceed a line's own height by the font's leading.
  virtual double LineSpacing(const std::string& font) { return TextBox(font, "").height; }
  // TextBox's width of a text measured once and not kept: the many pieces of
  // a long text being broken into lines, which would push the texts drawn at
  // every refresh out of those kept.
  virtual double PassingWidth(const std::string& font, std::string_view text) {
    return TextBox(font, std::string(text)).width;
  }
};

// Fixed metrics for tests: every character is charWidth wide, every line
// lineHeight high.
class FixedMeasurer : public TextMeasurer {
 public:
  FixedMeasurer(double charWidth, double lineHeight) : w_(charWidth), h_(lineHeight) {}
  Size TextBox(const std::string& font, const std::string& text) override;

 private:
  double w_, h_;
};

// The measurer in use; SetTextMeasurer(nullptr) puts the real one back.
TextMeasurer& Measurer();
void SetTextMeasurer(TextMeasurer* measurer);

class Painter {
 public:
  virtual ~Painter() = default;

  // The size of the area being painted.
  virtual Size PageSize() const = 0;

  // State: set, then draw. The font "" is the window's own.
  void SetLineColour(long colour) { line_ = colour; }
  void SetAreaColour(long colour) { area_ = colour; }
  void SetStringAttr(const StringAttr& attr) { string_ = attr; }
  void SetFont(const std::string& compound) { font_ = compound; }
  long LineColour() const { return line_; }
  long AreaColour() const { return area_; }
  const StringAttr& GetStringAttr() const { return string_; }
  const std::string& Font() const { return font_; }

  virtual void Line(Point from, Point to) = 0;
  // A box between two corners (both pixels included), with corner radii.
  virtual void Box(Point from, Point to, Fill mode, double rx = 0, double ry = 0) = 0;
  // Text at a reference point, aligned and directed by the string attributes.
  virtual void StringAt(Point at, const std::string& text) = 0;
  // The dotted focus frame between two corners.
  virtual void FocusRect(Point from, Point to) = 0;
  // A linear gradient over a rectangle: vertical runs from `from` at the top
  // to `to` at the bottom, horizontal from the left to the right edge.
  virtual void Gradient(const Rect& r, long from, long to, bool vertical) = 0;
  // A picture stretched into a target rectangle {x1, y1, x2, y2}.
  virtual void Picture(const QImage& image, const Rect& target) = 0;

  // The box a text takes in the current font.
  Size TextBox(const std::string& text) { return Measurer().TextBox(font_, text); }

 protected:
  long line_ = Colour::Black;
  long area_ = Colour::Black;
  StringAttr string_;
  std::string font_;
};

// Draws with a QPainter on an area of the given height.
class QtPainter : public Painter {
 public:
  QtPainter(QPainter& painter, Size page, std::string windowFont);
  Size PageSize() const override { return page_; }
  void Line(Point from, Point to) override;
  void Box(Point from, Point to, Fill mode, double rx = 0, double ry = 0) override;
  void StringAt(Point at, const std::string& text) override;
  void FocusRect(Point from, Point to) override;
  void Gradient(const Rect& r, long from, long to, bool vertical) override;
  void Picture(const QImage& image, const Rect& target) override;

 private:
  double Y(double y) const { return page_.height - 1 - y; }
  // Whether `text` is drawn from a kept layout.
  bool LayoutServes(const std::string& text) const;
  QPainter& p_;
  Size page_;
  std::string windowFont_;
  bool screenLike_;  // the device has the screen's resolution
  // What StringAt last gave the painter, so it is not set again per string.
  const KeptFont* textFont_ = nullptr;
  std::optional<long> penColour_;
};

// Writes each call down, one line per call, for tests.
class RecordingPainter : public Painter {
 public:
  explicit RecordingPainter(Size page) : page_(page) {}
  Size PageSize() const override { return page_; }
  void Line(Point from, Point to) override;
  void Box(Point from, Point to, Fill mode, double rx = 0, double ry = 0) override;
  void StringAt(Point at, const std::string& text) override;
  void FocusRect(Point from, Point to) override;
  void Gradient(const Rect& r, long from, long to, bool vertical) override;
  void Picture(const QImage& image, const Rect& target) override;

  const std::vector<std::string>& Ops() const { return ops_; }

 private:
  Size page_;
  std::vector<std::string> ops_;
};

}  // namespace gui
