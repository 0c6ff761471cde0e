// The administrator's dialog "FP Artikli" over the articles programmed into
// the fiscal device: read them into a list, delete one or all of them from the
// device and the mirror fp_artikli, program the device's test article, and
// rebuild the local article tables from the list.
//
// The opener sets Fp (an open driver) before the dialog is shown and keeps
// the driver. The driver's ArtikleCitaj fills Hs and may move ProgBar.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/thash.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"

#include <memory>

namespace brimvel {

class FpBar;
class TFpDriver;

class TFpArtikli : public gui::Dialog {
 public:
  // Defaults: parent the desktop, position {274, 139}, size {640, 480}, hidden.
  explicit TFpArtikli(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {274, 139},
                      gui::Size size = {640, 480}, gui::PresParams pp = {}, bool visible = false);
  ~TFpArtikli() override;

  TFpDriver* Fp = nullptr;
  std::unique_ptr<gui::PushButton> BtnUcitaj;
  std::unique_ptr<gui::PushButton> BtnBrisi;
  std::unique_ptr<gui::PushButton> BtnBrisiSve;
  std::unique_ptr<gui::PushButton> BtnTest;
  std::unique_ptr<gui::PushButton> BtnIzvezi;
  std::unique_ptr<gui::Static> StatLine;
  // The device's articles: SIFRA (PLU), NAZIV, TARIFA, CENA, STT.
  std::shared_ptr<didizev::THash> Hs;
  std::unique_ptr<FpBar> ProgBar;

  bool Create() override;  // the controls, ProgBar hidden
  void Destroy() override;

  void TestArtikal();  // "Dodaj test artikal"
  void Brisi();        // "Obriši": the list's current row
  void BrisiSve();     // "Obriši sve"
  void Kopiraj();      // "Kopiraj u bazu"

 private:
  bool CanDelete();
};

}  // namespace brimvel
