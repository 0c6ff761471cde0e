// The final bill ("konačni obračun") of a receipt the hall has made: the
// orders the receipt was made from, the moment of printing, the receipt's
// lines, the total and the waiter, on 30-column slip lines ended by CR LF.
// It goes to the slip printer after every payment and every posting to the
// house account or a meal voucher.
//
// ObracunText builds the text from plain values; ReadObracun gathers those
// values from the database.
#pragma once

#include "didizev/decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct ObracunOrder {
  std::string broj;   // order number, 6 characters
  std::string vreme;  // time of the order, "HH:MM:SS"
  didizev::Decimal iznos;
};

struct ObracunLine {
  didizev::Decimal rbr;  // line number
  std::string naziv;     // article name; empty when the article is gone
  didizev::Decimal kol, cena, iznos;
};

struct Obracun {
  std::string dokId;                // 12 characters: till, kind, number
  std::vector<ObracunOrder> orders;  // in order of their ids
  std::vector<ObracunLine> lines;    // in line order
  std::string datum;                 // printing date in the process date format
  std::string vreme;                 // printing time "HH:MM:SS"
  std::string konobar;               // "Ime Prezime" of the waiter
};

// The slip text. The total is the sum of the lines' amounts.
std::string ObracunText(const Obracun& o);

// The receipt's orders and lines for firm SysPos:Kli_Sifra, the receipt read
// in the year schema on the search path (ReceiptYear); the caller adds the
// moment and the waiter. Its orders are those of `orderIds` it closed (tied
// to it through lnk_dokid), in that year or a later one: a receipt of orders
// left open at New Year closes orders of both years, and as receipt ids
// start again each year, an id tied to another year's receipt of the same
// id is not one of them. Nothing when either query could not be run (the
// database layer has shown why), so no partial bill is printed.
std::optional<Obracun> ReadObracun(const std::string& dokId, const std::vector<std::string>& orderIds);

// The date ("dd.mm.yyyy", the process format) and time ("HH:MM:SS") now.
void StampNow(Obracun& o);

}  // namespace brimvel
