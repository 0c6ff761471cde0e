/*
 * Holds the two order queries and turns the open-order list into ids, a total and the earliest
 * year schema. Marked, payable and reloaded orders all come from one walk, Collect, and differ
 * only in which rows it accepts. IdArray then writes such ids as one value for a statement's array
 * parameter.
 */
#include "brimvel/hall/orderlist.h"

#include "didizev/text.h"
#include "didizev/value.h"

namespace brimvel {
namespace {

// Walks the list from its first row, taking the rows `take` accepts, and
// puts the current row back.
template <typename Take>
ListedOrders Collect(didizev::DataSet& ds, Take take) {
  ListedOrders listed;
  if (ds.Empty()) return listed;
  const long current = ds.RecNo();
  // The walk ends past the last row, so the row number saved before it is needed to put the list
  // back.
  for (ds.GoTop(); !ds.Eof(); ds.Skip()) {
    if (!take(ds)) continue;
    listed.ids.push_back(didizev::AllTrim(ds.Get("dokid").Text()));
    listed.total = listed.total + ds.Get("iznos").Number();
    const std::string sema = didizev::AllTrim(ds.Get("sema").Text());
    // Schema names are compared as text, so the earliest year is found only while the names sort
    // in year order.
    if (listed.sema.empty() || sema < listed.sema) listed.sema = sema;
  }
  ds.GoTo(current);
  return listed;
}

bool Marked(const didizev::DataSet& ds) {
  const didizev::Value sel = ds.Get("sel");
  return sel.IsLogical() && sel.Logical();
}

}  // namespace

const char* const kOpenOrdersQuery =
    "select false as sel, sema, dokid, broj, reon, sto, datum::time::char(8) as vreme, iznos\r\n"
    "from kasa_dok_godine\r\n"
    "where kid=$KLIJENT and vd='258' and kasir=$KONOBAR and reon=$REON and sto=$STO and stt=false\r\n"
    "order by sema desc, broj desc;\r\n";

const char* const kOrderLinesQuery =
    "select s.dokstav as rbroj, a.naziv, s.kol, s.cena, s.iznos\r\n"
    "from (select * from kasa_stav_godine where kid=$KLIJENT and sema=$SEMA and dokid=$DOKID) s\r\n"
    "left outer join artikli a on a.sifra=s.sifra\r\n"
    "order by dokstav;\r\n";

ListedOrders MarkedOrders(didizev::DataSet& ds) { return Collect(ds, Marked); }

ListedOrders PayableOrders(didizev::DataSet& ds) {
  ListedOrders listed = MarkedOrders(ds);
  // With three rows and none marked, all three are taken; with one marked, only that one.
  if (listed.ids.empty()) listed = Collect(ds, [](const didizev::DataSet&) { return true; });
  return listed;
}

std::string IdArray(const std::vector<std::string>& ids) {
  std::string text = "{";
  for (const std::string& id : ids) {
    // Only the opening brace is there before the first id, so no comma precedes it; an empty list
    // gives {}.
    if (text.size() > 1) text += ",";
    text += '"';
    for (char c : id) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

ListedOrders ReloadOrders(didizev::DataSet& ds) {
  ds.ReFresh();
  ListedOrders left = Collect(ds, [](const didizev::DataSet&) { return true; });
  ds.GoTop();
  return left;
}

}  // namespace brimvel
