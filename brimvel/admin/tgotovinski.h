// The buyer details "Odabir kupca" of an invoice reprint: the buyer is picked
// among the known partners (list mode, the box ticked: search by code, tax
// or registration number typed whole, or by part of the name) or typed in
// (entry mode); with the fiscal receipt's number, "Štampa" hands the six
// texts back in OutParam (Pib, Naziv, Vlasnik, Adresa, Mesto, Isecak, as
// typed) and ends with 1; "Odustani" or the close box end with 2 and leave
// OutParam empty. Nothing is checked, written or printed here.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/teditstring.h"
#include "vistel/grids/tdsbrowse.h"

#include <memory>
#include <string>

namespace brimvel {

class TGotovinski : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {486, 168}, 400 x 443, hidden.
  explicit TGotovinski(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {486, 168},
                       gui::Size size = {400, 443}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TGotovinski"; }

  didizev::TType OutParam;
  std::unique_ptr<gui::CheckBox> ChkTip;
  std::unique_ptr<vistel::TIcon> IcoKeyb;
  std::unique_ptr<gui::Static> GrpLista;
  std::unique_ptr<vistel::TEditString> EdtTrazi;
  std::unique_ptr<vistel::TIcon> IcoTrazi;
  std::shared_ptr<didizev::TQuery> Qry;
  std::shared_ptr<sqlgate::TPgTable> Ds;
  std::unique_ptr<vistel::TDsBrowse> Brw;
  std::unique_ptr<gui::Static> GrpPodaci;
  std::unique_ptr<gui::Static> LblPib, LblNaziv, LblVlasnik, LblAdresa, LblMesto;
  std::unique_ptr<gui::Sle> EdtPib, EdtNaziv, EdtVlasnik, EdtAdresa, EdtMesto;
  std::unique_ptr<gui::Static> LblIsecak;
  std::unique_ptr<gui::Sle> EdtIsecak;
  std::unique_ptr<gui::PushButton> BtnPrint, BtnCancel;

  bool Create() override;
  void OnFormLoad();
  // List mode (true) or entry mode (false).
  void SetTrazi(bool lList);
  void Trazi();
  void Detalji();
  void Print();
};

}  // namespace brimvel
