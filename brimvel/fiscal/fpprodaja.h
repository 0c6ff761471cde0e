// The receipt progress window "Prodaja": three captioned bars, one per phase
// of a fiscal receipt (new articles opened in the device, prices brought into
// step, receipt lines sent). It takes no input; the driver's Racun makes it,
// moves the bars and destroys it.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/fiscal/placing.h"
#include "platform/gui/dialog.h"
#include "platform/gui/hosted.h"
#include "platform/gui/static.h"

#include <memory>

namespace brimvel {

// A progress bar: a range and a position. Until the position is set it
// stands empty.
class FpBar : public gui::Hosted {
 public:
  FpBar(gui::Window* parent, gui::Point pos, gui::Size size);
  std::string ClassName() const override { return "TProgBar"; }

  long Min() const { return min_; }
  long Max() const { return max_; }
  long Position() const { return pos_; }
  void SetMin(long v);
  void SetMax(long v);
  void SetData(long v);

 protected:
  void AfterCreate() override { Apply(); }

 private:
  void Apply();
  long min_ = 0, max_ = 100, pos_ = 0;
};

class TFpProdaja : public gui::Dialog {
 public:
  // parent null: the desktop; position {284, 415}, size {222, 194}, hidden.
  explicit TFpProdaja(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {284, 415},
                      gui::Size size = {222, 194}, gui::PresParams pp = {}, bool visible = false);

  std::unique_ptr<gui::Static> LblArt;
  std::unique_ptr<FpBar> PBarArt;
  std::unique_ptr<gui::Static> LblCene;
  std::unique_ptr<FpBar> PBarCene;
  std::unique_ptr<gui::Static> LblProd;
  std::unique_ptr<FpBar> PBarProd;

  bool Create() override;
};

}  // namespace brimvel
