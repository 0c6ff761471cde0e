#include "brimvel/fiscal/dbizvestaj.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::TQuery;

std::shared_ptr<TQuery> Lines(std::initializer_list<const char*> lines) {
  auto q = TQuery::New();
  for (const char* line : lines) q->Query += std::string(line) + "\r\n";
  return q;
}

bool StoreReport(const didizev::Value& totals, const std::string& dokId) {
  auto report = Lines({"delete from kasa_report", "where kid=$KID and dokid=$DOKID;", "",
                       "insert into kasa_report "
                       "(kid,dokid,datum,vreme,broj,iznos,gotovina,cek,kartica,t0,t1,t2,t3,t4,t5,t6,t7,t8,t9,stamp)",
                       "values ($KID,$DOKID,$DATUM,$VREME,$BROJ,$IZNOS,$GOTOVINA,$CEK,$KARTICA,$T0,$T1,$T2,$T3,$T4,$T5,"
                       "$T6,$T7,$T8,$T9,now());"});
  report->SetData(totals);
  report->Set("Kid", SysPos().Get("Kli_Sifra"));
  report->Set("DokId", dokId);
  if (!sqlgate::PGEXEC(nullptr, report)) return false;

  auto header = Lines({"insert into kasa_dok (kid,objekat,vd,broj,magacin,tip,kasir,stt_pers)",
                       "values ($KLIJENT,$OBJEKAT,$VD,$BROJ,$MAGACIN,$TIP,$KASIR,$PERS);"});
  header->Set("Klijent", SysPos().Get("Kli_Sifra"));
  header->Set("Objekat", SysPos().Get("Pos_Sifra"));
  header->Set("Vd", "250");
  header->Set("Broj", didizev::Right(dokId, 6));
  header->Set("Magacin", SysPos().Get("Obj_Sifra"));
  header->Set("Tip", "D");
  header->Set("Kasir", SysUsr().Get("Sifra"));
  header->Set("Pers", SysPos().Get("Master_Persist"));
  return sqlgate::PGEXEC(nullptr, header);
}

bool StoreInTransaction(const didizev::Value& totals) {
  if (!sqlgate::PGEXEC(nullptr, "begin;")) return false;
  // Inside the transaction: two reports stored at once cannot take one number.
  sqlgate::PGEXEC(nullptr, "lock table kasa_dok in share row exclusive mode;");
  if (StoreReport(totals, NextDailyReportId()) && sqlgate::PGEXEC(nullptr, "commit;")) return true;
  sqlgate::PGEXEC(nullptr, "rollback;", false);
  return false;
}

}  // namespace

void TellUnreadFigures(const std::vector<std::string>& figures) {
  if (figures.empty()) return;
  std::string list;
  for (const std::string& f : figures) list += (list.empty() ? "" : ", ") + f;
  MYMSGBOX(nullptr, kBoxWarning,
           "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: " + list +
               ".\r\nU bazi su upisani kao 0; proverite ih na izveštaju koji je uređaj odštampao.");
}

std::string NextDailyReportId() {
  auto q = Lines({"select max(broj) from kasa_dok where kid=$KLIJENT and objekat=$OBJEKAT and vd='250';"});
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  const didizev::Value last = sqlgate::PGGET(nullptr, q);
  const didizev::Decimal number = (last.IsNumber() ? last.Number() : didizev::Val(last.Text())).Int() + 1;
  return SysPos().Get("Pos_Sifra").Text() + "250" + didizev::PadL(number.ToString(), 6, '0');
}

bool DBIZVESTAJ(const didizev::Value& totals) {
  if (StoreInTransaction(totals)) return true;
  // The database layer's own words are no answer for the cashier.
  MYMSGBOX(nullptr, kBoxError,
           "Dnevni izveštaj nije upisan u bazu.\r\nUređaj ga je odštampao: njegovi podaci su na odštampanom izveštaju.");
  return false;
}

}  // namespace brimvel
