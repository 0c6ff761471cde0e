// What tests see of painting: the region each watched widget was asked to
// paint since the last Clear, so a test can say which parts of a window a
// change repainted.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <map>

class PaintRegions : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    painted_[widget];
  }
  void Clear() {
    for (auto& [widget, region] : painted_) region = QRegion();
  }
  // The union of the paint events' regions, in the widget's coordinates.
  QRegion Painted(QWidget* widget) const {
    const auto at = painted_.find(widget);
    return at == painted_.end() ? QRegion() : at->second;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const auto at = painted_.find(static_cast<QWidget*>(watched));
      if (at != painted_.end()) at->second += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }

 private:
  std::map<QWidget*, QRegion> painted_;
};
