/*
 * Keeps a drop-down list, its entries in Data and the selected position Item in step. Refill
 * copies the texts into the control, and Select then finds a key and shows its position, so the
 * list must be filled first. A user's pick comes back through the combo box's notification to
 * Picked.
 */
#include "vistel/fields/picklist.h"

#include "didizev/text.h"

#include <algorithm>

namespace vistel {

PickList::PickList(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                   gui::PresParams pp, bool visible)
    : gui::ComboBox(parent, owner, pos, size, std::move(pp), visible) {
  SetTabStop(true);
  // Qualified because the class's own ItemSelected hides the base member.
  gui::ComboBox::ItemSelected = [this] { Picked(); };
}

void PickList::Destroy() {
  gui::ComboBox::Destroy();
  Data.clear();
  Item = 0;
}

didizev::Value PickList::GetData() const {
  if (Item < 1 || Item > static_cast<int>(Data.size())) return {};
  return Data[Item - 1].key;
}

int PickList::GetMaxLength() const {
  std::size_t longest = 0;
  for (const auto& e : Data) longest = std::max(longest, didizev::Len(e.text));
  return static_cast<int>(longest);
}

void PickList::Refill() {
  Clear();
  for (const auto& e : Data) AddItem(e.text);
}

void PickList::Select(const didizev::Value& key) {
  // A key that is not found leaves no entry selected.
  Item = 0;
  if (key.IsNil()) {
    if (!Data.empty()) Item = 1;
  } else {
    // With duplicate keys the first entry wins.
    const auto found = std::find_if(Data.begin(), Data.end(), [&](const PickEntry& e) { return e.key == key; });
    if (found != Data.end()) Item = static_cast<int>(found - Data.begin()) + 1;
  }
  if (Item > 0) SetSelected(Item);
}

void PickList::Picked() {
  const int picked = Selected();
  Item = picked >= 1 && picked <= static_cast<int>(Data.size()) ? picked : 0;
  if (ItemSelected) {
    const auto handler = ItemSelected;  // the handler may replace itself
    handler(*this);
  }
}

}  // namespace vistel
