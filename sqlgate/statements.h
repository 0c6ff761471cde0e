// The statement functions through which the system reaches the database.
//
// Each takes the connection first; an empty connection means oPg. A statement
// is SQL text or an SQL text template (its Result is read once and run).
#pragma once

#include <string>

#include "didizev/value.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"

namespace sqlgate {

// Runs a query and hands back its result set, which the caller frees with
// PGCLOSE: also for a statement that failed (then without rows; the error box
// has been shown). Null only when the client library gave no result at all.
ResultRef PGUSE(const ConnRef& conn, const std::string& sql);

// Runs a statement; true when it succeeded. With showError false a failure
// shows no box (the connection's LastError still tells it).
bool PGEXEC(const ConnRef& conn, const std::string& sql, bool showError = true);

// The typed value of the first column: of the first row when exactly one row
// came back, an array of the column's values in row order when several came,
// the column's empty value (0, empty date, false, "") when none came, and nil
// when the statement gave no columns.
didizev::Value PGGET(const ConnRef& conn, const std::string& sql);

// Frees a result set (nothing for a null one).
void PGCLOSE(const ResultRef& result);

}  // namespace sqlgate
