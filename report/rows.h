// Where a report takes its rows from. The engine never talks to the database
// itself: a DataSource runs one statement whose parameters are numbered $1..$n
// and given apart from the SQL text (PQexecParams semantics), so a value never
// becomes part of the statement. Tests hand the engine a fake source.
#pragma once

#include <map>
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

// A bytea value's bytes: the server's hex text ("\x89504e47...") decoded, any
// other text taken as the bytes themselves (a parameter holding a file).
// Nothing when hex text has a character that is not a hex digit or an odd
// count of them.
std::optional<std::string> ByteaBytes(const std::string& value);

// The value of the named parameter (the last pair of that name), null when none.
const Cell* FindParam(const Params& params, const std::string& name);

// The only values ever written into a statement's text, for what a bound
// value cannot be: a list for "in (...)" and the name of the year's schema.
// Each is checked whole before it is written; anything else is refused.
enum class SplicedKind {
  IntegerList,  // whole numbers, each bare or as a quoted literal ('12'), separated by commas;
                // written as 12,11,9 and an empty list (or NULL) as null, so "in (...)" stays valid
  Identifier,   // lower-case letters, digits and "_", not starting with a digit, at most 63;
                // written as a quoted identifier ("posl2024")
};
using Spliced = std::map<std::string, SplicedKind>;

// The SQL text a spliced parameter's value becomes, or nothing when the value
// does not pass its kind's check.
std::optional<std::string> SpliceText(SplicedKind kind, const Cell& value);

struct BoundSql {
  std::string sql;          // ":NAME" replaced by "$n"
  std::vector<Cell> values; // $1..$n in order
  std::string error;        // set when a parameter has no value or a spliced value is refused
};

// One left-to-right pass over the statement: each ":NAME" outside quoted text
// (escape strings and dollar quotes too), quoted identifiers and comments
// (nested ones too), all read as the server reads them, becomes "$n" (the same n for a name used
// twice); "::" casts are left alone. A name with no value in `params` is an
// error. The last pair of a name wins, so a caller's value overrides a fixed one.
// A name in `spliced` is written as its SpliceText instead of "$n"; a value
// that does not pass is an error naming the parameter.
BoundSql BindNamed(const std::string& sql, const Params& params, const Spliced& spliced = {});

// The names the statement gives after ":" (read as BindNamed reads them), in
// the order of their first use, each once.
std::vector<std::string> NamesIn(const std::string& sql);

}  // namespace report
