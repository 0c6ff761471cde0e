/*
 * Gathers a stored receipt from the database and lays it out as slip text. ReadObracun reads the
 * orders first and the lines second, and gives up at the first query that fails. StampNow and the
 * caller complete the same record with the moment and the waiter. ObracunText then works from that
 * record alone, so it must be filled before the call; a field left empty prints as blank space.
 */
#include "brimvel/hall/obracun.h"

#include "brimvel/fiscal/devicetext.h"
#include "brimvel/hall/hallsql.h"
#include "brimvel/hall/orderlist.h"
#include "brimvel/shell/yearschema.h"
#include "didizev/date.h"
#include "didizev/datetime.h"
#include "didizev/text.h"
#include "didizev/tquery.h"

#include <initializer_list>
#include <memory>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Transform;

constexpr long kWidth = 30;
constexpr const char* kCrLf = "\r\n";

std::string Rule() { return didizev::Replicate("-", kWidth); }
std::string Centred(const std::string& text) { return didizev::PadC(text, kWidth); }

std::shared_ptr<didizev::TQuery> ReceiptQuery(const std::string& dokId, std::initializer_list<std::string> lines) {
  auto q = HallQuery(lines);
  q->Set("DokId", dokId);
  return q;
}

}  // namespace

std::string ObracunText(const Obracun& o) {
  std::string text;
  const auto line = [&text](const std::string& l) { text += l + kCrLf; };

  // The title's 16 characters and the masked id's 14 fill the 30 columns exactly: 001258000123
  // prints as 001-258-000123.
  line(Centred("KONACNI OBRACUN " + Transform(o.dokId, "@R XXX-XXX-XXXXXX")));
  line(Rule());
  for (const ObracunOrder& p : o.orders)
    line("  " + p.broj + " " + p.vreme + " " + Transform(p.iznos, "999,999.99"));
  line(Rule());
  line(Centred(o.datum + " " + o.vreme));
  line(Rule());
  Decimal total;
  for (const ObracunLine& s : o.lines) {
    total = total + s.iznos;
    // Two digits, a blank and at most 27 characters of the name make 30, so a longer name is cut
    // rather than wrapped.
    line(Transform(s.rbr, "99") + " " + didizev::Left(OneLineText(s.naziv), 27));
    // Also 30 columns: 3 blanks, 6 for the quantity, 9 for the price, 10 for the amount and the
    // two signs. Widening one mask overruns the slip line.
    line("   " + Transform(s.kol, "99.999") + "x" + Transform(s.cena, "99,999.99") + "=" +
         Transform(s.iznos, "999,999.99"));
  }
  line(Rule());
  // The label takes 20 columns, so the total ends in the same column as the line amounts above it.
  line("   SVEGA:           " + Transform(total, "999,999.99"));
  line("");
  line(Centred(OneLineText(o.konobar)));
  line("");
  line(Centred("DOBILI STE KONACNI OBRACUN"));
  line(Centred("Sacekajte fiskalni racun"));
  return text;
}

std::optional<Obracun> ReadObracun(const std::string& dokId, const std::vector<std::string>& orderIds) {
  Obracun o;
  o.dokId = dokId;
  auto orders = ReceiptQuery(dokId, {"select broj, datum::time::char(8) as vreme, iznos",
                                     "from kasa_dok_godine",
                                     "where kid=$KLIJENT and lnk_dokid=$DOKID and sema>=$SEMA and "
                                     "dokid=any($LISTA::varchar[])",
                                     "order by sema, dokid;"});
  // The lower bound is the schema on the search path, the same one in which the unqualified
  // kasa_stav of the second query is found.
  orders->Set("Sema", PathYearSchema());
  orders->Set("Lista", IdArray(orderIds));
  const bool ordersRead = EachRow(orders,
                                  [&o](const sqlgate::TResult& r, int n) {
                                    o.orders.push_back({TextOf(r.FieldGet("broj", n)),
                                                        TextOf(r.FieldGet("vreme", n)),
                                                        r.FieldGet("iznos", n).Number()});
                                  });
  if (!ordersRead) return std::nullopt;
  const bool linesRead = EachRow(
      ReceiptQuery(dokId, {"select s.dokstav as rbr, a.orgsifra as sifra, a.naziv as pnaziv, a.jm, s.kol, s.cena, "
                           "s.iznos",
                           "from (select * from kasa_stav where kid=$KLIJENT and dokid=$DOKID #OID) s",
                           "left outer join artikli a on a.sifra=s.sifra",
                           "order by dokstav;"}),
      [&o](const sqlgate::TResult& r, int n) {
        // The left join keeps a line whose article is gone: its name becomes empty text, and its
        // amount still counts in the total.
        o.lines.push_back({r.FieldGet("rbr", n).Number(), TextOf(r.FieldGet("pnaziv", n)),
                           r.FieldGet("kol", n).Number(), r.FieldGet("cena", n).Number(),
                           r.FieldGet("iznos", n).Number()});
      });
  if (!linesRead) return std::nullopt;
  return o;
}

void StampNow(Obracun& o) {
  o.datum = didizev::DToC(didizev::Date::Today());
  o.vreme = didizev::Right(didizev::TIMESTAMPNOW(), 8);
}

}  // namespace brimvel
