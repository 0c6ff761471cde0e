// The dotted focus frame a grid draws around itself in its parent while it
// has the input focus: a see-through layer over the parent's area that
// paints only the frame, so the frame is drawn in paint events like
// everything else and goes away with the layer.
#pragma once

#include <QPointer>
#include <optional>

#include "platform/gui/geometry.h"

class QWidget;

namespace vistel {

class FocusFrame {
 public:
  FocusFrame() = default;
  ~FocusFrame();
  FocusFrame(const FocusFrame&) = delete;
  FocusFrame& operator=(const FocusFrame&) = delete;

  // Shows the frame from `from` to `to` (y-up, corners included) inside
  // `parent`, a client widget `parentHeight` pixels high.
  void Show(QWidget* parent, double parentHeight, gui::Point from, gui::Point to);
  void Hide();
  bool IsShown() const;
  // The frame's corners while shown.
  std::optional<gui::Rect> Shown() const;

 private:
  QPointer<QWidget> layer_;
  gui::Rect rect_;
};

}  // namespace vistel
