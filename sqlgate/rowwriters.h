// Row writers: insert, change and delete one row of a table, addressing
// existing rows by their row id (the table's `oid` identity column).
//
// Only tables the program knows may be written: the name must be the table
// element of a pair in the connection's `Tables` (case-sensitive, whole name)
// or be qualified with a schema (contain a "."). Any other name shows
// "Operacija.<op>" CR LF "Tabela '<name>' nepostoji." titled "Greska" and
// nothing is sent.
//
// Table and column names are the program's own and go into the statement as
// they stand; values go in as SQL literals (PGDATA). A value missing for a
// column name is written as NULL.
#pragma once

#include <cstdint>
#include <string>

#include "didizev/dataset.h"
#include "didizev/value.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"

namespace sqlgate {

// Statement texts (lines end in CR LF as the server log shows them):
//   insert into t (a,b)\r\nvalues (1,'x') returning oid;
//   update t set a = 1,b = 'x'\r\nwhere oid=812;
//   delete from t where oid=812;
std::string appendStatement(const std::string& table, const didizev::Names& names,
                            const didizev::Array& values);
std::string updateStatement(const std::string& table, std::int64_t rowId, const didizev::Names& names,
                            const didizev::Array& values);
std::string deleteStatement(const std::string& table, std::int64_t rowId);
// The insert as a common table expression named like the table, followed by
// `query`: a query that reads the table by its plain name then reads just the
// inserted row, so that one statement stores the row and reads it back.
//   with t as (insert into t (a,b)\r\nvalues (1,'x') returning *)\r\n<query>
std::string appendReadStatement(const std::string& table, const didizev::Names& names,
                                const didizev::Array& values, const std::string& query);

// True when the table may be written through `conn` (see above).
bool knownTable(const TPostGre& conn, const std::string& table);

// Inserts a row; the row id of the new row, or 0 when the table is refused,
// the server refuses the statement (error box) or gives no row id.
std::int64_t PGAPPEND(const ConnRef& conn, const std::string& table, const didizev::Names& names,
                      const didizev::Array& values);

// Inserts a row and runs `query` over it (appendReadStatement); the result,
// or null when the table is refused or the server refuses the statement
// (error box). The caller frees the result with PGCLOSE.
ResultRef PGAPPENDREAD(const ConnRef& conn, const std::string& table, const didizev::Names& names,
                       const didizev::Array& values, const std::string& query);

// Changes the row with the row id; true when the statement succeeded (also
// when no row has that id).
bool PGUPDATE(const ConnRef& conn, const std::string& table, std::int64_t rowId, const didizev::Names& names,
              const didizev::Array& values);

// Deletes the row with the row id; true when the statement succeeded.
bool PGDELETE(const ConnRef& conn, const std::string& table, std::int64_t rowId);

}  // namespace sqlgate
