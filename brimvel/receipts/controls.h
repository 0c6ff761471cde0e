// What the three receipt dialogs share in making their controls: captions,
// check boxes and push buttons in the dialogs' own looks, and a grid over a
// read-only query of the default connection.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/decimal.h"
#include "didizev/tquery.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/grids/tdsbrowse.h"

#include <memory>
#include <string>

namespace brimvel {

// The frame of the receipt dialogs: the title, a task-list entry, a title bar
// with the system menu, no minimise or maximise button, a fixed border.
void ReceiptFrame(gui::Dialog& dialog, const std::string& title);

// A text static with its caption and text options.
std::unique_ptr<gui::Static> ReceiptLabel(gui::Window* parent, gui::Point pos, gui::Size size,
                                          const std::string& caption, const std::string& font, int options,
                                          gui::PresParams more = {});

// A ticked check box in the tab order.
std::unique_ptr<gui::CheckBox> ReceiptCheck(gui::Window* parent, gui::Point pos, gui::Size size,
                                            const std::string& caption, gui::PresParams pp);

// A push button in the system button colours, in the tab order.
std::unique_ptr<gui::PushButton> ReceiptButton(gui::Window* parent, gui::Point pos, gui::Size size,
                                               const std::string& caption, const std::string& font);

// A query template with Klijent set to this company's code.
std::shared_ptr<didizev::TQuery> CompanyQuery(const std::string& text);

// How a grid over a query looks: its colour schema, font size, columns
// shown with their pictures (a picture text or a width), and its settings.
struct GridLook {
  std::string schema;
  long fntSize = 8;
  didizev::Names colNames;
  didizev::Array colPictures;
  bool footer = true;
  bool hScroll = true;
  bool sizeCols = true;
};

// A grid in the tab order over a read-only data set of `query` on the
// process-wide connection; the grid creates (loads) the data set with itself.
void MakeQueryGrid(gui::Window* parent, gui::Point pos, gui::Size size, const std::shared_ptr<didizev::TQuery>& query,
                   const GridLook& look, std::shared_ptr<sqlgate::TPgTable>& ds,
                   std::unique_ptr<vistel::TDsBrowse>& grid);

// Runs the data set's query again (first row current) and shows the rows,
// also while the grid's window is not on screen yet.
void ReloadGrid(sqlgate::TPgTable& ds, vistel::TDsBrowse& grid);

// The sum of a numeric column over every row, the current row kept.
didizev::Decimal ColumnSum(didizev::DataSet& ds, const std::string& column);

}  // namespace brimvel
