// The cash-box state "Stanje blagajne": the takings of this till as one row
// per receipt kind and state (fiscal, not fiscal, pending: receiptstate.h)
// with the number of receipts, the amount and its split into cash, cheques,
// cards and other payment, and the totals in the grid's footer. Cash is the
// amount less the other three payments.
//
// Opening: make it (no parent: the desktop), Create (the logged-in user's
// fiscal receipts of today), centre, ShowModal (Esc ends it with 2), Destroy.
#pragma once

#include "brimvel/admin/journal.h"
#include "sqlgate/tpgtable.h"
#include "vistel/grids/tdsbrowse.h"

namespace brimvel {

class TBlagajna : public TJournal {
 public:
  // Defaults: the desktop as parent, at {291, 216}, 800 x 400, hidden.
  explicit TBlagajna(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {291, 216},
                     gui::Size size = {800, 400}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TBlagajna"; }

  std::shared_ptr<didizev::TQuery> Qry;
  std::shared_ptr<sqlgate::TPgTable> Ds;
  std::unique_ptr<vistel::TDsBrowse> Brw;

  bool Create() override;
  void OnFormLoad();
  // The search icon: cashier and period from the controls, then the rows
  // and totals again.
  void Primeni();
  void Suma();
};

// Opens the cash-box state over `owner` and returns when it is closed.
void RunBlagajna(gui::Window* owner);

}  // namespace brimvel
