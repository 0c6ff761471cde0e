// The orders a hall command takes from the open-order list of the chosen
// table (the data set with the columns sel, sema, dokid and iznos), and what
// the list holds after a change.
//
// An order stays in the year schema that stored it, also one left open at
// New Year: the list reads the open orders of every year (yearschema.h), and
// no open order shares its id with another of any year (porudzbina_broj), so
// its id alone names it to the database's order functions.
#pragma once

#include "didizev/dataset.h"
#include "didizev/decimal.h"

#include <string>
#include <vector>

namespace brimvel {

// The logged-in waiter's open orders at a table, newest first (the latest
// year first), each unmarked (sel) with its year schema (sema): Klijent,
// Konobar, Reon and Sto.
extern const char* const kOpenOrdersQuery;
// The lines of order DokId of year schema Sema, of Klijent, in their order.
extern const char* const kOrderLinesQuery;

struct ListedOrders {
  std::vector<std::string> ids;  // order ids in the list's order
  didizev::Decimal total;        // sum of their amounts
  // The earliest year schema among them: a receipt of orders left open at
  // New Year is stored in the year they were opened in (ReceiptYear).
  std::string sema;
  long count() const { return static_cast<long>(ids.size()); }
};

// The marked orders. The list's current row is the same afterwards.
ListedOrders MarkedOrders(didizev::DataSet& ds);

// The orders a payment or a posting takes: the marked ones, or every order of
// the list when none is marked. The current row is the same afterwards.
ListedOrders PayableOrders(didizev::DataSet& ds);

// An id list as the text of an array literal, {"a","b"}: every id in double
// quotes, with a double quote or backslash inside escaped, so that no id can
// change the array.
std::string IdArray(const std::vector<std::string>& ids);

// Reads the list again and goes to its first row; what is left (marks are
// lost by the reload).
ListedOrders ReloadOrders(didizev::DataSet& ds);

}  // namespace brimvel
