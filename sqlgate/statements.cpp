/*
 * Resolves the connection, runs the statement on it and hands back a result set, a success flag or
 * a typed value. Without a connection nothing is run, and the answer is null, false or nil. PGGET
 * builds on PGUSE and frees the result set itself.
 */
#include "sqlgate/statements.h"

namespace sqlgate {

using didizev::Value;

ResultRef PGUSE(const ConnRef& conn, const Statement& sql) {
  const ConnRef& c = orDefault(conn);
  if (!c) return nullptr;
  // The answer of exec is dropped, since Result is handed back either way.
  c->exec(sql.text());
  return c->Result;
}

bool PGEXEC(const ConnRef& conn, const Statement& sql, bool showError) {
  const ConnRef& c = orDefault(conn);
  return c && c->exec(sql.text(), showError);
}

bool PGEXECBOUND(const ConnRef& conn, const Statement& sql, const std::vector<std::optional<std::string>>& values,
                 bool showError) {
  const ConnRef& c = orDefault(conn);
  return c && c->execBound(sql.text(), values, showError);
}

Value PGGET(const ConnRef& conn, const Statement& sql) {
  ResultRef result = PGUSE(conn, sql);
  if (!result) return {};
  Value value;
  if (result->exist()) {
    result->GoTop();
    if (result->rows() > 1) {
      didizev::Array column;
      for (; !result->Eof(); result->Skip()) column.push_back(result->Get(1));
      value = Value::MakeArray(std::move(column));
    } else {
      value = result->Get(1);
    }
  } else if (result->cols() > 0) {
    value = result->Get(1);
  }
  PGCLOSE(result);
  return value;
}

void PGCLOSE(const ResultRef& result) {
  if (result) result->destroy();
}

}  // namespace sqlgate
