/*
 * Paints the control from its Type, Options, colours and caption: PaintQt fills the background,
 * picks one painter by Type and hands over to the base class last. Caption and size are read
 * afresh at each paint. SetCaption asks for the repaint itself, while Type and Options are plain
 * fields, so changing them on a visible control needs a separate repaint.
 */
#include "platform/gui/static.h"

#include "platform/gui/colour.h"
#include "platform/gui/private/paintwidget.h"
#include "platform/gui/textcache.h"

#include <QPainter>
#include <algorithm>

namespace gui {

namespace {

QColor ToQtColour(std::optional<long> n, QColor fallback) {
  // The fallback serves an unset colour here and, below, a number that has no RGB value.
  if (!n) return fallback;
  const auto rgb = ColourRgb(*n);
  return rgb ? QColor(rgb->r, rgb->g, rgb->b) : fallback;
}

const QColor kLight(255, 255, 255), kShadow(128, 128, 128), kDark(64, 64, 64);

}  // namespace

Static::Static(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* Static::MakeWidget(QWidget* parentClient) {
  auto* w = new PaintWidget(this, parentClient);
  if (!parentClient) w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  return w;
}

void Static::SetCaption(CaptionValue caption) {
  caption_ = std::move(caption);
  InvalidateRect();
}

// A picture number or a bitmap gives an empty text, so the text painters draw no words for it.
std::string Static::CaptionText() const {
  if (const auto* s = std::get_if<std::string>(&caption_)) return *s;
  return {};
}

void Static::PaintQt(QPainter& p, const Rect& dirty) {
  const QRect all(0, 0, Pixel(size_.width), Pixel(size_.height));
  if (ColorBg()) p.fillRect(all, ToQtColour(ColorBg(), Qt::transparent));
  switch (Type) {
    case StaticType::Text: PaintText(p); break;
    case StaticType::GroupBox: PaintGroup(p); break;
    case StaticType::Icon:
    case StaticType::SysIcon:
    case StaticType::Bitmap: PaintPicture(p); break;
    case StaticType::RaisedBox: PaintBevel(p, true, true); break;
    case StaticType::RecessedBox: PaintBevel(p, false, true); break;
    case StaticType::RecessedFrame: PaintBevel(p, false, false); break;
    default: break;
  }
  Window::PaintQt(p, dirty);
}

void Static::PaintText(QPainter& p) const {
  int flags = Qt::AlignLeft | Qt::AlignTop;
  // Each bit first clears the default of its axis, as Qt expects one alignment per axis. Options
  // 21 (1 + 4 + 16) gives text centred both ways and wrapped.
  if (Options & StaticOption::Centre) flags = (flags & ~Qt::AlignLeft) | Qt::AlignHCenter;
  if (Options & StaticOption::Right) flags = (flags & ~Qt::AlignLeft) | Qt::AlignRight;
  if (Options & StaticOption::VCentre) flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
  if (Options & StaticOption::Bottom) flags = (flags & ~Qt::AlignTop) | Qt::AlignBottom;
  if (Options & StaticOption::WordBreak) flags |= Qt::TextWordWrap;
  p.setFont(FontOf(FontCompoundName()).font);
  p.setPen(ToQtColour(ColorFg(), Qt::black));
  p.drawText(QRect(0, 0, Pixel(size_.width), Pixel(size_.height)), flags,
             QString::fromStdString(CaptionText()));
}

void Static::PaintBevel(QPainter& p, bool raised, bool fill) const {
  const int w = Pixel(size_.width), h = Pixel(size_.height);
  // Below two pixels the opposite edges would fall on each other.
  if (w < 2 || h < 2) return;
  // With a background colour set, PaintQt has already filled the control, and a second fill would
  // hide that colour.
  if (fill && !ColorBg())
    p.fillRect(0, 0, w, h, raised ? QColor(225, 225, 225) : QColor(255, 255, 255));
  const QColor topLeft = raised ? kLight : kShadow;
  const QColor bottomRight = raised ? kShadow : kLight;
  p.setPen(topLeft);
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(bottomRight);
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 0, w - 1, h - 1);
  if (!raised) {
    p.setPen(kDark);
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
  }
}

void Static::PaintGroup(QPainter& p) const {
  const QFont& font = FontOf(FontCompoundName()).font;
  p.setFont(font);
  const QFontMetrics m(font);
  const int w = Pixel(size_.width), h = Pixel(size_.height);
  // The frame starts half a text line down, so that the caption sits across its top edge.
  const int top = m.height() / 2;
  p.setPen(kShadow);
  // The grey and white outlines, one pixel apart, look like an engraved line. A drawn outline
  // reaches one pixel past its given width: for w = 100 the grey one spans x 0 to 98 and the white
  // one 1 to 99, both inside the control.
  p.drawRect(0, top, w - 2, h - top - 2);
  p.setPen(kLight);
  p.drawRect(1, top + 1, w - 2, h - top - 2);
  const QString text = QString::fromStdString(CaptionText());
  if (text.isEmpty()) return;
  const QRect label(8, 0, m.horizontalAdvance(text) + 4, m.height());
  // Blots out the frame line behind the caption, which would otherwise run through the words.
  p.fillRect(label, ToQtColour(ColorBg(), QColor(240, 240, 240)));
  p.setPen(ToQtColour(ColorFg(), Qt::black));
  p.drawText(label, Qt::AlignCenter, text);
}

void Static::PaintPicture(QPainter& p) const {
  QImage img;
  if (const auto* b = std::get_if<gui::Bitmap>(&caption_)) {
    img = b->Image();
  } else if (const long* n = std::get_if<long>(&caption_)) {
    // Every system icon number except the question mark's shows picture 150.
    if (Type == StaticType::SysIcon)
      img = Picture(PictureKind::Icon, *n == kSysIconQuestion ? 153 : 150);
    else
      img = Picture(Type == StaticType::Bitmap ? PictureKind::Bitmap : PictureKind::Icon, *n);
  }
  if (img.isNull()) return;
  const int w = Pixel(size_.width), h = Pixel(size_.height);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Only a bitmap without the Scaled bit keeps its own size; if larger than the control, it stays
  // centred and loses its edges.
  const bool scale = Type != StaticType::Bitmap || (Options & StaticOption::Scaled);
  QSize drawn = img.size();
  if (scale) {  // fit inside, proportions kept
    // The smaller ratio makes both sides fit: a 64 x 32 picture in a 32 x 32 control gets f = 0.5,
    // is drawn 32 x 16 and starts at y = 8.
    const double f = std::min(static_cast<double>(w) / img.width(), static_cast<double>(h) / img.height());
    drawn = QSize(static_cast<int>(img.width() * f), static_cast<int>(img.height() * f));
  }
  p.drawImage(QRect((w - drawn.width()) / 2, (h - drawn.height()) / 2, drawn.width(), drawn.height()),
              img);
}

}  // namespace gui
