// The catalogues of a connection: the type table from which result sets type
// their columns, and the list of tables of the loaded schemas.
#pragma once

#include <string>
#include <vector>

#include "sqlgate/tpostgre.h"

namespace sqlgate {

// Appends the sixteen known types (OID and array type name, ordered by OID)
// to the connection's Types. Without an answer shows "Ucitavanje tipova nije
// uspelo !" and returns false. Call it once after each connect.
bool PGTYPES(const ConnRef& conn);

// Makes sure the schema exists, creating it when it does not. An empty name
// shows "Naziv seme nije zadat !"; a failed creation "Sema nije kreirana !".
bool PGSCHEMA(const ConnRef& conn, const std::string& schema);

// Appends (schema, table) for every table of the schema, ordered by name;
// false when it has none.
bool PGSCHEMAADD(const ConnRef& conn, const std::string& schema);

// The same for several schemas in one statement: each schema's tables in the
// order the schemas are given; false when none of them has a table.
bool PGSCHEMAADD(const ConnRef& conn, const std::vector<std::string>& schemas);

// Removes the schema's tables from the connection's Tables; always true.
bool PGSCHEMAREMOVE(const ConnRef& conn, const std::string& schema);

}  // namespace sqlgate
