/*
 * Passes a widget's repaints on to its window until Forget cuts the link.
 */
#include "platform/gui/private/paintwidget.h"

#include "platform/gui/window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace gui {

PaintWidget::PaintWidget(Window* window, QWidget* parent) : QWidget(parent), window_(window) {}

void PaintWidget::Forget(QWidget* widget) {
  // Null or a widget of another class is passed over.
  if (auto* w = dynamic_cast<PaintWidget*>(widget)) w->window_ = nullptr;
}

void PaintWidget::paintEvent(QPaintEvent* event) {
  if (!window_) return;
  QPainter p(this);
  const QRect r = event->rect();
  const double h = height();
  // Qt counts rows from the top, the window from the bottom: at height 100, rows 0 to 9 become y
  // 90 to 99.
  window_->PaintQt(p, Rect{static_cast<double>(r.left()), h - 1 - r.bottom(),
                           static_cast<double>(r.right()), h - 1 - r.top()});
}

void PaintWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void PaintWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace gui
