// Menus: a pop-up menu of items, each a caption (with a "~" accelerator
// mark) and an action, or a separator. Item numbers count from 1 and include
// separators, as the forms number them for EnableItem and DisableItem.
// Rows are at least kTouchRowHeight high, for a finger.
// PopUp opens the menu at a y-up position of a window and returns at once;
// the chosen item's action runs when the user picks it (Select does the same
// for a test or a key handler). A menu without items does not open.
#pragma once

#include "platform/gui/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace gui {

class Window;

namespace MenuStyle {
inline constexpr int Separator = 4;
}

struct MenuItem {
  std::string caption;
  std::function<void()> action;
  int style = 0;
  bool enabled = true;
};

class Menu {
 public:
  explicit Menu(std::string title = {});
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  std::string Title;

  int AddItem(const std::string& caption, std::function<void()> action);
  int AddSeparator();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const MenuItem& GetItem(int item) const { return items_.at(item - 1); }
  void EnableItem(int item);
  void DisableItem(int item);
  bool IsItemEnabled(int item) const;

  void PopUp(Window* at, Point pos);
  bool IsShown() const;
  void Hide();
  // Runs an enabled item's action as if picked; false for a separator, a
  // disabled item or a number out of range.
  bool Select(int item);

 private:
  void Build();
  std::vector<MenuItem> items_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace gui
