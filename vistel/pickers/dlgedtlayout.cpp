/*
 * Computes the positions and sizes of a generic edit form from each row's editor kind, character
 * count and character width. One pass places the rows and finds the widest, from which the panel
 * and dialog sizes follow. Coordinates are y-up, so the first row has the largest y.
 */
#include "vistel/pickers/dlgedtlayout.h"

#include <algorithm>

namespace vistel {

DlgEdtLayout LayoutDlgEdt(const std::vector<DlgEdtRowIn>& rows) {
  DlgEdtLayout out;
  const int n = static_cast<int>(rows.size());
  const double h = n * 24.0;
  int widest = 0;
  int cw = 0;
  for (int i = 1; i <= n; ++i) {
    const DlgEdtRowIn& row = rows[i - 1];
    // Three rows get y = 52, 28 and 4.
    const double y = (n - i) * 24.0 + 4;
    const double c = row.chars;
    cw = row.charWidth;
    DlgEdtRowOut r{{4, y}, {112, y}, {c * cw + 8, 20}};
    switch (row.kind) {
      case EditorKind::Logical:
        r.editorSize = {20, 20};
        break;
      case EditorKind::Date:
        r.editorSize = {c * cw + 24, 20};
        break;
      case EditorKind::ArrayList:
      case EditorKind::QueryList:
        // 200 high with the drop-down part; the closed box sits on the row.
        r.editor = {112, y - 180};
        r.editorSize = {c * cw + 24, 200};
        break;
      default:
        break;
    }
    out.rows.push_back(r);
    widest = std::max(widest, row.chars);
  }
  widest = std::max(widest, 30);
  const double w = 120.0 + widest * cw + 4;
  out.panel = {w, h + 4};
  // 252 + 92 + 2 + 8 makes 354 the least dialog width.
  const double buttons = kDlgEdtCancelPos.x + kDlgEdtButton.width + 2 + 2 * 4;
  out.dialog = {std::max(w + 20, buttons), h + 76};
  return out;
}

}  // namespace vistel
