// The statement functions through which the system reaches the database.
//
// Each takes the connection first; an empty connection means oPg. A statement
// is SQL text or an SQL text template (its Result is read once and run).
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "didizev/value.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"

namespace sqlgate {

// A statement as the functions below take it: SQL text, or an object whose
// member Result gives the text (an SQL text template, TQuery), read once.
class Statement {
 public:
  Statement(std::string sql) : text_(std::move(sql)) {}  // NOLINT: text converts freely
  Statement(const char* sql) : text_(sql) {}             // NOLINT
  Statement(const didizev::Object& query) : text_(query.Get("Result").Text()) {}  // NOLINT
  template <typename T>
    requires std::derived_from<T, didizev::Object>
  Statement(const std::shared_ptr<T>& query) : text_(query ? query->Get("Result").Text() : std::string()) {}  // NOLINT
  // A value: an object's Result, else the text.
  Statement(const didizev::Value& value)  // NOLINT
      : text_(value.IsObject() && value.AsObject() ? value.AsObject()->Get("Result").Text() : value.Text()) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Runs a query and hands back its result set, which the caller frees with
// PGCLOSE: also for a statement that failed (then without rows; the error box
// has been shown). Null only when the client library gave no result at all.
ResultRef PGUSE(const ConnRef& conn, const Statement& sql);

// Runs a statement; true when it succeeded. With showError false a failure
// shows no box (the connection's LastError still tells it).
bool PGEXEC(const ConnRef& conn, const Statement& sql, bool showError = true);
// PGEXEC with $1, $2 ... of the statement bound to `values` (nullopt is
// NULL), which never become part of its text: for secrets.
bool PGEXECBOUND(const ConnRef& conn, const Statement& sql, const std::vector<std::optional<std::string>>& values,
                 bool showError = true);

// The typed value of the first column: of the first row when exactly one row
// came back, an array of the column's values in row order when several came,
// the column's empty value (0, empty date, false, "") when none came, and nil
// when the statement gave no columns.
didizev::Value PGGET(const ConnRef& conn, const Statement& sql);

// Frees a result set (nothing for a null one).
void PGCLOSE(const ResultRef& result);

}  // namespace sqlgate
