// The hall's options dialog "Opcije": six large buttons that run the till's
// reports and journals without leaving the hall. The cash-box state and the
// receipt review open only after an administrator logs in (the waiter's
// record is put back afterwards, whatever happened); the waiter cross-section
// and the daily report ask slip or device and keep their report marks
// (reportmarks.h); the article and periodic reports go to the device.
//
// The dialog borrows the hall's open driver in Fp and never opens, closes or
// destroys it; the receipt review's settle by hand reads the device through
// it. Esc closes the dialog.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brimvel {

class TFpDriver;

class TOpcije : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {488, 342}, 605 x 146, hidden.
  explicit TOpcije(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                   std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                   gui::PresParams pp = {}, bool visible = false);
  ~TOpcije() override;
  std::string ClassName() const override { return "TOpcije"; }

  TFpDriver* Fp = nullptr;  // the hall's, borrowed
  std::unique_ptr<gui::PushButton> BtnSrBl;        // "Stanje blagajne"
  std::unique_ptr<gui::PushButton> BtnPrRn;        // "Pregled računa"
  std::unique_ptr<gui::PushButton> BtnRepPresek;   // "Presek Stanja"
  std::unique_ptr<gui::PushButton> BtnRepDnevni;   // "Dnevni izveštaj"
  std::unique_ptr<gui::PushButton> BtnRepArtikli;  // "Izveštaj artikala"
  std::unique_ptr<gui::PushButton> BtnRepPeriod;   // "Periodični izveštaj"

  bool Create() override;

  // The logged-in waiter's cross-section: on a slip, or the device's.
  void Presek();
  // The whole till's daily report: on a slip, or the device's.
  void Dnevni();
  void Blagajna();
  void Racuni();
  void Artikli();
  void Periodicni();

 private:
  // The device's report of `kind`; its mark of `tip` only once it printed.
  void FiscalReport(const std::string& kind, const std::string& tip);
  // A journal behind the administrator's login.
  void AsAdmin(const std::function<void(gui::Window* owner)>& journal);
};

// The hall's options command: the dialog made over the desktop with the hall
// as owner and its driver, centred, run and destroyed.
void RunOpcije(gui::Window* hall, TFpDriver* fp);

}  // namespace brimvel
