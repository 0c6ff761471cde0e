/*
 * Runs font lookups, picture loads and control paints once and drops the results, so that only the
 * caches they fill stay behind.
 */
#include "platform/gui/preparelook.h"

#include "platform/gui/font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace gui {

namespace {

// A button, an edit line and a grid with a heading, painted where no one
// sees them.
void PaintEachKindOfControl() {
  // As large as the biggest control, the 200 by 100 grid; each render starts at the top left, over
  // the one before.
  QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
  QPushButton button(QStringLiteral("Ag"));
  button.resize(120, 40);
  button.render(&canvas);
  QLineEdit edit(QStringLiteral("Ag"));
  edit.resize(100, 24);
  edit.render(&canvas);
  // Declared before the grid so that it is destroyed after it: setModel does not take ownership.
  QStandardItemModel rows(2, 2);
  rows.setItem(0, 0, new QStandardItem(QStringLiteral("Ag")));
  QTableView grid;
  grid.setModel(&rows);
  grid.resize(200, 100);
  grid.render(&canvas);
}

}  // namespace

void PrepareLook(const Look& look) {
  QFontDatabase::families();
  for (const std::string& name : look.fonts) QFontMetrics(ToQFont(name)).horizontalAdvance(QStringLiteral("Ag"));
  for (const auto& [kind, number] : look.pictures) Picture(kind, number);
  PaintEachKindOfControl();
}

}  // namespace gui
