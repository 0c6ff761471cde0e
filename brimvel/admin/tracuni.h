// The receipt review "Pregled računa": the receipts of this till for a
// cashier, a transaction type, a period and a fiscal filter, newest first,
// each with its state (fiscal, not fiscal, pending: receiptstate.h), with
// the lines of the receipt under the cursor and the totals of the list.
// Receipts are marked in memory (Space one, Ctrl+A all, Ctrl+D none, Tab
// inverts all) until the next refresh. The popup menu "Opcije" reprints the
// current receipt, or the marked ones of type "P", as an invoice ("Račun")
// and prints the takings recapitulation of the list ("Rekapitulacija"),
// both through the report runner; a list over the year's end names each
// receipt with its year schema, and the reports read it there. Its third item ("Razreši račun") lets the
// administrator settle by hand a receipt that waits for the fiscal device:
// the device is read first (a slip of the receipt still open is finished as
// that receipt, or the settling refused; a slip gone is judged by the
// device's day), then the review shows what it knows of it (the day's
// figures where the day could not tell) and he answers fiscal (giving the
// total the device printed, then confirming the payment it shows) or not
// fiscal. A receipt settled while the device told nothing of its slip is
// taken up again by a later check that finds its slip open.
//
// Opening: make it (no parent: the desktop), Create (the logged-in user's
// fiscal receipts of type "S" of today), centre, ShowModal (Esc ends it with
// 2), Destroy.
#pragma once

#include "brimvel/admin/fpiznos.h"
#include "brimvel/admin/journal.h"
#include "brimvel/admin/journals_model.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/korektura.h"
#include "platform/gui/menu.h"
#include "sqlgate/tpgtable.h"
#include "vistel/grids/tdsbrowse.h"

#include <functional>

namespace brimvel {

// A read-only data set whose rows carry a mark that is set in memory only.
class TMarkTable : public sqlgate::TPgTable {
 public:
  using TPgTable::TPgTable;
  void SetMark(const std::string& column, bool on);
};

// The device of this till's settings, opened for `read` and closed after;
// none where no driver can be made.
void WithTillDevice(const std::function<void(TFpDriver*)>& read);

class TRacuni : public TJournal {
 public:
  // Defaults: the desktop as parent, at {289, 112}, 800 x 500, hidden.
  explicit TRacuni(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {289, 112},
                   gui::Size size = {800, 500}, gui::PresParams pp = {}, bool visible = false);
  ~TRacuni() override;
  std::string ClassName() const override { return "TRacuni"; }

  std::unique_ptr<gui::Menu> oMnu;
  std::unique_ptr<gui::CheckBox> ChkTip;
  std::unique_ptr<vistel::TDsListBox> LstTip;
  std::unique_ptr<vistel::TIcon> IcoPrint;
  std::shared_ptr<didizev::TQuery> QryDok;
  std::shared_ptr<TMarkTable> DsDok;
  std::unique_ptr<vistel::TDsBrowse> BrwDok;
  std::shared_ptr<didizev::TQuery> QryStv;
  std::shared_ptr<sqlgate::TPgTable> DsStv;
  std::unique_ptr<vistel::TDsBrowse> BrwStv;

  bool Create() override;
  void OnFormLoad();
  void Search();
  void Rekap();
  void Print();
  void Detalji();
  void Suma();
  void KeyBrw(long key);
  // Settles the current receipt by hand, if it is pending and the user is
  // the administrator; the list is read again afterwards.
  void Razresi();

  // Run the device's total and then the payment dialog of a fiscal verdict
  // (tests give their own).
  FpIznosRunner RunTotal = RunFpIznos;
  NaplataRunner RunPayment = RunNaplata;
  // Runs `read` on the till's device, opened, then closes it; on none where
  // no driver can be made from the settings (tests give their own).
  std::function<void(const std::function<void(TFpDriver*)>& read)> WithDevice = WithTillDevice;

 private:
  // The receipts `take` accepts, in list order, each with its year schema;
  // the current row is kept.
  ReportList ListOf(const std::function<bool()>& take);
  // The current row's receipt.
  ListedReceipt Current();
};

// Opens the receipt review over `owner` and returns when it is closed. Its
// settle by hand reads the device through `fp`, the open driver of the door
// that holds the device's port (borrowed: never opened, closed or destroyed);
// without one it opens the till's device of its own.
void RunRacuni(gui::Window* owner, TFpDriver* fp = nullptr);

}  // namespace brimvel
