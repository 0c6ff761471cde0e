/*
 * Reads types, schemas and tables from PostgreSQL's system catalogue and keeps the types and
 * tables in lists on the connection. The queries go through eachRow, which hands over one row at a
 * time and then frees the result set, so a callback must copy what it keeps. New entries are
 * appended without a check for duplicates.
 */
#include "sqlgate/catalogue.h"

#include <algorithm>

#include "didizev/text.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"
#include "sqlgate/ui_hooks.h"

namespace sqlgate {

namespace {

// Walks every row of a query's result set, then frees it; false when the
// query gave no rows.
template <typename Row>
bool eachRow(const ConnRef& conn, const std::string& sql, Row row) {
  ResultRef result = PGUSE(conn, sql);
  bool any = result && result->exist();
  if (any) {
    for (result->GoTop(); !result->Eof(); result->Skip()) row(*result);
  }
  // Closed on both paths, as a query without rows may still have left a result set.
  PGCLOSE(result);
  return any;
}

std::string withSchema(const char* sql, const std::string& schema) {
  std::string text = sql;
  TOPGSET(text, {didizev::Value(schema)});
  return text;
}

}  // namespace

bool PGTYPES(const ConnRef& conn) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  // Read into a list of its own first: the statement's own result set is typed
  // by the table as it stands, which must not change while it is read.
  TypeTable loaded;
  // A name with a leading underscore is PostgreSQL's array type, and typelem is the OID of its
  // element. The row for _int4 therefore gives the pair 23 and "_int4": the element's OID with the
  // array's name.
  bool ok = eachRow(c,
                    "select typelem::integer as id, typname::text as naziv\r\n"
                    "from pg_type\r\n"
                    "where typname in ('_numeric','_int2','_int4','_int8','_float4','_float8','_oid','_date',"
                    "'_bool','_bpchar','_char','_varchar','_text','_name','_time','_timestamp','_timestamptz')\r\n"
                    "order by id;\r\n",
                    [&](const TResult& r) {
                      loaded.emplace_back(static_cast<Oid>(didizev::Val(r.FieldValue("id")).ToInt64()),
                                          didizev::AllTrim(r.FieldValue("naziv")));
                    });
  if (!ok) {
    showMessageBox("Ucitavanje tipova nije uspelo !");
    return false;
  }
  c->Types.insert(c->Types.end(), loaded.begin(), loaded.end());
  return true;
}

bool PGSCHEMA(const ConnRef& conn, const std::string& schema) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  if (schema.empty()) {
    showMessageBox("Naziv seme nije zadat !");
    return false;
  }
  // The callback does nothing, since eachRow's result alone tells whether the schema exists.
  bool exists = eachRow(c, withSchema("select nspname::bpchar as naziv\r\nfrom pg_namespace\r\nwhere nspname=Var1;\r\n",
                                      schema),
                        [](const TResult&) {});
  if (exists) return true;
  // CREATE SCHEMA takes a name, not a value, so the text is quoted as an identifier. Without IF
  // NOT EXISTS it fails on a schema that is already there, hence the query first.
  if (!PGEXEC(c, "CREATE SCHEMA " + quoteIdentifier(schema) + ";")) {
    showMessageBox("Sema nije kreirana !");
    return false;
  }
  return true;
}

bool PGSCHEMAADD(const ConnRef& conn, const std::string& schema) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  // A schema without tables gives false as well, as eachRow reports whether there were rows.
  return eachRow(c,
                 withSchema("select tablename::bpchar as naziv\r\nfrom pg_tables\r\nwhere schemaname=Var1\r\n"
                            "order by naziv;\r\n",
                            schema),
                 [&](const TResult& r) { c->Tables.emplace_back(schema, didizev::AllTrim(r.FieldValue("naziv"))); });
}

bool PGSCHEMAADD(const ConnRef& conn, const std::vector<std::string>& schemas) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  didizev::Array names;
  for (const std::string& schema : schemas) names.emplace_back(schema);
  // The names reach SQL as one quoted array literal.
  const std::string list = PGDATA(didizev::Value::MakeArray(std::move(names)));
  // array_position keeps the caller's order: for {"b", "a"} the tables of b come before those of
  // a, each group sorted by name.
  const std::string sql = "select schemaname::text as sema, tablename::bpchar as naziv\r\nfrom pg_tables\r\nwhere schemaname=any(" +
                          list + "::text[])\r\norder by array_position(" + list + "::text[], schemaname::text), naziv;\r\n";
  return eachRow(c, sql, [&](const TResult& r) {
    c->Tables.emplace_back(r.FieldValue("sema"), didizev::AllTrim(r.FieldValue("naziv")));
  });
}

bool PGSCHEMAREMOVE(const ConnRef& conn, const std::string& schema) {
  const ConnRef& c = orDefault(conn);
  if (!c) return true;
  // Drops the schema's entries from the connection's list only; the database is not touched.
  std::erase_if(c->Tables, [&](const auto& entry) { return entry.first == schema; });
  return true;
}

}  // namespace sqlgate
