// Large objects, each call in a transaction of its own.
//
// A large object is addressed by its OID, which tables keep in an ordinary
// column (the zone pictures of the hall).
#pragma once

#include <string>

#include "sqlgate/tpostgre.h"

namespace sqlgate {

// A new, empty large object; its OID, 0 on failure.
Oid PGBLOBNEW(const ConnRef& conn);
// Deletes the object and makes it again, empty, under the same OID.
bool PGBLOBEMPTY(const ConnRef& conn, Oid oid);
// Deletes the object; false when there is none.
bool PGBLOBDELETE(const ConnRef& conn, Oid oid);
// Writes the data from the object's start; bytes beyond it keep their value.
bool PGBLOBWRITE(const ConnRef& conn, Oid oid, const std::string& data);
// The object's whole content; "" when it cannot be opened.
std::string PGBLOBREAD(const ConnRef& conn, Oid oid);

}  // namespace sqlgate
