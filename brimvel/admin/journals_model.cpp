#include "brimvel/admin/journals_model.h"

#include "platform/gui/keys.h"

namespace brimvel {

const char* const kBlagajnaQuery =
    "select t.sifra as s, t.naziv, d.stt_fp as fp, d.brracuna as brn, d.iznos, d.gotovina, d.cekovi, d.kartice, "
    "d.ostalo\r\n"
    "from (select tip, stt_fp, count(*) as brracuna, sum(iznos) as iznos, sum(iznos-pl_cek-pl_kre-pl_ost) as "
    "gotovina, sum(pl_cek) as cekovi, sum(pl_kre) as kartice, sum(pl_ost) as ostalo\r\n"
    "from kasa_dok\r\n"
    "where kid=$KLIJENT\r\n"
    "and objekat=$OBJEKAT\r\n"
    "and vd='255'\r\n"
    "and\tcase when $KASIR<>'**' then kasir=$KASIR else true end\r\n"
    "and (datum>=$STAMPOD and datum<$STAMPDO::timestamp+interval '1 second')\r\n"
    "and case $FP when -1 then true when 0 then stt_fp=false when 1 then stt_fp=true end\r\n"
    "group by tip, stt_fp) d\r\n"
    "left outer join tipovi t on t.sifra=d.tip\r\n"
    "order by t.sifra;\r\n";

const char* const kRacuniDok =
    "select false as stt, d.stt_fp as fp, d.dokid, d.broj, k.username as kasir, d.datum, "
    "(d.tip||' '||t.naziv)::char(22) as tip, p.sifra as psifra, p.naziv as partner, d.iznos, d.pl_got as got, "
    "d.pl_cek as cek, d.pl_kre as kre, d.pl_ost as ost\r\n"
    "from (select *\r\n"
    "from kasa_dok\r\n"
    "where kid=$KLIJENT\r\n"
    "and objekat=$OBJEKAT\r\n"
    "and vd='255'\r\n"
    "and case $TIP when '*' then true else tip=$TIP end\r\n"
    "and case when $KASIR<>'**' then kasir=$KASIR else true end\r\n"
    "and (datum>=$STAMPOD::timestamp and datum<$STAMPDO::timestamp+interval '1 second')\r\n"
    "and case $FP when -1 then true when 0 then stt_fp=false when 1 then stt_fp=true end ) d\r\n"
    "left outer join partneri p on p.sifra=d.partner\r\n"
    "left outer join korisnik k on k.sifra=d.kasir\r\n"
    "left outer join tipovi   t on t.sifra=d.tip\r\n"
    "order by d.dokid desc;\r\n";

const char* const kRacuniTipovi =
    "select '* Sve transakcije'::char(22) as naziv, '*'::char(1) as sifra\r\n"
    "union\r\n"
    "select (sifra||' '||naziv)::char(22) as naziv, sifra::char(1) as sifra\r\n"
    "from tipovi\r\n"
    "order by sifra;\r\n";

std::optional<FpFilter> FpFilterOfKey(long key) {
  if (key == gui::Key::Alt('F')) return FpFilter{1, ""};
  if (key == gui::Key::Alt('N')) return FpFilter{0, "(N) "};
  if (key == gui::Key::Alt('S')) return FpFilter{-1, "(S) "};
  return std::nullopt;
}

long KeyOfPrometState(int state) {
  return state == 0 ? gui::Key::Alt('N') : state == 1 ? gui::Key::Alt('F') : gui::Key::Alt('S');
}

PrintKind PrintKindOf(const std::string& tipCode, int ostSign) {
  if (tipCode == "S" || (tipCode == "N" && ostSign == 0)) return PrintKind::WithBuyer;
  if (tipCode == "N" && ostSign > 0) return PrintKind::Transfer;
  if (tipCode == "P") return PrintKind::Marked;
  return PrintKind::OwnType;
}

std::string DokLista(const std::vector<std::string>& ids) {
  std::string list;
  for (const std::string& id : ids) {
    if (id.empty() || id.find_first_of("',") != std::string::npos) continue;
    list += (list.empty() ? "'" : ",'") + id + "'";
  }
  return list;
}

}  // namespace brimvel
