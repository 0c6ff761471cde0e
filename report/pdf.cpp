/*
 * Turns laid-out pages, measured in millimetres, into drawing on a paged device. WritePdf opens
 * the file and hands a PDF writer to PaintPages, which sets the page size and calls DrawPage for
 * each page; DrawPage converts to pixels and gets the final boxes and font sizes from FitImage and
 * FittedPointSize. The item pointers in the pages are followed while drawing, so the items must
 * outlive the call.
 */
#include "report/pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace report {
namespace {

constexpr int kPdfDpi = 600;

int AlignFlags(TextItem::Align a) {
  switch (a) {
    case TextItem::Align::Center: return Qt::AlignHCenter;
    case TextItem::Align::Right: return Qt::AlignRight;
    case TextItem::Align::Left: break;
  }
  return Qt::AlignLeft;
}

void DrawPage(QPainter& painter, const Page& page, int dpi) {
  // At 600 dpi a box of 127 mm becomes 127 * 600 / 25.4 = 3000 pixels.
  auto Px = [dpi](double mm) { return mm * dpi / 25.4; };
  for (const PlacedImage& p : page.images) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(p.bytes->data()), static_cast<int>(p.bytes->size())))
      continue;  // not a picture: the box stays empty
    QRectF box(Px(p.x), Px(p.y), Px(p.width), Px(p.height));
    painter.drawImage(FitImage(image.size(), box, p.item->align), image);
  }
  for (const PlacedText& p : page.texts) {
    QFont font(QString::fromStdString(p.item->fontFamily));
    font.setPointSizeF(p.item->fontSize);  // points at the writer's resolution
    font.setBold(p.item->bold);
    QRectF rect(Px(p.x), Px(p.y), Px(p.width), Px(p.height));
    const QString text = QString::fromStdString(p.text);
    // Measured on the device being painted, because the same point size covers a different number
    // of pixels at each resolution.
    font.setPointSizeF(FittedPointSize(font, text, rect.width(), painter.device()));
    painter.setFont(font);
    painter.drawText(rect, AlignFlags(p.item->align) | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
}

}  // namespace

// A 10 point text measuring 100 pixels in an 80 pixel box starts at 10 * 80 / 100 = 8 points; if
// that still measures over 80, 7.6 comes next. At the lower limit the text may remain wider than
// the box.
double FittedPointSize(const QFont& font, const QString& text, double width, QPaintDevice* device) {
  const double size = font.pointSizeF();
  const auto advance = [&](double points) {
    QFont f = font;
    f.setPointSizeF(points);
    return QFontMetricsF(f, device).horizontalAdvance(text);
  };
  const double wide = advance(size);
  // An empty text has no advance and leaves here, before the division by it.
  if (wide <= width || wide <= 0) return size;
  // In proportion first; glyphs do not scale exactly with the size, so a
  // little smaller until the line fits.
  double fitted = size * width / wide;
  while (fitted > kLeastPointSize && advance(fitted) > width) fitted *= 0.95;
  return std::max(fitted, kLeastPointSize);
}

QRectF FitImage(QSizeF picture, const QRectF& box, TextItem::Align align) {
  if (picture.isEmpty()) return {};
  QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
  // A 100 x 200 picture in a 60 x 40 box scales to 20 x 40 and leaves 40 free: the offset is 0 at
  // the left, 20 centred and 40 at the right.
  double free = box.width() - size.width();
  double x = box.x() + (align == TextItem::Align::Left ? 0 : align == TextItem::Align::Center ? free / 2 : free);
  return {QPointF(x, box.y() + (box.height() - size.height()) / 2), size};
}

std::string PaintPages(const Template& t, const Layout& layout, QPagedPaintDevice& device) {
  if (!layout.error.empty()) return layout.error;
  // Page size and margins come before the painter begins, so that they already hold for the first
  // page.
  device.setPageSize(QPageSize(QSizeF(t.pageWidth, t.pageHeight), QPageSize::Millimeter));
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&device)) return "cannot start drawing the report";
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int dpi = device.logicalDpiY();
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    // Beginning the painter has already opened the first page.
    if (i > 0) device.newPage();
    DrawPage(painter, layout.pages[i], dpi);
  }
  painter.end();
  return {};
}

std::string WritePdf(const Template& t, const Layout& layout, const std::string& path) {
  if (!layout.error.empty()) return layout.error;
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return "cannot write " + path + ": " + file.errorString().toStdString();
  {
    // The writer goes out of scope before the commit, so the PDF is finished when the temporary
    // file is renamed; an error return skips the commit and QSaveFile discards that file.
    QPdfWriter writer(&file);
    writer.setResolution(kPdfDpi);
    if (std::string error = PaintPages(t, layout, writer); !error.empty()) return error + " into " + path;
  }
  if (!file.commit()) return "cannot write " + path + ": " + file.errorString().toStdString();
  return {};
}

}  // namespace report
