/*
 * Asks for a day, and for the stock report an outlet too, in a small form and hands the answers to
 * VIEWREPORT. The sales path needs nothing but the form. The stock path first connects to the
 * master, checks its version and reads the outlet list, and disconnects before the form opens, so
 * its connection is not held while the user chooses. The report is therefore given connection
 * parameters, not that connection.
 */
#include "brimvel/admin/izvestaji.h"

#include "brimvel/admin/viewreport.h"
#include "brimvel/fiscal/boxes.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "didizev/date.h"
#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "vistel/pickers/tdlgedt.h"

namespace brimvel {

namespace {

using didizev::Value;

// The outlet list over the master on `master`: the own outlet, then the
// master's warehouses of it.
didizev::Array Objekti(const sqlgate::ConnRef& master) {
  // The own outlet comes from the settings and goes in first, so the list has an entry even when
  // Master_Present is false or the query gives no rows. IzvStanja takes front() of the list and
  // relies on this.
  const auto own = OwnOutlet(SysPos().Get("Obj_Sifra").Text(), SysPos().Get("Obj_Naziv").Text());
  didizev::Array list{Value::MakeArray({Value(own.first), Value(own.second)})};
  if (!SysPos().Get("Master_Present").Logical()) return list;
  auto qry = didizev::TQuery::New();
  qry->Query = kMagaciniQuery;
  qry->Set("Klijent", SysPos().Get("Kli_Sifra"));
  qry->Set("Objekat", SysPos().Get("Obj_Sifra"));
  // The result can be null, which the loop's condition tests before it asks for rows; its rows
  // count from 1.
  const sqlgate::ResultRef rs = sqlgate::PGUSE(master, qry);
  for (int row = 1; rs && row <= rs->rows(); ++row)
    list.push_back(Value::MakeArray({rs->FieldGet("naziv", row), rs->FieldGet("sifra", row)}));
  sqlgate::PGCLOSE(rs);
  return list;
}

}  // namespace

const char* const kMagaciniQuery =
    "select sifra||' '||naziv as naziv, sifra\r\n"
    "from magacini\r\n"
    "where klijent=$KLIJENT and vrsta='1' and pripada=$OBJEKAT\r\n"
    "order by sifra;\r\n";

std::pair<std::string, std::string> OwnOutlet(const std::string& sifra, const std::string& naziv) {
  // Code "12" and name "Centar" give "12 Centar" with 16 blanks behind it, and "12" as the key.
  return {didizev::PadR(sifra + " " + naziv, 25), sifra};
}

void IzvProdaje(gui::Window* main) {
  vistel::TDlgEdt form(nullptr, main);
  form.Title = "Prodaja na dan";
  form.AddCtrl("Datum", Value(didizev::Date::Today()), {}, std::string("Datum"));
  form.Create();
  didizev::CENTERTOPARENT(form);
  // The answers are read from form.Result, so the report is called before the form is destroyed.
  if (form.ShowModal(1)) VIEWREPORT("PRODAJA", "P", {{"DATUM", form.Result->Get("Datum")}});
  form.Destroy();
}

void IzvStanja(gui::Window* main) {
  // The outlets and the report come from the master: one that cannot be
  // reached, or is of another version, is said and no form opens.
  const sqlgate::ConnRef master = sqlgate::TPostGre::New();
  if (!master->connect(MasterSettingsParams(SysPos()))) {
    MYMSGBOX(main, kBoxError, "Server nije dostupan.\r\nProverite internet konekciju !");
    return;
  }
  sqlgate::PGTYPES(master);
  // The version check comes before the warehouse query, so a refused master is not asked for
  // outlets. The early return waits until after disconnect, which both outcomes need.
  const bool refused = RefusedOtherMaster(master, main);
  const didizev::Array objekti = refused ? didizev::Array{} : Objekti(master);
  master->disconnect();
  if (refused) return;
  vistel::TDlgEdt form(nullptr, main);
  form.Title = "Stanje na dan";
  // The second element of the first entry is the own outlet's code, so the form opens on the own
  // outlet.
  form.AddCtrl("Objekat", objekti.front().AsArray()->at(1), Value::MakeArray(objekti), std::string("Objekat"));
  form.AddCtrl("Datum", Value(didizev::Date::Today()), {}, std::string("Datum"));
  form.Create();
  didizev::CENTERTOPARENT(form);
  // The day is read in the tills' time, as the settlement posts it.
  if (form.ShowModal(1)) {
    VIEWREPORT("PRODAJA", "S", {{"OBJEKAT", form.Result->Get("Objekat")}, {"DATUM", form.Result->Get("Datum")}},
               InTimeZone(MasterSettingsParams(SysPos()), TillTimeZone(sqlgate::oPg)));
  }
  form.Destroy();
}

}  // namespace brimvel
