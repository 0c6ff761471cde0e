// The zone page: a tab with the zone's code and name, and below it a picture
// area (the zone's floor picture, or a plain grey area) with one table
// button per table of the zone at its stored place and size.
//
// A touch on a table chooses it (bActivate); a second touch on the same
// table within the time a finger needs opens it (bDblClick), as a second
// touch chooses a row of a list (gui::SecondTouch), whether or not the
// desktop counted the pair as a double click.
//
// The page's Cargo is {zone code, page index}; every button's Cargo is its
// table record (a TableRef).
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/hall/tablerecord.h"
#include "brimvel/hall/tmytable.h"
#include "didizev/gui_placement.h"
#include "didizev/tquery.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/secondtouch.h"
#include "platform/gui/static.h"
#include "platform/gui/tabpage.h"
#include "sqlgate/tresult.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brimvel {

class TProdajaTab : public gui::TabPage {
 public:
  // Defaults: the desktop as parent, at (268, 152), 520 x 420, hidden.
  explicit TProdajaTab(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                       std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                       gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TProdajaTab"; }

  didizev::GuiAnchorList Anchor;
  didizev::GuiAnchorTable AnchorTable;
  std::optional<gui::Bitmap> oBmp;
  std::unique_ptr<gui::Static> oImg;
  std::vector<std::unique_ptr<TMyTable>> aTbl;
  std::function<void(TMyTable& button)> bActivate = [](TMyTable&) {};
  std::function<void(TMyTable& button)> bDblClick = [](TMyTable&) {};

  long Reon = 0;   // zone code (Cargo element 1)
  int Index = 0;   // page index from 1 (Cargo element 2)

  bool Create() override;
  // Reads the zone row's sifra, naziv and slika, and the zone's tables from
  // `tables`, the result of HallTablesQuery (none when it failed): its rows
  // from the current one on that belong to this zone, leaving it on the
  // first row of a later zone.
  void Load(const sqlgate::TResult& zone, int index, double tabWidth, sqlgate::TResult* tables);

 private:
  gui::SecondTouch touches_;  // on the tables, by their place in aTbl
};

// The tables of every zone, by zone and table code: one statement for the
// whole hall.
std::shared_ptr<didizev::TQuery> HallTablesQuery();

}  // namespace brimvel
