// Report marks: one row of fp_report per waiter cross-section or daily report
// run from the hall. A report of kind K for user U covers this till's receipts
// (kasa_dok of the firm Kli_Sifra and the till Pos_Sifra, kind '255') stored
// after the latest mark of K and U of this till, up to the report itself;
// storing the report's mark closes that period.
//
// Kinds: "NP" a waiter's cross-section on a slip (U the waiter's code), "FP"
// the fiscal device's cross-section, "ND" the daily report on a slip, "FD" the
// device's daily report (U "000000" for the last three). Kinds, users and tills
// never move one another's periods.
//
// Periods follow the order in which the till's receipts and marks were
// stored (a number drawn from one sequence as each is stored), never the
// clock, which goes back at summer time's end and when set right: a receipt
// is counted by exactly one mark of each kind and user, and keeps the time
// it was made. Every mark first takes its till's report lock: it waits (at
// most kLockWait) for receipts of the till still being stored, so it covers
// every receipt committed before it, and a receipt stored later takes its
// place after the mark. The slip reports read their sums and store their
// mark in one transaction; the fiscal marks are computed and stored by one
// statement, which the caller runs only after the device has printed its
// report.
//
// A fiscal mark does not count by time: it counts the till's receipts stored
// fiscal that no mark of its kind has counted yet (fp_report_racuni), so a
// receipt the device confirmed only after a mark falls into the next mark of
// each kind, and none is counted twice. It takes them from every year's
// schema: a receipt of last year confirmed after New Year falls into this
// year's next mark. The receipts still waiting for the device's word when the
// mark is stored, of any year, are named in the mark (ceka).
//
// A slip report whose sums do not read as numbers (the connection's type
// table was not loaded) says so (kAmountsUnreadable) and neither prints nor
// marks: a period is never closed on wrong totals.
#pragma once

#include "brimvel/fiscal/fiscalmark.h"
#include "brimvel/reports/reportslip.h"

#include <optional>
#include <string>
#include <vector>

namespace brimvel {

inline constexpr const char* kMarkPresek = "NP";
inline constexpr const char* kMarkDnevni = "ND";
// kMarkFpPresek, kMarkFpDnevni, kAdminCode and the report lock's wait
// (ReportLockWait): fiscalmark.h.
inline constexpr const char* kAmountsUnreadable = "Iznosi nisu pročitani kao brojevi: izveštaj nije urađen.";
// The till's report lock not had within kLockWait: a receipt of the till is
// being written on another workstation. Nothing is printed or marked.
inline constexpr const char* kReceiptBeingWritten =
    "Na drugoj radnoj stanici se upravo piše račun.\r\nPokušajte ponovo za nekoliko trenutaka.";

// The waiter's takings since his last "NP" mark, with the new mark stored.
// Nothing when the takings could not be read (then no mark either); a mark
// that could not be stored leaves the period open and still gives the sums.
std::optional<Takings> PresekNefiskalni(const std::string& konobar);

struct DailyTakings {
  // By user code; cashier codes without a user row last.
  std::vector<WaiterTakings> waiters;
  Takings till;
};
// All waiters' takings since the last "ND" mark, with the new mark stored;
// nothing when they could not be read.
std::optional<DailyTakings> DnevniNefiskalni();

// Stores a fiscal mark ("FP" or "FD") with the database's sums over the fiscal
// receipts no mark of its kind has counted; false when it could not be stored.
bool FiscalMark(const std::string& tip);

}  // namespace brimvel
