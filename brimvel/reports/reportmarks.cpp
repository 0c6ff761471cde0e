#include "brimvel/reports/reportmarks.h"

#include "brimvel/shell/records.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::TQuery;
using didizev::Value;

// The receipts of this till in the period of mark kind $TIP and user
// $KORISNIK. The period's start is compared as the stored time stamp itself,
// never as text cut to whole seconds.
constexpr const char* kReceipts =
    "from kasa_dok\r\n"
    "where kid=$KLIJENT and objekat=$OBJEKAT and vd='255' and (datum>(select coalesce(max(vreme),'-infinity') "
    "from fp_report where tip=$TIP and korisnik=$KORISNIK and objekat=$OBJEKAT) and datum<=now())";

constexpr const char* kSums =
    "sum(iznos) as izn,\r\n"
    "sum(case when tip='S' then pl_got else 0 end) as got,\r\n"
    "sum(case when tip='S' then pl_cek else 0 end) as cek,\r\n"
    "sum(case when tip='S' then pl_kre else 0 end) as kre,\r\n"
    "sum(case when tip='S' then pl_ost else 0 end) as vau,\r\n"
    "sum(case when tip='V' then pl_ost else 0 end) as rac,\r\n"
    "sum(case when tip='K' then pl_ost else 0 end) as rnk";

std::shared_ptr<TQuery> Statement(const std::string& text, const std::string& tip, const std::string& korisnik) {
  auto q = TQuery::New();
  q->Query = text;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("Tip", Value(tip));
  q->Set("Korisnik", Value(korisnik));
  return q;
}

Decimal Amount(const sqlgate::TResult& rs, const char* column) {
  const Value v = rs.FieldGet(column);
  return v.IsNumber() ? v.Number() : Decimal();
}

Takings ReadTakings(const sqlgate::TResult& rs, bool withMealVouchers) {
  Takings t{Amount(rs, "izn"), Amount(rs, "got"), Amount(rs, "cek"), Amount(rs, "kre"),
            Amount(rs, "vau"), Amount(rs, "rac"), Amount(rs, "rnk"), {}};
  if (withMealVouchers) t.tob = Amount(rs, "tob");
  return t;
}

// The rows of a query, or nothing when it failed.
sqlgate::ResultRef Rows(const std::shared_ptr<TQuery>& q) {
  sqlgate::ResultRef rs = sqlgate::PGUSE(nullptr, q);
  if (rs && sqlgate::orDefault(nullptr)->LastError.status == "PGRES_TUPLES_OK") return rs;
  sqlgate::PGCLOSE(rs);
  return nullptr;
}

// A mark written with the sums shown on a slip: vouchers, transfers and house
// accounts go with the cheques; meal vouchers only into the total.
bool StoreSlipMark(const std::string& tip, const std::string& korisnik, const Takings& t) {
  auto q = Statement(
      "insert into fp_report(tip,korisnik,objekat,got,cek,kre,iznos,t0,t1,t2,t3,t4,t5,t6,t7,t8,t9)\r\n"
      "values ($TIP,$KORISNIK,$OBJEKAT,$GOT,$CEK,$KRE,$IZNOS,0,0,0,0,0,0,0,0,0,0);\r\n",
      tip, korisnik);
  q->Set("Got", Value(t.got));
  q->Set("Cek", Value(t.cek + t.vau + t.rac + t.rnk));
  q->Set("Kre", Value(t.kre));
  q->Set("Iznos", Value(t.izn));
  return sqlgate::PGEXEC(nullptr, q);
}

// Runs `read` and, when it gave sums, `mark` in one transaction that sees one
// snapshot: the sums, the waiter rows and the mark all share the period's end.
template <class Read, class Mark>
auto InOneTransaction(Read read, Mark mark) -> decltype(read()) {
  if (!sqlgate::PGEXEC(nullptr, "begin isolation level repeatable read;")) return std::nullopt;
  auto result = read();
  if (result && mark(*result)) {
    sqlgate::PGEXEC(nullptr, "commit;");
  } else {
    sqlgate::PGEXEC(nullptr, "rollback;", false);
  }
  return result;
}

std::vector<WaiterTakings> ReadWaiters(sqlgate::TResult& rs) {
  std::vector<WaiterTakings> waiters;
  while (!rs.Eof()) {
    waiters.push_back({rs.FieldGet("sifra").Text(), rs.FieldGet("ime").Text(), rs.FieldGet("prezime").Text(),
                       ReadTakings(rs, false)});
    rs.Skip();
  }
  return waiters;
}

}  // namespace

std::optional<Takings> PresekNefiskalni(const std::string& konobar) {
  return InOneTransaction(
      [&]() -> std::optional<Takings> {
        auto q = Statement(std::string("select ") + kSums + ",\r\nsum(case when tip='L' then pl_ost else 0 end) as tob\r\n" +
                               kReceipts + " and kasir=$KONOBAR;\r\n",
                           kMarkPresek, konobar);
        q->Set("Konobar", Value(konobar));
        const sqlgate::ResultRef rs = Rows(q);
        if (!rs) return std::nullopt;
        const Takings t = ReadTakings(*rs, true);
        sqlgate::PGCLOSE(rs);
        return t;
      },
      [&](const Takings& t) { return StoreSlipMark(kMarkPresek, konobar, t); });
}

std::optional<DailyTakings> DnevniNefiskalni() {
  return InOneTransaction(
      []() -> std::optional<DailyTakings> {
        const sqlgate::ResultRef waiters = Rows(Statement(
            std::string("select k.sifra, k.ime, k.prezime, d.izn, d.got, d.cek, d.kre, d.vau, d.rac, d.rnk\r\n"
                        "from (select kasir,\r\n") +
                kSums + "\r\n" + kReceipts +
                "\r\ngroup by kasir) d\r\n"
                "left outer join korisnik k on k.sifra=d.kasir\r\n"
                "order by k.sifra;\r\n",
            kMarkDnevni, kAdminCode));
        if (!waiters) return std::nullopt;
        DailyTakings daily{ReadWaiters(*waiters), {}};
        sqlgate::PGCLOSE(waiters);
        const sqlgate::ResultRef till =
            Rows(Statement(std::string("select ") + kSums + "\r\n" + kReceipts + ";\r\n", kMarkDnevni, kAdminCode));
        if (!till) return std::nullopt;
        daily.till = ReadTakings(*till, false);
        sqlgate::PGCLOSE(till);
        return daily;
      },
      [](const DailyTakings& d) { return StoreSlipMark(kMarkDnevni, kAdminCode, d.till); });
}

bool FiscalMark(const std::string& tip) {
  return sqlgate::PGEXEC(
      nullptr, Statement(std::string("insert into fp_report(tip,korisnik,objekat,got,cek,kre,iznos)\r\n"
                                     "select $TIP, $KORISNIK, $OBJEKAT, sum(pl_got), sum(pl_cek+pl_ost), "
                                     "sum(pl_kre), sum(iznos)\r\n") +
                             kReceipts + " and stt_fp=true;\r\n",
                         tip, kAdminCode));
}

}  // namespace brimvel
