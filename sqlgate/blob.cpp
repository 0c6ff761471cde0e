#include "sqlgate/blob.h"

#include "sqlgate/tresult.h"

namespace sqlgate {

namespace {

// Runs `work` between "BEGIN TRANSACTION;" and "COMMIT TRANSACTION;"; the
// result sets of the two statements are freed at once. A failed statement has
// shown the connection's error box; the work runs all the same, as the
// server then refuses the large-object calls themselves.
template <typename Work>
auto inTransaction(TPostGre& conn, Work work) {
  auto run = [&conn](const char* sql) {
    conn.exec(sql);
    if (conn.Result) conn.Result->destroy();
  };
  run("BEGIN TRANSACTION;");
  auto result = work();
  run("COMMIT TRANSACTION;");
  return result;
}

}  // namespace

Oid PGBLOBNEW(const ConnRef& conn) {
  const ConnRef& c = orDefault(conn);
  if (!c) return 0;
  return inTransaction(*c, [&] { return c->LoCreat(); });
}

bool PGBLOBDELETE(const ConnRef& conn, Oid oid) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  return inTransaction(*c, [&] { return c->LoUnLink(oid) == 1; });
}

bool PGBLOBEMPTY(const ConnRef& conn, Oid oid) {
  const ConnRef& c = orDefault(conn);
  if (!c || !PGBLOBDELETE(c, oid)) return false;
  return inTransaction(*c, [&] { return c->LoCreate(oid) > 0; });
}

bool PGBLOBWRITE(const ConnRef& conn, Oid oid, const std::string& data) {
  const ConnRef& c = orDefault(conn);
  if (!c) return false;
  return inTransaction(*c, [&] {
    LoDescriptor lo = c->LoOpen(oid);
    if (!lo.opened) return false;
    bool written = c->LoWrite(lo.fd, data);
    c->LoClose(lo.fd);
    return written;
  });
}

std::string PGBLOBREAD(const ConnRef& conn, Oid oid) {
  const ConnRef& c = orDefault(conn);
  if (!c) return {};
  return inTransaction(*c, [&] {
    LoDescriptor lo = c->LoOpen(oid);
    if (!lo.opened) return std::string();
    std::string data = c->LoRead(lo.fd);
    c->LoClose(lo.fd);
    return data;
  });
}

}  // namespace sqlgate
