#include "brimvel/app/startup.h"

#include "brimvel/admin/reportrun.h"
#include "brimvel/app/appinit.h"
#include "brimvel/fiscal/devicewaitbox.h"
#include "brimvel/settings/postavka_rules.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "brimvel/shell/updatecmd.h"
#include "didizev/ttype.h"
#include "platform/gui/heapahead.h"
#include "platform/gui/preparelook.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "update/tupdate.h"
#include "vistel/dialogs/msgbox.h"

#include <optional>

namespace brimvel {

namespace {

using sqlgate::oPg;
using sqlgate::PGEXEC;

SettingsDialog& Settings() {
  static SettingsDialog dialog = [] { return RunPostavka(nullptr); };
  return dialog;
}

long& Exit() {
  static long code = 0;
  return code;
}

std::string ConnValue(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// The year's schema is the database's own (its owner's or a superuser's) or
// is not made yet: the year's receipts go into it, and what it holds runs
// with the till's rights. Asked before it is on the search path, and of the
// system catalogue by its own names.
bool YearSchemaOwn(const std::string& godina) {
  return sqlgate::PGGET(oPg, "select count(*)::text from pg_catalog.pg_namespace n join pg_catalog.pg_roles r on "
                             "r.oid = n.nspowner where n.nspname = 'posl" +
                                 godina +
                                 "' and not r.rolsuper and n.nspowner <> (select d.datdba from "
                                 "pg_catalog.pg_database d where d.datname = pg_catalog.current_database());")
             .Text() == "0";
}

bool MasterPersistent() {
  return SysPos().Get("Master_Present").Logical() && SysPos().Get("Master_Persist").Logical();
}

// True when the link is made; a master of another version, or one whose
// version cannot be looked up over the link, keeps none, and so does one the
// link cannot reach: each is said. The connection text, password and all, is
// bound, never part of the statement.
bool ConnectMaster(const std::string& godina) {
  const std::string info = MasterConnInfo(MasterSettingsParams(SysPos()));
  if (!oPg->execBound("select dblink_connect('mpersist',$1);", {info}, false)) {
    vistel::MYMSGBOX(nullptr, 152, MasterVersionUnknownText(oPg));
    return false;
  }
  if (RefusedMasterOnServer(oPg, nullptr, "mpersist")) {
    PGEXEC(oPg, "select dblink_disconnect('mpersist');");
    return false;
  }
  PGEXEC(oPg, "select dblink_exec('mpersist','set search_path to public, root, funkcije, posl" + godina + ";');");
  PGEXEC(oPg, "select dblink_exec('mpersist','set datestyle to sql, dmy;');");
  return true;
}

// The fonts and the pictures of the windows up to the waiter's login:
// the main window, the busy box, the hall and the login with its keypad.
// Prepared while the server opens the session, they are ready when those
// windows first paint. A font missing here is only made later, when first
// used.
gui::Look StartupLook() {
  return {{"8.Arial", "8.MS Sans Serif", "8.MS Sans Serif Bold", "10.MS Sans Serif Bold", "12.MS Sans Serif Bold",
           "12.Verdana Bold", "12.Tahoma Bold CE", "14.Tahoma", "18.Tahoma",
           "20.Calibri Bold", "10.Courier New CE", "10.Courier New CE Bold"},
          {{gui::PictureKind::Bitmap, 101},
           {gui::PictureKind::Icon, 110},
           {gui::PictureKind::Icon, 112},
           {gui::PictureKind::Png, 120},
           {gui::PictureKind::Icon, 118},
           {gui::PictureKind::Png, 55},
           {gui::PictureKind::Png, 56},
           {gui::PictureKind::Png, 57},
           {gui::PictureKind::Icon, 111}}};
}

// Heap the windows up to the login take after the look has been prepared:
// their images, the style's caches and, without a window system, their
// backing stores.
constexpr std::size_t kFirstWindowsHeap = 4 << 20;

}  // namespace

SettingsDialog SetSettingsDialog(SettingsDialog dialog) {
  SettingsDialog old = std::move(Settings());
  Settings() = std::move(dialog);
  return old;
}

void DBESYS() { oPg = sqlgate::TPostGre::New(); }

std::string MasterConnInfo(const sqlgate::ConnParams& params) {
  std::string info;
  for (const auto& [key, value] : params) info += (info.empty() ? "" : " ") + key + "=" + ConnValue(value);
  return info;
}

bool APPCONFIG() {
  bool ok = false;
  const sqlgate::ResultRef rs = sqlgate::PGUSE(oPg, "select * from postavka;");
  if (rs && rs->rows() > 0) {
    // A blank code is no more a firm, outlet or till than "***" is.
    const auto unset = [&rs](const char* col) { return CodeUnset(didizev::Value(rs->FieldValue(col))); };
    if (unset("kli_sifra") || unset("obj_sifra") || unset("pos_sifra")) {
      if (Settings()) {
        ok = Settings()();
      } else {
        // No settings dialog plugged in: the program cannot be set up here.
        vistel::MYMSGBOX(nullptr, 152, kSettingsNotMade);
      }
    } else {
      SysPos().SetData(rs->GetData());
      ok = true;
    }
  }
  if (!rs || rs->rows() == 0) {
    // No settings row (or the query failed): the program cannot go on.
    vistel::MYMSGBOX(nullptr, 152, "Podešavanja kase nisu pronađena.");
  }
  sqlgate::PGCLOSE(rs);
  return ok;
}

bool MAIN(std::string_view arg, const sqlgate::ConnParams& params, const MainDisplay& mainDisplay) {
  Exit() = 0;
  InstallReportRunner();
  InstallDeviceWaitBox();
  APPINIT();
  SysApp().Set("Gradient", GradientFromArg(arg.empty() ? "False" : arg));
  if (!oPg) DBESYS();
  // While the session opens: the look, then the heap mapped ahead. Mapping
  // holds up the loading of libraries, which by then has usually ended.
  std::optional<gui::HeapAhead> firstWindows;
  if (!oPg->connect(params, [&firstWindows] {
        gui::PrepareLook(StartupLook());
        firstWindows.emplace(kFirstWindowsHeap);
      })) {
    vistel::MYMSGBOX(nullptr, 152, "Inicijalizacija baze nije moguća.");
    return false;
  }
  const std::string godina = SysApp().Get("Godina").Text();
  if (!YearSchemaOwn(godina)) {
    vistel::MYMSGBOX(nullptr, 152, "Šema posl" + godina + " ne pripada vlasniku baze.");
    return false;
  }
  // One round trip each: the session's settings, the type table, the year's
  // row (made when missing; its schema comes with it) and the table lists.
  // The year's schema may be named on the search path before it exists: the
  // path takes it from the moment it is made.
  PGEXEC(oPg, "set search_path to public, root, funkcije, posl" + godina + ";\r\nset datestyle to sql, dmy;");
  sqlgate::PGTYPES(oPg);
  // Nothing is written to a database of another version: it would refuse a
  // day's work half-way (a receipt's state it has no room for).
  if (!SchemaCurrent(oPg)) {
    vistel::MYMSGBOX(nullptr, 152, TillDbOtherVersionText(UnsentReceipts(oPg)));
    return false;
  }
  // The year is four digits of today's date, never outside input.
  PGEXEC(oPg, "insert into godina (sifra) select '" + godina + "' where not exists (select 1 from godina where sifra='" +
                  godina + "');");
  sqlgate::PGSCHEMAADD(oPg, std::vector<std::string>{"public", "root", "posl" + godina});

  const bool configured = APPCONFIG();
  if (configured) {
    const bool linked = MasterPersistent() && ConnectMaster(godina);
    Exit() = mainDisplay ? mainDisplay() : 2;
    if (linked) PGEXEC(oPg, "select dblink_disconnect('mpersist');");
  }
  sqlgate::PGSCHEMAREMOVE(oPg, "posl" + godina);
  sqlgate::PGSCHEMAREMOVE(oPg, "root");
  sqlgate::PGSCHEMAREMOVE(oPg, "public");
  return configured;
}

long ExitCode() { return Exit(); }

void APPEXIT() {
  update::EndUpdateDialogs();
  if (oPg && oPg->Connected()) oPg->disconnect();
  InstallUpdateAtExit(ExitCode());
}

}  // namespace brimvel
