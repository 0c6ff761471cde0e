// What the payment dialog knows and decides, apart from its window: the
// amounts of the four basic payments, the transfer switch with its customer,
// the fiscal mode, the recapitulation it shows, its keys and its
// confirmation. The window (naplata.h) only mirrors this state.
#pragma once

#include "didizev/decimal.h"
#include "didizev/ttype.h"

#include <functional>
#include <optional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

// A customer found by the transfer lookup.
struct Partner {
  std::string sifra;
  std::string pib;
  std::string naziv, adresa, mesto;
};

// The lookup in table partneri: the first partner, in the order of codes,
// whose code, tax number or registration number equals the text or whose
// name holds it (letter case and diacritics ignored). Nothing for blank text,
// no match, or no answer from the database.
std::optional<Partner> FindPartner(const std::string& text);

// The amount fields of the dialog, in the order of their function keys.
enum class NaplataField { Got, Cek, Kre, Ost, Rac, Ise, Other };

// What a key asks of the window.
enum class NaplataAction { None, Cancel, Confirm, Focus, Mode };

struct KeyOutcome {
  NaplataAction action = NaplataAction::None;
  NaplataField field = NaplataField::Other;  // for Focus
};

// The outcome of a confirmation.
enum class KrajResult { Accepted, NoCustomer, Refused };

// How the amount fields open: the whole amount due in cash (a payment being
// made: the hall); the amount due in the kind the sale was paid in (the
// drivers' correction to the device's total: a card sale is corrected on the
// card, a sale of several kinds opens on them as paid, the difference shown);
// or with the caller's Got, Cek, Kre and Ost and the recapitulation computed
// from them (a payment already made, confirmed as the device shows it).
enum class NaplataStart { AmountDueInCash, AmountDueInSaleKind, GivenKinds };

class NaplataModel {
 public:
  // Opening: amount due and amount paid so far from the caller's record,
  // transfer off; the cash field gets the whole amount due and the others 0;
  // with AmountDueInSaleKind the one kind the caller's record was paid in
  // gets it (kinds given as with GivenKinds where it was paid in several);
  // with GivenKinds each field the caller's amount and Upl their sum. True
  // when the recapitulation is that of the kinds given.
  bool Load(const didizev::TType& inpParam, NaplataStart start = NaplataStart::AmountDueInCash);

  // ---- state ----
  didizev::Decimal izn;      // InpParam:Izn
  didizev::Decimal upl;      // InpParam:Upl, the running total
  didizev::Decimal got, cek, kre, ost;
  NaplataField typedIn = NaplataField::Got;  // the amount field that gets the focus
  bool virman = false;       // the transfer box
  std::string rac;           // the customer field's text
  std::string ise;           // the receipt-number field's text
  bool fp = true;            // fiscal receipt wanted
  std::string title;         // set by a mode switch
  long areaBackground = 0;   // set by a mode switch; 0 while the window's default
  // The customer display: neutral until the first lookup.
  enum class Found { Neutral, Yes, No } found = Found::Neutral;
  std::string lblPib, lblNaziv;

  // Transfer on or off: amounts reset as the box says.
  void Tip(bool ticked);
  // The recapitulation: Upl from the fields (or the amount due on transfer).
  bool Provera();
  // Looks the customer field up and fills the display from what it finds.
  void Trazi(const std::function<std::optional<Partner>(const std::string&)>& find = FindPartner);
  // Confirmation: writes OutParam and checks it; Accepted only when the
  // payment passes the payment check.
  KrajResult Kraj(didizev::TType& outParam, gui::Window* parent,
                  const std::function<std::optional<Partner>(const std::string&)>& find = FindPartner);
  // Keys of the dialog; Alt+F and Alt+N switch the mode here.
  KeyOutcome KeyProcess(long key);
  // Fiscal (true) or non-fiscal mode, with its title and background.
  void SetMode(bool fiscal);

  // ---- what the recapitulation shows ----
  std::string InfIzn() const { return Shown(izn); }
  std::string InfUpl() const { return Shown(upl); }
  std::string InfPov() const { return Shown(upl - izn); }
  long povBackground = -2, povForeground = 1;
  // An amount as the dialog shows it ("1,234.50"; "-234.50").
  static std::string Shown(const didizev::Decimal& amount);
};

inline constexpr const char* kNoCustomerText = "Virmanski kupac nije zadat\r\nOdaberite kupca";

}  // namespace brimvel
