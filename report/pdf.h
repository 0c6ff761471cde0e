// Drawing a laid-out report with QPainter. Pictures go first, under the
// texts; bytes that do not load as a picture leave their box empty.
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

class QPagedPaintDevice;

namespace report {

// Where a picture of the given size goes in its box: as large as fits keeping
// its aspect, across by `align`, centred down. An empty picture gets an empty
// rectangle.
QRectF FitImage(QSizeF picture, const QRectF& box, TextItem::Align align);

// Sets the device's page to the template's and draws every page; returns an
// empty text on success.
std::string PaintPages(const Template& t, const Layout& layout, QPagedPaintDevice& device);

// Returns an empty text on success, otherwise what failed.
std::string WritePdf(const Template& t, const Layout& layout, const std::string& path);

}  // namespace report
