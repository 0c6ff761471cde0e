/*
 * Holds the SQL that reads, sets and removes the discounts of one document, with the percentage
 * check and the totals. PopustRekalk sums the columns as kPopustLines names them, so a renamed
 * column must change in both.
 */
#include "brimvel/receipts/popust_model.h"

namespace brimvel {

using didizev::Decimal;
using didizev::Value;

// With pop_cena 200 and cena 180, popprc is (200-180)*100/200 = 10; the pop_cena>0 test also
// prevents a division by zero. The outer join keeps lines whose article is not found.
const char* const kPopustLines =
    "select s.dokstav as rbroj, a.sifra as id, a.orgsifra as sifra, a.naziv, a.jm, s.tarifa, s.stopa, s.kol, "
    "case when s.pop_cena>0 then s.pop_cena else s.cena end as cena, "
    "case when s.pop_cena>0 then (s.pop_cena-s.cena)*100/s.pop_cena else 0 end as popprc, s.cena as popcena\r\n"
    "from (select * from kasa_stav where kid=$KLIJENT and dokid=$DOKID) s\r\n"
    "left outer join artikli a on a.sifra=s.sifra\r\n"
    "order by dokstav;\r\n";

// The first update records the price only if none is recorded yet. So 200 at 10% becomes 180, and
// a later 25% gives 150, not 135.
const char* const kPopustNaStav =
    "update kasa_stav set pop_cena=cena\r\n"
    "where kid=$KLIJENT and dokid=$DOKID and dokstav=$DOKSTAV and pop_cena=0;\r\n"
    "\r\n"
    "update kasa_stav set cena=round(pop_cena*(100-$POPUST)/100,2), "
    "iznos=round(kol*round(pop_cena*(100-$POPUST)/100,2),2)\r\n"
    "where kid=$KLIJENT and dokid=$DOKID and dokstav=$DOKSTAV;\r\n";

const char* const kPopustNaSve =
    "update kasa_stav set pop_cena=cena\r\n"
    "where kid=$KLIJENT and dokid=$DOKID and pop_cena=0;\r\n"
    "\r\n"
    "update kasa_stav set cena=round(pop_cena*(100-$POPUST)/100,2), "
    "iznos=round(kol*round(pop_cena*(100-$POPUST)/100,2),2)\r\n"
    "where kid=$KLIJENT and dokid=$DOKID;\r\n";

// SQL evaluates every right-hand side on the old row, so pop_cena can be cleared in the same
// update that restores cena from it.
const char* const kPopustUkini =
    "update kasa_stav set cena=case when pop_cena>0 then pop_cena else cena end, pop_cena=0, "
    "iznos=round(kol*case when pop_cena>0 then pop_cena else cena end,2)\r\n"
    "where kid=$KLIJENT and dokid=$DOKID;\r\n";

// Both bounds are accepted; 100 brings the price to 0.
PercentCheck CheckPercent(const Decimal& percent) {
  if (percent < Decimal(0)) return PercentCheck::Negative;
  if (percent > Decimal(100)) return PercentCheck::AboveHundred;
  return PercentCheck::Ok;
}

// For kol 2, cena 200 and popcena 180 the line adds 400, -40 and 360.
PopustTotals PopustRekalk(didizev::DataSet& lines) {
  PopustTotals t;
  const long row = lines.RecNo();
  for (lines.GoTop(); !lines.Eof(); lines.Skip()) {
    const Decimal kol = lines.Get(Value("kol")).Number();
    const Decimal cena = lines.Get(Value("cena")).Number();
    const Decimal popcena = lines.Get(Value("popcena")).Number();
    t.izn += kol * cena;
    t.pop += kol * (popcena - cena);
    t.upl += kol * popcena;
  }
  lines.GoTo(row);
  return t;
}

}  // namespace brimvel
