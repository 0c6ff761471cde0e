/*
 * Holds the statements the journals run and the rules that go with them: which filter a key means,
 * which invoice a reprint takes, how receipts become quoted lists, and what is said before a
 * pending receipt is settled by hand. Nothing here opens a window or a connection; the functions
 * work on their arguments alone. The statements take their values as $ members, and the special
 * values "**" for the cashier and "*" for the type switch a condition off. Key handling runs in
 * two steps, KeyOfPrometState from box to key and FpFilterOfKey from key to filter.
 */
#include "brimvel/admin/journals_model.h"

#include "brimvel/fiscal/receiptstate.h"
#include "didizev/text.h"
#include "platform/gui/keys.h"

namespace brimvel {

// The state column and the fiscal filter come from the one rule of a
// receipt's state: a pending receipt is a row of its own, under the fiscal
// filter, never among the receipts that are not fiscal.
const std::string kBlagajnaQuery =
    "select t.sifra as s, t.naziv, d.fp, d.brracuna as brn, d.iznos, d.gotovina, d.cekovi, d.kartice, "
    "d.ostalo\r\n"
    "from (select tip, " + StateSql() + " as fp, count(*) as brracuna, sum(iznos) as iznos, sum(iznos-pl_cek-pl_kre-pl_ost) as "
    "gotovina, sum(pl_cek) as cekovi, sum(pl_kre) as kartice, sum(pl_ost) as ostalo\r\n"
    "from kasa_dok_godine\r\n"
    "where kid=$KLIJENT\r\n"
    "and objekat=$OBJEKAT\r\n"
    "and vd='255'\r\n"
    "and\tcase when $KASIR<>'**' then kasir=$KASIR else true end\r\n"
    "and (datum>=$STAMPOD and datum<$STAMPDO::timestamp+interval '1 second')\r\n"
    "and " + FiscalFilterSql() + "\r\n"
    "group by 1, 2) d\r\n"
    "left outer join tipovi t on t.sifra=d.tip\r\n"
    "order by t.sifra;\r\n";

// The inner select filters the receipts first, and the left joins then keep a receipt whose
// partner, cashier or type has no row, with those columns null.
const std::string kRacuniDok =
    "select false as stt, " + StateSql("d.") + " as fp, d.sema, d.dokid, d.broj, k.username as kasir, d.datum, "
    "(d.tip||' '||t.naziv)::char(22) as tip, p.sifra as psifra, p.naziv as partner, d.iznos, d.pl_got as got, "
    "d.pl_cek as cek, d.pl_kre as kre, d.pl_ost as ost\r\n"
    "from (select *\r\n"
    "from kasa_dok_godine\r\n"
    "where kid=$KLIJENT\r\n"
    "and objekat=$OBJEKAT\r\n"
    "and vd='255'\r\n"
    "and case $TIP when '*' then true else tip=$TIP end\r\n"
    "and case when $KASIR<>'**' then kasir=$KASIR else true end\r\n"
    "and (datum>=$STAMPOD::timestamp and datum<$STAMPDO::timestamp+interval '1 second')\r\n"
    "and " + FiscalFilterSql() + " ) d\r\n"
    "left outer join partneri p on p.sifra=d.partner\r\n"
    "left outer join korisnik k on k.sifra=d.kasir\r\n"
    "left outer join tipovi   t on t.sifra=d.tip\r\n"
    "order by d.sema desc, d.dokid desc;\r\n";

// The key '*' is the value kRacuniDok tests in $TIP to let every type through. Both halves of the
// union cast to the same widths, so a longer name is cut to 22 characters, code included.
const char* const kRacuniTipovi =
    "select '* Sve transakcije'::char(22) as naziv, '*'::char(1) as sifra\r\n"
    "union\r\n"
    "select (sifra||' '||naziv)::char(22) as naziv, sifra::char(1) as sifra\r\n"
    "from tipovi\r\n"
    "order by sifra;\r\n";

// The condition fp_ceka>0 means that a receipt settled in the meantime gives no row, so an empty
// result says it is no longer pending.
const char* const kPendingReceiptQuery =
    "select fp_ceka, iznos, pl_got, pl_cek, pl_kre, pl_ost, fp_stanje from kasa_dok_godine\r\n"
    "where kid=$KLIJENT and sema=$SEMA and dokid=$DOKID and fp_ceka>0;\r\n";

// Amounts are trimmed because the picture has a fixed width: 1234.5 shows as "1,234.50" without
// leading blanks. The heading of the payment depends on the step, since before the payment is sent
// the amounts are only what the till has stored. When the device has said nothing its line is left
// out, and the lone ";" still leaves a blank line before the instructions.
std::string HandSettleText(const PendingReceipt& r) {
  const auto amount = [](const didizev::Decimal& n) {
    return didizev::AllTrim(didizev::Transform(n, "999,999,999.99"));
  };
  const ReceiptPayment& p = r.payment;
  // The box breaks lines at ";".
  return "Račun " + didizev::AllTrim(r.dokId) + " čeka potvrdu fiskalnog uređaja.;" + "Poslednji korak: " +
         StepText(r.step) + ";" +
         (PaymentSent(r.step) ? "Plaćanje poslato uređaju: " : "Zapisano plaćanje: ") + "iznos " +
         amount(r.iznos) + ";gotovina " + amount(p.got) + ", ček " + amount(p.cek) + ", kartica " + amount(p.kre) +
         ", ostalo " + amount(p.ost) + ";" +
         (r.deviceSaid.empty() ? std::string() : "Uređaj je poslednji javio: " + r.deviceSaid + ";") + ";" +
         "Proverite na fiskalnom uređaju da li je račun izdat.;Fiskalni: sa plaćanjem koje uređaj pokazuje.";
}

std::optional<FpFilter> FpFilterOfKey(long key) {
  // Fiscal has an empty prefix and is also what StartQuery sets, so a journal's plain title stands
  // for this filter.
  if (key == gui::Key::Alt('F')) return FpFilter{1, ""};
  if (key == gui::Key::Alt('N')) return FpFilter{0, "(N) "};
  if (key == gui::Key::Alt('S')) return FpFilter{-1, "(S) "};
  return std::nullopt;
}

long KeyOfPrometState(int state) {
  // Any state other than 0 and 1 means all receipts. The keys must stay ones that FpFilterOfKey
  // knows, or a click on the box would do nothing.
  return state == 0 ? gui::Key::Alt('N') : state == 1 ? gui::Key::Alt('F') : gui::Key::Alt('S');
}

PrintKind PrintKindOf(const std::string& tipCode, int ostSign) {
  // The order of the tests and the sign decide type "N": 0 gives WithBuyer, 1 gives Transfer, and
  // -1 passes every test and ends as OwnType. For "S" and "P" the sign does not matter.
  if (tipCode == "S" || (tipCode == "N" && ostSign == 0)) return PrintKind::WithBuyer;
  if (tipCode == "N" && ostSign > 0) return PrintKind::Transfer;
  if (tipCode == "P") return PrintKind::Marked;
  return PrintKind::OwnType;
}

namespace {

// A list item is quoted, a comma between: an empty one or one holding a quote
// or a comma could not be read back.
bool Listable(const std::string& item) { return !item.empty() && item.find_first_of("',") == std::string::npos; }

// The comma goes before every item but the first: A gives 'A', then B gives 'A','B'.
void Append(std::string& list, const std::string& item) { list += (list.empty() ? "'" : ",'") + item + "'"; }

}  // namespace

std::string DokLista(const std::vector<std::string>& ids) {
  std::string list;
  // An id that cannot be listed is skipped without a word, and repeated ids stay. If none passes,
  // the result is the empty string.
  for (const std::string& id : ids)
    if (Listable(id)) Append(list, id);
  return list;
}

ReportList ReportListOf(const std::vector<ListedReceipt>& receipts) {
  ReportList list;
  for (const ListedReceipt& r : receipts) {
    // Both parts are tested before either is added, so the two lists keep the same length and
    // order. Receipts (2023, A1), (empty, A2) and (2024, A1) give 'A1','A1' and '2023','2024'.
    // This is also why ReportList::empty needs to look at one list only.
    if (!Listable(r.sema) || !Listable(r.dokId)) continue;
    Append(list.dokLista, r.dokId);
    Append(list.semaLista, r.sema);
  }
  return list;
}

}  // namespace brimvel
