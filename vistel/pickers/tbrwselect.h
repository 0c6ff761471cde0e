// The pick-a-row dialog: one row of a query result picked in a small modal
// window without a title bar that opens under the control that asked for it.
// Enter or a double click picks the row under the cursor; Esc (or any close
// request) picks nothing. The dialog's size is remembered per calling control
// in the registry store and used the next time.
#pragma once

#include <QWidget>  // window.h's inline members need the whole class
#include <memory>

#include "didizev/ttype.h"
#include "didizev/value.h"
#include "platform/gui/dialog.h"
#include "sqlgate/tresult.h"
#include "vistel/grids/browse.h"

namespace vistel {

class TBrwSelect : public gui::Dialog {
 public:
  TBrwSelect(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
             bool visible = false);
  ~TBrwSelect() override;
  std::string ClassName() const override { return "TBrwSelect"; }
  // Creates the dialog and the grid with one column per result column; `Ds`
  // and `Picture` are set before.
  bool Create() override;

  std::shared_ptr<sqlgate::TResult> Ds;
  // One entry per result column: a width in characters or a display picture.
  didizev::Value Picture;
  std::unique_ptr<Browse> Brw;
  // The limits of the dialog's outer size while the user resizes it.
  gui::Size MinSize;
  gui::Size MaxSize;

 private:
  void AddColumns();
  void ApplyLimits();
};

// Picks a row of `result` in the dialog under `anchor`. The dialog opens at
// least wide enough to show every column whole, up to its widest. The record holds the
// picked row's columns and Ok true, or only Ok false (after the notice
// "Nema rezultata pretrage !" when the result has no rows). `width` 0 means an
// estimated width; `pictures` has one entry per result column.
std::shared_ptr<didizev::TType> PSELECT(gui::Window* owner, gui::Window* anchor,
                                        const std::shared_ptr<sqlgate::TResult>& result, long fontSize = 10,
                                        long width = 0, const didizev::Value& pictures = {});
std::shared_ptr<didizev::TType> PBRWSELECT(gui::Window* owner, gui::Window* anchor,
                                           const std::shared_ptr<sqlgate::TResult>& result, long fontSize = 10,
                                           long width = 0);

}  // namespace vistel
