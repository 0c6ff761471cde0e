// The synchronisation dialog "Sinhronizacija": receives articles with their
// prices, buyers and users from the master database and sends the day's
// receipts to it, each through one server function of the local database
// (which reaches the master itself), and shows for each kind of data the
// time of the newest the local database holds.
//
// Life cycle: made, Create (windows, then OnFormLoad reads the time stamps
// and applies the master rule), ShowModal, Destroy. "Sinhronizuj" (Sinhro)
// runs the ticked steps in a fixed order; a failed step shows "Neuspesno"
// on pink and the steps after it still run. Nothing is undone on closing.
// A master of another version, or one whose version the database server
// cannot look up (RefusedMasterOnServer), is said before any step runs, and
// none runs.
#pragma once

#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"

#include <memory>
#include <optional>
#include <string>

namespace brimvel {

class TSinhro : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {471, 335}, 470 x 224, hidden.
  explicit TSinhro(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                   std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                   gui::PresParams pp = {}, bool visible = false);
  ~TSinhro() override;
  std::string ClassName() const override { return "TSinhro"; }

  bool Create() override;
  // The newest time stamps into the fields; with a permanent master
  // connection the sending row is unticked and disabled.
  void OnFormLoad();
  // Runs the ticked steps: articles, buyers, users, daily changes.
  void Sinhro();

  std::unique_ptr<vistel::TBoxGroup> GrpPrijem;
  std::unique_ptr<gui::CheckBox> LblArtCene;
  std::unique_ptr<gui::Static> InfArtCene;
  std::unique_ptr<gui::CheckBox> LblKupDoz;
  std::unique_ptr<gui::Static> InfKupDoz;
  std::unique_ptr<gui::CheckBox> LblAkcUsl;
  std::unique_ptr<gui::Static> InfAkcUsl;
  std::unique_ptr<gui::CheckBox> LblKorisnika;
  std::unique_ptr<gui::Static> InfKorisnika;
  std::unique_ptr<vistel::TBoxGroup> GrpSlanje;
  std::unique_ptr<gui::CheckBox> LblPazar;
  std::unique_ptr<gui::Static> InfPazar;
  std::unique_ptr<gui::PushButton> BtnSinhro;
};

// Opens the dialog over the desktop, owned by `owner`, centred.
void RunSinhro(gui::Window* owner);

}  // namespace brimvel
