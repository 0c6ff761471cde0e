// The generic edit form's layout, apart from windows: rows 24 pixels apart
// from the top of the panel, labels at the left, each editor sized by its
// number of characters and the character width of its font, the panel at
// least 30 characters wide and the buttons under it.
#pragma once

#include <vector>

#include <QWidget>  // window.h's inline members need the whole class
#include "platform/gui/geometry.h"

namespace vistel {

// The kinds of editor the form chooses from.
enum class EditorKind { None, Text, Number, Date, Logical, ArrayList, QueryList };

struct DlgEdtRowIn {
  EditorKind kind = EditorKind::None;
  int chars = 0;      // the editor's count of characters (Create's table)
  int charWidth = 0;  // average character width of the editor's font
};

struct DlgEdtRowOut {
  gui::Point label;
  gui::Point editor;
  gui::Size editorSize;  // of a check box: its own {20, 20}
};

// The buttons under the panel: "Ok" and, at the right, "Odustani".
inline constexpr gui::Size kDlgEdtButton{92, 24};
inline constexpr gui::Point kDlgEdtOkPos{120, 4};
inline constexpr gui::Point kDlgEdtCancelPos{252, 4};

struct DlgEdtLayout {
  std::vector<DlgEdtRowOut> rows;
  gui::Size panel;
  gui::Size dialog;
};

// The dialog is never narrower than its buttons need, with a narrow font
// too: "Odustani" keeps 2 pixels to the right, as with a character width
// of 7, and the frame's border of 4 on each side.
DlgEdtLayout LayoutDlgEdt(const std::vector<DlgEdtRowIn>& rows);

}  // namespace vistel
