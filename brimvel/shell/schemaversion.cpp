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
  return rs && rs->rows() > 0 ? std::atoi(rs->getValue(0, 0).c_str()) : 0;
}

bool SchemaCurrent(const sqlgate::ConnRef& conn) { return SchemaVersion(conn) == kSchemaVersion; }

bool RefusedOtherMaster(const sqlgate::ConnRef& master, gui::Window* owner) {
  if (SchemaCurrent(master)) return false;
  vistel::MYMSGBOX(owner, 152, kMasterDbOtherVersion);
  return true;
}

bool RefusedOtherMaster(const sqlgate::ConnParams& params, gui::Window* owner) {
  const sqlgate::ConnRef master = sqlgate::TPostGre::New();
  if (!master->connect(params)) return false;
  const bool refused = RefusedOtherMaster(master, owner);
  master->disconnect();
  return refused;
}

std::string MasterRefusalOnServer(const sqlgate::ConnRef& till, const std::string& link) {
  std::optional<std::string> via;
  if (!link.empty()) via = link;
  if (!till || !till->execBound("select verzija, razlog from master_verzija($1);", {via}, false)) {
    // The server could not even be asked (a till database without the
    // function, a broken connection): its own message is the reason.
    std::string why = till ? till->LastError.message : "";
    if (why.rfind("FATAL_ERROR\r\n", 0) == 0) why.erase(0, 13);
    return kMasterVersionUnknown + why;
  }
  const sqlgate::ResultRef& rs = till->Result;
  if (!rs || rs->rows() == 0) return kMasterVersionUnknown;
  const std::string why = rs->getValue(0, 1);
  if (!why.empty()) return kMasterVersionUnknown + why;
  return std::atoi(rs->getValue(0, 0).c_str()) == kSchemaVersion ? "" : kMasterDbOtherVersion;
}

bool RefusedMasterOnServer(const sqlgate::ConnRef& till, gui::Window* owner, const std::string& link) {
  const std::string refusal = MasterRefusalOnServer(till, link);
  if (refusal.empty()) return false;
  vistel::MYMSGBOX(owner, 152, refusal);
  return true;
}

}  // namespace brimvel
