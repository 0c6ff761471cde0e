// A window around a Qt widget that its caller makes: the place for the
// controls the system took from outside (grids, progress bar, date picker,
// web view, charts, media player). The caller gives a function that makes
// the widget inside its parent; the window places it in y-up terms and
// gives it the system's callbacks like any other window.
#pragma once

#include "platform/gui/window.h"

#include <QWidget>

#include <functional>
#include <string>

namespace gui {

class Hosted : public Window {
 public:
  using Maker = std::function<QWidget*(QWidget* parent)>;
  Hosted(Window* parent, Window* owner, Point pos, Size size, Maker maker, PresParams pp = {},
         bool visible = true);
  std::string ClassName() const override { return className_; }
  void SetClassName(std::string name) { className_ = std::move(name); }

  // The hosted widget as its own type; null before Create or for another type.
  template <class W>
  W* As() const {
    return qobject_cast<W*>(Widget());
  }

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override { return maker_(parentClient); }
  bool TakesFocus() const override { return true; }

 private:
  Maker maker_;
  std::string className_ = "Hosted";
};

}  // namespace gui
