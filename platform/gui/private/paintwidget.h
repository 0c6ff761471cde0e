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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Window* window_;
};

}  // namespace gui
