// The administration menu "Administracija": one list of coded rows, each
// running an administration operation (settings, database access,
// synchronisation, the device commands, the journals, the update check) in
// a modal dialog or question of its own; the menu stays open until closed
// through its title bar. The list is built once, when the menu is created:
// the synchronisation row "20" is there only with a master database.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"
#include "platform/gui/listbox.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

class TAdmin;

struct AdminRow {
  std::string code;
  std::string caption;
  std::function<void(TAdmin&)> action;
};

// The rows in list order for the setting Master_Present.
std::vector<AdminRow> AdminRows(bool masterPresent);

// Where a dialog that keeps room for the on-screen keyboard goes after
// centring: raised so that its lower edge clears the taskbar and the
// keyboard's height; the horizontal position is kept.
gui::Point KeyboardRoom(gui::Point centred, double taskbarHeight, double keyboardHeight);

class TAdmin : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {291, 216}, 240 x 400, hidden.
  explicit TAdmin(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                  std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                  gui::PresParams pp = {}, bool visible = false);
  ~TAdmin() override;
  std::string ClassName() const override { return "TAdmin"; }

  gui::Size VkSize{800, 250};
  std::vector<AdminRow> Lista;
  std::unique_ptr<gui::ListBox> Lst;

  bool Create() override;
  void OnFormLoad();
  // Hooks around a dialog that keeps keyboard room; they act only while an
  // on-screen keyboard window is known (never, in this system).
  void VkShow(gui::Dialog& dialog);
  void VkHide();
  // Runs the row chosen in the list; nothing without a selection.
  void Odaberi();

  void Postavka();
  void BaseConfig();
  void Sinhro();
  void FpArtikli();
  void FpReport();
  void FpIzvrsi(const std::string& kind);
  void Racuni();
  void Blagajna();

  // Centres a dialog over the desktop and raises it above the keyboard room.
  void PlaceWithKeyboardRoom(gui::Dialog& dialog);
};

// The main window's administration command: the menu made, centred, run and
// destroyed over `owner`.
void RunAdmin(gui::Window* owner);

}  // namespace brimvel
