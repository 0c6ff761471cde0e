/*
 * Supplies the queries behind the cancellation dialog and the conversions around them: filter
 * values into query members, and the result record into a StornoChoice. The cashier list and
 * CashierCode depend on each other, as do the record's field names and StornoChoiceOf.
 */
#include "brimvel/receipts/storno_model.h"

#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/receiptstate.h"
#include "didizev/decimal.h"
#include "didizev/text.h"

namespace brimvel {

using didizev::Value;

// Each entry's text starts with the trimmed code and a blank, which is what CashierCode relies on.
// The final ORDER BY sorts the whole union by code.
const char* const kStornoKasiri =
    "select '** Svi Kasiri' as naziv, '**'::text as sifra\r\n"
    "union\r\n"
    "select trim(sifra)||' '||trim(ime)||' '||trim(prezime) as naziv, trim(sifra) as sifra\r\n"
    "from korisnik\r\n"
    "where sifra<>'000000'\r\n"
    "order by sifra;\r\n";

// The inner NOT EXISTS decides which year a cancellation means. Say id 15 exists in schemas A and
// B, A before B, and a T document in B names 15. If B's receipt is dated no later than T, it is
// the one cancelled and A's stays listed; if B has no such receipt, A's is cancelled.
const std::string kStornoDok =
    "select sema, dokid, tip, broj, datum, iznos, pl_got as got, pl_cek as cek, pl_kre as kre, pl_ost as ost, "
    "partner, " + StateSql("d.") + " as fp\r\n"
    "from kasa_dok_godine d\r\n"
    "where kid=$KLIJENT\r\n"
    "and objekat=$OBJEKAT\r\n"
    "and vd='255'\r\n"
    "and tip in ('S','V')\r\n"
    "and not exists (select 1 from kasa_dok_godine t where t.kid=$KLIJENT and t.objekat=$OBJEKAT "
    "and t.vd='255' and t.tip='T' and t.lnk_dokid=d.dokid and t.sema>=d.sema and t.datum>=d.datum "
    "and not exists (select 1 from kasa_dok_godine n where n.kid=d.kid and n.objekat=d.objekat and n.vd='255' "
    "and n.tip in ('S','V') and n.dokid=d.dokid and n.sema>d.sema and n.sema<=t.sema and n.datum<=t.datum))\r\n"
    "and case when $KASIR<>'**' then kasir=$KASIR else true end\r\n"
    "and (datum>=$STAMPOD::timestamp and datum<$STAMPDO::timestamp+interval '1 second')\r\n"
    "order by sema desc, dokid desc;\r\n";

// Filters by schema as well as id, so lines of another year's receipt with the same id stay out.
// The outer join keeps lines whose article is not found.
const char* const kStornoStv =
    "select s.dokstav as rbroj, a.sifra as id, a.orgsifra as sifra, a.naziv, a.jm, s.tarifa, s.stopa, s.kol, "
    "s.cena, s.iznos\r\n"
    "from (select * from kasa_stav_godine where kid=$KLIJENT and sema=$SEMA and dokid=$DOKID) s\r\n"
    "left outer join artikli a on a.sifra=s.sifra\r\n"
    "order by dokstav;\r\n";

// DToS gives eight digits, yyyymmdd; the template puts dashes after the fourth and the sixth.
std::string StampText(const didizev::Date& date, const std::string& time) {
  return didizev::Transform(didizev::DToS(date), "@R XXXX-XX-XX") + " " + time;
}

std::string CashierCode(const std::string& entry) {
  // Trimming comes first, since a leading blank would leave an empty code. Without any blank, find
  // returns npos and substr keeps the whole text.
  const std::string text = didizev::AllTrim(entry);
  return text.substr(0, text.find(' '));
}

std::string StornoPendingText(const std::string& dokId) {
  // The box breaks lines at ";".
  return "Račun " + didizev::AllTrim(dokId) + " čeka potvrdu fiskalnog uređaja !;" +
         "Dok se ne zna da li je izdat kao fiskalni, ne može se stornirati.;" + kSettleWhereText;
}

std::optional<StornoChoice> StornoChoiceOf(const didizev::TType& out) {
  const Value dokId = out.Get("DokId");
  // Checked before the other fields are converted, so a record that was never filled ends here.
  if (!dokId.IsText() || didizev::AllTrim(dokId.Text()).empty()) return std::nullopt;
  StornoChoice c;
  c.dokId = dokId.Text();
  c.sema = out.Get("Sema").Text();
  c.partner = out.Get("Partner").Text();
  c.izn = out.Get("Izn").Number();
  c.got = out.Get("Got").Number();
  c.cek = out.Get("Cek").Number();
  c.kre = out.Get("Kre").Number();
  c.ost = out.Get("Ost").Number();
  c.nfCopy = out.Get("NfCopy").Logical();
  c.nfDok = out.Get("NfDok").Logical();
  return c;
}

}  // namespace brimvel
