// The year schema is where a document is stored, not where it is found.
//
// A session stores its documents in the year it started in: schema "posl"
// followed by SysApp:Godina, on its search path. A receipt stays in the
// schema that stored it, also one made after midnight by a program that ran
// through New Year (it keeps that year's numbering; its own time says which
// day it belongs to). Whoever looks for receipts across the year's end (the
// device check, the settling by hand, the journals, the pending list, the
// settlement, storno, the reprint from the review, and the hall for orders
// left open at New Year) reads the views of every year, kasa_dok_godine and
// kasa_stav_godine, whose rows name their schema (sema); a receipt's own
// statements then run with its year on the search path (ReceiptYear).
// Numbers start again each year, so such a receipt is known by its schema
// and its id together.
#pragma once

#include <string>

namespace brimvel {

// The session's year schema: "posl" + SysApp:Godina.
std::string SessionYearSchema();

// The year schema on the default connection's search path now: that of the
// innermost ReceiptYear alive, else the session's.
std::string PathYearSchema();

// While it lives, the default connection's year schema is `sema` (a year
// schema a view of every year named), so that the statements on one receipt
// of another year reach its rows; the year before it comes back after (the
// session's, or an outer ReceiptYear's: a receipt of last year paid in the
// hall settles other years' pending receipts on its way). Nothing is changed
// for the year already on the path or an empty or malformed name, so a
// receipt of this year costs no statement.
class ReceiptYear {
 public:
  explicit ReceiptYear(const std::string& sema);
  ~ReceiptYear();
  ReceiptYear(const ReceiptYear&) = delete;
  ReceiptYear& operator=(const ReceiptYear&) = delete;

 private:
  std::string previous_;
  bool moved_ = false;
};

}  // namespace brimvel
