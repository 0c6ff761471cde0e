// TArListBox: a drop-down pick list over a fixed array of entries, each a
// text to show and a key to return. The field shows the picked entry and
// cannot be typed into. It never reads the database.
#pragma once

#include "vistel/fields/picklist.h"

namespace vistel {

class TArListBox : public PickList {
 public:
  TArListBox(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
             gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TArListBox"; }

  // Refills the list from Data when `reload` (the default), then selects
  // the entry of the key (nil: the first entry). Runs no handler.
  void SetData(const didizev::Value& key = {}, bool reload = true);
};

}  // namespace vistel
