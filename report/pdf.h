// Drawing a laid-out report with QPainter. Pictures go first, under the
// texts; bytes that do not load as a picture leave their box empty. A text
// wider than its box is drawn in a smaller font so that it shows whole on
// its line, never cut at the box's edge.
// PaintPages draws on any paged
// device (a PDF writer, a printer, a print preview's printer) at its own
// resolution; WritePdf writes a PDF file whole or not at all (a temporary file
// renamed into place), so a failed run never leaves half a report behind.
// Both need a QGuiApplication.
#pragma once

#include "report/layout.h"

#include <QRectF>
#include <QSizeF>

#include <string>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QString;

namespace report {

// Where a picture of the given size goes in its box: as large as fits keeping
// its aspect, across by `align`, centred down. An empty picture gets an empty
// rectangle.
QRectF FitImage(QSizeF picture, const QRectF& box, TextItem::Align align);

// The smallest size a text is shrunk to, in points.
inline constexpr double kLeastPointSize = 1;

// The point size at which `text` in `font` fits `width` (the device's
// pixels) on one line: the font's own where it fits, else smaller.
double FittedPointSize(const QFont& font, const QString& text, double width, QPaintDevice* device);

// Sets the device's page to the template's and draws every page; returns an
// empty text on success.
std::string PaintPages(const Template& t, const Layout& layout, QPagedPaintDevice& device);

// Returns an empty text on success, otherwise what failed.
std::string WritePdf(const Template& t, const Layout& layout, const std::string& path);

}  // namespace report
