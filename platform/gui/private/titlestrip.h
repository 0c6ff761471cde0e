// Inside the window layer: what it draws for a dialog where no window manager
// draws a frame. A strip beside the drawing area, never over it, that shows
// the dialog's title (or a hint on how to go on) and, for a dialog that can
// be closed, a finger-sized close box at its right end.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace gui {

class Dialog;

// Whether a window manager draws the frames of top-level windows on this
// display (asked once): an X server tells by the EWMH check window; the
// offscreen and frame-buffer platforms have none.
bool WindowManagerDrawsFrames();

class TitleStrip : public QWidget {
 public:
  TitleStrip(Dialog* dialog, QWidget* parent);
  void SetTitle(const QString& title);
  // A hint in the title's place, shown until an empty one is set or, when
  // `lastingMs` is given, until that time has passed.
  void SetHint(const QString& hint, std::optional<int> lastingMs = std::nullopt);
  const QString& Hint() const { return hint_; }
  void SetClosable(bool closable);
  QWidget* CloseBox() const { return closeBox_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString title_;
  QString hint_;
  QTimer* hintEnd_;  // takes a lasting hint away
  QPointer<QWidget> closeBox_;
  Dialog* dialog_;
};

}  // namespace gui
