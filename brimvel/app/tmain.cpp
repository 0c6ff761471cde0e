/*
 * Builds the main window with its options menu and runs it until a modal result ends the program.
 * A chosen menu entry and a successful administrator's login both end in the window's Command,
 * which starts out looking the name up in RunMainCommand's table and can be replaced. The sale
 * bypasses Command and runs its own loop of waiter logins over one hall window. The constructor
 * only makes the parts; Create brings them to life and then fills the menu, so the menu has no
 * entries before it. While MAINDISP handles events, the window can be reached through MainWindow.
 */
#include "brimvel/app/tmain.h"

#include "brimvel/admin/fpkomande.h"
#include "brimvel/admin/izvestaji.h"
#include "brimvel/admin/tadmin.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/hall/treon.h"
#include "brimvel/settings/obracun.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/shell/updatecmd.h"
#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "vistel/dialogs/busybox.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace brimvel {

namespace {

using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

// Appends the window's white ground and its font behind the caller's own parameters, which stay in
// front in their order.
gui::PresParams WithLook(gui::PresParams pp) {
  pp.push_back({Background, gui::Colour::White});
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

// Joins the three parts of the application's Ident: "QDX", "Tarsilon" and "2.1" give "QDX Tarsilon
// Verzija:2.1". If Ident is no array or has fewer than three parts, the title is empty.
std::string Title() {
  const didizev::Value ident = SysApp().Get("Ident");
  if (!ident.IsArray() || ident.AsArray()->size() < 3) return "";
  const auto& a = *ident.AsArray();
  return a[0].Text() + " " + a[1].Text() + " Verzija:" + a[2].Text();
}

// Gives a reference to the one shared pointer, so that MAINDISP can set and clear it while
// MainWindow only reads it.
TMain*& MainWindowRef() {
  static TMain* window = nullptr;
  return window;
}

// The line of the login that follows a waiter's leaving the hall.
constexpr const char* kSledeciKonobar = "Prijava sledećeg konobara";

}  // namespace

TMain* MainWindow() { return MainWindowRef(); }

// The table is built at the first call and shared by all windows, which is why its functions take
// the window as an argument and capture none. Names must match exactly, including case.
void RunMainCommand(TMain& window, const std::string& command) {
  static const std::map<std::string, std::function<void(TMain&)>> commands = {
      {"ADMIN", [](TMain& w) { RunAdmin(&w); }},
      {"IZVPRODAJE", [](TMain& w) { IzvProdaje(&w); }},
      {"IZVSTANJA", [](TMain& w) { IzvStanja(&w); }},
      {"DNEVNI", [](TMain& w) { FpOperacije(&w, "DNEVNI"); }},
      {"PRESEK", [](TMain& w) { FpOperacije(&w, "PRESEK"); }},
      {"PERIODICNI", [](TMain& w) { FpOperacije(&w, "PERIODICNI"); }},
      {"LETNJE", [](TMain& w) { FpOperacije(&w, "LETNJE"); }},
      {"ZIMSKO", [](TMain& w) { FpOperacije(&w, "ZIMSKO"); }},
      {"UPDATE", [](TMain& w) { UpdateCommand(w); }},
      {"SINHRO", [](TMain& w) { RunSinhro(&w); }},
      {"OBRACUN", [](TMain& w) { Obracun(&w); }},
  };
  const auto found = commands.find(command);
  if (found != commands.end()) found->second(window);
}

// Gives 10 entries without a master and 15 with one: four in front and "Izveštaj stanja" as the
// sixth. A place in the menu therefore means different commands in the two cases, but "UPDATE" is
// last in both.
std::vector<OpcijaEntry> OpcijeEntries(bool masterPresent) {
  std::vector<OpcijaEntry> entries;
  if (masterPresent) {
    entries.insert(entries.end(), {{"Sinhronizacija", "SINHRO"}, {"", ""}, {"Dnevni obračun", "OBRACUN"}, {"", ""}});
  }
  entries.push_back({"Izveštaj prodaje", "IZVPRODAJE"});
  if (masterPresent) entries.push_back({"Izveštaj stanja", "IZVSTANJA"});
  entries.insert(entries.end(), {{"", ""},
                                 {"Dnevni izveštaj", "DNEVNI"},
                                 {"Presek stanja", "PRESEK"},
                                 {"Periodični izveštaj", "PERIODICNI"},
                                 {"", ""},
                                 {"Letnje vreme +1h", "LETNJE"},
                                 {"Zimsko vreme -1h", "ZIMSKO"},
                                 {"", ""},
                                 {"Nadogradnja program", "UPDATE"}});
  return entries;
}

TMain::TMain(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos, std::optional<gui::Size> size,
             gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{283, 137}),
                  size.value_or(gui::Size{640, 534}), WithLook(std::move(pp)), visible) {
  // Captures this window, so the function must not be called after the window is gone.
  Command = [this](const std::string& command) { RunMainCommand(*this, command); };
  // The qualified name is needed because plain Title is the window's own member here.
  Title = brimvel::Title();
  TaskList = true;
  SysMenu = false;
  TitleBar = true;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  Icon = 110;
  gui::Window* area = drawingArea();

  Opcije = std::make_unique<vistel::TImageMenu>(gui::AppDesktop());
  Opcije->Title = "Opcije";
  Opcije->BarText = "Opcije";

  Panel = std::make_unique<gui::Static>(area, nullptr, gui::Point{4, 4}, gui::Size{492, 440});
  Panel->Type = gui::StaticType::Bitmap;
  Panel->SetCaption(101L);

  // Positions count from the bottom: the picture ends at 4 + 440 = 444, and this box for the icon
  // starts above it at 448.
  Grp1 = std::make_unique<gui::Static>(area, nullptr, gui::Point{4, 448}, gui::Size{492, 48});
  Grp1->Type = gui::StaticType::RaisedBox;
  IcoFp = std::make_unique<vistel::TIcon>(Grp1.get(), nullptr, gui::Point{200, 8}, gui::Size{32, 32});
  IcoFp->SetCaption(112L);
  IcoFp->SetToolTipText("Fiskalni uređaj");
  IcoFp->SetTabStop(false);
  IcoFp->Activate = [this](gui::Point at, vistel::TIcon& icon) { Opcije->PopUp(&icon, at); };

  Grp2 = std::make_unique<gui::Static>(area, nullptr, gui::Point{500, 4}, gui::Size{128, 492});
  Grp2->Type = gui::StaticType::RecessedBox;
  BtnAdmin = BigButton("Admin", {16, 376});
  BtnAdmin->Activate = [this] { Admin(); };
  BtnProd = BigButton("Prodaja", {16, 208});
  BtnProd->Activate = [this] { Prodaja(); };
  BtnIzlaz = BigButton("Izlaz", {16, 12});
  BtnIzlaz->Activate = [this] { SetModalResult(2L); };
}

TMain::~TMain() = default;

// Makes the button as a child of Grp2, which must therefore exist already. The button is created
// later, together with the other parts, in Create.
std::unique_ptr<gui::PushButton> TMain::BigButton(const std::string& caption, gui::Point pos) {
  auto b = std::make_unique<gui::PushButton>(
      Grp2.get(), nullptr, pos, gui::Size{100, 100},
      gui::PresParams{{Background, gui::Colour::ButtonFace}, {Foreground, gui::Colour::ButtonText},
                      {Font, std::string("12.Verdana Bold")}});
  b->SetCaption(caption);
  b->SetTabStop(true);
  return b;
}

bool TMain::Create() {
  // If the window itself fails, none of its parts is created and the menu stays empty.
  if (!gui::Dialog::Create()) return false;
  Opcije->Create();
  // Parents stand before their children: Grp1 before its icon, Grp2 before its three buttons.
  for (gui::Window* w : std::vector<gui::Window*>{Panel.get(), Grp1.get(), IcoFp.get(), Grp2.get(), BtnAdmin.get(),
                                                  BtnProd.get(), BtnIzlaz.get()}) {
    w->Create();
  }
  OnFormLoad();
  return true;
}

void TMain::OnFormLoad() {
  for (const auto& e : OpcijeEntries(SysPos().Get("Master_Present").Logical())) {
    vistel::ImageMenuItem item;
    item.attribute = 131072;
    // An entry without a caption becomes a separator; it gets no action, so selecting it runs
    // nothing.
    if (e.caption.empty()) {
      item.style = 4;
    } else {
      item.caption = e.caption;
      // The name is copied because the entry is gone once the loop ends, while the action lives on
      // in the menu. Command is looked up when the entry is chosen, so one set after Create still
      // counts.
      const std::string command = e.command;
      item.action = [this, command] { Command(command); };
    }
    Opcije->AddItem(std::move(item));
  }
}

bool TMain::LogIn(const std::string& tip, const std::string& poziv) { return RunLogIn(this, tip, poziv); }

// Goes through Command instead of opening the menu directly, so a replaced Command hears of it
// too. A login that is given up does nothing.
void TMain::Admin() {
  if (LogIn("ADMIN", {})) Command("ADMIN");
}

void TMain::Prodaja() {
  // Without a ready device neither the hall nor a login appears, and the focus returns to this
  // window.
  if (!KASAINIT(this)) {
    gui::SetAppFocus(this);
    return;
  }
  // Stands in front while the hall is being built and is taken away before the first login asks
  // for a waiter.
  vistel::TBusyBox busy(gui::AppDesktop(), this);
  busy.Create();
  busy.Show("Učitavanje postavki ...");
  TReon hall(gui::AppDesktop(), this);
  hall.Create();
  // The hall is a local object, so the former application window is kept and put back before this
  // method returns.
  gui::Window* previous = gui::SetAppWindow(&hall);
  busy.Destroy();

  // The first login has no extra line; each later one asks for the next waiter. A login that
  // returns false ends the sale.
  for (std::string poziv; LogIn("KONOBAR", poziv); poziv = kSledeciKonobar) {
    // Kept for the whole showing, so the farewell names the waiter who was greeted whatever SysUsr
    // holds by then.
    const std::string name = SysUsr().Get("Ime").Text() + " " + SysUsr().Get("Prezime").Text();
    // The hall may have no device for the customer display; the greeting is then left out.
    if (hall.Fp) hall.Fp->Poruka("Prijava:", name);
    hall.LblKonobar->SetCaption(WaiterName());
    // Both queries are set for this waiter before the panel is refreshed and the hall shown again,
    // since one hall serves all logins.
    hall.QryPor->Set("Konobar", SysUsr().Get("Sifra"));
    hall.QryStv->Set("DokId", didizev::Value(""));
    hall.PanelRefresh();
    hall.CoverDesktop();
    hall.ShowModal();
    hall.Hide();
    if (hall.Fp) hall.Fp->Poruka("Odjava:", name);
  }
  if (hall.Fp) hall.Fp->Poruka();
  hall.Destroy();
  gui::SetAppWindow(previous);
  gui::SetAppFocus(this);
}

long MAINDISP() {
  TMain w(gui::AppDesktop());
  w.Create();
  didizev::CENTERTOPARENT(w);
  w.Show();
  // Published once the window is created and shown, and cleared before Destroy, so that MainWindow
  // does not hand out a destroyed window.
  MainWindowRef() = &w;
  gui::SetAppFocus(&w);
  const gui::ModalValue result = w.AppEventLoop();
  MainWindowRef() = nullptr;
  w.Destroy();
  // A modal result that holds no number gives exit code 0.
  const long* code = std::get_if<long>(&result);
  return code ? *code : 0;
}

}  // namespace brimvel
