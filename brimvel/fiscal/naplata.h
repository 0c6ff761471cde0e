// The payment dialog "Naplata računa": one receipt's amount spread over cash,
// cheque, card and voucher, or put whole on a bank transfer to a customer,
// with the next fiscal receipt's number and the choice of a fiscal or a
// non-fiscal receipt. Confirmation runs the payment check; OutParam then holds
// the payment record and ShowModal gives 1 (2 after a cancel). The serial and
// network drivers reopen it titled "Korektura placanja" as their payment
// correction. It opens with the amount due in cash, or as Start, set before
// Create, says (NaplataStart): the amount due in the kind InpParam was paid
// in, or the kinds of InpParam (Got, Cek, Kre, Ost) and the recapitulation
// of them. The field the amount is typed in first has the focus (FirstField).
//
// The logic lives in NaplataModel; the window mirrors it. The numeric keypad
// beside the fields calls Send with the text of its key; its keys never take
// the focus, so a key lands in the field the cashier was in.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/fiscal/naplata_model.h"
#include "brimvel/shell/tkeybnum.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/teditnumber.h"
#include "vistel/fields/teditstring.h"

#include <memory>

namespace brimvel {

class TNaplata : public gui::Dialog {
  NaplataModel model_;  // first: Fp refers into it

 public:
  // parent null: the desktop; position {472, 376}, size {620, 420}, hidden.
  explicit TNaplata(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {472, 376},
                    gui::Size size = {620, 420}, gui::PresParams pp = {}, bool visible = false);
  std::string ClassName() const override { return "TNaplata"; }

  bool& Fp = model_.fp;
  NaplataStart Start = NaplataStart::AmountDueInCash;
  didizev::TType InpParam;
  didizev::TType OutParam;

  std::unique_ptr<gui::Static> Grp1, Lbl1, IcoGot, LblGot, IcoCek, LblCek, IcoKre, LblKre, IcoOst, LblOst;
  std::unique_ptr<vistel::TEditNumber> EdtGot, EdtCek, EdtKre, EdtOst;
  std::unique_ptr<gui::Static> Grp2, Lbl2, IcoRac, LblRac, LblIse, LblPib, LblNaziv;
  std::unique_ptr<vistel::TIcon> IcoTrazi;
  std::unique_ptr<vistel::TEditString> EdtRac, EdtIse;
  std::unique_ptr<gui::Static> Grp3, Lbl3, LblIzn, InfIzn, LblUpl, InfUpl, LblPov, InfPov;
  std::unique_ptr<gui::Static> Line, Info;
  std::unique_ptr<gui::CheckBox> ChkVirman;
  std::unique_ptr<TKeybNum> oKeyb;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

  bool Create() override;
  void OnFormLoad();
  bool Provera();
  void Kraj();
  void KeyProcess(long key);
  void Trazi();
  void Tip();
  // A key of the numeric keypad: "C" clears the focused field, "ENT" is
  // Enter, "+" and "x" nothing, anything else types its first character.
  void Send(const std::string& key);

  const NaplataModel& Model() const { return model_; }
  // The amount field the dialog opens on, to run it with (ShowModal).
  gui::Sle* FirstField() { return FieldOf(model_.typedIn); }
  // The lookup the dialog uses (tests put their own).
  std::function<std::optional<Partner>(const std::string&)> Find = FindPartner;

 private:
  void MakeBasicGroup();
  void MakeTransferGroup();
  void MakeRecapGroup();
  void MakeRightColumn();
  std::unique_ptr<vistel::TEditNumber> AmountField(gui::Window* parent, gui::Point pos, const char* tip,
                                                   didizev::Decimal& value);
  std::unique_ptr<vistel::TEditString> TextField(gui::Window* parent, gui::Point pos, int length, const char* tip);
  void ReadAmounts();
  void ShowAmounts();
  void ShowTransfer();
  void ShowCustomer();
  void ShowRecap();
  gui::Sle* FieldOf(NaplataField field);
};

}  // namespace brimvel
