// The main window: a decorative picture, the options icon above it and the
// buttons "Admin", "Prodaja" and "Izlaz". Its modal result is the program's
// exit code: 0 while it runs, 2 after "Izlaz", -1 after an installed update.
#pragma once

#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"
#include "vistel/painted/imagemenu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// One entry of the options menu: its caption ("" for a separator) and the
// command it runs ("" for none).
struct OpcijaEntry {
  std::string caption;
  std::string command;
};
// The options menu's entries, top to bottom, for the settings' Master_Present.
std::vector<OpcijaEntry> OpcijeEntries(bool masterPresent);

class TMain : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {283, 137}, 640 x 534, hidden.
  explicit TMain(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                 std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                 gui::PresParams pp = {}, bool visible = false);
  ~TMain() override;
  std::string ClassName() const override { return "TMain"; }

  bool Create() override;
  void OnFormLoad();

  // The login of the given kind ("ADMIN" or "KONOBAR") with the line
  // `poziv` saying whom it asks for (empty: none); true when a user logged
  // in (SysUsr holds them).
  virtual bool LogIn(const std::string& tip, const std::string& poziv);
  void Admin();
  // The sale: the device check, the hall built once, then one showing of
  // the hall per waiter login, with greetings on the customer display. The
  // login after a waiter left the hall says it asks for the next waiter, so
  // that whoever finds it knows "Odustani" ends the sale.
  void Prodaja();

  // Called with the options menu's command ("SINHRO", "OBRACUN",
  // "IZVPRODAJE", "IZVSTANJA", "DNEVNI", "PRESEK", "PERIODICNI", "LETNJE",
  // "ZIMSKO", "UPDATE") and with "ADMIN" after the administrator's login.
  // Starts as RunMainCommand.
  std::function<void(const std::string& command)> Command;

  std::unique_ptr<vistel::TImageMenu> Opcije;
  std::unique_ptr<gui::Static> Panel;
  std::unique_ptr<gui::Static> Grp1;
  std::unique_ptr<vistel::TIcon> IcoFp;
  std::unique_ptr<gui::Static> Grp2;
  std::unique_ptr<gui::PushButton> BtnAdmin;
  std::unique_ptr<gui::PushButton> BtnProd;
  std::unique_ptr<gui::PushButton> BtnIzlaz;

 private:
  std::unique_ptr<gui::PushButton> BigButton(const std::string& caption, gui::Point pos);
};

// What a command of the main window opens, by its name (the entries of
// OpcijeEntries); a name that is no command does nothing.
void RunMainCommand(TMain& window, const std::string& command);

// The main window's run: made, centred, shown, stored in SysApp:App, events
// handled until its modal result is not 0; gives that result.
long MAINDISP();

// The running main window (what the application record's App names): the
// update dialog ends the program through its modal result. Null outside MAINDISP.
TMain* MainWindow();

}  // namespace brimvel
