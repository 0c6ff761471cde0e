// What tests see of painting: the region each watched widget was asked to
// paint since the last Clear, so a test can say which parts of a window a
// change repainted; and a window's pixels as they are on the screen, to
// compare with what a full repaint draws.
#pragma once

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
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

// The pixels of `widget` as they are on the screen: its part of its window's
// backing store.
inline QImage ShownPixels(QWidget* widget) {
  QBackingStore* store = widget->window()->backingStore();
  QPaintDevice* image = store ? store->paintDevice() : nullptr;
  if (!image || image->devType() != QInternal::Image) return QImage();
  return static_cast<QImage*>(image)->copy(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

// The same once every widget of the window was painted afresh.
inline QImage RepaintedPixels(QWidget* widget) {
  QWidget* window = widget->window();
  window->update();
  for (QWidget* w : window->findChildren<QWidget*>()) w->update();
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  return ShownPixels(widget);
}
