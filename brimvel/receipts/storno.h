// The cancellation dialog "Storno dokumenta": the cashier picks one receipt
// of this till that has not been cancelled yet (kind 255, an ordinary
// payment "S" or a transfer invoice "V"), looks at its lines and their total,
// sets the two options of the cancellation and confirms. The dialog writes
// and prints nothing: the choice goes back to the opener.
//
// Filters: only the logged-in user's receipts ("Samo moji računi"), or those
// of the cashier chosen in the list ("** Svi Kasiri": every cashier); only
// today's ("Samo današnji dan"), or those of the period set in the pickers,
// both bounds inclusive. Filters take effect at the next search (the
// magnifier). Moving the receipt grid's cursor shows that receipt's lines;
// a search that finds no receipt shows no lines either.
//
// Opening: make it, Create (loads today's receipts of the logged-in user),
// ShowModal, then ModalResult 1 with the choice in OutParam (DokId, Partner,
// Izn, Got, Cek, Kre, Ost, NfCopy, NfDok; also as Choice()), or 2 after Esc,
// "Odustani" or the close box with OutParam empty and no Choice(); Destroy.
// "Ok" chooses only a receipt that is listed and has lines. A receipt still
// waiting for the fiscal device's word is listed as pending and not chosen:
// the cashier is told to have it settled first.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/receipts/storno_model.h"
#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/tdslistbox.h"
#include "vistel/grids/tdsbrowse.h"
#include "vistel/pickers/tdatepicker.h"

#include <memory>
#include <optional>
#include <string>

namespace brimvel {

class TStorno : public gui::Dialog {
 public:
  // parent null: the desktop; position {302, 146}, size {800, 500}, hidden.
  explicit TStorno(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {302, 146},
                   gui::Size size = {800, 500}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TStorno"; }

  didizev::TType OutParam;
  std::unique_ptr<gui::CheckBox> ChkMoji;
  std::unique_ptr<vistel::TDsListBox> LstKasiri;
  std::unique_ptr<gui::CheckBox> ChkDanasnji;
  std::unique_ptr<vistel::TDatePicker> EdtDatumOd, EdtVremeOd, EdtDatumDo, EdtVremeDo;
  std::unique_ptr<vistel::TIcon> IcoSearch;
  std::shared_ptr<didizev::TQuery> QryDok;
  std::shared_ptr<sqlgate::TPgTable> DsDok;
  std::unique_ptr<vistel::TDsBrowse> BrwDok;
  std::shared_ptr<didizev::TQuery> QryStv;
  std::shared_ptr<sqlgate::TPgTable> DsStv;
  std::unique_ptr<vistel::TDsBrowse> BrwStv;
  std::unique_ptr<gui::CheckBox> ChkCopy;
  std::unique_ptr<gui::Static> Inf1;
  std::unique_ptr<gui::CheckBox> ChkNfDok;
  std::unique_ptr<gui::Static> Inf2;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

  bool Create() override;
  void OnFormLoad();
  void SamoMoji(bool on);
  void SamoDanasnji(bool on);
  void Search();
  void Detalji();
  void Odaberi();

  // The receipt chosen; nothing unless the dialog ended with a choice.
  std::optional<StornoChoice> Choice() const;

 private:
  void MakeFilters();
  void MakeGrids();
  void MakeOptions();
  // The logged-in user's code, without surrounding blanks.
  static std::string UserCode();
};

}  // namespace brimvel
