/*
 * Builds the options dialog and carries out its six commands. A button's action calls one method,
 * which asks the user where a choice is needed and then prints a slip, runs a device report or
 * opens a journal. Device work goes through the borrowed driver in Fp and is passed over while
 * that is null. Journals run inside AsAdmin, which swaps the logged-in user's data for the length
 * of the call.
 */
#include "brimvel/hall/topcije.h"

#include "brimvel/admin/fpkomande.h"
#include "brimvel/admin/tblagajna.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/nfprint.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/fiscal/reportsettle.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/reports/reportslip.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

TOpcije::TOpcije(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                 std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{488, 342}),
                  size.value_or(gui::Size{605, 146}), WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Opcije");
  KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2L);
  };
  gui::Window* area = drawingArea();
  // Makes the button object only; its window follows in Create. The actions capture this, so the
  // dialog must stay at one address while they can run.
  auto button = [area](gui::Point at, const char* caption, std::function<void()> action) {
    auto b = std::make_unique<gui::PushButton>(
        area, nullptr, at, gui::Size{180, 40},
        gui::PresParams{{gui::Pp::Background, gui::Colour::ButtonFace},
                        {gui::Pp::Foreground, gui::Colour::ButtonText},
                        {gui::Pp::Font, std::string("10.MS Sans Serif Bold")}});
    b->SetCaption(caption);
    b->SetTabStop(true);
    b->Activate = std::move(action);
    return b;
  };
  // Three columns of two: each starts 196 after the last (12, 208, 404), which is the width of 180
  // and a gap of 16.
  BtnSrBl = button({12, 64}, "Stanje blagajne", [this] { Blagajna(); });
  BtnPrRn = button({12, 12}, "Pregled računa", [this] { Racuni(); });
  BtnRepPresek = button({208, 64}, "Presek Stanja", [this] { Presek(); });
  BtnRepDnevni = button({208, 12}, "Dnevni izveštaj", [this] { Dnevni(); });
  BtnRepArtikli = button({404, 64}, "Izveštaj artikala", [this] { Artikli(); });
  BtnRepPeriod = button({404, 12}, "Periodični izveštaj", [this] { Periodicni(); });
}

TOpcije::~TOpcije() = default;

bool TOpcije::Create() {
  // The buttons are children of the drawing area, so none is created when the dialog itself fails.
  if (!gui::Dialog::Create()) return false;
  for (gui::PushButton* b : {BtnSrBl.get(), BtnPrRn.get(), BtnRepPresek.get(), BtnRepDnevni.get(),
                             BtnRepArtikli.get(), BtnRepPeriod.get()})
    b->Create();
  return true;
}

void TOpcije::FiscalReport(const std::string& kind, const std::string& tip) {
  if (Fp == nullptr) return;
  // The device's report and the mark count the same receipts only once the
  // receipts in doubt are settled. The period closes only on a report the
  // device printed, so a failed one is covered by the next.
  SettleBeforeReport(*Fp, this);
  if (Fp->Izvestaj(this, kind)) FiscalMark(tip);
}

void TOpcije::Presek() {
  // The answer is the button's place in the list: 1 is "Nefiskalni", 2 is "Fiskalni". With any
  // other answer nothing is printed or marked.
  const int answer = MYMSGALERT(this, "Uraditi presek stanja Konobara", {"Nefiskalni", "Fiskalni"});
  if (answer == 1) {
    // An empty result means there are no takings to print, so no slip goes out.
    if (const auto takings = PresekNefiskalni(SysUsr().Get("Sifra").Text()))
      NFPRINT(this, PresekSlip(SysUsr().Get("Ime").Text(), SysUsr().Get("Prezime").Text(), SlipNow(), *takings));
  } else if (answer == 2) {
    FiscalReport("P", kMarkFpPresek);
  }
}

void TOpcije::Dnevni() {
  const int answer = MYMSGALERT(this, "Uraditi dnevni izveštaj", {"Nefiskalni", "Fiskalni"});
  if (answer == 1) {
    if (const auto daily = DnevniNefiskalni()) NFPRINT(this, DnevniSlip(SlipNow(), daily->waiters, daily->till));
  } else if (answer == 2) {
    FiscalReport("D", kMarkFpDnevni);
  }
}

void TOpcije::AsAdmin(const std::function<void(gui::Window* owner)>& journal) {
  didizev::TType saved;
  // Keeps the waiter's data, since the login works on the same shared user record.
  saved.SetData(SysUsr().GetData());
  // The journal must run before the data goes back, or it would find the waiter in SysUsr. A
  // refused login skips the journal but still reaches the restore.
  if (RunLogIn(this, "ADMIN")) journal(this);
  SysUsr().SetData(saved.GetData());
  gui::SetAppFocus(this);
}

void TOpcije::Blagajna() { AsAdmin(RunBlagajna); }
// The review's settle by hand reads the device through the hall's driver,
// which holds the port.
void TOpcije::Racuni() {
  AsAdmin([this](gui::Window* owner) { RunRacuni(owner, Fp); });
}

void TOpcije::Artikli() {
  // Only "Da", the first button, reaches the device.
  if (MYMSGALERT(this, "Uraditi izveštaj artikala", {"Da", "Ne"}) == 1 && Fp != nullptr) Fp->Izvestaj(this, "A");
}

// The dates go to the device as entered; the form owns the device's messages.
void TOpcije::Periodicni() {
  if (Fp != nullptr) FpIzvrsi(this, *Fp, "R", true);
}

void RunOpcije(gui::Window* hall, TFpDriver* fp) {
  TOpcije dlg(nullptr, hall);
  // Set before the dialog is shown, because the buttons' actions read Fp when they run.
  dlg.Fp = fp;
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
