// The fiscal report marks: one row of fp_report for each report the device
// printed that closes a period, "FP" its cross-section and "FD" its daily
// report. A fiscal mark counts the till's receipts stored fiscal (of every
// year's schema) that no mark of its kind has counted yet
// (fp_report_racuni), with the database's sums over them, and names the
// receipts still waiting for the device's word (ceka). The marks of the
// hall's reports (reportmarks.h) and a daily report made on the device's own
// keys (dbizvestaj.h) are written through it.
//
// Every mark first takes its till's report lock: it waits (at most
// ReportLockWait()) for receipts of the till still being stored, so it
// covers every receipt committed before it, and a receipt stored later
// takes its place after the mark.
#pragma once

#include "didizev/tquery.h"

#include <memory>
#include <string>

namespace brimvel {

// A statement on this till's rows, its $KLIJENT and $OBJEKAT set.
std::shared_ptr<didizev::TQuery> TillStatement(const std::string& text);

inline constexpr const char* kMarkFpPresek = "FP";
inline constexpr const char* kMarkFpDnevni = "FD";
// The administrator's code, owner of every mark but the waiter's own.
inline constexpr const char* kAdminCode = "000000";

inline constexpr const char* kLockWait = "15 seconds";
// The wait every mark uses, kLockWait unless a test shortened it.
std::string& ReportLockWait();

// Takes the till's report lock in the transaction open on the default
// connection, held until it ends. False when not had within the wait (or
// the statement failed); the database layer's box only where `shown`.
bool TakeReportLock(bool shown);

// A receipt as every year's tables know it: its year schema and its id.
struct ReceiptKey {
  std::string sema, dokId;
};

// Stores fiscal mark `tip` in the transaction open on the default
// connection, which holds the till's report lock. `without`, when given
// (not empty), is left out of it: a receipt the device printed after the
// report, counted by the next mark of the kind. False when it could not be
// stored; the database layer's box only where `shown`.
bool StoreFiscalMark(const std::string& tip, const ReceiptKey& without = {}, bool shown = true);

}  // namespace brimvel
