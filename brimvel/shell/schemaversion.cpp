#include "brimvel/shell/schemaversion.h"

#include "sqlgate/statements.h"

#include <cstdlib>

namespace brimvel {

int SchemaVersion(const sqlgate::ConnRef& conn) {
  // Asked of the catalogue first: calling a function a database lacks would
  // end in the database layer's error box instead of the program's word.
  if (sqlgate::PGGET(conn, "select (to_regprocedure('public.verzija_baze()') is not null)::text;").Text() != "true")
    return 0;
  return std::atoi(sqlgate::PGGET(conn, "select public.verzija_baze()::text;").Text().c_str());
}

bool SchemaCurrent(const sqlgate::ConnRef& conn) { return SchemaVersion(conn) == kSchemaVersion; }

}  // namespace brimvel
