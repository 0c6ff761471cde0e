/*
 * Runs the SQL by which a till records its period-closing reports. Both statements are bound to
 * the session's client and till by one helper and run on the default connection, inside a
 * transaction the caller opens and ends. The lock must be taken before the mark is stored, because
 * the database computes the mark's sums from the receipts it sees when the insert runs.
 */
#include "brimvel/fiscal/fiscalmark.h"

#include "brimvel/shell/records.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace brimvel {

using didizev::Value;

std::shared_ptr<didizev::TQuery> TillStatement(const std::string& text) {
  auto q = didizev::TQuery::New();
  q->Query = text;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  return q;
}

// The reference is to a function-local static, so a value written through it holds for each later
// lock in the process.
std::string& ReportLockWait() {
  static std::string wait = kLockWait;
  return wait;
}

bool TakeReportLock(bool shown) {
  auto lock = TillStatement("select funkcije.izvestaj_zakljucaj($KLIJENT,$OBJEKAT,$CEKANJE);\r\n");
  lock->Set("Cekanje", Value(ReportLockWait()));
  return sqlgate::PGEXEC(nullptr, lock, shown);
}

// One statement picks the receipts, inserts the mark with their sums and links each receipt to the
// mark's oid, so sums and links come from the same set. Cash 100, card 50, cheque 20 and other 5
// give got 100, kre 50 and cek 25. With no receipts the ungrouped sums still yield one row, with
// nulls.
bool StoreFiscalMark(const std::string& tip, const ReceiptKey& without, bool shown) {
  // The receipts of every year's schema: one confirmed fiscal after New Year
  // still lies in last year's. A receipt is known by its schema and its id.
  auto q = TillStatement(
      "with racuni as (select sema, kid, dokid, iznos, pl_got, pl_cek, pl_kre, pl_ost from kasa_dok_godine d\r\n"
      "where kid=$KLIJENT and objekat=$OBJEKAT and vd='255' and stt_fp=true and not exists "
      "(select 1 from fp_report_racuni_godine r where r.dok_sema=d.sema and r.kid=d.kid and r.dokid=d.dokid "
      "and r.tip=$TIP) and (d.sema, d.dokid) is distinct from ($BEZSEME::text, $BEZDOKA::text)),\r\n"
      "oznaka as (insert into fp_report(tip,korisnik,objekat,got,cek,kre,iznos,ceka)\r\n"
      "select $TIP, $KORISNIK, $OBJEKAT, sum(pl_got), sum(pl_cek+pl_ost), sum(pl_kre), sum(iznos), "
      "(select coalesce(string_agg(dokid, ',' order by sema, dokid), '') from kasa_dok_godine "
      "where kid=$KLIJENT and objekat=$OBJEKAT and vd='255' and fp_ceka>0)\r\n"
      "from racuni returning oid)\r\n"
      "insert into fp_report_racuni (izvestaj, tip, dok_sema, kid, dokid)\r\n"
      "select oznaka.oid, $TIP, racuni.sema, racuni.kid, racuni.dokid from oznaka, racuni;\r\n");
  q->Set("Tip", Value(tip));
  q->Set("Korisnik", Value(std::string(kAdminCode)));
  // Only the id decides whether a receipt is left out. Otherwise both values are nil, and "is
  // distinct from" still keeps the rows, where a plain <> against null would drop them.
  const bool left = !without.dokId.empty();
  q->Set("BezSeme", left ? Value(without.sema) : Value());
  q->Set("BezDoka", left ? Value(without.dokId) : Value());
  return sqlgate::PGEXEC(nullptr, q, shown);
}

}  // namespace brimvel
