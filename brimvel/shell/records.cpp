/*
 * Holds the program's shared records as function-local statics, each made on first use.
 */
#include "brimvel/shell/records.h"

namespace brimvel {

namespace {

void FillSysApp(didizev::TType& app) {
  app.Init();
  app.Set("MaxKusur", 5000);
  app.Set("MaxKusurCek", 500);
  app.Set("MaxLength", 30);
  app.Set("Decimals", 2);
}

didizev::TType& MadeSysApp() {
  static didizev::TType app;
  return app;
}

}  // namespace

didizev::TType& SysApp() {
  // Runs once, on the first call. It fills through MadeSysApp, since calling SysApp here would
  // re-enter this initialisation.
  static const bool filled = (FillSysApp(MadeSysApp()), true);
  (void)filled;
  return MadeSysApp();
}

didizev::TType& SysPos() {
  static didizev::TType pos;
  return pos;
}

didizev::TType& SysUsr() {
  static didizev::TType usr;
  return usr;
}

void ResetSysRecords() {
  FillSysApp(SysApp());
  SysPos().Init();
  SysUsr().Init();
}

}  // namespace brimvel
