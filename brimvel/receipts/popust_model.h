// What the discount dialog computes and sends, apart from its window: the
// statements over a document's kasa_stav rows, the check of a percentage and
// the three totals.
//
// A discounted line keeps its price before the discount in pop_cena (0: no
// discount) and the price charged in cena; every statement recomputes the
// line amount as round(kol * cena, 2). A new percentage is always computed
// from the recorded price, so it replaces an earlier one.
#pragma once

#include "didizev/dataset.h"
#include "didizev/decimal.h"

#include <string>

namespace brimvel {

// The lines of one document (members Klijent, DokId). In the rows, cena is
// the price before the discount, popcena the price charged and popprc the
// percentage in effect.
extern const char* const kPopustLines;
// One line (DokStav) or every line of the document discounted by Popust, as
// one request of two statements.
extern const char* const kPopustNaStav;
extern const char* const kPopustNaSve;
// Every discount of the document taken back.
extern const char* const kPopustUkini;

// A percentage the dialog applies: 0 to 100. Below 0 the field is reset
// without a word; above 100 the line prices would turn negative.
enum class PercentCheck { Ok, Negative, AboveHundred };
PercentCheck CheckPercent(const didizev::Decimal& percent);
inline constexpr const char* kPercentTooBig = "Popust ne može biti veći od 100%.";

// The totals over the loaded lines, unrounded: before the discount (kol x
// cena), the discount (kol x (popcena - cena), zero or negative) and the
// amount to pay (kol x popcena). Izn + Pop = Upl.
struct PopustTotals {
  didizev::Decimal izn{0};
  didizev::Decimal pop{0};
  didizev::Decimal upl{0};
};
// Walks every row; the data set's current row is put back.
PopustTotals PopustRekalk(didizev::DataSet& lines);

}  // namespace brimvel
