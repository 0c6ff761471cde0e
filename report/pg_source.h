// The report engine's rows from the program's PostgreSQL connection: each
// dataset runs through TPostGre::execParams, its values bound, never spliced.
// Errors come back as the server's message for the engine to report; no box
// is shown here.
#pragma once

#include "report/rows.h"

#include "sqlgate/tpostgre.h"

namespace report {

class PgSource : public DataSource {
 public:
  explicit PgSource(sqlgate::ConnRef conn) : conn_(std::move(conn)) {}
  std::optional<Rows> Query(const std::string& sql, const std::vector<Cell>& values, std::string& error) override;

 private:
  sqlgate::ConnRef conn_;
};

}  // namespace report
