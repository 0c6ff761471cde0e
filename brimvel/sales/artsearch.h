// The search text of the order entry screen, read into the quantity and the
// four arguments of the server's article search.
//
// What the waiter types: [quantity*]code, where the code is a shown article
// code (up to 6 digits), a name (begins with a letter), a barcode (8 or 13
// digits) or a scale label ("2" + 6 digits of article + 5 digits of weight in
// thousandths). The article panel hands its choice over as quantity@code.
#pragma once

#include "didizev/decimal.h"
#include "didizev/tquery.h"

#include <memory>
#include <string>
#include <string_view>

namespace brimvel {

// The arguments of art_search; "*" means not used.
struct ArtSearch {
  didizev::Decimal kol;
  std::string sifra = "*";
  std::string naziv = "*";
  std::string barkod = "*";
  std::string vaga = "*";
};

// The search a (not blank) text asks for. `masterSearch` lets a name match
// anywhere instead of at its start.
ArtSearch ParseArtSearch(std::string_view text, bool masterSearch);

// The server's search for those arguments, each an SQL text literal:
// "select sifra, naziv, jm, cena, id, tarifa, stopa from art_search($SIFRA,$NAZIV,$BARKOD,$VAGA);".
std::shared_ptr<didizev::TQuery> ArtSearchQuery(const ArtSearch& search);

// True when the quantity can go on a line: above 0 once rounded to the three
// decimals a line keeps. Voids go through the void commands, never through a
// negative or zero quantity.
bool QuantityAccepted(const didizev::Decimal& kol);

}  // namespace brimvel
