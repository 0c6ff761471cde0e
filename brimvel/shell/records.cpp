#include "brimvel/shell/records.h"

#include "didizev/date.h"
#include "platform/gui/colour.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace brimvel {

namespace {

using didizev::Value;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A stable identifier of the workstation: the machine id when the system has one.
std::string WorkstationId() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  return id;
}

std::string CurrentDir() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

Value Scheme(std::initializer_list<gui::Rgb> colours) {
  didizev::Array a;
  for (const auto& c : colours) a.push_back(Value(gui::MakeRgbColour(c)));
  return Value::MakeArray(std::move(a));
}

void FillSysApp(didizev::TType& app) {
  app.Init();
  app.Set("DeskTop", Value());
  app.Set("TrySize", Value::MakeArray({Value(0), Value(0)}));
  app.Set("App", Value());
  app.Set("Ident", Value::MakeArray({Value("QDX"), Value("Tarsilon"), Value("2.1")}));
  app.Set("Godina", std::to_string(didizev::Date::Today().Year()));
  app.Set("Path", CurrentDir());
  app.Set("Exe", "brimvel");
  app.Set("Popis", false);
  app.Set("WsId", WorkstationId());
  app.Set("WsOs", "");
  app.Set("WsName", Env("HOSTNAME"));
  app.Set("WsUser", Env("USER"));
  app.Set("WsClient", Env("CLIENTNAME"));
  app.Set("WsSession", Env("SESSIONNAME"));
  app.Set("WsIp", Value());
  app.Set("WsPid", Value());
  app.Set("VirtKeyb", 0);
  app.Set("Gradient", false);
  app.Set("ClrBGround", gui::Colour::White);
  app.Set("ClrText", gui::Colour::Blue);
  app.Set("ClrGroup", gui::Colour::Red);
  app.Set("ClrIznos", gui::MakeRgbColour(200, 0, 0));
  app.Set("ClrPan", gui::Colour::White);
  app.Set("ClrPanHdr", gui::Colour::White);
  app.Set("ClrPanGrp", gui::Colour::White);
  app.Set("ClrPanArt", gui::Colour::White);
  app.Set("ClrRacun", gui::Colour::Blue);
  app.Set("ClrZArtikal", gui::Colour::Blue);
  app.Set("ClrTblZeleni", Scheme({{0, 60, 116}, {255, 255, 255}, {0, 255, 0}, {0, 0, 0}, {128, 128, 128}}));
  app.Set("ClrTblZuti", Scheme({{0, 60, 116}, {255, 255, 255}, {255, 255, 0}, {0, 0, 0}, {128, 128, 128}}));
  app.Set("ClrTblCrveni", Scheme({{0, 60, 116}, {255, 255, 255}, {255, 0, 0}, {0, 0, 0}, {128, 128, 128}}));
  app.Set("ClrTblCrni", Scheme({{0, 60, 116}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}}));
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
