/*
 * Gives the shell a clock caption, an on-screen keyboard switch, a second database connection and
 * a keyed text transform. Most of these read their settings from the SysApp or SysPos record at
 * each call. REMOTECONNECT and REMOTEDISCONNECT form a pair around one connection.
 */
#include "brimvel/shell/utilities.h"

#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "didizev/processes.h"
#include "didizev/window_api.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

constexpr const char* kDefaultKey = "Qd7#kL2p9Z";
constexpr const char* kFill = "x4T!m8Rw0s";

std::string Godina() { return SysApp().Get("Godina").Text(); }

}  // namespace

void TIMER(const std::function<void(const std::string&)>& setCaption) {
  if (setCaption) setCaption(TimerNow());
}

void OSK() {
  // The keyboard is a program of its own: its window belongs to the keyboard
  // process started here, and ending that process closes it.
  if (const auto running = didizev::KeyboardProcess()) {
    didizev::StartedProcesses::Instance().Terminate(*running);
  } else {
    didizev::APIOSKSHOW(SysApp().Get("Path").Text());
  }
}

void VKEYBCREATE() { didizev::APIOSKSHOW(SysApp().Get("Path").Text()); }

void VKEYBDESTROY() {
  const auto handle = SysApp().Get("VirtKeyb").Number();
  if (handle > didizev::Decimal(0)) didizev::APIDESTROYWINDOW(handle.ToInt64());
}

sqlgate::ConnRef REMOTECONNECT() {
  auto conn = sqlgate::TPostGre::New();
  // Key/value parameters: a blank or quote in a setting cannot add another one.
  if (!conn->connect(MasterSettingsParams(SysPos()))) {
    // A failed connection is closed here and reported as null, which REMOTEDISCONNECT accepts.
    conn->disconnect();
    return nullptr;
  }
  sqlgate::PGEXEC(conn, "set search_path to public, root, funkcije, posl" + Godina() + ";");
  sqlgate::PGEXEC(conn, "set datestyle to sql, dmy;");
  sqlgate::PGTYPES(conn);
  sqlgate::PGSCHEMAADD(conn, "public");
  sqlgate::PGSCHEMAADD(conn, "root");
  sqlgate::PGSCHEMAADD(conn, "posl" + Godina());
  return conn;
}

void REMOTEDISCONNECT(const sqlgate::ConnRef& conn) {
  if (!conn) return;
  // Schemas are removed while the connection is still open. Godina is read afresh, so it must not
  // change after REMOTECONNECT, or another schema name is removed.
  sqlgate::PGSCHEMAREMOVE(conn, "posl" + Godina());
  sqlgate::PGSCHEMAREMOVE(conn, "root");
  sqlgate::PGSCHEMAREMOVE(conn, "public");
  conn->disconnect();
}

std::string MYCRYPT(const std::string& text, const std::string& key) {
  // A short key is filled up from the default one: three characters keep their place and seven
  // follow.
  const std::string k = key.empty() ? std::string(kDefaultKey) : (key + kDefaultKey).substr(0, 10);
  const std::string t = (text + kFill).substr(0, 10);
  std::string out;
  for (unsigned char c : t) {
    int code = c;
    for (unsigned char kc : k) {
      code += kc;
      // Wraps by 255, not 256: 250 plus 10 gives 5, while a sum of exactly 255 stays.
      if (code > 255) code -= 255;
    }
    out += static_cast<char>(code);
  }
  return out;
}

}  // namespace brimvel
