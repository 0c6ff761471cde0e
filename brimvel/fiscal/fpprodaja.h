// The receipt progress window "Prodaja": three captioned bars, one per phase
// of a fiscal receipt (new articles opened in the device, prices brought into
// step, receipt lines sent). It takes no input; the driver's Racun makes it,
// moves the bars and destroys it.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/fiscal/placing.h"
#include "platform/gui/dialog.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/busybox.h"
#include "vistel/dialogs/progbar.h"

#include <memory>

namespace brimvel {

class TFpProdaja : public gui::Dialog {
 public:
  // parent null: the desktop; position {284, 415}, size {222, 194}, hidden.
  explicit TFpProdaja(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {284, 415},
                      gui::Size size = {222, 194}, gui::PresParams pp = {}, bool visible = false);

  std::unique_ptr<gui::Static> LblArt;
  std::unique_ptr<vistel::TProgBar> PBarArt;
  std::unique_ptr<gui::Static> LblCene;
  std::unique_ptr<vistel::TProgBar> PBarCene;
  std::unique_ptr<gui::Static> LblProd;
  std::unique_ptr<vistel::TProgBar> PBarProd;

  bool Create() override;

 private:
  // The device's wait notice leaves the phases in sight.
  vistel::InSight inSight_{*this};
};

}  // namespace brimvel
