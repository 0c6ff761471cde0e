// Inside the window layer: the Qt widget of self-drawn windows (drawing
// areas, statics, tab pages). It paints through its window and keeps clicks
// to itself, as the system's windows do.
#pragma once

#include <QWidget>

namespace gui {

class Window;

class PaintWidget : public QWidget {
 public:
  PaintWidget(Window* window, QWidget* parent);
  // The window has let go of this widget: nothing is painted through it any
  // more (Qt may still repaint the widget before deleting it).
  static void Forget(QWidget* widget);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Window* window_;
};

}  // namespace gui
