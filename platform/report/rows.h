// Where a report takes its rows from. The engine never talks to the database
// itself: a DataSource runs one statement whose parameters are numbered $1..$n
// and given apart from the SQL text (PQexecParams semantics), so a value never
// becomes part of the statement. Tests hand the engine a fake source.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

using Cell = std::optional<std::string>;  // empty for SQL NULL

struct Rows {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  // Index of the named column, -1 when there is none.
  int Column(const std::string& name) const;
};

class DataSource {
 public:
  virtual ~DataSource() = default;
  // Runs `sql` with $1..$n bound to `values`. On failure returns nothing and
  // leaves the server's message in `error`.
  virtual std::optional<Rows> Query(const std::string& sql, const std::vector<Cell>& values, std::string& error) = 0;
};

// Named parameters of one run, by the name the SQL writes after ":".
using Params = std::vector<std::pair<std::string, Cell>>;

struct BoundSql {
  std::string sql;          // ":NAME" replaced by "$n"
  std::vector<Cell> values; // $1..$n in order
  std::string error;        // set when a parameter has no value
};

// One left-to-right pass over the statement: each ":NAME" outside quoted text,
// quoted identifiers and comments becomes "$n" (the same n for a name used
// twice); "::" casts are left alone. A name with no value in `params` is an
// error. The last pair of a name wins, so a caller's value overrides a fixed one.
BoundSql BindNamed(const std::string& sql, const Params& params);

}  // namespace report
