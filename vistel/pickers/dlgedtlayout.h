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

struct DlgEdtLayout {
  std::vector<DlgEdtRowOut> rows;
  gui::Size panel;
  gui::Size dialog;
};

DlgEdtLayout LayoutDlgEdt(const std::vector<DlgEdtRowIn>& rows);

}  // namespace vistel
