// An article key on the order entry screen (a code typed in the search field
// and Enter) to its line stored in the database and painted in the line
// grid, and the article search by code, barcode and name at 1k, 10k and 100k
// articles. Each prints beside its own time the floor: what a plain libpq
// program with a plain Qt table widget needs for the same step, timed in the
// same run, step and floor taking turns.
#include "bench/bench_support.h"
#include "brimvel/app/startup.h"
#include "brimvel/sales/artsearch.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/sales/tprodajabrw.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"
#include "vistel/grids/browse.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTableView>
#include <QTableWidget>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using sqlgate::oPg;
using sqlgate::PGEXEC;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Lines per order: a fresh order begins after this many, as at a real table.
constexpr int kLinesPerOrder = 20;

// Counts the paints of a widget, so that a run shows that it painted.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  long paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A plain libpq connection from the environment, on the year's schema.
class PlainConnection {
 public:
  PlainConnection() : conn_(PQconnectdb("")) {
    const std::string year = std::to_string(didizev::Date::Today().Year());
    Exec("set search_path to public, root, funkcije, posl" + year);
  }
  ~PlainConnection() { PQfinish(conn_); }
  bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  // Runs the statement and gives the first row's columns as texts.
  std::vector<std::string> Exec(const std::string& sql) {
    PGresult* res = PQexec(conn_, sql.c_str());
    std::vector<std::string> row;
    if (PQntuples(res) > 0)
      for (int c = 0; c < PQnfields(res); ++c) row.emplace_back(PQgetvalue(res, 0, c));
    PQclear(res);
    return row;
  }

 private:
  PGconn* conn_;
};

// The floor of an article key: one insert of the line and its number read
// back, then one row appended to a plain table widget and painted.
class PlainLineFloor {
 public:
  PlainLineFloor() {
    table_.setColumnCount(1);
    table_.resize(288, 600);
    table_.show();
    QCoreApplication::processEvents();
  }
  bool Ok() const { return db_.Ok(); }
  void NewOrder() {
    table_.setRowCount(0);
    dokid_ = "FLOOR" + std::to_string(++order_);
  }
  void Step() {
    const auto row = db_.Exec(
        "insert into kasa_stav (kid,dokid,magacin,datum,sifra,tarifa,stopa,kol,cena,iznos,stt_rob) values "
        "('001','" + dokid_ + "','001',current_date,'000051','1',20,1,180,180,true) returning dokstav, oid");
    const int at = table_.rowCount();
    table_.insertRow(at);
    table_.setItem(at, 0, new QTableWidgetItem(QString::fromStdString(
                              (row.empty() ? std::string() : row[0]) + " 1.000 x Espreso = 180.00")));
    table_.setCurrentCell(at, 0);
    table_.scrollToBottom();
    QCoreApplication::processEvents();
  }
  void Clean() { db_.Exec("delete from kasa_stav where dokid like 'FLOOR%'"); }
  long Paints() const { return paints_.paints; }

 private:
  PlainConnection db_;
  QTableWidget table_;
  PaintCounter paints_{table_.viewport()};
  std::string dokid_;
  int order_ = 0;
};

// The screen's order is stored as a header would be, so that the screen's
// next order gets the next number; `stored` keeps its document id.
void NextOrder(brimvel::TProdaja& screen, std::vector<std::string>& stored) {
  stored.push_back(screen.DokId);
  PGEXEC(oPg, "insert into kasa_dok (kid,objekat,vd,broj,iznos,reon,sto,kasir) values ('" +
                  didizev::Var2Char(brimvel::SysPos().Get("Kli_Sifra")) + "','" +
                  screen.DokId.substr(0, 3) + "','258','" + screen.DokId.substr(6) + "'," +
                  didizev::NTRIM(screen.Iznos()) + ",2,5,'01');");
  screen.NovaPorudzbina();
}

void ArticleKeyToLine(benchmark::State& state) {
  if (!bench::ConnectAsWaiter()) {
    state.SkipWithError("no demo database");
    return;
  }
  PlainLineFloor floor;
  if (!floor.Ok()) {
    state.SkipWithError("no plain connection");
    return;
  }
  {
    brimvel::TProdaja screen(gui::AppDesktop());
    screen.InpParam.Set("Reon", 2);
    screen.InpParam.Set("Sto", 5);
    screen.InpParam.Set("Naziv", "Bašta 5");
    screen.InpParam.Set("Iznos", didizev::Decimal());
    screen.Print = [](const std::string&) {};
    screen.Create();
    screen.SetPosAndSize({0, 0}, {1024, 768});
    screen.NovaPorudzbina();
    screen.Show();
    gui::ProcessEvents();
    PaintCounter gridPaints(screen.Brw->View()->viewport());
    floor.NewOrder();
    std::vector<std::string> stored;

    double stepTotal = 0, floorTotal = 0;
    int lines = 0;
    for (auto _ : state) {
      if (lines++ == kLinesPerOrder) {
        NextOrder(screen, stored);
        floor.NewOrder();
        gui::ProcessEvents();
        lines = 1;
      }
      const Clock::time_point t = Clock::now();
      screen.EdtSearch->SetData("000401");  // Espreso
      screen.PretragaKeyClick(13);
      gui::ProcessEvents();
      const double step = Since(t);
      const Clock::time_point f = Clock::now();
      floor.Step();
      floorTotal += Since(f);
      stepTotal += step;
      state.SetIterationTime(step);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["grid_paints"] = benchmark::Counter(static_cast<double>(gridPaints.paints) / n);
    state.counters["floor_paints"] = benchmark::Counter(static_cast<double>(floor.Paints()) / n);
    bench::ReportFloor(state, stepTotal, floorTotal);
    screen.StornoSve();
    stored.push_back(screen.DokId);  // the boxes' first answer keeps its lines
    screen.Destroy();
    // The orders go as they came: the demo restaurant has none.
    std::string ids;
    for (const std::string& dokid : stored) ids += (ids.empty() ? "'" : ",'") + dokid + "'";
    PGEXEC(oPg, "delete from kasa_stav where dokid in (" + ids + ");"
                "delete from kasa_dok where dokid in (" + ids + ");");
  }
  floor.Clean();
  bench::Compact("kasa_stav, kasa_dok");
  brimvel::APPEXIT();
}
BENCHMARK(ArticleKeyToLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// ---- the article search

// Makes the articles beside the demo ones number `count` (each with a
// barcode), with names none of which begins like a demo article's.
void FillArticles(long count) {
  PGEXEC(oPg,
         "delete from artikli_barkod where sifra like 'B%';"
         "delete from artikli where sifra like 'B%';"
         "insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip) "
         "select 'B' || lpad(to_hex(n), 5, '0'), (300000 + n)::text, "
         "(array['Sok','Pivo','Vino','Čaj','Torta','Salata','Supa','Pica','Riba','Šnicla'])[n % 10 + 1] "
         "|| ' ' || (array['domaći','veliki','mali','ljuti','hladni','topli','zlatni'])[n % 7 + 1] || ' ' || n, "
         "'Kom', '1', 100 + n % 900, true, '' from generate_series(1, " +
             std::to_string(count) + ") n;"
             "insert into artikli_barkod (sifra, barkod) "
             "select 'B' || lpad(to_hex(n), 5, '0'), '87' || lpad(n::text, 11, '0') "
             "from generate_series(1, " +
             std::to_string(count) + ") n;"
             "analyze artikli; analyze artikli_barkod;");
}

// What the waiter types, by search kind: a code, a barcode (of the bench's
// last article but one), a name.
std::string Typed(long kind) {
  switch (kind) {
    case 0: return "401";  // Espreso
    case 1: return "8700000000042";
    default: return "espreso sa";
  }
}

void ArticleSearch(benchmark::State& state) {
  const long kind = state.range(0), count = state.range(1);
  if (!bench::ConnectAsWaiter()) {
    state.SkipWithError("no demo database");
    return;
  }
  PlainConnection plain;
  FillArticles(count);
  const brimvel::ArtSearch s = brimvel::ParseArtSearch(Typed(kind), false);
  const auto q = brimvel::ArtSearchQuery(s);
  // The floor: the found article read by its key, the least one search
  // needs.
  const std::string key = kind == 1 ? "B0002a" : "000051";
  const std::string floorSql =
      "select a.orgsifra, a.naziv, a.jm, a.cena, a.sifra, a.tarifa, t.stopa from artikli a "
      "left join tarife t on t.sifra = a.tarifa where a.sifra = '" + key + "'";
  double stepTotal = 0, floorTotal = 0;
  long found = 0;
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    const sqlgate::ResultRef hits = sqlgate::PGUSE(nullptr, q);
    found = hits ? hits->rows() : 0;
    sqlgate::PGCLOSE(hits);
    const double step = Since(t);
    const Clock::time_point f = Clock::now();
    plain.Exec(floorSql);
    floorTotal += Since(f);
    stepTotal += step;
    state.SetIterationTime(step);
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found));
  bench::ReportFloor(state, stepTotal, floorTotal);
  FillArticles(0);
  bench::Compact("artikli, artikli_barkod");
  brimvel::APPEXIT();
}
BENCHMARK(ArticleSearch)
    ->ArgNames({"by", "articles"})
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
