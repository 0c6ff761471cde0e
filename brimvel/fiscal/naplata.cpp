/*
 * Shows the payment form of a receipt and carries values between its controls and a model that
 * holds the amounts and takes the decisions. The constructor builds the controls; Create makes
 * them and loads the model from InpParam and Start, which must be set by then. After that the
 * handlers hand what was typed to model_ and show the outcome through the Show methods. Kraj alone
 * ends with modal result 1, the payment then being in OutParam; cancelling gives 2.
 */
#include "brimvel/fiscal/naplata.h"

#include "brimvel/fiscal/placing.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using gui::Colour::PaleGrey;
using gui::Colour::White;
using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

constexpr const char* kBold8 = "8.MS Sans Serif Bold";
constexpr const char* kBold16 = "16.MS Sans Serif Bold";

std::unique_ptr<gui::Static> Text(gui::Window* parent, gui::Point pos, gui::Size size, const std::string& caption,
                                  gui::PresParams pp, int options) {
  auto s = std::make_unique<gui::Static>(parent, nullptr, pos, size, std::move(pp));
  s->Type = gui::StaticType::Text;
  s->Options = options;
  s->SetCaption(caption);
  return s;
}

std::unique_ptr<gui::Static> IconAt(gui::Window* parent, gui::Point pos, gui::Size size, long picture) {
  auto s = std::make_unique<gui::Static>(parent, nullptr, pos, size);
  s->Type = gui::StaticType::Icon;
  s->SetCaption(picture);
  return s;
}

// A group's caption line and an amount's caption.
std::unique_ptr<gui::Static> Heading(gui::Window* parent, gui::Point pos, const char* caption) {
  return Text(parent, pos, {392, 20}, caption, {{Font, std::string(kBold8)}, {Background, PaleGrey}},
              gui::StaticOption::VCentre);
}

std::unique_ptr<gui::Static> Caption(gui::Window* parent, gui::Point pos, gui::Size size, const char* caption) {
  return Text(parent, pos, size, caption, {{Font, std::string(kBold16)}, {Foreground, gui::Colour::DarkRed}},
              gui::StaticOption::Right | gui::StaticOption::VCentre);
}

constexpr const char* kAmountPicture = "9,999,999.99";

}  // namespace

// Builds the controls without creating them, which waits for Create. MakeRightColumn has to come
// last, because it ties the icons to fields that MakeBasicGroup and MakeTransferGroup have built.
TNaplata::TNaplata(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                   bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  Title = "Naplata računa";
  TaskList = true;
  SysMenu = true;
  TitleBar = true;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  drawingArea()->KeyBoard = [this](long key) { KeyProcess(key); };
  MakeBasicGroup();
  MakeTransferGroup();
  MakeRecapGroup();
  MakeRightColumn();
}

// The Valid handler keeps a reference to `value`, so that has to live as long as the field;
// MakeBasicGroup passes the four amounts of model_.
std::unique_ptr<vistel::TEditNumber> TNaplata::AmountField(gui::Window* parent, gui::Point pos, const char* tip,
                                                           didizev::Decimal& value) {
  auto f = std::make_unique<vistel::TEditNumber>(
      parent, nullptr, pos, gui::Size{128, 24},
      gui::PresParams{{Font, std::string(kBold16)}, {Background, gui::Colour::EntryField}});
  f->SetPicture(kAmountPicture);
  f->SetTabStop(true);
  f->SetToolTipText(tip);
  // Leaving the field recomputes the recapitulation and never keeps the focus.
  f->Valid = [this, &value](const didizev::Decimal& typed, vistel::TEditNumber&) {
    // Stored before Provera runs, since Provera works on the model and not on the fields.
    value = typed;
    return Provera();
  };
  f->KeyBoard = [this](long key) { KeyProcess(key); };
  return f;
}

// There is no Valid handler here: the text stays in the field until Trazi or Kraj reads it, so
// model_.rac and model_.ise do not follow the typing.
std::unique_ptr<vistel::TEditString> TNaplata::TextField(gui::Window* parent, gui::Point pos, int length,
                                                         const char* tip) {
  auto f = std::make_unique<vistel::TEditString>(
      parent, nullptr, pos, gui::Size{96, 24},
      gui::PresParams{{Font, std::string("8.MS Sans Serif")}, {Background, gui::Colour::EntryField}});
  f->Length = length;
  f->SetTabStop(true);
  f->SetToolTipText(tip);
  f->KeyBoard = [this](long key) { KeyProcess(key); };
  return f;
}

void TNaplata::MakeBasicGroup() {
  gui::Window* area = drawingArea();
  Grp1 = std::make_unique<vistel::TBoxRecessed>(area, nullptr, gui::Point{8, 244}, gui::Size{396, 136});
  gui::Window* g = Grp1.get();
  Lbl1 = Heading(g, {2, 114}, "Osnovna plaćanja");
  // Icon, caption and field of one payment kind; x and y of its icon.
  const auto payment = [&](double x, double y, long picture, const char* caption, const char* tip,
                           didizev::Decimal& value, std::unique_ptr<gui::Static>& ico,
                           std::unique_ptr<gui::Static>& lbl, std::unique_ptr<vistel::TEditNumber>& edt) {
    // Caption and field hang on the icon's corner: for the card at (212, 60) the field stands at
    // (264, 60) and the caption at (264, 88).
    ico = IconAt(g, {x, y}, {48, 48}, picture);
    lbl = Caption(g, {x + 52, y + 28}, {128, 20}, caption);
    edt = AmountField(g, {x + 52, y}, tip, value);
  };
  payment(4, 60, 130, "Gotovina", "Uneti iznos plaćanja u gotovini", model_.got, IcoGot, LblGot, EdtGot);
  payment(4, 4, 131, "Ček", "Uneti iznos plaćanja u čekovima", model_.cek, IcoCek, LblCek, EdtCek);
  payment(212, 60, 132, "Kartica", "Uneti iznos plaćanja platnim i kreditnim karticama", model_.kre, IcoKre, LblKre,
          EdtKre);
  payment(212, 4, 132, "Vaučer", "Uneti iznos plaćanja vrednosnim vaučerima", model_.ost, IcoOst, LblOst, EdtOst);
}

void TNaplata::MakeTransferGroup() {
  gui::Window* area = drawingArea();
  Grp2 = std::make_unique<vistel::TBoxRecessed>(area, nullptr, gui::Point{8, 128}, gui::Size{396, 108});
  gui::Window* g = Grp2.get();
  Lbl2 = Heading(g, {2, 86}, "Plaćanje virmanom");
  IcoRac = IconAt(g, {4, 32}, {48, 48}, 132);
  LblRac = Caption(g, {56, 60}, {128, 20}, "Virman");
  EdtRac = TextField(g, {56, 32}, 30, "Odabrati kupca");
  // Replaces the handler TextField has set, so KeyProcess is called again here or the shortcuts
  // would be lost in this field. On Enter the search runs first, and KeyProcess then gets the key
  // with the customer already looked up.
  EdtRac->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) Trazi();
    KeyProcess(key);
  };
  IcoTrazi = std::make_unique<vistel::TIcon>(g, nullptr, gui::Point{160, 32}, gui::Size{24, 24});
  IcoTrazi->SetCaption(143L);
  IcoTrazi->SetToolTipText("Odabrati kupca");
  IcoTrazi->Activate = [this](gui::Point, vistel::TIcon&) { Trazi(); };
  LblIse = Caption(g, {212, 60}, {80, 20}, "Isečak");
  EdtIse = TextField(g, {296, 56}, 6, "Naredni broj fiskalnog isečka");
  EdtIse->Picture = "@N";
  LblPib = Text(g, {212, 28}, {180, 20}, "", {{Font, std::string(kBold8)}}, gui::StaticOption::VCentre);
  LblNaziv = Text(g, {4, 4}, {388, 20}, "", {{Font, std::string(kBold8)}}, gui::StaticOption::VCentre);
}

// The amounts here are display texts, filled from the model and not read back. "Razlika" keeps its
// first "0.00" until ShowRecap runs, as OnFormLoad by itself sets just the other two.
void TNaplata::MakeRecapGroup() {
  gui::Window* area = drawingArea();
  Grp3 = std::make_unique<vistel::TBoxRecessed>(area, nullptr, gui::Point{8, 44}, gui::Size{396, 76});
  gui::Window* g = Grp3.get();
  Lbl3 = Heading(g, {2, 54}, "Rekapitulacija");
  const gui::PresParams info{{Font, std::string(kBold16)}, {Background, White}};
  const int right = gui::StaticOption::Right | gui::StaticOption::VCentre;
  LblIzn = Caption(g, {4, 32}, {124, 20}, "Iznos");
  InfIzn = Text(g, {4, 4}, {124, 24}, "0.00", info, right);
  InfIzn->SetToolTipText("Iznos fiskalnog isečka");
  LblUpl = Caption(g, {136, 32}, {124, 20}, "Uplata");
  InfUpl = Text(g, {136, 4}, {124, 24}, "0.00", info, right);
  InfUpl->SetToolTipText("Ukupan iznos plaćanja");
  LblPov = Caption(g, {268, 32}, {124, 20}, "Razlika");
  InfPov = Text(g, {268, 4}, {124, 24}, "0.00", info, right);
  InfPov->SetToolTipText("Povraćaj / Manjak novca");
}

void TNaplata::MakeRightColumn() {
  gui::Window* area = drawingArea();
  Line = std::make_unique<vistel::TBoxRaised>(area, nullptr, gui::Point{412, 4}, gui::Size{4, 376});
  ChkVirman = std::make_unique<gui::CheckBox>(area, nullptr, gui::Point{424, 320}, gui::Size{180, 56},
                                              gui::PresParams{{Font, std::string(kBold8)}, {Background, PaleGrey}});
  ChkVirman->SetCaption("Virmansko plaćanje");
  ChkVirman->SetPointerFocus(false);
  ChkVirman->SetTabStop(false);
  // Ticked or unticked by the user: "Uplata" and "Razlika" follow the
  // amounts the tick has just replaced.
  ChkVirman->Selected = [this](int) {
    Tip();
    Provera();
  };
  oKeyb = std::make_unique<TKeybNum>(area, nullptr, gui::Point{424, 136}, gui::Size{180, 180});
  oKeyb->bSend = [this](gui::PushButton& key) { Send(TKeybNum::KeyText(key)); };
  Info = Text(area, {424, 4}, {180, 120}, "NAPLATA",
              {{Font, std::string("18.MS Sans Serif Bold")}, {Background, PaleGrey}},
              gui::StaticOption::Centre | gui::StaticOption::VCentre);
  // The click is posted as an Alt key to the drawing area, whose handler calls KeyProcess, so
  // mouse and keyboard share one path and the model decides what the key does.
  Info->LbClick = [this](gui::Point) {
    const long key = gui::Key::AltBase + (Fp ? 'N' : 'F');
    gui::PostAppEvent(gui::Event::Keyboard, key, {}, drawingArea());
  };
  BtnOk = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{168, 4}, gui::Size{100, 32},
                                            gui::PresParams{{Font, std::string(kBold8)}});
  BtnOk->SetCaption("END - Ok");
  BtnOk->SetToolTipText("Završi plaćanja i izdaj račun");
  BtnOk->SetTabStop(true);
  BtnOk->Activate = [this] { Kraj(); };
  // Enter and End stop here. Passed on to KeyProcess they could run Kraj a second time, because
  // its Confirm outcome activates this same button.
  BtnOk->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter || key == gui::Key::End) {
      Kraj();
      return;
    }
    KeyProcess(key);
  };
  BtnCancel = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{304, 4}, gui::Size{100, 32},
                                                gui::PresParams{{Font, std::string("8.MS Sans Serif")}});
  BtnCancel->SetCaption("ESC - Odustani ");
  BtnCancel->SetToolTipText("Odustani od plaćanja i vrati se nazad u račun");
  BtnCancel->SetTabStop(true);
  BtnCancel->Activate = [this] { SetModalResult(2L); };
  BtnCancel->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) {
      gui::PostAppEvent(gui::Event::Activate, {}, {}, BtnCancel.get());
      return;
    }
    KeyProcess(key);
  };
  const std::pair<gui::Static*, gui::Window*> iconTargets[] = {{IcoGot.get(), EdtGot.get()},
                                                               {IcoCek.get(), EdtCek.get()},
                                                               {IcoKre.get(), EdtKre.get()},
                                                               {IcoOst.get(), EdtOst.get()},
                                                               {IcoRac.get(), EdtRac.get()}};
  for (auto [ico, target] : iconTargets) ico->LbClick = [target](gui::Point) { gui::SetAppFocus(target); };
}

// If the dialog itself cannot be created, the controls are left uncreated and false goes back.
// OnFormLoad comes last, since it fills, enables and focuses controls that must exist by then.
bool TNaplata::Create() {
  if (!gui::Dialog::Create()) return false;
  // Each group stands before the controls it is the parent of. A control added to the form has to
  // be entered here too, or it is not created.
  const std::vector<gui::Window*> order = {
      Grp1.get(),   Lbl1.get(),   IcoGot.get(),   LblGot.get(), EdtGot.get(),   IcoCek.get(), LblCek.get(),
      EdtCek.get(), IcoKre.get(), LblKre.get(),   EdtKre.get(), IcoOst.get(),   LblOst.get(), EdtOst.get(),
      Grp2.get(),   Lbl2.get(),   IcoRac.get(),   LblRac.get(), EdtRac.get(),   IcoTrazi.get(), LblIse.get(),
      EdtIse.get(), LblPib.get(), LblNaziv.get(), Grp3.get(),   Lbl3.get(),     LblIzn.get(), InfIzn.get(),
      LblUpl.get(), InfUpl.get(), LblPov.get(),   InfPov.get(), Line.get(),     Info.get(),   ChkVirman.get(),
      oKeyb.get(),  BtnOk.get(),  BtnCancel.get()};
  for (gui::Window* w : order) w->Create();
  OnFormLoad();
  return true;
}

void TNaplata::OnFormLoad() {
  const bool givenKinds = model_.Load(InpParam, Start);
  InfIzn->SetCaption(NaplataModel::Shown(model_.izn));
  InfUpl->SetCaption(NaplataModel::Shown(model_.upl));
  ShowTransfer();
  // Given kinds are a payment already made: "Uplata" and "Razlika" are its own.
  if (givenKinds) Provera();
}

// The way from model to fields; ReadAmounts is the way back. Both tables must pair the same field
// with the same amount, or a sum typed as cash would be confirmed as another kind.
void TNaplata::ShowAmounts() {
  const std::pair<vistel::TEditNumber*, const didizev::Decimal*> fields[] = {
      {EdtGot.get(), &model_.got}, {EdtCek.get(), &model_.cek}, {EdtKre.get(), &model_.kre}, {EdtOst.get(), &model_.ost}};
  for (auto [field, value] : fields) field->SetData(*value);
}

void TNaplata::ReadAmounts() {
  const std::pair<vistel::TEditNumber*, didizev::Decimal*> fields[] = {
      {EdtGot.get(), &model_.got}, {EdtCek.get(), &model_.cek}, {EdtKre.get(), &model_.kre}, {EdtOst.get(), &model_.ost}};
  for (auto [field, value] : fields) *value = field->GetData();
}

void TNaplata::ShowCustomer() {
  EdtRac->SetData(model_.rac);
  LblPib->SetCaption(model_.lblPib);
  LblNaziv->SetCaption(model_.lblNaziv);
  // Neutral leaves the colours of the labels as they are; otherwise cyan marks a customer found
  // and pink one not found.
  if (model_.found == NaplataModel::Found::Neutral) return;
  const bool found = model_.found == NaplataModel::Found::Yes;
  for (gui::Static* lbl : {LblPib.get(), LblNaziv.get()}) {
    lbl->SetColorBg(found ? gui::Colour::Cyan : gui::Colour::Pink);
    lbl->SetColorFg(found ? gui::Colour::Blue : gui::Colour::Background);
  }
}

void TNaplata::ShowRecap() {
  InfUpl->SetCaption(model_.InfUpl());
  InfPov->SetCaption(model_.InfPov());
  InfPov->SetColorBg(model_.povBackground);
  InfPov->SetColorFg(model_.povForeground);
}

void TNaplata::Tip() {
  // GetData gives 1 for a ticked box. The model switches first, because ShowTransfer reads virman,
  // typedIn and the amounts from it.
  model_.Tip(ChkVirman->GetData() == 1);
  ShowTransfer();
}

// The amount fields as the model holds them, enabled as the transfer box says,
// and the focus where the payment is typed.
void TNaplata::ShowTransfer() {
  ShowAmounts();
  // Either the four amounts or the customer field can be typed in, not both; EdtIse is left alone
  // in both cases.
  for (gui::Sle* f : std::initializer_list<gui::Sle*>{EdtGot.get(), EdtCek.get(), EdtKre.get(), EdtOst.get()})
    model_.virman ? f->Disable() : f->Enable();
  model_.virman ? EdtRac->Enable() : EdtRac->Disable();
  // The focus moves last, when its target has been enabled.
  gui::SetAppFocus(model_.virman ? EdtRac.get() : FieldOf(model_.typedIn));
}

// Recomputes from the model, so an amount still being typed does not count until Valid has stored
// it. The result is true for any amounts: a shortfall does not hold the cashier in a field.
bool TNaplata::Provera() {
  model_.Provera();
  InpParam.Set("Upl", model_.upl);
  ShowRecap();
  return true;
}

void TNaplata::Trazi() {
  model_.rac = EdtRac->GetData();
  model_.Trazi(Find);
  ShowCustomer();
}

// Confirms the payment: the fields are read into the model, the model judges them, and the form
// closes only on Accepted. Otherwise it stays open with the recapitulation brought up to date,
// ready for another try.
void TNaplata::Kraj() {
  // Amounts as the fields hold them, also one still being typed in.
  if (!model_.virman) ReadAmounts();
  model_.rac = EdtRac->GetData();
  model_.ise = EdtIse->GetData();
  const KrajResult r = model_.Kraj(OutParam, this, Find);
  InpParam.Set("Upl", model_.upl);
  ShowRecap();
  if (model_.virman) ShowCustomer();
  if (r == KrajResult::Accepted) SetModalResult(1L);
}

// Gives the control for a field the model names, or null for Other. A new NaplataField needs its
// case here.
gui::Sle* TNaplata::FieldOf(NaplataField field) {
  switch (field) {
    case NaplataField::Got: return EdtGot.get();
    case NaplataField::Cek: return EdtCek.get();
    case NaplataField::Kre: return EdtKre.get();
    case NaplataField::Ost: return EdtOst.get();
    case NaplataField::Rac: return EdtRac.get();
    case NaplataField::Ise: return EdtIse.get();
    case NaplataField::Other: break;
  }
  return nullptr;
}

// The model decides what a key means and this method carries it out. Confirm and Cancel post the
// button's activation instead of calling it, so the key handler returns first and the button's own
// Activate does the work.
void TNaplata::KeyProcess(long key) {
  const KeyOutcome o = model_.KeyProcess(key);
  switch (o.action) {
    case NaplataAction::Cancel:
      gui::SetAppFocus(BtnCancel.get());
      gui::PostAppEvent(gui::Event::Activate, {}, {}, BtnCancel.get());
      break;
    case NaplataAction::Confirm:
      gui::SetAppFocus(BtnOk.get());
      gui::PostAppEvent(gui::Event::Activate, {}, {}, BtnOk.get());
      break;
    case NaplataAction::Focus: gui::SetAppFocus(FieldOf(o.field)); break;
    case NaplataAction::Mode:
      SetTitle(model_.title);
      drawingArea()->SetColorBg(model_.areaBackground);
      break;
    case NaplataAction::None: break;
  }
}

// Turns a keypad button into input for the field that has the focus. That must be one of the six
// fields when the button is pressed; otherwise, and for "+", "x" or an empty text, nothing
// happens.
void TNaplata::Send(const std::string& key) {
  gui::Window* focus = gui::SetAppFocus();
  vistel::TEditNumber* number = nullptr;
  for (vistel::TEditNumber* f : {EdtGot.get(), EdtCek.get(), EdtKre.get(), EdtOst.get()})
    if (f == focus) number = f;
  vistel::TEditString* text = nullptr;
  for (vistel::TEditString* f : {EdtRac.get(), EdtIse.get()})
    if (f == focus) text = f;
  gui::Sle* field = number ? static_cast<gui::Sle*>(number) : text;
  if (!field || key.empty() || key == "+" || key == "x") return;
  if (key == "C") {
    number ? number->SetData(didizev::Decimal()) : text->SetData("");
    gui::SetAppFocus(field);
    // The zero stays marked, so the next digit replaces it instead of
    // following "0.00".
    if (number) number->SetMarked(1, number->BufferLength() + 1);
  } else if (key == "ENT") {
    // Posted like a typed Enter, so the field's own handler runs: in EdtRac that starts the
    // customer search too.
    gui::PostAppEvent(gui::Event::Keyboard, gui::Key::Enter, {}, field);
  } else {
    // Only the first byte is sent, as its character code: "7" goes out as 55. The cast through
    // unsigned char keeps a byte above 127 positive: 0xE8 becomes 232, not -24 where char is
    // signed.
    gui::PostAppEvent(gui::Event::Keyboard, static_cast<long>(static_cast<unsigned char>(key[0])), {}, field);
  }
}

}  // namespace brimvel
