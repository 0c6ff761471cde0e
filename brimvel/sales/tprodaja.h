// TProdaja: the full-screen order entry screen, where a waiter enters one
// order for one restaurant table.
//
// The hall makes one screen on the first opening of a table and keeps it:
//   New -> set Fp (the hall's open driver), GrpPanel->Data, InpParam -> Create
//   -> SetPosAndSize({0, 0}, desktop size) -> ShowModal ... ShowModal ...
// and on later openings only fills InpParam again before ShowModal. Every
// showing starts a new order under the till's next order number; every line
// goes to kasa_stav the moment it is entered. ShowModal gives 1 when the order
// was stored (its total is then in Iznos()) and 2 when the screen was left
// with no lines.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/decimal.h"
#include "didizev/gui_placement.h"
#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "platform/gui/dialog.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gui {
class Static;
class Sle;
}  // namespace gui
namespace vistel {
class TIcon;
}
namespace sqlgate {
class TPgTable;
class TResult;
}

namespace brimvel {

class TFpDriver;
class TKeybNum;
class TProdajaBrw;
class TProdajaPan;

class TProdaja : public gui::Dialog {
 public:
  // parent null: the desktop; position {364, 82}, size {800, 600}, hidden.
  explicit TProdaja(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {364, 82},
                    gui::Size size = {800, 600}, gui::PresParams pp = {}, bool visible = false);
  ~TProdaja() override;
  std::string ClassName() const override { return "TProdaja"; }

  // The hall's fiscal driver (customer display); the screen makes none.
  TFpDriver* Fp = nullptr;
  // From the hall: Reon (zone code, number), Sto (table code), Naziv (table
  // name), Iznos (amount already open on the table).
  didizev::TType InpParam;
  // Stays empty: results go back through ShowModal and Iznos.
  didizev::TType OutParam;
  // The order being entered: till code + "258" + six-digit number.
  std::string DokId;

  // ---- controls, in the order they are created ----
  std::unique_ptr<gui::Static> GrpVreme, InfDateTime, GrpKasir, InfKasir, GrpReon, InfReon, GrpSto, InfSto;
  std::unique_ptr<vistel::TIcon> IcoKeyBoard, IcoExit;
  std::unique_ptr<TProdajaPan> GrpPanel;
  std::unique_ptr<gui::Static> GrpKeyBoard, GrpSearch;
  std::unique_ptr<gui::Sle> EdtSearch;
  std::unique_ptr<vistel::TIcon> IcoSearch;
  std::shared_ptr<didizev::TQuery> Qry;     // the order-line template
  std::shared_ptr<sqlgate::TPgTable> Ds;    // the order lines, over Qry, writing kasa_stav
  std::unique_ptr<TProdajaBrw> Brw;
  std::unique_ptr<vistel::TIcon> IcoRacun;
  std::unique_ptr<gui::Static> InfIznos;
  std::unique_ptr<TKeybNum> oKeyb;
  std::unique_ptr<vistel::TIcon> IcoInkr, IcoDekr, IcoDel, IcoDelAll;

  // ---- life cycle ----
  bool Create() override;
  void Destroy() override;
  void OnFormLoad();
  // Starts a new order and runs the modal loop: 1 stored, 2 left empty.
  long ShowModal(gui::Window* focus = nullptr);

  // ---- the total of the order ----
  const didizev::Decimal& Iznos() const { return iznos_; }
  // Rounds to 2 decimals, keeps and shows it; returns the kept value.
  const didizev::Decimal& SetIznos(const didizev::Decimal& amount);

  // ---- line entry ----
  void PretragaKeyClick(long key);
  void IncrPlus();
  void IncrMinus();
  void Storno();
  void StornoSve();
  // A key of the numeric keypad, by its caption.
  void Send(const std::string& key);

  // ---- completing and leaving ----
  void Racun();
  void PrnKuh();
  void PrnPor();
  void Kraj();

  // The start of every showing: the next order number, the table's captions,
  // the greeting, the order's lines and their total.
  void NovaPorudzbina();

  // ---- what the screen hands to other windows (tests put their own) ----
  // The pick list of a search with several hits: the chosen row's columns and
  // Ok. Default: PSELECT under the search field.
  std::function<std::shared_ptr<didizev::TType>(const std::shared_ptr<sqlgate::TResult>& hits)> Pick;
  // The invalid-article alarm; default PRODAJASTOP with the screen.
  std::function<void()> Alarm;
  // A finished slip to the slip printer; default NFPRINT with the screen.
  std::function<void(const std::string& slip)> Print;

 private:
  void MakeTopStrip();
  void MakeLeftSide();
  void MakeRightSide();
  void Wire();
  void ShowTableInfo();
  void Greet();
  void Numbering();
  void LetNumberGo();
  void StoreLine(const didizev::TType& found, const didizev::Decimal& kol);
  void ChangeQuantity(long delta);
  // Kol x Cena of every line, each rounded to 2 decimals; the lines are left
  // on the first.
  didizev::Decimal LinesTotal();
  // Sum of the lines' stored amounts, left on the first line.
  didizev::Decimal LinesIznos();
  void Display(const std::string& line1, const std::string& line2);
  std::string Waiter() const;

  std::string held_;  // the order id this screen holds on the server

  didizev::Decimal iznos_ = didizev::Decimal::FromUnits(0, 2);
  didizev::GuiAnchorList Anchor;
  didizev::GuiAnchorTable anchors_;
};

}  // namespace brimvel
