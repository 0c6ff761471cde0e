#include "platform/gui/painter.h"

#include "platform/gui/font.h"
#include "platform/gui/textcache.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <sstream>

namespace gui {

namespace {

QColor ToQColor(long colour) {
  const auto rgb = ColourRgb(colour);
  if (!rgb) return Qt::black;
  return QColor(rgb->r, rgb->g, rgb->b);
}

class QtMeasurer : public TextMeasurer {
 public:
  Size TextBox(const std::string& font, const std::string& text) override {
    const KeptFont& f = FontOf(font);
    return {*TextOf(f, text).width, f.metrics.height()};
  }
  double LineSpacing(const std::string& font) override { return FontOf(font).metrics.lineSpacing(); }
  double PassingWidth(const std::string& font, std::string_view text) override {
    return FontOf(font).metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
};

TextMeasurer* g_measurer = nullptr;

// Whether the painter's device has the screen's resolution (widgets, images,
// pixmaps), whose fonts kept layouts are laid out for.
bool ScreenLike(const QPaintDevice* device) {
  static const QImage screenLike(1, 1, QImage::Format_RGB32);
  return device && device->logicalDpiX() == screenLike.logicalDpiX() &&
         device->logicalDpiY() == screenLike.logicalDpiY();
}

// A kept layout holds one line.
bool OneLine(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Pt(Point p) { return "{" + Num(p.x) + "," + Num(p.y) + "}"; }

std::string RectText(const Rect& r) {
  return "{" + Num(r.x1) + "," + Num(r.y1) + "," + Num(r.x2) + "," + Num(r.y2) + "}";
}

}  // namespace

Size FixedMeasurer::TextBox(const std::string&, const std::string& text) {
  const auto chars = QString::fromStdString(text).toUcs4().size();
  return {w_ * static_cast<double>(chars), h_};
}

TextMeasurer& Measurer() {
  static QtMeasurer real;
  return g_measurer ? *g_measurer : real;
}

void SetTextMeasurer(TextMeasurer* measurer) { g_measurer = measurer; }

// ---- QtPainter ----

QtPainter::QtPainter(QPainter& painter, Size page, std::string windowFont)
    : p_(painter), page_(page), windowFont_(std::move(windowFont)), screenLike_(ScreenLike(painter.device())) {}

bool QtPainter::LayoutServes(const std::string& text) const { return screenLike_ && OneLine(text); }

void QtPainter::Line(Point from, Point to) {
  penColour_.reset();
  p_.setPen(QPen(ToQColor(line_), 1));
  p_.drawLine(QPointF(from.x, Y(from.y)), QPointF(to.x, Y(to.y)));
}

void QtPainter::Box(Point from, Point to, Fill mode, double rx, double ry) {
  const double left = std::min(from.x, to.x), right = std::max(from.x, to.x);
  const double bottom = std::min(from.y, to.y), top = std::max(from.y, to.y);
  const bool outline = mode != Fill::Area;
  const bool area = mode != Fill::Outline;
  penColour_.reset();
  p_.setPen(outline ? QPen(ToQColor(line_), 1) : QPen(Qt::NoPen));
  p_.setBrush(area ? QBrush(ToQColor(area_)) : QBrush(Qt::NoBrush));
  // An outline runs through the corner pixels; a bare fill covers them.
  QRectF r = outline ? QRectF(left, Y(top), right - left, top - bottom)
                     : QRectF(left, Y(top), right - left + 1, top - bottom + 1);
  if (rx > 0 || ry > 0)
    p_.drawRoundedRect(r, rx, ry);
  else
    p_.drawRect(r);
  p_.setBrush(Qt::NoBrush);
}

void QtPainter::StringAt(Point at, const std::string& text) {
  const std::string& compound = font_.empty() ? windowFont_ : font_;
  const KeptFont& font = FontOf(compound);
  const bool laidOut = LayoutServes(text);
  KeptText& kept = laidOut ? LaidOutText(font, text) : TextOf(font, text);
  const double width = *kept.width;
  double dx = 0;
  if (string_.hAlign == HAlign::Right) dx = -width;
  if (string_.hAlign == HAlign::Centre) dx = -width / 2;
  double dy = 0;  // from the reference point down to the baseline, Qt's way
  switch (string_.vAlign) {
    case VAlign::Top: dy = font.ascent; break;
    case VAlign::Half: dy = (font.ascent - font.descent) / 2; break;
    case VAlign::Bottom: dy = -font.descent; break;
    case VAlign::Base: break;
  }
  // The pen is set only when it changes, and of the painter's state only the
  // transform is put back: a hall repaints a thousand tables with a few
  // strings each, and saving and restoring the whole state per string cost
  // more than drawing them. A kept layout draws in its own font.
  if (penColour_ != string_.colour) {
    p_.setPen(ToQColor(string_.colour));
    penColour_ = string_.colour;
  }
  if (!laidOut && &font != textFont_) {
    p_.setFont(font.font);
    textFont_ = &font;
  }
  // Drawn from a moved origin rather than at the summed point: Qt rounds a
  // text's position apart from the origin's, and the sum moves some glyphs.
  const QTransform before = p_.worldTransform();
  p_.translate(at.x, Y(at.y));
  // Qt's y grows downwards, so the angle of the direction vector flips sign.
  if (string_.direction != Point{1, 0})
    p_.rotate(-std::atan2(string_.direction.y, string_.direction.x) * 180 / M_PI);
  if (laidOut)
    kept.layout->draw(&p_, QPointF(dx, dy - kept.ascent));
  else
    p_.drawText(QPointF(dx, dy), QString::fromStdString(text));
  p_.setWorldTransform(before);
}

void QtPainter::FocusRect(Point from, Point to) {
  QPen pen(Qt::black, 1, Qt::DotLine);
  penColour_.reset();
  p_.setPen(pen);
  p_.setBrush(Qt::NoBrush);
  p_.drawRect(QRectF(std::min(from.x, to.x), Y(std::max(from.y, to.y)),
                     std::abs(to.x - from.x), std::abs(to.y - from.y)));
}

void QtPainter::Gradient(const Rect& r, long from, long to, bool vertical) {
  const QRectF q(r.x1, Y(r.y2), r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
  QLinearGradient g(q.topLeft(), vertical ? q.bottomLeft() : q.topRight());
  g.setColorAt(0, ToQColor(from));
  g.setColorAt(1, ToQColor(to));
  p_.fillRect(q, g);
}

void QtPainter::Picture(const QImage& image, const Rect& target) {
  const QRectF q(target.x1, page_.height - target.y2, target.x2 - target.x1,
                 target.y2 - target.y1);
  p_.drawImage(q, image);
}

// ---- RecordingPainter ----

void RecordingPainter::Line(Point from, Point to) {
  ops_.push_back("Line " + Pt(from) + " " + Pt(to) + " clr " + std::to_string(line_));
}

void RecordingPainter::Box(Point from, Point to, Fill mode, double rx, double ry) {
  std::string op = "Box " + Pt(from) + " " + Pt(to) + " mode " +
                   std::to_string(static_cast<int>(mode));
  if (mode != Fill::Area) op += " line " + std::to_string(line_);
  if (mode != Fill::Outline) op += " area " + std::to_string(area_);
  if (rx != 0 || ry != 0) op += " radii " + Num(rx) + "," + Num(ry);
  ops_.push_back(op);
}

void RecordingPainter::StringAt(Point at, const std::string& text) {
  std::string op = "String " + Pt(at) + " \"" + text + "\" clr " +
                   std::to_string(string_.colour) + " align " +
                   std::to_string(static_cast<int>(string_.hAlign)) + "," +
                   std::to_string(static_cast<int>(string_.vAlign));
  if (string_.direction != Point{1, 0}) op += " dir " + Pt(string_.direction);
  if (!font_.empty()) op += " font " + font_;
  ops_.push_back(op);
}

void RecordingPainter::FocusRect(Point from, Point to) {
  ops_.push_back("FocusRect " + Pt(from) + " " + Pt(to));
}

void RecordingPainter::Gradient(const Rect& r, long from, long to, bool vertical) {
  ops_.push_back("Gradient " + RectText(r) + " " + std::to_string(from) + " " +
                 std::to_string(to) + (vertical ? " vertical" : " horizontal"));
}

void RecordingPainter::Picture(const QImage& image, const Rect& target) {
  ops_.push_back("Picture " + std::to_string(image.width()) + "x" +
                 std::to_string(image.height()) + " " + RectText(target));
}

}  // namespace gui
