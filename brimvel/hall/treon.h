// The hall screen: the waiters' working window of a restaurant. The zones
// are tab pages with the tables as coloured buttons; beside them the chosen
// table's zone, name and open amount, the waiter's open orders at that table,
// the lines of the order under the cursor, the command icons and buttons, a
// small background-music strip and the outlet's logo.
//
// Life cycle (driven by the main window's sale command): made (the driver
// object made, the controls as objects), Create (windows, logo, play list,
// zone pages, the device opened, anchors recorded), shown modally once per
// waiter login and hidden after it, Destroy (the order entry screen, the
// driver closed and dropped, the windows freed).
//
// The methods are grouped by what they serve: life cycle and table state in
// treon.cpp, the order entry screen and options in treon_prodaja.cpp, the
// payment, slip, house account, delete, move, take-over and play list in
// treon_orders.cpp.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/hall/playlist.h"
#include "brimvel/hall/tablerecord.h"
#include "brimvel/hall/tprodajatab.h"
#include "brimvel/sales/tprodajapan.h"
#include "didizev/gui_placement.h"
#include "didizev/tquery.h"
#include "didizev/value.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/dialog.h"
#include "platform/gui/menu.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "sqlgate/tpgtable.h"
#include "vistel/dialogs/frames.h"
#include "vistel/grids/tdsbrowse.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

class TProdaja;  // the order entry screen

// One entry of the take-over menu: {waiter code, waiter name, zone code,
// zone name}.
struct SmenaEntry {
  std::string korSifra;
  std::string korNaziv;
  long reonSifra = 0;
  std::string reonNaziv;
};

class TReon : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at (314, 66), 800 x 600, hidden.
  explicit TReon(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                 std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                 gui::PresParams pp = {}, bool visible = false);
  ~TReon() override;
  std::string ClassName() const override { return "TReon"; }

  // ---- members, in their order ----
  didizev::GuiAnchorList Anchor;
  didizev::GuiAnchorTable AnchorTable;  // what ANCHORING made of Anchor
  PanData Data;                         // article-panel data handed to a new order entry screen
  // The order entry screen, made on the first opening and kept until Destroy
  // (the member the screen's opening method is named after).
  std::shared_ptr<TProdaja> oProdaja;
  std::vector<SmenaEntry> Smena;
  DriverRef Fp;
  std::unique_ptr<gui::Menu> MnuAkc;  // "Lista": the play list
  std::unique_ptr<gui::Menu> MnuSme;  // "Smena": tables of other waiters to take over
  std::unique_ptr<gui::Menu> MnuPor;  // target tables of a move, kept while it is shown
  std::vector<std::string> aPly;      // play-list addresses, in menu order
  std::vector<std::unique_ptr<TProdajaTab>> aTab;
  int nTab = 1;
  std::unique_ptr<gui::Static> LblKonobar;
  std::unique_ptr<vistel::TIcon> BtnAdd;
  std::unique_ptr<gui::Static> StoInfo;  // its Cargo: the chosen table's TableRef, or nothing
  std::unique_ptr<gui::Static> LblReon, InfReon;
  std::unique_ptr<gui::Static> LblSto, InfSto;
  std::unique_ptr<gui::Static> LblIznos, InfIznos;
  std::unique_ptr<vistel::TIcon> BtnPay;
  std::shared_ptr<didizev::TQuery> QryPor;
  std::shared_ptr<sqlgate::TPgTable> DsPor;
  std::unique_ptr<vistel::TDsBrowse> BrwPor;
  std::unique_ptr<gui::PushButton> BtnPrenesi;
  std::unique_ptr<gui::PushButton> BtnRk;
  std::unique_ptr<gui::PushButton> BtnStorno;
  std::unique_ptr<gui::Static> BmpChkOn;
  std::unique_ptr<gui::Static> BmpChkOff;
  std::unique_ptr<gui::Static> oFrame;
  std::unique_ptr<gui::Window> oMedia;  // the media player, made by MakePlayer
  std::unique_ptr<gui::PushButton> BtnLoad;
  std::shared_ptr<didizev::TQuery> QryStv;
  std::shared_ptr<sqlgate::TPgTable> DsStv;
  std::unique_ptr<vistel::TDsBrowse> BrwStv;
  std::unique_ptr<vistel::TIcon> IcoCfg;
  std::unique_ptr<vistel::TIcon> IcoIzlaz;
  gui::Bitmap oBmp;
  std::unique_ptr<gui::Static> oImg;

  // ---- life cycle ----
  bool Create() override;
  void Destroy() override;
  void OnFormLoad();

  // ---- table state and selection ----
  void PanelRefresh();
  // Opens the order entry screen for the chosen table.
  void Prodaja();
  void Naplata();
  TProdajaTab* TabSelect(TProdajaTab* page);
  void StoSelect(const TableRef& table);
  void PorKey(long key);
  void PorSelect();
  // Moves the marked orders: pops up the menu of target tables on `button`.
  void PorPrenesi(gui::Window* button);
  void SmePrenesi(gui::Window* label, gui::Point pos);
  void SmeIzvrsi(const SmenaEntry& entry);
  void PorStorno();
  void PorNaSto(long reon, long sto, long count, const didizev::Decimal& amount, const std::string& moveList);
  void PorRk();
  void StoProperty(long reon, long sto, long porudzbina, const didizev::Decimal& iznos, const std::string& status,
                   const std::string& konobar);
  // The final bill of receipt `dokId` made from the orders `orderIds`.
  void Report(const std::string& dokId, const std::vector<std::string>& orderIds);
  void Fiskalni(const std::string& dokId, const didizev::Value& payData);
  void Opcije();
  void PlayLista();

  // The player strip's control inside oFrame (null when there is none);
  // made with the other controls, before Create.
  void MakePlayer();

  // The chosen table's record (the button's own), or null when none is chosen.
  TableRef Chosen() const;
  // The table button of zone `reon`, table `sto`, or null.
  TMyTable* FindTable(long reon, long sto) const;

 private:
  void MakeControls();
  void WireEvents();
  std::unique_ptr<gui::Static> InfoText(const std::string& caption, gui::Point pos, int options);
  std::unique_ptr<gui::PushButton> RowButton(const std::string& caption, gui::Point pos, gui::Size size,
                                             const std::string& font);
  void LoadLogo(const didizev::Value& hexLogo);
  // Lists the logged-in waiter's open orders at a table (none for 0, 0).
  void ListOrders(long reon, long sto);
  // Shows the order entry screen for the table and waits: 1 when an order
  // was stored, its total then in `iznos`.
  long OpenOrderEntry(const TableRecord& table, didizev::Decimal& iznos);
  // Adds play-list entries to the menu "Lista" and their addresses to aPly.
  void AddPlayEntries(std::vector<PlayEntry>& entries);

  // The play list on its way from the server; the hall does not wait for it.
  std::unique_ptr<PlayListFetch> playFetch_;
};

}  // namespace brimvel
