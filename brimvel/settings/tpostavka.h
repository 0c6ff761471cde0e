// The settings dialog "Postavka": the single row of table postavka (firm,
// outlet, till, fiscal device, slip printer, master database) and the logo
// and stamp pictures of table postavka_img.
//
// Life cycle: made (the constructor builds every control, reads nothing),
// Create (windows, then OnFormLoad fills the controls from the row and
// applies the master switch), ShowModal, Destroy. The dialog has no confirm
// button: closing it runs Kraj, which saves every control into the row and,
// when the saved settings are complete, replaces SysPos and sets Ok. The
// pictures (LoadLogo, LoadPecat) and the fetch from the master (Sinhro) are
// stored at once, whatever closing does later.
#pragma once

#include "didizev/ttype.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/spinbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/tarlistbox.h"
#include "vistel/fields/tdslistbox.h"
#include "vistel/fields/teditstring.h"

#include <memory>
#include <optional>
#include <string>

namespace sqlgate {
class TPostGre;
}

namespace brimvel {

struct ImageTexts;

class TPostavka : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {331, 314}, 800 x 310, hidden.
  explicit TPostavka(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                     std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                     gui::PresParams pp = {}, bool visible = false);
  ~TPostavka() override;
  std::string ClassName() const override { return "TPostavka"; }

  bool Create() override;
  // Puts the settings row into the controls, then SetPosMb.
  void OnFormLoad();
  // The master switch: with a master the firm and outlet come from it and
  // take no input; without one the master's controls take none.
  void SetPosMb();
  // Fetches the firm and the outlet of this till from the master database,
  // stores them in the row and shows them.
  void Sinhro();
  void LoadLogo();
  void LoadPecat();
  // Saves every control; run once, by closing the dialog.
  void Kraj();

  // True once Kraj has saved complete settings.
  bool Ok = false;
  // Port of the master server (the row's master_port; no control shows it).
  long MbPort = 5432;

  // "Opšte"
  std::unique_ptr<vistel::TBoxGroup> GrpOpste;
  std::unique_ptr<gui::Static> LblPosKli;
  std::unique_ptr<vistel::TEditString> EdtPosKli;
  std::unique_ptr<gui::Static> LblPosId;
  std::unique_ptr<vistel::TEditString> EdtPosId;
  std::unique_ptr<gui::Static> LblPosMb;
  std::unique_ptr<gui::CheckBox> ChkPosMb;
  std::unique_ptr<gui::Static> LblPosTrazi;
  std::unique_ptr<gui::CheckBox> ChkPosTrazi;
  std::unique_ptr<gui::Static> LblPosPers;
  std::unique_ptr<gui::CheckBox> ChkPosPers;
  std::unique_ptr<gui::Static> LblPosCP;
  std::unique_ptr<vistel::TArListBox> LstPosCP;
  // "Firma"
  std::unique_ptr<vistel::TBoxGroup> GrpFirma;
  std::unique_ptr<gui::Static> LblFrmPib;
  std::unique_ptr<vistel::TEditString> EdtFrmPib;
  std::unique_ptr<gui::Static> LblFrmNaziv;
  std::unique_ptr<vistel::TEditString> EdtFrmNaziv;
  std::unique_ptr<gui::Static> LblFrmAdresa;
  std::unique_ptr<vistel::TEditString> EdtFrmAdresa;
  std::unique_ptr<gui::Static> LblFrmMesto;
  std::unique_ptr<vistel::TEditString> EdtFrmMesto;
  std::unique_ptr<gui::Static> LblFrmMb;
  std::unique_ptr<vistel::TEditString> EdtFrmMb;
  std::unique_ptr<gui::Static> LblFrmSd;
  std::unique_ptr<vistel::TEditString> EdtFrmSd;
  std::unique_ptr<gui::Static> LblFrmPdv;
  std::unique_ptr<gui::CheckBox> ChkFrmPdv;
  // "Objekat" and beneath it
  std::unique_ptr<vistel::TBoxGroup> GrpObjekat;
  std::unique_ptr<gui::Static> LblObjId;
  std::unique_ptr<vistel::TEditString> EdtObjId;
  std::unique_ptr<gui::Static> LblObjNaziv;
  std::unique_ptr<vistel::TEditString> EdtObjNaziv;
  std::unique_ptr<gui::Static> LblObjAdresa;
  std::unique_ptr<vistel::TEditString> EdtObjAdresa;
  std::unique_ptr<gui::Static> LblObjMesto;
  std::unique_ptr<vistel::TEditString> EdtObjMesto;
  std::unique_ptr<gui::Static> LblObjSifarnik;
  std::unique_ptr<vistel::TEditString> EdtObjSifarnik;
  std::unique_ptr<gui::Static> LblObjTekuci;
  std::unique_ptr<vistel::TEditString> EdtObjTekuci;
  std::unique_ptr<gui::PushButton> BtnObjLogo;
  std::unique_ptr<gui::PushButton> BtnObjPotpis;
  // "Matična baza"
  std::unique_ptr<vistel::TBoxGroup> GrpMb;
  std::unique_ptr<gui::Static> LblMbHost;
  std::unique_ptr<vistel::TEditString> EdtMbHost;
  std::unique_ptr<gui::Static> LblMbDb;
  std::unique_ptr<vistel::TEditString> EdtMbDb;
  std::unique_ptr<gui::Static> StatMb1;
  std::unique_ptr<gui::Static> LblMbUser;
  std::unique_ptr<vistel::TEditString> EdtMbUser;
  std::unique_ptr<gui::Static> LblMbPass;
  std::unique_ptr<vistel::TEditString> EdtMbPass;
  std::unique_ptr<gui::Static> StatMb2;
  std::unique_ptr<gui::Static> LblMbVerzija;
  std::unique_ptr<vistel::TArListBox> LstMbVerzija;
  std::unique_ptr<gui::Static> StatMb3;
  std::unique_ptr<gui::PushButton> BtnMbSinhro;
  // "Fiskalni uređaj"
  std::unique_ptr<vistel::TBoxGroup> GrpFp;
  std::unique_ptr<gui::Static> LblFpDriver;
  std::unique_ptr<vistel::TDsListBox> LstFpDriver;
  std::unique_ptr<gui::Static> LblFpCp;
  std::unique_ptr<gui::CheckBox> ChkFpCp;
  // "Fiskalni uređaj - Komunikacija"
  std::unique_ptr<vistel::TBoxGroup> GrpFpComm;
  std::unique_ptr<gui::Static> LblFpType;
  std::unique_ptr<vistel::TDsListBox> LstFpType;
  std::unique_ptr<gui::Static> LblFpFile;
  std::unique_ptr<vistel::TEditString> EdtFpFile;
  std::unique_ptr<gui::Static> LblFpIp;
  std::unique_ptr<vistel::TEditString> EdtFpIp;
  std::unique_ptr<gui::Static> LblFpPort;
  std::unique_ptr<gui::SpinButton> EdtFpPort;
  std::unique_ptr<gui::Static> LblFpSpeed;
  std::unique_ptr<vistel::TDsListBox> LstFpSpeed;
  // "Nefiskalni uređaj"
  std::unique_ptr<vistel::TBoxGroup> GrpNf;
  std::unique_ptr<gui::Static> LblNfDriver;
  std::unique_ptr<vistel::TDsListBox> LstNfDriver;
  std::unique_ptr<gui::Static> LblNfType;
  std::unique_ptr<vistel::TDsListBox> LstNfType;
  std::unique_ptr<gui::Static> LblNfPort;
  std::unique_ptr<gui::SpinButton> EdtNfPort;
  std::unique_ptr<gui::Static> LblNfSpeed;
  std::unique_ptr<vistel::TDsListBox> LstNfSpeed;

 private:
  void BuildOpste(gui::Window* area);
  void BuildFirma(gui::Window* area);
  void BuildObjekat(gui::Window* area);
  void BuildMb(gui::Window* area);
  void BuildFp(gui::Window* area);
  void BuildFpComm(gui::Window* area);
  void BuildNf(gui::Window* area);
  // A chosen fiscal driver's defaults into the communication controls.
  void FpDriverChosen();
  void LoadImage(const ImageTexts& texts);
  // Fetches the identity row over an open master connection and stores it.
  void FetchIdentity(const std::shared_ptr<sqlgate::TPostGre>& master, const std::string& version);
  void ShowFetched(const didizev::TType& row);
};

// Opens the settings dialog over the desktop, owned by `owner`, with the
// focus on "Klijent"; true when closing it saved complete settings.
bool RunPostavka(gui::Window* owner);

}  // namespace brimvel
