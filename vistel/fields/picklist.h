// What the two drop-down pick lists share (TArListBox over a fixed array,
// TDsListBox over the rows of a statement): the entries, the selection by
// key, the user's pick and the caller's handler.
//
// Position n of the drop-down list is entry n of Data once the list has been
// refilled. SetData selects the first entry whose key equals the value
// exactly (same kind and value; texts of the same characters, case and
// trailing blanks included), or the first entry when no value is given; it
// never runs ItemSelected. A pick by the user sets Item from the list, then
// runs ItemSelected, so the handler already sees the new choice.
#pragma once

#include "didizev/value.h"
#include "platform/gui/listbox.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vistel {

struct PickEntry {
  std::string text;          // shown
  didizev::Value key;        // returned by GetData
  didizev::Array extra = {};  // further values of the entry (query lists)
};

class PickList : public gui::ComboBox {
 public:
  PickList(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
           gui::PresParams pp, bool visible);

  std::vector<PickEntry> Data;
  // 1-based position in Data of the selected entry; 0 for none.
  int Item = 0;
  // The caller's handler of a pick. It is the list's own member: the combo
  // box's notification (gui::ComboBox::ItemSelected) stays the list's.
  std::function<void(PickList&)> ItemSelected;

  // Destroys the window and forgets the entries.
  void Destroy() override;
  // The key of the selected entry; nil when none is.
  didizev::Value GetData() const;
  // The characters of the longest entry text; 0 without entries.
  int GetMaxLength() const;

 protected:
  // The combo box's list made of the texts of Data.
  void Refill();
  // Item from the key (nil: the first entry), shown when found.
  void Select(const didizev::Value& key);

 private:
  void Picked();
};

}  // namespace vistel
