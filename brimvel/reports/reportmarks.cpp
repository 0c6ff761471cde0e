#include "brimvel/reports/reportmarks.h"

#include "brimvel/shell/records.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"
#include "sqlgate/ui_hooks.h"

#include <utility>

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::TQuery;
using didizev::Value;

// The receipts of this till in the period of mark kind $TIP and user
// $KORISNIK: those after the previous mark in the order of the till's
// receipts and marks (redosled, one sequence for every year), up to every one
// stored before this mark's lock, of every year (the period after last year's
// last mark crosses New Year). The clock does not enter it: it goes back at
// summer time's end and when set right.
constexpr const char* kReceipts =
    "from kasa_dok_godine\r\n"
    "where kid=$KLIJENT and objekat=$OBJEKAT and vd='255' and redosled>(select coalesce(max(redosled),0) "
    "from fp_report_godine where tip=$TIP and korisnik=$KORISNIK and objekat=$OBJEKAT)";

// The server's code for a lock not had within lock_timeout.
constexpr const char* kLockNotAvailable = "55P03";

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

// A sum as a number. Without the connection's type table a numeric column
// reads as text: the sum is then unknown, never taken as zero.
std::optional<Decimal> Amount(const sqlgate::TResult& rs, const char* column) {
  const Value v = rs.FieldGet(column);
  if (v.IsNumber()) return v.Number();
  return std::nullopt;
}

std::optional<Takings> ReadTakings(const sqlgate::TResult& rs, bool withMealVouchers) {
  Takings t;
  const std::pair<const char*, Decimal*> columns[] = {{"izn", &t.izn}, {"got", &t.got}, {"cek", &t.cek},
                                                      {"kre", &t.kre}, {"vau", &t.vau}, {"rac", &t.rac},
                                                      {"rnk", &t.rnk}, {"tob", &t.tob}};
  for (const auto& [column, field] : columns) {
    if (!withMealVouchers && field == &t.tob) continue;
    const std::optional<Decimal> amount = Amount(rs, column);
    if (!amount) {
      sqlgate::showMessageBox(kAmountsUnreadable);
      return std::nullopt;
    }
    *field = *amount;
  }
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

// Opens the mark's transaction and takes the till's report lock before
// anything is read: receipts of the till being stored are committed first,
// new ones wait for the mark. Each statement after it sees the same receipts
// of the till, and now() is the period's end for all of them.
// A receipt held open longer than the wait (another workstation writing it)
// is told in words; any other failure in the layer's own box.
bool BeginLocked() {
  if (!sqlgate::PGEXEC(nullptr, "begin;")) return false;
  if (TakeReportLock(false)) return true;
  const sqlgate::PgError error = sqlgate::orDefault(nullptr)->LastError;
  sqlgate::PGEXEC(nullptr, "rollback;", false);
  if (error.sqlState == kLockNotAvailable) {
    sqlgate::showMessageBox(kReceiptBeingWritten);
  } else {
    sqlgate::showErrorBox(error.message);
  }
  return false;
}

// Runs `read` and, when it gave sums, `mark` in one locked transaction: the
// sums, the waiter rows and the mark all share the period's end.
template <class Read, class Mark>
auto InOneTransaction(Read read, Mark mark) -> decltype(read()) {
  if (!BeginLocked()) return std::nullopt;
  auto result = read();
  if (result && mark(*result)) {
    sqlgate::PGEXEC(nullptr, "commit;");
  } else {
    sqlgate::PGEXEC(nullptr, "rollback;", false);
  }
  return result;
}

std::optional<std::vector<WaiterTakings>> ReadWaiters(sqlgate::TResult& rs) {
  std::vector<WaiterTakings> waiters;
  while (!rs.Eof()) {
    const std::optional<Takings> takings = ReadTakings(rs, false);
    if (!takings) return std::nullopt;
    waiters.push_back({rs.FieldGet("sifra").Text(), rs.FieldGet("ime").Text(), rs.FieldGet("prezime").Text(),
                       *takings});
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
        const std::optional<Takings> t = ReadTakings(*rs, true);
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
        std::optional<std::vector<WaiterTakings>> rows = ReadWaiters(*waiters);
        sqlgate::PGCLOSE(waiters);
        if (!rows) return std::nullopt;
        const sqlgate::ResultRef till =
            Rows(Statement(std::string("select ") + kSums + "\r\n" + kReceipts + ";\r\n", kMarkDnevni, kAdminCode));
        if (!till) return std::nullopt;
        const std::optional<Takings> total = ReadTakings(*till, false);
        sqlgate::PGCLOSE(till);
        if (!total) return std::nullopt;
        return DailyTakings{std::move(*rows), *total};
      },
      [](const DailyTakings& d) { return StoreSlipMark(kMarkDnevni, kAdminCode, d.till); });
}

bool FiscalMark(const std::string& tip) {
  if (!BeginLocked()) return false;
  const bool stored = StoreFiscalMark(tip);
  return sqlgate::PGEXEC(nullptr, stored ? "commit;" : "rollback;", stored) && stored;
}

}  // namespace brimvel
