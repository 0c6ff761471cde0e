// Changes of a table's open orders that the hall makes directly in the
// database: deleting an order, moving orders to another table, and taking
// over another waiter's tables. Each change is one command, so the server
// runs it as one transaction, and each acts only on orders that are still
// open (kind "258", not closed) when it runs: a list the hall read earlier
// can never touch a paid order or count it twice in a table's counters.
// Orders left open at New Year stay in last year's schema: a delete, a move
// or a take-over changes them there, and a move or a take-over of orders of
// both years changes both schemas and the tables in its one command.
#pragma once

#include "didizev/decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// ---- deleting ----
enum class StornoResult { Deleted, NotOpen, Failed };

// Deletes open order `dokId` of firm SysPos:Kli_Sifra with its lines and
// lowers its table's counters by it (the table is free again when no order is
// left). An order that is no longer open is left alone, and then so are the
// counters: NotOpen. Failed when the database refused (it has shown why).
StornoResult DeleteOrder(const std::string& dokId);

// ---- moving ----
// A table the orders may move to.
struct MoveTarget {
  long reon = 0;
  long sto = 0;
  std::string caption;  // "Reon 3 Sto Terasa 2 Iznos 0.00"
};

// Every other table that is free or held by waiter code `konobar`, highest
// zone first, within a zone highest table first.
std::vector<MoveTarget> MoveTargets(long reon, long sto, const std::string& konobar);

struct Moved {
  long count = 0;
  didizev::Decimal amount;
};

// Moves the orders of `moveList` (their ids as IdArray writes them) that are
// still open at the old table to the new one, and carries their number and
// amount from the old table's counters to the new one's; a free new table
// takes waiter code `konobar`, an old table left without orders becomes free.
// What was moved; nothing when the database refused. A move onto the same
// table moves nothing.
std::optional<Moved> MoveOrders(long oldReon, long oldSto, long newReon, long newSto, const std::string& moveList,
                                const std::string& konobar);

// ---- taking over ----
// Another waiter holding tables in a zone.
struct TakeOverOffer {
  std::string korSifra;  // the waiter's user code, trimmed
  std::string korNaziv;  // "Ime Prezime", trimmed
  long reonSifra = 0;
  std::string reonNaziv;  // trimmed
  didizev::Decimal iznos;  // open amount of those tables
  std::string caption;     // name and zone padded to 50, a blank, the amount
};

// Pairs of another waiter (not `userCode`) and a zone where that waiter
// holds tables, by waiter code then zone code. Tables whose waiter code
// belongs to no user are not offered.
std::vector<TakeOverOffer> TakeOverOffers(const std::string& userCode);

// Hands the tables of zone `reon` held by `oldCode`, and the open orders of
// this till there, to `newCode`. Refused (false, nothing changed) for an
// empty code or the same code; false also when the database refused.
bool TakeOver(long reon, const std::string& oldCode, const std::string& newCode);

}  // namespace brimvel
