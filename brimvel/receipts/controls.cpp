/*
 * Shared building blocks for receipt dialogs: window frame settings, labels, check boxes, buttons
 * and query-backed grids. The control builders only construct and configure; none of them calls
 * Create, and the caller owns what comes back. For a grid, CompanyQuery supplies the query,
 * MakeQueryGrid ties it to a table and a browser, and ReloadGrid and ColumnSum then work on that
 * table.
 */
#include "brimvel/receipts/controls.h"

#include "brimvel/shell/records.h"
#include "platform/gui/colour.h"

namespace brimvel {

using didizev::Value;

void ReceiptFrame(gui::Dialog& dialog, const std::string& title) {
  dialog.Title = title;
  dialog.TaskList = true;
  dialog.SysMenu = true;
  dialog.TitleBar = true;
  dialog.MinButton = false;
  dialog.MaxButton = false;
  dialog.Resizable = false;
}

std::unique_ptr<gui::Static> ReceiptLabel(gui::Window* parent, gui::Point pos, gui::Size size,
                                          const std::string& caption, const std::string& font, int options,
                                          gui::PresParams more) {
  // `more` is a by-value copy, so adding the font leaves the caller's list unchanged.
  more.push_back({gui::Pp::Font, font});
  auto s = std::make_unique<gui::Static>(parent, nullptr, pos, size, std::move(more));
  s->Type = gui::StaticType::Text;
  s->Options = options;
  s->SetCaption(caption);
  return s;
}

std::unique_ptr<gui::CheckBox> ReceiptCheck(gui::Window* parent, gui::Point pos, gui::Size size,
                                            const std::string& caption, gui::PresParams pp) {
  auto c = std::make_unique<gui::CheckBox>(parent, nullptr, pos, size, std::move(pp));
  c->SetCaption(caption);
  // The box starts with data 1; a caller wanting another state sets it afterwards.
  c->SetData(1);
  c->SetTabStop(true);
  return c;
}

std::unique_ptr<gui::PushButton> ReceiptButton(gui::Window* parent, gui::Point pos, gui::Size size,
                                               const std::string& caption, const std::string& font) {
  auto b = std::make_unique<gui::PushButton>(parent, nullptr, pos, size,
                                             gui::PresParams{{gui::Pp::Font, font},
                                                             {gui::Pp::Background, gui::Colour::ButtonFace},
                                                             {gui::Pp::Foreground, gui::Colour::ButtonText}});
  b->SetCaption(caption);
  b->SetTabStop(true);
  return b;
}

std::shared_ptr<didizev::TQuery> CompanyQuery(const std::string& text) {
  auto q = didizev::TQuery::New();
  q->Query = text;
  // The company code is read at the moment of this call; any other parameter in the text is the
  // caller's to set.
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  return q;
}

// Both `ds` and `grid` are outputs, and whatever they held before is replaced.
void MakeQueryGrid(gui::Window* parent, gui::Point pos, gui::Size size, const std::shared_ptr<didizev::TQuery>& query,
                   const GridLook& look, std::shared_ptr<sqlgate::TPgTable>& ds,
                   std::unique_ptr<vistel::TDsBrowse>& grid) {
  ds = std::make_shared<sqlgate::TPgTable>(nullptr, Value(query));
  grid = std::make_unique<vistel::TDsBrowse>(parent, nullptr, pos, size);
  grid->DataSet = ds;
  grid->ColorSchema = look.schema;
  grid->FntSize = look.fntSize;
  grid->ColNames = look.colNames;
  grid->ColPictures = look.colPictures;
  grid->Footter = look.footer;
  grid->HScroll = look.hScroll;
  grid->SizeCols = look.sizeCols;
  grid->SetTabStop(true);
}

// Rows are read again before the redraw, which is skipped while the grid is not yet created. Pass
// the table the grid shows.
void ReloadGrid(sqlgate::TPgTable& ds, vistel::TDsBrowse& grid) {
  ds.ReFresh();
  if (grid.IsCreated()) grid.RefreshAll();
}

// Walks the data set's own cursor, then puts it back on the row it started from. Rows 10, 5.50 and
// 4 give 19.50; no rows give 0.
didizev::Decimal ColumnSum(didizev::DataSet& ds, const std::string& column) {
  const long row = ds.RecNo();
  didizev::Decimal sum(0);
  for (ds.GoTop(); !ds.Eof(); ds.Skip()) sum += ds.Get(Value(column)).Number();
  ds.GoTo(row);
  return sum;
}

}  // namespace brimvel
