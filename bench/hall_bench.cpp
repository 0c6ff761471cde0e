// The hall's refresh at 50, 200 and 1000 tables on one zone: the hall is
// shown, every table is changed in the database before each step (another
// waiter, a new count and amount, so every button changes colour), and the
// step is PanelRefresh and the repaint that follows. Beside it runs its
// floor, in the same loop: a plain libpq query of the same rows and a plain
// Qt Widgets page of as many push buttons at the same places, each given its
// new caption and repainted.
//
// The demo zones and tables are put aside for the run and put back after it.
#include "bench/bench_support.h"
#include "brimvel/app/startup.h"
#include "brimvel/hall/treon.h"
#include "platform/gui/app.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sqlgate::oPg;
using sqlgate::PGEXEC;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr long kZone = 90;
constexpr double kAreaWidth = 512, kAreaHeight = 384;  // a zone page's picture area

// The place of table `i` (from 0) of `count` on a grid that fills the area.
struct Place {
  int x, y, w, h;  // y upwards, as stolovi holds it
};
Place TablePlace(int i, int count) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(count * kAreaWidth / kAreaHeight)));
  const int rows = (count + columns - 1) / columns;
  const int w = static_cast<int>(kAreaWidth) / columns, h = static_cast<int>(kAreaHeight) / rows;
  return {(i % columns) * w, (i / columns) * h, w - 1, h - 1};
}

// One zone of `count` tables in place of the demo's zones, for the run.
class HallData {
 public:
  explicit HallData(int count) {
    PGEXEC(oPg, "create temp table bench_reoni as select * from reoni;"
                "create temp table bench_stolovi as select * from stolovi;"
                "delete from stolovi; delete from reoni;"
                "insert into reoni (sifra, naziv, slika) values (" + std::to_string(kZone) + ", 'Velika sala', 0);");
    std::ostringstream values;
    for (int i = 0; i < count; ++i) {
      const Place p = TablePlace(i, count);
      values << (i ? "," : "") << "(" << kZone << "," << i + 1 << ",'Sto " << i + 1 << "','{" << p.x << "," << p.y
             << "}','{" << p.w << "," << p.h << "}')";
    }
    PGEXEC(oPg, "insert into stolovi (reon, sifra, naziv, pozicija, velicina) values " + values.str() + ";");
  }
  ~HallData() {
    PGEXEC(oPg, "delete from stolovi; delete from reoni;"
                "insert into reoni select * from bench_reoni; insert into stolovi select * from bench_stolovi;"
                "drop table bench_reoni; drop table bench_stolovi;");
    bench::Compact("stolovi, reoni");
  }
  HallData(const HallData&) = delete;
  HallData& operator=(const HallData&) = delete;

  // Round `round` gives every table another status than the round before
  // (free, the logged-in waiter's, another waiter's), a new count and amount.
  static void ChangeEveryTable(int round) {
    const std::string k = std::to_string(round);
    PGEXEC(oPg, "update stolovi set konobar = (array['', '01', '02'])[1 + (sifra + " + k + ") % 3], "
                "porudzbina = (sifra + " + k + ") % 9 + 1, iznos = ((sifra * 37 + " + k + " * 11) % 5000) * 1.5 "
                "where reon = " + std::to_string(kZone) + ";");
  }
};

// The refresh query of the hall, for one zone.
std::string RefreshQuery(long zone) {
  return "select s.sifra, s.porudzbina, s.konobar, s.iznos, k.ime||' '||k.prezime as naziv\r\n"
         "from (select sifra, porudzbina, konobar, iznos\r\nfrom stolovi\r\nwhere reon=" + std::to_string(zone) +
         ") s\r\nleft outer join korisnik k on k.sifra=s.konobar\r\norder by s.sifra;\r\n";
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
 public:
  long paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The least a Qt Widgets and libpq program does for the same step: one query,
// the rows read in order, a new caption on each plain button, the repaint.
class Floor {
 public:
  explicit Floor(int count) : conn_(PQconnectdb("")) {
    page_.resize(static_cast<int>(kAreaWidth), static_cast<int>(kAreaHeight));
    for (int i = 0; i < count; ++i) {
      const Place p = TablePlace(i, count);
      auto* b = new QPushButton(QString("Sto %1").arg(i + 1), &page_);
      b->setGeometry(p.x, static_cast<int>(kAreaHeight) - p.y - p.h, p.w, p.h);
      buttons_.push_back(b);
    }
    page_.show();
    Repaint();
  }
  ~Floor() { PQfinish(conn_); }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }

  void Step() {
    PGresult* r = PQexec(conn_, RefreshQuery(kZone).c_str());
    const int rows = PQntuples(r);
    for (int i = 0; i < rows && i < static_cast<int>(buttons_.size()); ++i) {
      buttons_[i]->setText(QString("Sto %1\n%2\n%3  %4")
                               .arg(QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 4)),
                                    QString::fromUtf8(PQgetvalue(r, i, 1)), QString::fromUtf8(PQgetvalue(r, i, 3))));
    }
    PQclear(r);
    Repaint();
  }

  const std::vector<QPushButton*>& Buttons() const { return buttons_; }

 private:
  static void Repaint() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  PGconn* conn_;
  QWidget page_;
  std::vector<QPushButton*> buttons_;
};

void HallRefresh(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (!bench::ConnectAsWaiter()) {
    state.SkipWithError("no demo database");
    return;
  }
  {
    HallData data(count);
    Floor floor(count);
    if (!floor.Ok()) {
      state.SkipWithError("the floor's connection failed");
      return;
    }
    brimvel::TReon hall(gui::AppDesktop());
    hall.Create();
    hall.QryPor->Set("Konobar", didizev::Value("01"));
    hall.Show();
    hall.PanelRefresh();
    gui::ProcessEvents();

    PaintCounter hallPaints, floorPaints;
    for (const auto& button : hall.aTab.front()->aTbl) button->Widget()->installEventFilter(&hallPaints);
    for (QPushButton* button : floor.Buttons()) button->installEventFilter(&floorPaints);

    double stepTotal = 0, floorTotal = 0;
    int round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      HallData::ChangeEveryTable(++round);
      state.ResumeTiming();
      const auto s = Clock::now();
      hall.PanelRefresh();
      gui::ProcessEvents();
      stepTotal += Since(s);
      state.PauseTiming();
      const auto f = Clock::now();
      floor.Step();
      floorTotal += Since(f);
      state.ResumeTiming();
    }
    bench::ReportFloor(state, stepTotal, floorTotal);
    // Both sides must have repainted every button each round.
    state.counters["painted"] = round ? static_cast<double>(hallPaints.paints) / (round * count) : 0;
    state.counters["floor_painted"] = round ? static_cast<double>(floorPaints.paints) / (round * count) : 0;
    hall.Hide();
    hall.Destroy();
  }
  brimvel::APPEXIT();
}
BENCHMARK(HallRefresh)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
