// What the two journals of the till (the cash-box state and the receipt
// review) ask the database and decide, apart from their windows: the
// statements, the fiscal filter keys, the choice of invoice template for a
// reprint and the document list of several receipts.
//
// Both journals list cashiers keyed by their whole code and filter on the
// whole code, so users whose codes begin alike stay apart; a period's end
// second is counted whole (a receipt stamped 23:59:59.4 belongs to the day).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// Totals per receipt kind and fiscal flag of Klijent's till Objekat, for
// cashier Kasir ("**": all), StampOd to StampDo, fiscal filter Fp (-1 all,
// 0 non-fiscal, 1 fiscal).
extern const char* const kBlagajnaQuery;
// The receipts of the till for Tip ("*": all), Kasir, the period and Fp,
// newest first, each unmarked (stt).
extern const char* const kRacuniDok;
// "* Sve transakcije" (key "*") and one entry per transaction type.
extern const char* const kRacuniTipovi;

// The fiscal filter a dialog key sets: Alt+F fiscal only (1), Alt+N
// non-fiscal only (0), Alt+S all (-1); nothing for other keys.
struct FpFilter {
  int fp;
  const char* titlePrefix;  // "", "(N) ", "(S) "
};
std::optional<FpFilter> FpFilterOfKey(long key);
// The key the three-state box "Promet" stands for in each of its states.
long KeyOfPrometState(int state);

// Which invoice a reprint runs for a receipt's type and rest of payment.
enum class PrintKind { WithBuyer, Transfer, Marked, OwnType };
PrintKind PrintKindOf(const std::string& tipCode, int ostSign);  // ostSign: -1, 0 or 1

// 'id1','id2' from the ids in list order. An id is the till's code, the kind
// and the number as stored (a short till code keeps its blanks: "7  255000001"),
// so any id passes but one that is empty or holds the list's own separators
// (a quote or a comma), which could not be told apart in the list. The list
// reaches the report as a bound parameter.
std::string DokLista(const std::vector<std::string>& ids);

// Said when the receipts of a non-empty review give no list to print.
inline constexpr const char* kEmptyDokLista = "Nijedan račun sa spiska ne može da se odštampa.";

}  // namespace brimvel
