#include "brimvel/hall/orderops.h"

#include "brimvel/hall/hallsql.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/yearschema.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"

#include <functional>

namespace brimvel {
namespace {

using didizev::AllTrim;
using didizev::Decimal;

long Whole(const didizev::Value& v) { return static_cast<long>(v.Number().ToInt64()); }

// The year schemas of the open orders of the firm that `where` picks (over
// kasa_dok's columns), for the values `set` gives: an order left open at New
// Year is changed in its own year's schema. Nothing when the database
// refused.
std::optional<std::vector<std::string>> YearsOf(const std::string& where,
                                                const std::function<void(didizev::TQuery&)>& set) {
  auto q = HallQuery({"select distinct sema from kasa_dok_godine",
                      "where kid=$KLIJENT and vd='258' and stt=false and " + where, "order by sema;"});
  set(*q);
  std::vector<std::string> years;
  const bool read = EachRow(
      q, [&years](const sqlgate::TResult& r, int n) { years.push_back(AllTrim(TextOf(r.FieldGet("sema", n)))); });
  if (!read) return std::nullopt;
  return years;
}

// The parts of one command that change the orders of each year in its own
// schema, "m1 as (...), m2 as (...)": `change` is a statement on
// #KASA_DOK#, which names the year's table. Both schemas are in one
// database, so the years change together or not at all.
std::string InEveryYear(const std::vector<std::string>& years, const std::string& change) {
  const std::string table = "#KASA_DOK#";
  std::string parts;
  for (std::size_t n = 0; n < years.size(); ++n) {
    std::string statement = change;
    statement.replace(statement.find(table), table.size(), sqlgate::quoteIdentifier(years[n]) + ".kasa_dok");
    parts += (n == 0 ? "m" : ", m") + std::to_string(n + 1) + " as (" + statement + ")";
  }
  return parts;
}

// The orders of MoveOrders, in their years.
std::optional<Moved> MoveInYears(const std::vector<std::string>& years, long oldReon, long oldSto, long newReon,
                                 long newSto, const std::string& moveList, const std::string& konobar) {
  // The list travels as one quoted value cast to an array; the counters move
  // by what was really moved.
  std::string parts;
  for (std::size_t n = 1; n <= years.size(); ++n)
    parts += (n == 1 ? "" : " union all ") + std::string("select iznos from m") + std::to_string(n);
  auto q = HallQuery({
      "with " + InEveryYear(years, "update #KASA_DOK# set reon=$NEWREON, sto=$NEWSTO "
                                   "where kid=$KLIJENT and vd='258' and stt=false and reon=$OLDREON and "
                                   "sto=$OLDSTO and dokid=any($LISTA::varchar[]) returning iznos") + ",",
      "m as (" + parts + "),",
      "c as (select count(*)::integer as n, coalesce(sum(iznos),0) as iznos from m),",
      "o as (update stolovi s set porudzbina=s.porudzbina-c.n, iznos=s.iznos-c.iznos, "
      "konobar=case when (s.porudzbina-c.n)<=0 then '' else s.konobar end",
      "from c where c.n>0 and s.reon=$OLDREON and s.sifra=$OLDSTO returning 1),",
      "t as (update stolovi s set porudzbina=s.porudzbina+c.n, iznos=s.iznos+c.iznos, "
      "konobar=case when s.konobar='' then $KONOBAR else s.konobar end",
      "from c where c.n>0 and s.reon=$NEWREON and s.sifra=$NEWSTO returning 1)",
      "select n, iznos from c;",
  });
  q->Set("NewReon", newReon);
  q->Set("NewSto", newSto);
  q->Set("OldReon", oldReon);
  q->Set("OldSto", oldSto);
  q->Set("Lista", moveList);
  q->Set("Konobar", konobar);
  Moved moved;
  if (!EachRow(q, [&moved](const sqlgate::TResult& r, int n) {
        moved = {Whole(r.FieldGet("n", n)), r.FieldGet("iznos", n).Number()};
      }))
    return std::nullopt;
  return moved;
}

// DeleteOrder in the year schema on the search path.
StornoResult DeleteInYear(const std::string& dokId) {
  // The counters fall by the order as it is stored, only when it was deleted.
  auto q = HallQuery({
      "with d as (delete from kasa_dok",
      "where kid=$KLIJENT and dokid=$DOKID and vd='258' and stt=false",
      "returning dokid, reon, sto, iznos),",
      "l as (delete from kasa_stav where kid=$KLIJENT and dokid in (select dokid from d)),",
      "t as (update stolovi s set porudzbina=s.porudzbina-1, iznos=s.iznos-d.iznos, "
      "konobar=case when (s.porudzbina-1)<=0 then '' else s.konobar end",
      "from d where s.reon=d.reon and s.sifra=d.sto returning 1)",
      "select count(*) as n from d;",
  });
  q->Set("DokId", dokId);
  long deleted = -1;
  if (!EachRow(q, [&deleted](const sqlgate::TResult& r, int n) { deleted = Whole(r.FieldGet("n", n)); }))
    return StornoResult::Failed;
  return deleted > 0 ? StornoResult::Deleted : StornoResult::NotOpen;
}

}  // namespace

StornoResult DeleteOrder(const std::string& dokId) {
  const auto years = YearsOf("dokid=$DOKID", [&dokId](didizev::TQuery& q) { q.Set("DokId", dokId); });
  if (!years) return StornoResult::Failed;
  StornoResult result = StornoResult::NotOpen;
  for (const std::string& year : *years) {
    const ReceiptYear inYear(year);
    result = DeleteInYear(dokId);
    if (result == StornoResult::Failed) break;
  }
  return result;
}

std::vector<MoveTarget> MoveTargets(long reon, long sto, const std::string& konobar) {
  auto q = HallQuery({"select reon, sifra, naziv, iznos",
                      "from stolovi",
                      "where (reon<>$REON or (reon=$REON and sifra<>$STO)) and (konobar='' or konobar=$KONOBAR)",
                      "order by reon desc, sifra desc;"});
  q->Set("Reon", reon);
  q->Set("Sto", sto);
  q->Set("Konobar", konobar);
  std::vector<MoveTarget> targets;
  EachRow(q, [&targets](const sqlgate::TResult& r, int n) {
    const didizev::Value zone = r.FieldGet("reon", n);
    targets.push_back({Whole(zone), Whole(r.FieldGet("sifra", n)),
                       "Reon " + didizev::NTRIM(zone.Number()) + " Sto " + AllTrim(TextOf(r.FieldGet("naziv", n))) +
                           " Iznos " + didizev::NTRIM(r.FieldGet("iznos", n).Number())});
  });
  return targets;
}

std::optional<Moved> MoveOrders(long oldReon, long oldSto, long newReon, long newSto, const std::string& moveList,
                                const std::string& konobar) {
  if (oldReon == newReon && oldSto == newSto) return Moved{};
  // Every year's orders move in one command, the counters with them.
  const auto years = YearsOf("reon=$OLDREON and sto=$OLDSTO and dokid=any($LISTA::varchar[])",
                             [&](didizev::TQuery& q) {
                               q.Set("OldReon", oldReon);
                               q.Set("OldSto", oldSto);
                               q.Set("Lista", moveList);
                             });
  if (!years) return std::nullopt;
  if (years->empty()) return Moved{};
  return MoveInYears(*years, oldReon, oldSto, newReon, newSto, moveList, konobar);
}

std::vector<TakeOverOffer> TakeOverOffers(const std::string& userCode) {
  auto q = HallQuery({
      "select k.sifra::bpchar as kor_sifra, (k.ime||' '||k.prezime)::bpchar as kor_naziv, r.sifra as reon_sifra, "
      "r.naziv::bpchar as reon_naziv, s.iznos",
      "from (select konobar, reon, sum(iznos) as iznos",
      "from stolovi",
      "where konobar<>'' and konobar<>$SIFRA",
      "group by konobar, reon) s",
      "left outer join korisnik k on k.sifra=s.konobar",
      "left outer join reoni    r on r.sifra=s.reon",
      "order by k.sifra, r.sifra;",
  });
  q->Set("Sifra", AllTrim(userCode));
  std::vector<TakeOverOffer> offers;
  EachRow(q, [&offers](const sqlgate::TResult& r, int n) {
    TakeOverOffer o;
    o.korSifra = AllTrim(TextOf(r.FieldGet("kor_sifra", n)));
    if (o.korSifra.empty()) return;  // a waiter code of no user
    o.korNaziv = AllTrim(TextOf(r.FieldGet("kor_naziv", n)));
    o.reonSifra = Whole(r.FieldGet("reon_sifra", n));
    o.reonNaziv = AllTrim(TextOf(r.FieldGet("reon_naziv", n)));
    o.iznos = r.FieldGet("iznos", n).Number();
    o.caption = didizev::PadR(o.korNaziv + " (" + o.reonNaziv + ")", 50) + " " +
                didizev::Transform(o.iznos, "999,999,999.99");
    offers.push_back(std::move(o));
  });
  return offers;
}

bool TakeOver(long reon, const std::string& oldCode, const std::string& newCode) {
  const std::string from = AllTrim(oldCode);
  const std::string to = AllTrim(newCode);
  if (from.empty() || to.empty() || from == to) return false;
  const auto set = [&](didizev::TQuery& q) {
    q.Set("Objekat", SysPos().Get("Pos_Sifra"));
    q.Set("Vd", "258");
    q.Set("Reon", reon);
    q.Set("Old", from);
    q.Set("New", to);
  };
  // The orders of each year in their own year's schema and the tables, in
  // one command.
  const auto years = YearsOf("objekat=$OBJEKAT and reon=$REON and kasir=$OLD", set);
  if (!years) return false;
  const std::string orders =
      InEveryYear(*years, "update #KASA_DOK# set kasir=$NEW where kid=$KLIJENT and objekat=$OBJEKAT and vd=$VD "
                          "and reon=$REON and kasir=$OLD and stt=false");
  auto q = HallQuery({orders.empty() ? "" : "with " + orders,
                      "update stolovi set konobar=$NEW", "where reon=$REON and konobar=$OLD;"});
  set(*q);
  return sqlgate::PGEXEC(nullptr, q);
}

}  // namespace brimvel
