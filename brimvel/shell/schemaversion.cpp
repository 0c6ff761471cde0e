/*
 * Compares the schema version a database reports with the one compiled in, and turns a mismatch
 * into a message. A master is checked either over a direct connection (RefusedOtherMaster) or by a
 * query that the till's server answers (MasterRefusalOnServer). The Refused functions return true
 * when the caller must stop, having already told the user.
 */
#include "brimvel/shell/schemaversion.h"

#include "sqlgate/tresult.h"
#include "vistel/dialogs/msgbox.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace brimvel {

int SchemaVersion(const sqlgate::ConnRef& conn) {
  // Run without the error box: a database made before versions were
  // recorded lacks the function, and gets the program's word instead.
  if (!conn || !conn->exec("select public.verzija_baze();", false)) return 0;
  const sqlgate::ResultRef& rs = conn->Result;
  // Text that does not start with a number also gives 0, which never equals kSchemaVersion and so
  // counts as another version.
  return rs && rs->rows() > 0 ? std::atoi(rs->getValue(0, 0).c_str()) : 0;
}

std::string TillDbOtherVersionText(std::optional<long> unsent) {
  // An empty optional is not equal to 0, so an unknown count goes on to its own text below.
  if (unsent == 0) return kTillDbOtherVersion;
  const std::string head = "Baza podataka je napravljena za drugu verziju programa.\r\n";
  const std::string how = "kako piše u uputstvu programa (README, odeljak \"A till database of another version\").";
  if (!unsent) {
    return head + "Nije moguće utvrditi da li u njoj ima računa koji nisu poslati matičnoj bazi.\r\n"
                  "Pre nego što napravite novu bazu podataka, proverite to " + how;
  }
  return head + "U njoj ima računa koji nisu poslati matičnoj bazi: " + std::to_string(*unsent) +
         ".\r\nNe pravite novu bazu podataka dok ih ne pošaljete " + how;
}

std::optional<long> UnsentReceipts(const sqlgate::ConnRef& till) {
  // The coalesce turns a missing settings row or a null flag into false, and the answer is then 0.
  if (!till || !till->exec("select case when coalesce((select master_present from root.postavka limit 1), false) "
                           "then (select count(*) from public.replikacija where not repl_stt) else 0 end;",
                           false)) {
    return std::nullopt;
  }
  const sqlgate::ResultRef& rs = till->Result;
  if (!rs || rs->rows() == 0) return std::nullopt;
  return std::atol(rs->getValue(0, 0).c_str());
}

bool SchemaCurrent(const sqlgate::ConnRef& conn) { return SchemaVersion(conn) == kSchemaVersion; }

bool RefusedOtherMaster(const sqlgate::ConnRef& master, gui::Window* owner) {
  if (SchemaCurrent(master)) return false;
  vistel::MYMSGBOX(owner, 152, kMasterDbOtherVersion);
  return true;
}

bool RefusedOtherMaster(const sqlgate::ConnParams& params, gui::Window* owner) {
  const sqlgate::ConnRef master = sqlgate::TPostGre::New();
  // False here means only "not refused": an unreachable master gives it too, so callers cannot
  // take it as proof of a matching version.
  if (!master->connect(params)) return false;
  const bool refused = RefusedOtherMaster(master, owner);
  master->disconnect();
  return refused;
}

std::string MasterRefusalOnServer(const sqlgate::ConnRef& till, const std::string& link) {
  // An empty link is bound as SQL null, not as an empty string.
  std::optional<std::string> via;
  if (!link.empty()) via = link;
  // A server that cannot even be asked (a till database without the
  // function, a broken connection) gives its own message as the reason.
  if (!till) return kMasterVersionUnknown;
  if (!till->execBound("select verzija, razlog from funkcije.master_verzija($1);", {via}, false)) {
    return MasterVersionUnknownText(till);
  }
  const sqlgate::ResultRef& rs = till->Result;
  if (!rs || rs->rows() == 0) return kMasterVersionUnknown;
  const std::string why = rs->getValue(0, 1);
  // A reason outranks the number: the version is compared only when razlog is empty.
  if (!why.empty()) return kMasterVersionUnknown + why;
  return std::atoi(rs->getValue(0, 0).c_str()) == kSchemaVersion ? "" : kMasterDbOtherVersion;
}

// Needs a till that is not null, and must run before another statement on it can replace
// LastError. The leading status line is cut, so the user reads only the server's words.
std::string MasterVersionUnknownText(const sqlgate::ConnRef& till) {
  std::string why = till->LastError.message;
  const std::string status = "FATAL_ERROR\r\n";
  if (why.rfind(status, 0) == 0) why.erase(0, status.size());
  return kMasterVersionUnknown + why;
}

bool RefusedMasterOnServer(const sqlgate::ConnRef& till, gui::Window* owner, const std::string& link) {
  const std::string refusal = MasterRefusalOnServer(till, link);
  if (refusal.empty()) return false;
  vistel::MYMSGBOX(owner, 152, refusal);
  return true;
}

}  // namespace brimvel
