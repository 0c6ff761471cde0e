// The stored fiscal daily reports "Dnevni izveštaji": a read-only grid of the
// rows of kasa_report of every year (a report made after midnight by a
// session started the year before is in last year's table), newest first by
// date and time together, and beside it two lists recapitulating the marked
// report: its payments and its turnover per tax rate 0 to 9. Every row of the lists is 21 characters (a 9-character
// label and a 12-character amount), for a fixed-pitch font.
//
// Opening: made over the desktop, Create (loads the rows once), centred,
// ShowModal with the focus on the grid (Esc ends it with 2), Destroy.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/decimal.h"
#include "didizev/tquery.h"
#include "platform/gui/dialog.h"
#include "platform/gui/listbox.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/grids/tdsbrowse.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brimvel {

// A stored report's amount by column name ("gotovina", "t3" ...).
using ReportColumn = std::function<didizev::Decimal(const std::string& column)>;
// "Gotovina ", "Čekovi   " and "Karice   ", each with its amount.
std::vector<std::string> PaymentRows(const ReportColumn& column);
// "Tarifa 0 " to "Tarifa 9 ", each with its rate's turnover.
std::vector<std::string> TariffRows(const ReportColumn& column);

class TDnevni : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {282, 134}, 640 x 480, hidden.
  explicit TDnevni(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {282, 134},
                   gui::Size size = {640, 480}, gui::PresParams pp = {}, bool visible = false);
  ~TDnevni() override;
  std::string ClassName() const override { return "TDnevni"; }

  std::unique_ptr<gui::Static> LblDi;
  std::shared_ptr<didizev::TQuery> Qry;
  std::shared_ptr<sqlgate::TPgTable> Ds;
  std::unique_ptr<vistel::TDsBrowse> Brw;
  std::unique_ptr<gui::Static> LblPlacanja;
  std::unique_ptr<gui::ListBox> LstUpl;
  std::unique_ptr<gui::Static> LblTarife;
  std::unique_ptr<gui::ListBox> LstTar;

  bool Create() override;
  void OnFormLoad() {}
  // Fills both lists from the grid's marked row.
  void Odaberi();
};

// The administration menu's entry: the dialog over `owner`, run and destroyed.
void RunDnevni(gui::Window* owner);

}  // namespace brimvel
