/*
 * Runs one statement on the held connection and copies its result cell by cell into Rows, keeping
 * SQL NULL apart from an empty text. Any status other than tuples is a failure, even for a
 * statement that succeeds without returning rows.
 */
#include "report/pg_source.h"

#include "sqlgate/libpq_binding.h"
#include "sqlgate/tresult.h"

namespace report {

std::optional<Rows> PgSource::Query(const std::string& sql, const std::vector<Cell>& values, std::string& error) {
  if (!conn_ || !conn_->execParams(sql, values) || !conn_->Result) {
    error = "no connection to the database";
    return std::nullopt;
  }
  const sqlgate::TResult& res = *conn_->Result;
  if (res.resultStatus() != sqlgate::kPgresTuplesOk) {
    error = res.resultErrorMessage();
    // With no message from the server, the status name keeps the error from being empty.
    if (error.empty()) error = res.resStatus(res.resultStatus());
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return std::nullopt;
  }
  Rows rows;
  for (int c = 0; c < res.cols(); ++c) rows.columns.push_back(res.fname(c));
  for (int r = 0; r < res.rows(); ++r) {
    std::vector<Cell>& row = rows.rows.emplace_back();
    for (int c = 0; c < res.cols(); ++c)
      row.push_back(res.getIsNULL(r, c) ? Cell() : Cell(res.getValue(r, c)));
  }
  return rows;
}

}  // namespace report
