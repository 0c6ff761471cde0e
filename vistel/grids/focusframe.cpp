/*
 * Paints a dotted rectangle through a child widget that the first Show creates and later calls
 * reuse until the parent changes. The parent may delete the child first; the QPointer then turns
 * null, so neither the destructor nor Show touches a dead widget.
 */
#include "vistel/grids/focusframe.h"

#include <QPainter>
#include <QWidget>

namespace vistel {
namespace {

class FrameLayer : public QWidget {
 public:
  explicit FrameLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // shrunk to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

FocusFrame::~FocusFrame() { delete layer_.data(); }

void FocusFrame::Show(QWidget* parent, double parentHeight, gui::Point from, gui::Point to) {
  if (!parent) return;
  if (layer_ && layer_->parentWidget() != parent) delete layer_.data();
  if (!layer_) layer_ = new FrameLayer(parent);
  rect_ = {from.x, from.y, to.x, to.y};
  // Both corners belong to the frame, hence the 1: x from 10 to 19 is 10 pixels wide.
  const gui::QtBox box = gui::ToQt(from, {to.x - from.x + 1, to.y - from.y + 1}, parentHeight);
  layer_->setGeometry(box.left, box.top, box.width, box.height);
  layer_->raise();
  layer_->show();
}

void FocusFrame::Hide() {
  if (layer_) layer_->hide();
}

bool FocusFrame::IsShown() const { return layer_ && layer_->isVisible(); }

std::optional<gui::Rect> FocusFrame::Shown() const {
  if (!IsShown()) return std::nullopt;
  return rect_;
}

}  // namespace vistel
