#include "brimvel/shell/schemaversion.h"

#include "sqlgate/tresult.h"
#include "vistel/dialogs/msgbox.h"

#include <cstdlib>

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

}  // namespace brimvel
