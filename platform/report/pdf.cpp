/*
 * Draws a finished layout into a PDF, one output page per layout page, turning millimetres into
 * device units on the way. A layout that carries an error is handed back before any file is
 * touched. Drawing goes to a QSaveFile, so a return before the commit leaves an existing file at
 * the path as it was.
 */
#include "pdf.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {
namespace {

constexpr int kDpi = 600;

// An inch is 25.4 mm, so 25.4 gives 600 units and 10 gives about 236.2. The writer must run at the
// same kDpi, or everything shifts and scales.
double Px(double mm) { return mm * kDpi / 25.4; }

int AlignFlags(TextItem::Align a) {
  switch (a) {
    case TextItem::Align::Center: return Qt::AlignHCenter;
    case TextItem::Align::Right: return Qt::AlignRight;
    case TextItem::Align::Left: break;
  }
  return Qt::AlignLeft;
}

void DrawPage(QPainter& painter, const Page& page) {
  for (const PlacedText& p : page.texts) {
    QFont font(QString::fromStdString(p.item->fontFamily));
    font.setPointSizeF(p.item->fontSize);  // points at the writer's resolution
    font.setBold(p.item->bold);
    painter.setFont(font);
    QRectF rect(Px(p.x), Px(p.y), Px(p.width), Px(p.height));
    painter.drawText(rect, AlignFlags(p.item->align) | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(p.text));
  }
}

}  // namespace

std::string WritePdf(const Template& t, const Layout& layout, const std::string& path) {
  if (!layout.error.empty()) return layout.error;
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return "cannot write " + path + ": " + file.errorString().toStdString();
  {
    QPdfWriter writer(&file);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QSizeF(t.pageWidth, t.pageHeight), QPageSize::Millimeter));
    // Without margins the painter's origin is the corner of the sheet, which makes layout
    // positions distances from the paper's edge.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) return "cannot start drawing into " + path;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
      // The writer begins with a page already open, so three layout pages need two calls.
      if (i > 0) writer.newPage();
      DrawPage(painter, layout.pages[i]);
    }
    painter.end();
  }
  if (!file.commit()) return "cannot write " + path + ": " + file.errorString().toStdString();
  return {};
}

}  // namespace report
