// Lists: the list box and the combo box (an entry field over a drop-down
// list). Items are texts; item numbers count from 1.
//
// ItemMarked runs when the user moves the selection, ItemSelected when an
// item is chosen (a second touch on the item, as SecondTouch rules, or Enter
// on the list; a pick in the combo's drop-down list). A list box that chooses
// says so in its dialog's strip at the touch that marks an item.
// The rows of the list box and of the drop-down list are at least
// kTouchRowHeight high, for a finger.
//
// A combo box is placed as the system's forms size it: its drop-down list
// included. Closed, it is the field at the top of that area, one row
// (kComboFieldHeight) high, or lower when the area is; its list drops below
// it, over what lies there, only while it is open.
#pragma once

#include "platform/gui/secondtouch.h"
#include "platform/gui/window.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

class ListBox : public Window {
 public:
  ListBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
          bool visible = true);
  std::string ClassName() const override { return "ListBox"; }

  int AddItem(const std::string& text);  // the new item's number
  void Clear();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  std::string GetItem(int item) const;
  // The selected item numbers; SetData selects one item (0: none).
  std::vector<int> GetData() const;
  void SetData(int item);

  std::function<void()> ItemMarked;
  std::function<void()> ItemSelected;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  bool TakesFocus() const override { return true; }
  bool HandleKey(long key) override;

 private:
  std::vector<std::string> items_;
  int selected_ = 0;
  SecondTouch touches_;
};

inline constexpr int kComboFieldHeight = 20;

class ComboBox : public Window {
 public:
  ComboBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
           bool visible = true);
  std::string ClassName() const override { return "ComboBox"; }

  // Whether the entry field takes typed text or only shows the pick.
  bool Editable = false;

  int AddItem(const std::string& text);
  void Clear();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  std::string GetItem(int item) const;
  // The text in the entry field, and the number of the item picked (0: none).
  std::string GetData() const;
  void SetData(const std::string& text);
  int Selected() const;
  void SetSelected(int item);

  std::function<void()> ItemMarked;
  std::function<void()> ItemSelected;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  void ApplyGeometry() override;
  bool TakesFocus() const override { return true; }

 private:
  std::vector<std::string> items_;
  std::string text_;
  int selected_ = 0;
};

}  // namespace gui
