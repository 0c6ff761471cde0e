/*
 * Fills the drop-down from Data on request and then selects by key; without a reload the list must
 * already match Data.
 */
#include "vistel/fields/tarlistbox.h"

namespace vistel {

TArListBox::TArListBox(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                       gui::PresParams pp, bool visible)
    : PickList(parent, owner, pos, size, std::move(pp), visible) {
  Editable = false;
}

void TArListBox::SetData(const didizev::Value& key, bool reload) {
  if (reload) Refill();
  Select(key);
}

}  // namespace vistel
