// The transfer-customer dialog "Odabir kupca": the customer of a bank-transfer
// payment picked from the business partners (partneri). The search field
// finds partners by code, tax number or registration number typed whole, or
// by part of the name; the grid shows the matches by name. The choice is
// confirmed with the fiscal receipt's number and whether the invoice is to
// be printed ("Štampa računa").
//
// Opening: make it, set InpParam's Tip (the payment kind: "E" needs no
// receipt number, "V" needs one, any other kind is never confirmed), Create
// (lists the partners matching "*"), ShowModal, then ModalResult 1 with
// OutParam's Sifra (the partner's code), Isecak (the receipt number, 0 when
// none was typed) and Stampa, or 2 after "Odustani" or the close box with
// OutParam empty; Destroy. The typed text reaches SQL only as literals.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/teditstring.h"
#include "vistel/grids/tdsbrowse.h"

#include <memory>
#include <string>

namespace brimvel {

class TVirmanski : public gui::Dialog {
 public:
  // parent null: the desktop; position {513, 391}, size {400, 237}, hidden.
  explicit TVirmanski(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {513, 391},
                      gui::Size size = {400, 237}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TVirmanski"; }

  didizev::TType InpParam;
  didizev::TType OutParam;
  std::unique_ptr<vistel::TEditString> EdtTrazi;
  std::unique_ptr<vistel::TIcon> IcoTrazi;
  std::unique_ptr<gui::CheckBox> ChkRacun;
  std::shared_ptr<didizev::TQuery> Qry;
  std::shared_ptr<sqlgate::TPgTable> Ds;
  std::unique_ptr<vistel::TDsBrowse> Brw;
  std::unique_ptr<gui::Static> LblIsecak;
  std::unique_ptr<vistel::TEditString> EdtIsecak;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

  bool Create() override;
  void Trazi();
  void Odaberi();
};

}  // namespace brimvel
