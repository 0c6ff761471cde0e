// The pick-a-row dialog's arithmetic, apart from windows: the size it opens
// with, the text its size is remembered as, where it opens and what each
// result column's picture entry sets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "didizev/value.h"
#include <QWidget>  // window.h's inline members need the whole class
#include "platform/gui/geometry.h"

namespace vistel {

// The dialog is always this high; the user can widen it up to kSelectMaxWidth.
inline constexpr double kSelectHeight = 208;
inline constexpr double kSelectMaxWidth = 640;

// The estimated size: every text value of the current row adds its length in
// characters times the font size to the width; `width` (not 0) replaces the
// estimate. The height is 200 + 8.
gui::Size EstimateSelectSize(const std::vector<didizev::Value>& row, long fontSize, long width);

// The registry key that holds the remembered sizes of an application
// identity ("QDX", "Tarsilon" -> HKEY_CURRENT_USER\Software\QDX\Tarsilon\Forms\pSelect).
std::string SelectSizeKey(const std::string& family, const std::string& edition);

// "{244, 208}".
std::string StoredSizeText(gui::Size size);

// Reads "{w, h}" of two whole numbers (blanks around them allowed). Anything
// else, the empty text included, gives nothing: the text is read, never run.
std::optional<gui::Size> ReadStoredSize(const std::string& text);

// Where the dialog opens: 4 pixels right of the anchor's left edge with its
// top on the anchor's bottom edge (positions y-up on the desktop). A dialog
// that would reach below the screen opens above the anchor instead, and it is
// kept inside the screen sideways and vertically.
gui::Point SelectPosition(gui::Point anchor, gui::Size anchorSize, gui::Size dialog, gui::Size screen);

// What a column's picture entry sets: a number is the width in characters, a
// text the display picture whose length is the width; an empty entry (0, "",
// nil) sets neither.
struct SelectColumnLook {
  std::optional<long> width;
  std::string picture;
};
SelectColumnLook ColumnLook(const didizev::Value& entry);

}  // namespace vistel
