/*
 * Keeps the one process-wide identity in a function-local static, built on first use; setting it
 * replaces what later readers see.
 */
#include "vistel/dialogs/appident.h"

namespace vistel {

namespace {
AppIdent& Current() {
  static AppIdent ident;
  return ident;
}
}  // namespace

const AppIdent& AppIdentity() { return Current(); }

void SetAppIdentity(AppIdent ident) { Current() = std::move(ident); }

std::string EventSource(const AppIdent& ident) {
  return ident.family + "_" + ident.edition + "_" + ident.version;
}

}  // namespace vistel
