/*
 * Builds and runs a modal dialog that takes one amount from the keyboard or an on-screen keypad.
 * AskDeviceTotal puts the stored amount in Iznos, Create copies it into the field, and Kraj copies
 * the field back before closing with 1. Esc and the cancel button close with 2 and leave Iznos
 * untouched. The caller gets an amount only for result 1.
 */
#include "brimvel/admin/fpiznos.h"

#include "brimvel/admin/journals_model.h"
#include "brimvel/fiscal/placing.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

constexpr const char* kBold8 = "8.MS Sans Serif Bold";
constexpr const char* kBold16 = "16.MS Sans Serif Bold";

}  // namespace

TFpIznos::TFpIznos(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                   bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  Title = kHandSettlePaymentTitle;
  TaskList = true;
  SysMenu = true;
  TitleBar = true;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  gui::Window* area = drawingArea();
  area->KeyBoard = [this](long key) { KeyProcess(key); };
  // Caption and field as the payment dialog shows its amounts.
  LblIzn = std::make_unique<gui::Static>(area, nullptr, gui::Point{8, 200}, gui::Size{196, 40},
                                         gui::PresParams{{Font, std::string(kBold16)},
                                                         {Foreground, gui::Colour::DarkRed}});
  LblIzn->Type = gui::StaticType::Text;
  LblIzn->Options = gui::StaticOption::Right | gui::StaticOption::VCentre | gui::StaticOption::WordBreak;
  LblIzn->SetCaption(kDeviceTotalCaption);
  EdtIzn = std::make_unique<vistel::TEditNumber>(
      area, nullptr, gui::Point{8, 164}, gui::Size{196, 28},
      gui::PresParams{{Font, std::string(kBold16)}, {Background, gui::Colour::EntryField}});
  EdtIzn->SetPicture("9,999,999.99");
  EdtIzn->SetTabStop(true);
  EdtIzn->SetToolTipText("Iznos fiskalnog isečka");
  // The field has the focus from Create on, so it needs the same handler as the drawing area for
  // End and Esc to work while typing.
  EdtIzn->KeyBoard = [this](long key) { KeyProcess(key); };
  oKeyb = std::make_unique<TKeybNum>(area, nullptr, gui::Point{224, 60}, gui::Size{180, 180});
  oKeyb->bSend = [this](gui::PushButton& key) { Send(TKeybNum::KeyText(key)); };
  BtnOk = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{8, 4}, gui::Size{100, 32},
                                            gui::PresParams{{Font, std::string(kBold8)}});
  BtnOk->SetCaption("END - Ok");
  BtnOk->SetTabStop(true);
  BtnOk->Activate = [this] { Kraj(); };
  BtnCancel = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{304, 4}, gui::Size{100, 32},
                                                gui::PresParams{{Font, std::string("8.MS Sans Serif")}});
  BtnCancel->SetCaption("ESC - Odustani ");
  BtnCancel->Cancel = true;  // the way out by touch
  BtnCancel->SetTabStop(true);
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

// Iznos must be set before this call: it is copied into the field once, here, and a later change
// would not show. The controls are created only after the dialog itself has been.
bool TFpIznos::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{LblIzn.get(), EdtIzn.get(), oKeyb.get(), BtnOk.get(),
                                                            BtnCancel.get()})
    w->Create();
  EdtIzn->SetData(Iznos);
  gui::SetAppFocus(EdtIzn.get());
  return true;
}

// Iznos takes the field's amount only here, so leaving by any other way keeps the amount the
// dialog opened on.
void TFpIznos::Kraj() {
  Iznos = EdtIzn->GetData();
  SetModalResult(1L);
}

// ENT is dealt with before the focus moves, since it closes the dialog. Digits are not written
// into the field directly but posted to it as keystrokes, so they pass through its own editing:
// "7" arrives as key code 55.
void TFpIznos::Send(const std::string& key) {
  if (key.empty() || key == "+" || key == "x") return;
  if (key == "ENT") {
    Kraj();
    return;
  }
  gui::SetAppFocus(EdtIzn.get());
  if (key == "C") {
    EdtIzn->SetData(didizev::Decimal());
    // The zero stays marked, so the next digit replaces it.
    EdtIzn->SetMarked(1, EdtIzn->BufferLength() + 1);
    return;
  }
  // The cast through unsigned char keeps a byte above 127 from becoming a negative key code.
  gui::PostAppEvent(gui::Event::Keyboard, static_cast<long>(static_cast<unsigned char>(key[0])), {}, EdtIzn.get());
}

void TFpIznos::KeyProcess(long key) {
  if (key == gui::Key::Esc) SetModalResult(2L);
  if (key == gui::Key::End) Kraj();
}

// A modal value that holds no long becomes 0, which AskDeviceTotal treats like giving up.
long RunFpIznos(TFpIznos& dlg) {
  CenterOnScreen(dlg);
  const gui::ModalValue result = dlg.ShowModal(dlg.EdtIzn.get());
  const long* n = std::get_if<long>(&result);
  return n ? *n : 0;
}

// An empty result means the amount was not confirmed. It differs from a confirmed zero, which
// comes back as a value, so callers must test the optional and not the amount.
std::optional<didizev::Decimal> AskDeviceTotal(gui::Window* owner, const didizev::Decimal& stored,
                                               const FpIznosRunner& run) {
  TFpIznos dlg(nullptr, owner);
  dlg.Iznos = stored;
  dlg.Create();
  const long result = run(dlg);
  const didizev::Decimal total = dlg.Iznos;
  dlg.Destroy();
  if (result != 1) return std::nullopt;
  return total;
}

}  // namespace brimvel
