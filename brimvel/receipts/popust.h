// The discount dialog "Popust na račun": the lines of one sales document
// (kasa_stav, whatever the document's kind or state) with a percentage off
// the price of the selected line ("Primeni na stavku") or of every line
// ("Primeni na sve"), or every discount of the document taken back ("Ukini
// popust"), and the totals before the discount, the discount and the amount
// to pay.
//
// Each action is one request whose statements take effect together; only
// when it succeeded are the lines read again (the first line current) and
// the totals recomputed. A failed request has shown the database's error and
// leaves the rows, the grid and the totals as they were. Percentages from 0
// to 100 are applied; a negative one sets the field back to 0, one above 100
// is refused with a warning.
//
// Opening: make it, set DokId, Create, ShowModal, read nIzn, nPop and nUpl,
// Destroy. It sets no modal result of its own (closing it gives 2) and hands
// back no record: its result is the changed rows. Closing undoes nothing.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/decimal.h"
#include "didizev/tquery.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/fields/teditnumber.h"
#include "vistel/grids/tdsbrowse.h"

#include <memory>
#include <string>

namespace brimvel {

class TPopust : public gui::Dialog {
 public:
  // parent null: the desktop; position {472, 172}, size {720, 420}, hidden.
  explicit TPopust(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {472, 172},
                   gui::Size size = {720, 420}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TPopust"; }

  // The document; "*" (no document) until the opener sets it.
  std::string DokId = "*";
  didizev::Decimal nIzn{0};
  didizev::Decimal nPop{0};
  didizev::Decimal nUpl{0};

  std::shared_ptr<didizev::TQuery> Qry;
  std::shared_ptr<sqlgate::TPgTable> Ds;
  std::unique_ptr<vistel::TDsBrowse> Brw;
  std::unique_ptr<gui::Static> LblUkupno, InfUkupno, LblPopust, InfPopust, LblZaUplatu, InfZaUplatu;
  std::unique_ptr<gui::Static> LblPop, LblPopPrc;
  std::unique_ptr<vistel::TEditNumber> EdtPop;
  std::unique_ptr<gui::PushButton> BtnNaStavku, BtnNaSve, BtnUkini, BtnUslovi;

  bool Create() override;
  void OnFormLoad();
  void NaStav();
  void NaSve();
  void Ukini();
  void Rekalk();

 private:
  void MakeTotals();
  void MakeEntry();
  // Runs a discount statement with the field's percentage, when it may.
  void Apply(const char* statement, bool oneLine);
  // Runs one request; on success the lines are read again and totalled.
  void Run(const std::shared_ptr<didizev::TQuery>& request);
  std::shared_ptr<didizev::TQuery> Request(const char* statement) const;
};

}  // namespace brimvel
