// TProdajaBrw: the order-line grid of the order entry screen. A read-only
// list over one data set (the screen's order lines), one text line per row,
// rows twice as tall as their font in two alternating backgrounds. It never
// changes data: it follows the data set's change events (append, update,
// delete, zap, re-read, re-read of the current row) and moves or repaints.
//
// Life cycle: construct (hidden), set DataSet, ColorSchema, FntName, FntSize,
// ColNames and ColPictures, Create (loads the data set when needed, builds
// the columns, shows the first row and registers with the data set), Destroy
// (destroys the data set too).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "didizev/dataset.h"
#include "didizev/value.h"
#include "vistel/grids/browse.h"

namespace brimvel {

// The presentation pairs of one grid column, built without a window.
struct ProdajaColumn {
  long position = 0;  // the data set's column, from 1
  std::string heading;
  bool image = false;  // a logical column: a bitmap per value
  std::string picture;
  gui::PresParams pairs;
};

class TProdajaBrw : public vistel::Browse {
 public:
  TProdajaBrw(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
              bool visible = false);
  ~TProdajaBrw() override;
  std::string ClassName() const override { return "TProdajaBrw"; }

  // ---- members the owner sets before Create ----
  std::shared_ptr<didizev::DataSet> DataSet;
  long FntSize = 8;
  std::string FntName = "Courier New CE";
  // {anything, even-row background, odd-row background}.
  std::vector<long> ColorSchema;
  didizev::Names ColNames;     // empty: every column whose name does not begin with "oid"
  didizev::Array ColPictures;  // per column: a picture text, a width, or nil

  bool Create() override;
  void Destroy() override;
  void OnLoad();
  void CreateColumn();
  // Data-set change events (kDataSetEvent with a change code); ignored while
  // the grid is hidden.
  void HandleEvent(long event, const gui::EventParam& mp1, const gui::EventParam& mp2) override;

  // The columns the grid builds from its members and the data set.
  std::vector<ProdajaColumn> Columns();
  // The background of record number `recNo` (from 1).
  long RowBackground(long recNo) const;

 protected:
  void OnResized(gui::Size oldSize, gui::Size newSize) override;

 private:
  class Listener;
  void OnDataSetEvent(long code);
  std::shared_ptr<Listener> listener_;
};

}  // namespace brimvel
