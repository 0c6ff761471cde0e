// The owner-drawn pop-up menu: a dark face, a coloured side bar along the
// left edge with a text written upwards in it, an optional bitmap per item, a
// selection box with curved corners behind the item under the pointer, the
// caption (a "~" underlines the letter after it; a tab character starts a
// right-aligned part) and separators as thin lines.
//
// MeasureItem gives an item's size and DrawItem paints one item into a
// painter; the pop-up window lays the items out one under the other from
// their measures and paints them through DrawItem, item 1 first (which paints
// the face and the bar), the item under the pointer as selected.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/colour.h"
#include "platform/gui/painter.h"
#include "platform/gui/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QWidget;

namespace vistel {

class TImageMenu;

// An item: {caption, action, style, attribute}; the caption is a text, a
// submenu (its Title is the text) or nothing. Style bit 4 marks a separator.
struct ImageMenuItem {
  std::variant<std::monostate, std::string, TImageMenu*> caption;
  std::function<void()> action;
  int style = 0;
  long attribute = 0;
};

// What DrawItem is asked to do: the item (from 1), the action bits (1 draw
// the whole item, 2 the selection changed), the state bits (1 selected) and
// the item's rectangle {x1, y1, x2, y2}, x2 and y2 just outside it.
struct MenuDrawInfo {
  int item = 0;
  int action = 0;
  int state = 0;
  gui::Rect rect;
};

class TImageMenu {
 public:
  static constexpr int kSeparator = 4;
  static constexpr long kOwnerDraw = 131072;

  explicit TImageMenu(gui::Window* parent = nullptr);
  ~TImageMenu();
  TImageMenu(const TImageMenu&) = delete;
  TImageMenu& operator=(const TImageMenu&) = delete;

  // Measures the desktop's font and, with a bar text, the bar.
  bool Create();
  // Releases the bar font and the bitmaps; again: nothing more.
  void Destroy();
  // Adds an item, with the bitmap of that number when one loads.
  int AddItem(ImageMenuItem item, std::optional<long> bitmapId = std::nullopt);
  const ImageMenuItem& GetItem(int item) const { return items_.at(item - 1); }
  int ItemCount() const { return static_cast<int>(items_.size()); }

  // Width and height of an item; ItemWidth grows to the widest text item.
  void MeasureItem(int item, gui::Size& dims);
  void DrawItem(gui::Painter& ps, MenuDrawInfo& info);

  // Opens the menu at a y-up position of a window (the desktop when none).
  void PopUp(gui::Window* at, gui::Point pos);
  void Hide();
  bool IsShown() const;
  // Runs an item's action as if picked; false for a separator.
  bool Select(int item);
  // The pop-up window while it exists (tests grab it).
  QWidget* PopupWidget() const;

  std::string Title;

  std::vector<std::optional<gui::Bitmap>> ItemImages;
  double ItemWidth = 0;
  double FontWidth = 0;
  double FontHeight = 0;
  std::optional<std::string> BarFont;
  double BarWidth = 0;
  std::string BarText;
  double ItemSpace = 5;
  double ImageBox = 1;
  long BgColor = gui::MakeRgbColour(94, 94, 94);
  long FgColor = gui::MakeRgbColour(255, 255, 255);
  long FsColor = gui::MakeRgbColour(255, 255, 255);
  long SBbfColor = gui::MakeRgbColour(200, 0, 0);
  long SBblColor = gui::MakeRgbColour(255, 255, 255);
  long SBftColor = gui::MakeRgbColour(255, 255, 255);
  long BarBgColor = gui::MakeRgbColour(200, 0, 0);
  long BarFgColor = gui::MakeRgbColour(255, 255, 255);

  // The font of the desktop the captions are measured and drawn in.
  std::string DesktopFont() const;

 private:
  class Popup;
  std::optional<std::string> CaptionText(int item) const;
  void DrawCaption(gui::Painter& ps, const std::string& caption, gui::Point at);

  gui::Window* parent_;
  std::vector<ImageMenuItem> items_;
  std::unique_ptr<Popup> popup_;
};

}  // namespace vistel
