/*
 * Shows a Qt chart view as a hosted component: the factory handed to the base builds the view with
 * an empty chart, and the other methods reach it through As, checking for null because the view
 * may not exist yet.
 */
#include "vistel/chart/tchart.h"

#include "platform/gui/printer.h"

#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QPrinter>

namespace vistel {

TChart::TChart(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
               gui::PresParams pp, bool visible)
    : gui::Hosted(
          parent, owner, pos, size,
          [](QWidget* p) {
            auto* view = new QChartView(new QChart(), p);
            view->setRenderHint(QPainter::Antialiasing);
            return view;
          },
          std::move(pp), visible) {
  Resize = [this](gui::Size o, gui::Size n) { ReSize(o, n); };
}

void TChart::ReSize(gui::Size, gui::Size) {
  if (auto* view = As<QChartView>()) view->update();
}

bool TChart::Print() {
  auto printer = gui::PrintDialog().Display(this);
  // A cancelled choice counts as success, so false remains for a missing view or a printer the
  // painter cannot begin on.
  if (!printer) return true;
  auto* view = As<QChartView>();
  if (!view) return false;
  QPainter painter;
  if (!painter.begin(&printer->QtPrinter())) return false;
  view->render(&painter);
  painter.end();
  return true;
}

QChart* TChart::Chart() const {
  auto* view = As<QChartView>();
  return view ? view->chart() : nullptr;
}

}  // namespace vistel
