/*
 * Shows cash-box rows in a grid with their totals in the footer. Qry feeds the dataset Ds and the
 * grid Brw; Primeni passes the filters to Qry, then refreshed_ reloads the grid and calls Suma.
 * The totals are added up from the rows in Ds, so they have to follow the reload.
 */
#include "brimvel/admin/tblagajna.h"

#include "brimvel/admin/journals_model.h"
#include "brimvel/receipts/controls.h"
#include "didizev/gui_placement.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;

// These must match names in the grid's colNames, since Suma uses them for both the data column and
// its footer.
const char* const kSumColumns[] = {"brn", "iznos", "gotovina", "cekovi", "kartice", "ostalo"};

}  // namespace

TBlagajna::TBlagajna(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : TJournal(parent, owner, pos, size, std::move(pp), visible, "Stanje blagajne") {
  MakeFilters({.top = 344, .bottom = 320, .moji = 4, .kasiri = 164, .danasnji = 348, .od = 484, .doo = 568,
               .fp = 656, .search = 720, .mojiSize = {156, 44}, .danasnjiSize = {132, 44}},
              "Samo moja specifikacija", [this] { Primeni(); });
  Qry = didizev::TQuery::New();
  Qry->Query = kBlagajnaQuery;
  StartQuery(*Qry);
  filterQuery_ = Qry;
  // Ds and Brw are still empty here; the lambda reaches them through this when it is called, so it
  // must not run before MakeQueryGrid has filled them.
  refreshed_ = [this] {
    ReloadGrid(*Ds, *Brw);
    Suma();
  };
  const Value amount("9,999,999.99");
  // The grid reaches from y 4 to 316, just short of the filters' bottom row at 320. The nine
  // colPictures pair with the nine colNames by position, so a column is added or removed in both.
  MakeQueryGrid(drawingArea(), {4, 4}, {788, 312}, Qry,
                {.schema = "RED",
                 .fntSize = 10,
                 .colNames = {"s", "naziv", "fp", "brn", "iznos", "gotovina", "cekovi", "kartice", "ostalo"},
                 .colPictures = {Value(Decimal(1)), Value(Decimal(20)), Value(Decimal(4)), Value("9999"), amount, amount,
                                 amount, amount, amount},
                 .hScroll = false,
                 .sizeCols = false},
                Ds, Brw);
}

bool TBlagajna::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{ChkMoji.get(), LstKasiri.get(), ChkDanasnji.get(),
                                                            EdtDatumOd.get(), EdtVremeOd.get(), EdtDatumDo.get(),
                                                            EdtVremeDo.get(), ChkFp.get(), IcoSearch.get(), Brw.get()})
    w->Create();
  OnFormLoad();
  return true;
}

void TBlagajna::OnFormLoad() {
  // Without loaded filters the query is left alone, and the footer is summed from the rows Ds
  // already has.
  if (LoadFilters())
    Primeni();
  else
    Suma();
}

void TBlagajna::Primeni() {
  ReadFilters(*Qry);
  refreshed_();
}

void TBlagajna::Suma() {
  for (const char* column : kSumColumns) Brw->SetCaption("F", column, Value(ColumnSum(*Ds, column)));
}

void RunBlagajna(gui::Window* owner) {
  TBlagajna dlg(nullptr, owner);
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
