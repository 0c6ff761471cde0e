/*
 * Fills a list box with coded rows and runs the function behind the row the user picks. AdminRows
 * pairs codes and captions with callables that take the menu; OnFormLoad keeps them in Lista and
 * adds them to the list box in the same order, so Odaberi can go from a selected position to its
 * action. The settings, server and article dialogs share one sequence: construct, Create,
 * PlaceWithKeyboardRoom, ShowModal, Destroy, with the VkShow and VkHide hooks around the modal
 * part. Several other rows just pass the menu as owner to a function that does the rest.
 */
#include "brimvel/admin/tadmin.h"

#include "brimvel/admin/fpkomande.h"
#include "brimvel/admin/tblagajna.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/reports/tdnevni.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/settings/tserver.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/updatecmd.h"
#include "didizev/gui_placement.h"
#include "didizev/registry.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "vistel/grids/tdsbrowse.h"

namespace brimvel {

namespace {

using gui::Pp::Background;
using gui::Pp::Font;

constexpr const char* kWindowsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// The lambda keeps the pointer, not a copy of the text, so kind must outlive the rows. The callers
// pass string literals, which last as long as the program.
std::function<void(TAdmin&)> Device(const char* kind) {
  return [kind](TAdmin& m) { m.FpIzvrsi(kind); };
}

}  // namespace

std::vector<AdminRow> AdminRows(bool masterPresent) {
  std::vector<AdminRow> rows = {
      // The row changes nothing; it says so rather than seem to ignore the touch.
      {"00", "Admin.Lozinka", [](TAdmin& m) { MYMSGBOX(&m, 150, "Promena lozinke administratora nije dostupna."); }},
      {"10", "Postavka", [](TAdmin& m) { m.Postavka(); }},
      {"12", "Baza podataka", [](TAdmin& m) { m.BaseConfig(); }},
  };
  // Added at this point so that the codes rise down the list. It shifts the rows after it: "30" is
  // fourth without it and fifth with it, so a row's position has no fixed meaning outside the
  // vector it came from.
  if (masterPresent) rows.push_back({"20", "Sinhronizacija", [](TAdmin& m) { m.Sinhro(); }});
  rows.insert(rows.end(), {
                              {"30", "FP Artikli", [](TAdmin& m) { m.FpArtikli(); }},
                              {"31", "FP Izveštaji", [](TAdmin& m) { m.FpReport(); }},
                              {"40", "FP Rep.Presek", Device("P")},
                              {"41", "FP Rep.Dnevni", Device("D")},
                              {"42", "FP Rep.Periodični", Device("R")},
                              {"43", "FP Rep.Artikala", Device("A")},
                              {"50", "FP Set.Letnje vreme +1", Device("L")},
                              {"51", "FP Set.Zimsko vreme -1", Device("Z")},
                              {"60", "Pregled računa", [](TAdmin& m) { m.Racuni(); }},
                              {"61", "Pregled blagajne", [](TAdmin& m) { m.Blagajna(); }},
                              // The update ends the main window, the menu's owner (RunAdmin).
                              {"70", "Update",
                               [](TAdmin& m) {
                                 // The cast gives null when the menu has no owner or one that is
                                 // not a gui::Dialog, and the row then does nothing.
                                 if (auto* main = dynamic_cast<gui::Dialog*>(m.Owner())) UpdateCommand(*main);
                               }},
                          });
  return rows;
}

// Heights count upwards from the bottom of the screen, so a larger y is higher. With a taskbar of
// 40 and a keyboard of 250, h is 290: a dialog centred at y 184 moves up to 290, while one at 300
// stays where it is.
gui::Point KeyboardRoom(gui::Point centred, double taskbarHeight, double keyboardHeight) {
  const double h = taskbarHeight + keyboardHeight;
  return h > centred.y ? gui::Point{centred.x, h} : centred;
}

TAdmin::TAdmin(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos, std::optional<gui::Size> size,
               gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{291, 216}),
                  size.value_or(gui::Size{240, 400}),
                  [&pp] {
                    pp.push_back({Font, std::string("8.Arial")});
                    return pp;
                  }(),
                  visible) {
  ReceiptFrame(*this, "Administracija");
  Lst = std::make_unique<gui::ListBox>(
      drawingArea(), nullptr, gui::Point{4, 4}, gui::Size{226, 360},
      gui::PresParams{{Background, gui::Colour::EntryField}, {Font, std::string("10.MS Sans Serif Bold")}});
  Lst->SetTabStop(true);
  Lst->ItemSelected = [this] { Odaberi(); };
}

TAdmin::~TAdmin() = default;

bool TAdmin::Create() {
  if (!gui::Dialog::Create()) return false;
  Lst->Create();
  OnFormLoad();
  return true;
}

// Runs once, from Create, after the list box exists. A second call would replace Lista but add the
// rows to the list box again, and the two would no longer match.
void TAdmin::OnFormLoad() {
  Lista = AdminRows(SysPos().Get("Master_Present").Logical());
  for (const AdminRow& row : Lista) Lst->AddItem(row.code + " " + row.caption);
}

// The hooks would move the keyboard window kept in SysApp's VirtKeyb; the
// shell never starts one (VirtKeyb stays 0), so there is nothing to move.
void TAdmin::VkShow(gui::Dialog&) {}
void TAdmin::VkHide() {}

void TAdmin::Odaberi() {
  const std::vector<int> chosen = Lst->GetData();
  if (chosen.empty()) return;
  const int n = chosen.front();
  // List positions start at 1 and Lista at 0, so position 4 runs Lista[3]. The range check keeps a
  // position without a row from indexing past the vector.
  if (n >= 1 && n <= static_cast<int>(Lista.size())) Lista[n - 1].action(*this);
}

void TAdmin::PlaceWithKeyboardRoom(gui::Dialog& dialog) {
  // Centring comes first because KeyboardRoom works from the position it leaves.
  didizev::CENTERTOPARENT(dialog);
  const didizev::Value tray = SysApp().Get("TrySize");
  // The second element of TrySize is taken as the taskbar height. If TrySize is no array or is too
  // short, the height is 0 and the default VkSize alone counts: a dialog centred at y 100 goes to
  // 250.
  const double trayHeight = tray.IsArray() && tray.AsArray()->size() > 1 ? tray.AsArray()->at(1).Number().ToDouble() : 0;
  dialog.SetPos(KeyboardRoom(dialog.CurrentPos(), trayHeight, VkSize.height));
}

void TAdmin::Postavka() {
  TPostavka dlg(gui::AppDesktop(), this);
  dlg.Create();
  PlaceWithKeyboardRoom(dlg);
  VkShow(dlg);
  dlg.ShowModal(dlg.EdtPosKli.get());
  dlg.Destroy();
  VkHide();
}

// A system later than XP (its version text above "5.1") first asks whether
// the access file may be written.
void TAdmin::BaseConfig() {
  const didizev::Value version = didizev::REGREADENTRY(kWindowsKey, "CurrentVersion");
  // The versions are compared as text, character by character: "6.1" is above "5.1", "5.1" itself
  // is not. A value that is not text skips the question. Any answer other than 2, "Da", returns
  // before the server dialog is made.
  if (version.IsText() && version.Text() > std::string("5.1") &&
      MYMSGALERT(this,
                 "Vaš sistem zahteva pune privilegije nad fajlom pg_hba.conf\r\n"
                 "Fajl se nalazi u direktorijumu $SERVER$\\Data\r\n"
                 "Molimo Vas da proverite sigurnosna podešavanja i omogućite pristup ovom fajlu\r\n"
                 "U slučaju da su podešavanja dobra nastavite dalje.",
                 {"Ne", "Da"}) != 2)
    return;
  TServer dlg(gui::AppDesktop(), this);
  dlg.Create();
  PlaceWithKeyboardRoom(dlg);
  VkShow(dlg);
  dlg.ShowModal();
  dlg.Destroy();
  VkHide();
}

void TAdmin::Sinhro() { RunSinhro(this); }
void TAdmin::FpReport() { RunDnevni(this); }

void TAdmin::FpArtikli() {
  if (!KASAINIT(this)) return;
  // Declared before the dialog and so destroyed after it: dlg.Fp is a plain pointer to the driver
  // held here and must not outlive it.
  OpenedDriver fp(this);
  if (fp.get() == nullptr) return;
  TFpArtikli dlg(gui::AppDesktop(), this);
  dlg.Fp = fp.get();
  dlg.Create();
  PlaceWithKeyboardRoom(dlg);
  VkShow(dlg);
  dlg.ShowModal(dlg.Brw.get());
  dlg.Destroy();
  VkHide();
}

void TAdmin::FpIzvrsi(const std::string& kind) { FpKomanda(this, kind, true); }

void TAdmin::Racuni() { RunRacuni(this); }
void TAdmin::Blagajna() { RunBlagajna(this); }

void RunAdmin(gui::Window* owner) {
  // The owner given here is what row "70" reaches through Owner(), so the update needs it to be a
  // gui::Dialog.
  TAdmin menu(gui::AppDesktop(), owner);
  menu.Create();
  didizev::CENTERTOPARENT(menu);
  menu.ShowModal(menu.Lst.get());
  menu.Destroy();
}

}  // namespace brimvel
