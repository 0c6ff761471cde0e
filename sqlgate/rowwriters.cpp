#include "sqlgate/rowwriters.h"

#include <charconv>

#include "didizev/msgbox.h"
#include "sqlgate/libpq_binding.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"

namespace sqlgate {

using didizev::Array;
using didizev::Names;
using didizev::Value;

namespace {

const Value& valueAt(const Array& values, std::size_t i) {
  static const Value nil;
  return i < values.size() ? values[i] : nil;
}

// The common start of the three writers: the connection when it may write
// the table, else null (after the refusal message).
ConnRef writable(const ConnRef& conn, const std::string& table, const char* operation) {
  const ConnRef& c = orDefault(conn);
  if (!c) return nullptr;
  if (!knownTable(*c, table)) {
    didizev::MsgBox(std::string(operation) + "\r\nTabela '" + table + "' nepostoji.", "Greska");
    return nullptr;
  }
  return c;
}

// "insert into t (a,b)\r\nvalues (1,'x')".
std::string insertInto(const std::string& table, const Names& names, const Array& values) {
  std::string columns, literals;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      columns += ',';
      literals += ',';
    }
    columns += names[i];
    literals += PGDATA(valueAt(values, i));
  }
  return "insert into " + table + " (" + columns + ")\r\nvalues (" + literals + ")";
}

}  // namespace

bool knownTable(const TPostGre& conn, const std::string& table) {
  if (table.find('.') != std::string::npos) return true;
  for (const auto& [schema, name] : conn.Tables)
    if (name == table) return true;
  return false;
}

std::string appendStatement(const std::string& table, const Names& names, const Array& values) {
  // The server hands back the new row's id: tables addressed by row id carry
  // it as an identity column.
  return insertInto(table, names, values) + " returning oid;";
}

std::string appendReadStatement(const std::string& table, const Names& names, const Array& values,
                                const std::string& query) {
  // Inside the query the table's name stands for the inserted row alone: the
  // statement's snapshot could not see the new row in the table itself.
  return "with " + table + " as (" + insertInto(table, names, values) + " returning *)\r\n" + query;
}

std::string updateStatement(const std::string& table, std::int64_t rowId, const Names& names,
                            const Array& values) {
  std::string sql = "update " + table + " set ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    sql += names[i] + " = " + PGDATA(valueAt(values, i));
    sql += i + 1 < names.size() ? "," : "\r\n";
  }
  return sql + "where oid=" + std::to_string(rowId) + ";";
}

std::string deleteStatement(const std::string& table, std::int64_t rowId) {
  return "delete from " + table + " where oid=" + std::to_string(rowId) + ";";
}

std::int64_t PGAPPEND(const ConnRef& conn, const std::string& table, const Names& names, const Array& values) {
  const ConnRef c = writable(conn, table, "Operacija.Append");
  if (!c) return 0;
  const ResultRef result = PGUSE(c, appendStatement(table, names, values));
  std::int64_t rowId = 0;
  if (result && result->exist()) {
    // Read as text: the id does not depend on the connection's type table.
    const std::string text = result->getValue(0, 0);
    std::from_chars(text.data(), text.data() + text.size(), rowId);
  }
  PGCLOSE(result);
  return rowId > 0 ? rowId : 0;
}

ResultRef PGAPPENDREAD(const ConnRef& conn, const std::string& table, const Names& names, const Array& values,
                       const std::string& query) {
  const ConnRef c = writable(conn, table, "Operacija.Append");
  if (!c) return nullptr;
  ResultRef result = PGUSE(c, appendReadStatement(table, names, values, query));
  if (result && result->resultStatus() == kPgresTuplesOk) return result;
  PGCLOSE(result);
  return nullptr;
}

bool PGUPDATE(const ConnRef& conn, const std::string& table, std::int64_t rowId, const Names& names,
              const Array& values) {
  const ConnRef c = writable(conn, table, "Operacija.Update");
  return c && PGEXEC(c, updateStatement(table, rowId, names, values));
}

bool PGDELETE(const ConnRef& conn, const std::string& table, std::int64_t rowId) {
  const ConnRef c = writable(conn, table, "Operacija.Delete");
  return c && PGEXEC(c, deleteStatement(table, rowId));
}

}  // namespace sqlgate
