// TDsBrowse: the data-set grid. It shows the rows of any data set (the
// in-memory THash or the query-backed TPgTable) in columns with styled
// headings, banded rows and optional footers, painted in a named colour
// schema; follows the data set's change events; sorts by a click on a
// heading; opens a column's value list from the strip along the heading's
// bottom edge; and offers copying and maximising in its right-click menu.
//
// Life cycle: construct (hidden, whatever `visible` says), set the members,
// Create (schema, data set, window, columns, shown on the first row,
// registered with the data set), use, Destroy. The data set handed over in
// `DataSet` belongs to the grid from then on: Destroy (or the destructor)
// destroys it. Members set after Create change nothing on screen.
//
// Cells are read by row number, so painting never moves the data set's
// current row; moving the grid's row cursor moves the data set's.
#pragma once

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "didizev/dataset.h"
#include "platform/gui/menu.h"
#include "vistel/grids/browse.h"
#include "vistel/grids/colourschema.h"
#include "vistel/grids/dsbinding.h"
#include "vistel/grids/focusframe.h"
#include "vistel/grids/sortstate.h"

namespace vistel {

// Items of the right-click menu, numbered as EnableItem counts them.
namespace GridMenu {
inline constexpr int CopyAll = 1;
inline constexpr int CopyRow = 3;
inline constexpr int CopyColumn = 4;
inline constexpr int CopyField = 6;
inline constexpr int Maximise = 8;
inline constexpr int Normalise = 9;
}  // namespace GridMenu

class TDsBrowse : public Browse {
 public:
  TDsBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
            bool visible = false);
  ~TDsBrowse() override;
  std::string ClassName() const override { return "TDsBrowse"; }

  // ---- members callers set before Create ----
  std::shared_ptr<didizev::DataSet> DataSet;
  long FntSize = 8;
  std::string ColorSchema = "DEFAULT";
  didizev::Names ColNames;     // empty: every column but oid and recid
  didizev::Array ColPictures;  // per column: nil, a width, or a picture text
  gui::PresParams ColAttrib;   // appended to every column's pairs
  didizev::Array ColToolTip;   // per column: the heading's tool-tip text
  bool Footter = true;

  // ---- state ----
  gui::Menu MnuAkc{"Akcije"};
  // The schema's ten colours, once BfrCreate has run.
  std::optional<ColourSchema> aColorSchema;
  // The heading marks: ascending, descending, neutral.
  std::array<QImage, 3> aBmp;
  bool lState = false;  // maximised
  struct SavedPlace {
    gui::Point pos;
    gui::Size size;
  };
  std::optional<SavedPlace> aPS;

  // ---- methods ----
  bool Create() override;
  void Destroy() override;
  void BfrCreate();
  void AftCreate();
  void CreateColumn();
  // A click on column `column`'s heading (from 1).
  void DoSort(int column, ClickKeys keys);
  std::string GetSort() const;
  const SortState* Sorting() const { return sort_ ? &*sort_ : nullptr; }
  // The value list of column `column` (from 1): a modal pop-up under the
  // heading's strip, closed by a choice or Esc; it changes nothing.
  void DoFilter(int column);
  // Writes a value into the heading ("H") or footer ("F", nil: "H") of the
  // column of that name; false when the name is not shown.
  bool SetCaption(std::string_view type, std::string_view colName, const didizev::Value& value);
  // "ALL", "ROW", "COL" or "FLD" to the clipboard, then the count message.
  void Copy(std::string_view what);
  // Fills the parent with the grid, or puts it back.
  void MinMax();
  // The dotted frame around the grid in its parent while it has the focus.
  void OnFocusIn();
  void OnFocusOut();
  const FocusFrame& Frame() const { return frame_; }

  // The grid's event entry: change events of the data set (ignored, like
  // every other event, while the grid is not visible) and posted events.
  void HandleEvent(long event, const gui::EventParam& mp1, const gui::EventParam& mp2) override;

 protected:
  void OnResized(gui::Size oldSize, gui::Size newSize) override;

 private:
  void OnDataSetEvent(long code);
  long RowColour(long row) const;
  std::string StripHeading(int column) const;

  std::shared_ptr<DataSetForwarder> listener_;
  FocusFrame frame_;
  std::optional<SortState> sort_;
  std::vector<std::string> stripHeadings_;
};

}  // namespace vistel
