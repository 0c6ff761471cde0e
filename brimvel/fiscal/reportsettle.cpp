#include "brimvel/fiscal/reportsettle.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"

namespace brimvel {

namespace {

std::vector<std::string> StillPending() {
  auto q = didizev::TQuery::New();
  // Every year's: a receipt left pending at New Year waits in last year's schema.
  q->Query = "select dokid from kasa_dok_godine\r\nwhere kid=$KLIJENT and objekat=$OBJEKAT and vd='255' and fp_ceka>0 "
             "order by sema, dokid;\r\n";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  std::vector<std::string> ids;
  const sqlgate::ResultRef rows = sqlgate::PGUSE(nullptr, q);
  for (int n = 1; rows && n <= rows->rows(); ++n) ids.push_back(didizev::AllTrim(didizev::Var2Char(rows->Get("dokid", n))));
  sqlgate::PGCLOSE(rows);
  return ids;
}

}  // namespace

std::string StillPendingText(const std::vector<std::string>& dokIds) {
  std::string list;
  for (const std::string& id : dokIds) list += (list.empty() ? "" : ", ") + id;
  return "Fiskalni uređaj nije potvrdio račune: " + list + " !\r\n" +
         "Izveštaj ih ne broji. Biće izbrojani u prvom izveštaju posle potvrde.";
}

std::vector<std::string> SettleBeforeReport(TFpDriver& fp, gui::Window* parent) {
  // What the settling could not decide it has already told; the report
  // runs all the same, and its mark names what is left.
  SettlePending(fp, parent);
  const std::vector<std::string> pending = StillPending();
  if (!pending.empty()) MYMSGBOX(parent, kBoxWarning, StillPendingText(pending));
  return pending;
}

}  // namespace brimvel
