// The hall against the test cluster: zone pages and table buttons from
// reoni and stolovi, table states after PanelRefresh, choosing a table and
// marking its orders, and the main window's sale command with a fake
// fiscal driver that records what it is sent.
#include "brimvel/app/tmain.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/hall/topcije.h"
#include "brimvel/hall/treon.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "didizev/date.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/paint_regions.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "vistel/dialogs/busybox.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using ::testing::ElementsAre;

// What the fake device is told and how it answers.
struct Device {
  bool opens = true;
  std::vector<std::string> calls;
};

class TFpRecorder : public TFpDriver {
 public:
  explicit TFpRecorder(Device& d) : d_(d) {}
  std::optional<RunError> Init(const Value&, const Value&, const Value&, const Value&, const Value&) override {
    return Note("Init"), std::nullopt;
  }
  std::optional<RunError> Create() override { return Note("Create"), std::nullopt; }
  void Destroy() override { Note("Destroy"); }
  bool Open() override { return Note("Open"), lConnected = d_.opens; }
  bool Close() override { return Note("Close"), !(lConnected = false); }
  FpClock Vreme(const didizev::Date& date, const std::string& time) override { return {date, time}; }
  bool Papir(int) override { return true; }
  bool Poruka(const std::optional<std::string>& a, const std::optional<std::string>& b) override {
    return Note("Poruka " + a.value_or("-") + "|" + b.value_or("-"));
  }
  bool Depozit(const didizev::Decimal&) override { return true; }
  bool Izvestaj(gui::Window*, const std::string&, const didizev::Date&, const didizev::Date&) override { return true; }
  bool Letnje() override { return true; }
  bool Zimsko() override { return true; }
  bool Fioka() override { return true; }
  bool Status() override { return true; }
  bool ArtikalTest() override { return true; }
  void ArtikleCitaj(TFpArtikli*) override {}
  bool ArtikleBrisi() override { return true; }
  Value Racun(gui::Window*, const std::string&, didizev::TType& pay) override { return pay.GetData(); }
  FpOpenReceipt RacunInfo() override { return {}; }
  bool RacunPlati(const didizev::Decimal&) override { return true; }

 private:
  bool Note(const std::string& call) {
    d_.calls.push_back(call);
    return true;
  }
  Device& d_;
};

class HallDbTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    appWindow = gui::SetAppWindow();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "H20");
    SysPos().Set("Pos_Driver", "HallFake");
    SysUsr().Set("Sifra", "0123");
    SysUsr().Set("Ime", "Ana ");
    SysUsr().Set("Prezime", " Lukić");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    // Two zones, the second listed first; two users whose codes share their
    // first two characters.
    ASSERT_TRUE(PGEXEC(pg,
                       "delete from stolovi; delete from reoni; delete from postavka_img;"
                       "insert into reoni (sifra, naziv, slika) values (2, ' Bašta ', 0), (1, 'Sala', 0);"
                       "insert into stolovi (reon, sifra, naziv, pozicija, velicina, konobar) values "
                       "(1, 3, 'Sto 3', '{260,280}', '{100,70}', ''),"
                       "(1, 1, ' Sto 1 ', '{20,280}', '{100,70}', ''),"
                       "(1, 2, 'Sto 2', '{140,160}', '{90,60}', '0124'),"
                       "(2, 1, 'Bašta 1', '{10,300}', '{80,60}', '');"
                       "insert into korisnik (sifra, ime, prezime, username, jmbg, lkbr, uid, status) values "
                       "('0123', 'Ana', 'Lukić', 'h20a', '', '', 920123, true),"
                       "('0124', 'Ivan', 'Perić', 'h20b', '', '', 920124, true) on conflict do nothing;"));
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    gui::SetAppWindow(appWindow);  // the hall made itself the application window
    ResetSysRecords();
    PgTest::TearDown();
  }

  // An open order of the waiter at a table (the database raises the table's counters).
  void Order(const std::string& broj, const std::string& kasir, int reon, int sto, const char* iznos) {
    ASSERT_TRUE(PGEXEC(pg, "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos) values "
                           "('H20', '001', '258', '" + broj + "', 'S', '" + kasir + "', " + std::to_string(reon) +
                               ", " + std::to_string(sto) + ", " + iznos + ");"));
  }

  // The hall made and refreshed for the logged-in waiter 0123.
  static void ForWaiter(TReon& hall) {
    ASSERT_TRUE(hall.Create());
    hall.QryPor->Set("Konobar", Value("0123"));
    hall.PanelRefresh();
  }

  static std::vector<std::string> Statuses(const TProdajaTab& page) {
    std::vector<std::string> s;
    for (const auto& b : page.aTbl) s.push_back(b->Record()->status);
    return s;
  }

  gui::Window* appWindow = nullptr;
  Device device;
  ScopedDriverClass fake{"THallFake", [this] { return std::make_unique<TFpRecorder>(device); }};
  gui::ScriptedAnswerer answers;
};

TEST_F(HallDbTest, OneZonePagePerZoneWithTheTablesAtTheirPlaces) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  ASSERT_EQ(hall.aTab.size(), 2u);
  EXPECT_EQ(hall.aTab[0]->Caption(), "1 - Sala");
  EXPECT_EQ(hall.aTab[1]->Caption(), "2 - Bašta");
  EXPECT_EQ(hall.aTab[1]->Index, 2);
  EXPECT_DOUBLE_EQ(hall.aTab[1]->PreOffset, 50);
  EXPECT_DOUBLE_EQ(hall.aTab[1]->PostOffset, 0);
  EXPECT_EQ(hall.aTab[0]->TabHeight, 28);
  for (const auto& page : hall.aTab) EXPECT_FALSE(page->Widget()->isHidden());  // shown with the hall
  // The first page lies in front; a click on the second page's tab reaches the second page.
  const gui::Rect tab = hall.aTab[1]->TabRect();
  const QPoint onTab = hall.aTab[1]->Widget()->mapTo(hall.drawingArea()->Widget(),
                                                       QPoint(gui::Pixel((tab.x1 + tab.x2) / 2), 10));
  EXPECT_EQ(hall.drawingArea()->Widget()->childAt(onTab), hall.aTab[1]->Widget());

  const TProdajaTab& sala = *hall.aTab[0];
  ASSERT_EQ(sala.aTbl.size(), 3u);
  std::vector<std::string> captions;
  for (const auto& b : sala.aTbl) captions.push_back(b->Caption);
  EXPECT_THAT(captions, ElementsAre("Sto 1", "Sto 2", "Sto 3"));  // in table-code order, trimmed
  EXPECT_EQ(sala.aTbl[1]->CurrentPos(), (gui::Point{140, 160}));
  EXPECT_EQ(sala.aTbl[1]->CurrentSize(), (gui::Size{90, 60}));
  EXPECT_EQ(sala.aTbl[1]->Parent(), sala.oImg.get());
  EXPECT_EQ(sala.oImg->CurrentSize(), (gui::Size{512, 384}));
  // Before the first refresh no state is known, whatever konobar holds.
  EXPECT_THAT(Statuses(sala), ElementsAre("N", "N", "N"));
  EXPECT_EQ(sala.aTbl[1]->Record()->konobar, "");

  // The device is made, created and opened once, and closed with the hall.
  hall.Destroy();
  EXPECT_THAT(device.calls, ElementsAre("Init", "Create", "Open", "Close", "Destroy"));
}

TEST_F(HallDbTest, PanelRefreshColoursFreeOwnAndOtherWaitersTables) {
  Order("000001", "0123", 1, 3, "350.00");
  TReon hall;
  ASSERT_TRUE(hall.Create());
  ASSERT_TRUE(PGEXEC(pg, "delete from stolovi where reon = 2;"));  // a table without its row
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();

  const TProdajaTab& sala = *hall.aTab[0];
  // Sto 2 is held by 0124: another waiter, though the codes begin alike.
  EXPECT_THAT(Statuses(sala), ElementsAre("S", "Z", "A"));
  EXPECT_EQ(sala.aTbl[0]->ColorSchema[2], gui::MakeRgbColour(0, 255, 0));
  EXPECT_EQ(sala.aTbl[1]->ColorSchema[2], gui::MakeRgbColour(255, 0, 0));
  EXPECT_EQ(sala.aTbl[2]->ColorSchema[2], gui::MakeRgbColour(255, 255, 0));
  const TableRecord own = *sala.aTbl[2]->Record();
  EXPECT_EQ(own.porudzbina, 1);
  EXPECT_EQ(own.iznos, *didizev::Decimal::Parse("350.00"));
  EXPECT_EQ(own.konobar, "Ana Lukić");
  EXPECT_EQ(sala.aTbl[1]->Record()->konobar, "Ivan Perić");

  const TableRecord gone = *hall.aTab[1]->aTbl[0]->Record();
  EXPECT_EQ(gone.status, "N");
  EXPECT_EQ(hall.aTab[1]->aTbl[0]->ColorSchema[2], gui::MakeRgbColour(0, 0, 0));

  // Nothing is chosen after a refresh.
  EXPECT_FALSE(hall.Chosen());
  EXPECT_EQ(hall.InfSto->CaptionText(), "");
  EXPECT_EQ(hall.InfSto->ColorBg(), gui::Colour::PaleGrey);
  EXPECT_TRUE(hall.DsPor->Empty());
}

// A refresh with no table chosen leaves both order grids empty as they
// were: nothing of them is repainted, while the changed table is.
TEST_F(HallDbTest, ARefreshDoesNotRepaintTheEmptyOrderGrids) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.Show();
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();
  PaintRegions paints;
  std::vector<QWidget*> grids;
  for (vistel::TDsBrowse* grid : {hall.BrwPor.get(), hall.BrwStv.get()}) {
    grids.push_back(grid->View()->viewport());
    grids.push_back(grid->View()->horizontalHeader()->viewport());
    grids.push_back(grid->FooterView()->viewport());
  }
  QWidget* table = hall.aTab[0]->aTbl[2]->Widget();  // Sto 3
  for (QWidget* w : grids) paints.Watch(w);
  paints.Watch(table);
  for (int round = 0; round < 5; ++round) {  // until nothing is left to paint
    paints.Clear();
    gui::ProcessEvents();
    if (paints.Painted(grids[0]).isEmpty() && paints.Painted(grids[1]).isEmpty()) break;
  }

  Order("000001", "0123", 1, 3, "100.00");
  hall.PanelRefresh();
  gui::ProcessEvents();
  EXPECT_EQ(hall.aTab[0]->aTbl[2]->Record()->status, "A");
  EXPECT_FALSE(paints.Painted(table).isEmpty());
  for (QWidget* w : grids) EXPECT_TRUE(paints.Painted(w).isEmpty()) << w->parent()->metaObject()->className();
  EXPECT_EQ(hall.BrwPor->View()->model()->rowCount(), 0);
  EXPECT_EQ(hall.BrwStv->View()->model()->rowCount(), 0);
}

// A shown hall's refresh repaints its tables when one of them shows
// something new, also an amount under an unchanged colour, and paints
// nothing when no table changed.
TEST_F(HallDbTest, ARefreshRepaintsTheTablesOnlyWhenOneShowsSomethingNew) {
  Order("000001", "0123", 1, 3, "100.00");
  TReon hall;
  ForWaiter(hall);
  hall.Show();
  PaintRegions paints;
  QWidget* table = hall.aTab[0]->aTbl[2]->Widget();  // Sto 3
  QWidget* other = hall.aTab[0]->aTbl[0]->Widget();  // Sto 1
  paints.Watch(table);
  paints.Watch(other);
  gui::ProcessEvents();

  Order("000002", "0123", 1, 3, "50.00");  // still the waiter's own table
  paints.Clear();
  hall.PanelRefresh();
  gui::ProcessEvents();
  EXPECT_EQ(hall.aTab[0]->aTbl[2]->Record()->status, "A");
  EXPECT_EQ(hall.aTab[0]->aTbl[2]->Record()->iznos, didizev::Decimal::Parse("150").value());
  EXPECT_EQ(paints.Painted(table), QRegion(table->rect()));
  EXPECT_FALSE(paints.Painted(other).isEmpty());  // the page is repainted as one area

  paints.Clear();
  hall.PanelRefresh();
  gui::ProcessEvents();
  EXPECT_TRUE(paints.Painted(table).isEmpty());
  EXPECT_TRUE(paints.Painted(other).isEmpty());
}

// A touch on a table the waiter cannot take says whose it is; the own
// table is chosen without a word.
TEST_F(HallDbTest, TouchingAnotherWaitersTableSaysWhoseItIs) {
  Order("000001", "0123", 1, 3, "100.00");
  TReon hall;
  ForWaiter(hall);
  hall.Show();
  gui::ProcessEvents();
  gui::ScriptedAnswerer answers;
  gui::test::Finger finger;
  finger.Tap(hall.aTab[0]->aTbl[1]->Widget());  // Sto 2, Ivan Perić's
  EXPECT_FALSE(hall.Chosen());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Sto 2 zadužuje konobar Ivan Perić.");
  finger.Tap(hall.aTab[0]->aTbl[2]->Widget());  // Sto 3, the waiter's own
  EXPECT_EQ(hall.Chosen(), hall.aTab[0]->aTbl[2]->Record());
  EXPECT_EQ(answers.boxes.size(), 1u);
}

// A touch on a table chooses it; a second touch on it within a finger's
// time opens the order entry screen on it, as a second touch chooses a row
// of a list, also when the desktop did not count the pair as a double click.
// Touch times are the finger's own clock.
TEST_F(HallDbTest, ASecondTouchOnATableOpensIt) {
  TReon hall;
  ForWaiter(hall);
  hall.Show();
  gui::ProcessEvents();
  const TProdajaTab& sala = *hall.aTab[0];
  std::vector<long> opened;  // the table each screen was opened on
  test::ShowWatcher watcher("TProdaja", [&opened](gui::Window& w) {
    auto& screen = static_cast<TProdaja&>(w);
    opened.push_back(static_cast<long>(screen.InpParam.Get("Sto").Number().ToInt64()));
    test::Later([&screen] { screen.SetModalResult(2L); });
  });
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> touches;  // {table in the page, ms after the previous touch ended}
    std::vector<long> opened;
    int chosen;  // the table chosen at the end
  } cases[] = {
      {"a second touch a second after the first", {{0, 0}, {0, 1000}}, {1}, 0},
      {"a quick double touch opens once", {{0, 0}, {0, 150}}, {1}, 0},
      {"a second touch two seconds after the first", {{0, 0}, {0, 2000}}, {1}, 0},
      {"a second touch too late only chooses again", {{0, 0}, {0, 6000}}, {}, 0},
      {"a touch on another table chooses that one", {{0, 0}, {2, 1000}}, {}, 2},
      {"and a second touch on that one opens it", {{0, 0}, {2, 1000}, {2, 1000}}, {3}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    gui::test::Finger finger;  // long after the previous case's touches
    for (const auto& [table, gap] : c.touches) finger.Tap(*sala.aTbl[table], std::nullopt, gap);
    gui::ProcessEvents();
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(hall.Chosen(), sala.aTbl[c.chosen]->Record());
  }
  EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(HallDbTest, ChoosingATableListsTheWaitersOrdersAndMarksThem) {
  Order("000001", "0123", 1, 3, "100.00");
  Order("000002", "0123", 1, 3, "200.00");
  Order("000003", "0123", 1, 3, "300.00");
  Order("000004", "0124", 1, 2, "50.00");
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();
  const TProdajaTab& sala = *hall.aTab[0];

  // Another waiter's table is shown but not chosen.
  hall.StoSelect(sala.aTbl[1]->Record());
  EXPECT_FALSE(hall.Chosen());
  EXPECT_EQ(hall.InfSto->CaptionText(), "Sto 2");
  EXPECT_EQ(hall.InfSto->ColorBg(), gui::MakeRgbColour(255, 0, 0));
  EXPECT_TRUE(hall.DsPor->Empty());

  // The own table is chosen: the box holds the button's own record.
  hall.StoSelect(sala.aTbl[2]->Record());
  ASSERT_EQ(hall.Chosen(), sala.aTbl[2]->Record());
  EXPECT_EQ(hall.InfReon->CaptionText(), "1");
  EXPECT_EQ(hall.InfIznos->CaptionText(), "    600.00");
  ASSERT_EQ(hall.DsPor->RowCount(), 3);
  EXPECT_EQ(hall.DsPor->Get(Value("broj")).Text(), "000003");  // newest first
  EXPECT_EQ(hall.QryStv->Get("DokId").Text(), "001258000003");

  // Key 9 with marks true, false, false and the cursor on the second row.
  hall.PorKey(gui::Key::Space);
  hall.DsPor->GoTo(2);
  hall.PorKey(9);
  EXPECT_EQ(hall.DsPor->RecNo(), 2);
  std::vector<bool> marks;
  for (long r = 1; r <= 3; ++r) marks.push_back(hall.DsPor->CellAt(r, 1).Logical());
  EXPECT_THAT(marks, ElementsAre(false, true, true));
  hall.PorKey(1);
  EXPECT_EQ(hall.DsPor->RecNo(), 2);
  hall.PorKey(4);
  marks.clear();
  for (long r = 1; r <= 3; ++r) marks.push_back(hall.DsPor->CellAt(r, 1).Logical());
  EXPECT_THAT(marks, ElementsAre(false, false, false));

  // A stored order of 250.00 on the chosen table: one more order, the new
  // amount, seen through the chosen-table box as well.
  hall.StoProperty(1, 3, 4, *didizev::Decimal::Parse("850.00"), "A", "Ana Lukić");
  EXPECT_EQ(hall.Chosen()->porudzbina, 4);
  EXPECT_EQ(hall.Chosen()->iznos, *didizev::Decimal::Parse("850.00"));
  hall.StoProperty(9, 9, 1, didizev::Decimal(0), "A", "x");  // no such table: nothing happens
}

// Rounds of random table rows (no waiter, the user, a user whose code begins
// alike, a code of no user; some rows taken away, some put back) over three
// zones: after each refresh every button's record and colour are what its row
// says.
TEST_F(HallDbTest, RefreshFollowsRandomTableRows) {
  constexpr int kZones = 3, kTables = 40;
  std::string tables;
  for (int z = 1; z <= kZones; ++z)
    for (int n = 1; n <= kTables; ++n)
      tables += std::string(tables.empty() ? "" : ",") + "(" + std::to_string(z) + "," + std::to_string(n) +
                ",'T" + std::to_string(n) + "','{" + std::to_string(n % 8 * 60) + "," + std::to_string(n / 8 * 70) +
                "}','{56,66}')";
  ASSERT_TRUE(PGEXEC(pg, "delete from stolovi; delete from reoni;"
                         "insert into reoni (sifra, naziv, slika) values (1, 'A', 0), (2, 'B', 0), (3, 'C', 0);"
                         "insert into stolovi (reon, sifra, naziv, pozicija, velicina) values " + tables + ";"));
  TReon hall;
  ASSERT_NO_FATAL_FAILURE(ForWaiter(hall));

  struct Row {
    bool present = true;
    int porudzbina = 0;
    std::string iznos = "0.00";
    std::string konobar;
  };
  const std::vector<std::string> waiters = {"", "0123", "0124", "77"};
  std::mt19937 random(43);
  std::map<std::pair<long, long>, Row> rows;
  for (int round = 1; round <= 4; ++round) {
    std::string sql;
    for (int z = 1; z <= kZones; ++z) {
      for (int n = 1; n <= kTables; ++n) {
        Row& r = rows[{z, n}];
        r.present = random() % 6 != 0;
        r.porudzbina = static_cast<int>(random() % 10);
        r.iznos = std::to_string(random() % 100000) + "." + std::to_string(10 + random() % 90);
        r.konobar = waiters[random() % waiters.size()];
        const std::string key = "reon=" + std::to_string(z) + " and sifra=" + std::to_string(n);
        sql += r.present ? "insert into stolovi (reon, sifra, naziv, porudzbina, iznos, konobar) values (" +
                               std::to_string(z) + "," + std::to_string(n) + ",'T'," + std::to_string(r.porudzbina) +
                               "," + r.iznos + ",'" + r.konobar +
                               "') on conflict (reon, sifra) do update set porudzbina=excluded.porudzbina, "
                               "iznos=excluded.iznos, konobar=excluded.konobar;"
                         : "delete from stolovi where " + key + ";";
      }
    }
    ASSERT_TRUE(PGEXEC(pg, sql));
    hall.PanelRefresh();

    for (const auto& page : hall.aTab) {
      ASSERT_EQ(page->aTbl.size(), static_cast<size_t>(kTables));
      for (const auto& button : page->aTbl) {
        const TableRecord& t = *button->Record();
        const Row& r = rows[{t.reon, t.sto}];
        const std::string where = "round " + std::to_string(round) + " zone " + std::to_string(t.reon) + " table " +
                                  std::to_string(t.sto);
        const std::string status = !r.present ? "N" : r.konobar.empty() ? "S" : r.konobar == "0123" ? "A" : "Z";
        EXPECT_EQ(t.status, status) << where;
        EXPECT_EQ(button->ColorSchema[2], StatusColour(status)) << where;
        EXPECT_EQ(t.porudzbina, r.present ? r.porudzbina : 0) << where;
        EXPECT_EQ(t.iznos, r.present ? *didizev::Decimal::Parse(r.iznos) : didizev::Decimal(0)) << where;
        const std::string name = r.konobar == "0123" ? "Ana Lukić" : r.konobar == "0124" ? "Ivan Perić" : "";
        EXPECT_EQ(t.konobar, r.present ? name : "") << where;
      }
    }
  }
}

// A refresh leaves the open-orders list and the lines empty without asking
// for the orders of zone 0, table 0: even an order stored there stays unlisted.
TEST_F(HallDbTest, RefreshListsNoOrderNotEvenOneStoredWithoutATable) {
  Order("000001", "0123", 1, 3, "100.00");
  Order("000002", "0123", 0, 0, "10.00");
  TReon hall;
  ASSERT_NO_FATAL_FAILURE(ForWaiter(hall));
  hall.StoSelect(hall.aTab[0]->aTbl[2]->Record());
  ASSERT_EQ(hall.DsPor->RowCount(), 1);
  EXPECT_EQ(hall.QryStv->Get("DokId").Text(), "001258000001");

  hall.PanelRefresh();
  EXPECT_TRUE(hall.DsPor->Empty());
  EXPECT_TRUE(hall.DsStv->Empty());
  EXPECT_EQ(hall.QryStv->Get("DokId").Text(), "");
  EXPECT_EQ(hall.BrwPor->View()->model()->rowCount(), 0);
}

// The order grids under a finger: the table touched lists its orders and the
// lines of the first; a touch on "Prenos" with nothing ticked says so; a touch
// on a row's check box ticks it; after a waiter change neither grid keeps the
// previous waiter's rows.
TEST_F(HallDbTest, OrderGridsUnderAFinger) {
  Order("000001", "0123", 1, 3, "100.00");
  Order("000002", "0123", 1, 3, "200.00");
  ASSERT_TRUE(PGEXEC(pg, "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Q9','H20',20,'1') "
                         "on conflict (sifra) do nothing;"
                         "insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values ('H20A','020101','Kafa','Q9',100);"
                         "insert into kasa_stav (kid,dokid,sifra,kol,cena,iznos) values "
                         "('H20','001258000002','H20A',2,100,200);"));
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.Show();
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();
  gui::test::Finger finger;
  finger.Tap(*hall.aTab[0]->aTbl[2]);  // Sto 3
  ASSERT_EQ(hall.DsPor->RowCount(), 2);
  EXPECT_EQ(hall.DsStv->RowCount(), 1);

  // Every heading shows all of its text.
  QHeaderView* heading = hall.BrwPor->View()->horizontalHeader();
  for (int c = 0; c < heading->count(); ++c)
    EXPECT_GE(heading->sectionSize(c), heading->sectionSizeHint(c))
        << heading->model()->headerData(c, Qt::Horizontal).toString().toStdString();

  finger.Tap(*hall.BtnPrenesi);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Označite porudžbine za prenos.");

  QTableView* grid = hall.BrwPor->View();
  finger.Tap(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
  EXPECT_FALSE(hall.DsPor->CellAt(1, 1).Logical());
  EXPECT_TRUE(hall.DsPor->CellAt(2, 1).Logical());
  finger.Tap(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center(), 150);
  finger.Tap(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center(), 150);  // ticked and unticked
  EXPECT_FALSE(hall.DsPor->CellAt(1, 1).Logical());

  // The other waiter logs in: the hall is refreshed for them.
  SysUsr().Set("Sifra", "0124");
  hall.QryPor->Set("Konobar", Value("0124"));
  hall.PanelRefresh();
  EXPECT_TRUE(hall.DsPor->Empty());
  EXPECT_EQ(hall.BrwStv->View()->model()->rowCount(), 0);
  EXPECT_EQ(hall.BrwPor->View()->model()->rowCount(), 0);
}

TEST_F(HallDbTest, FreeTableIsChosenAndNothingChosenOpensNothing) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();
  hall.Prodaja();  // no table chosen: nothing happens, nothing is shown
  EXPECT_TRUE(answers.boxes.empty());
  hall.StoSelect(hall.aTab[0]->aTbl[0]->Record());
  EXPECT_EQ(hall.Chosen(), hall.aTab[0]->aTbl[0]->Record());
  EXPECT_EQ(hall.InfIznos->CaptionText(), "      0.00");
}

// The options command opens the options dialog over the hall with the
// hall's driver, which stays the hall's after Esc closed the dialog.
TEST_F(HallDbTest, TheOptionsCommandOpensTheOptionsDialogWithTheHallsDriver) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  ASSERT_NE(hall.Fp, nullptr);
  int shown = 0;
  test::ShowWatcher watcher("TOpcije", [&](gui::Window& w) {
    auto& dlg = static_cast<TOpcije&>(w);
    ++shown;
    EXPECT_EQ(dlg.Fp, hall.Fp.get());
    EXPECT_EQ(dlg.Owner(), &hall);
    test::Later([&dlg] { dlg.KeyBoard(gui::Key::Esc); });
  });
  hall.Opcije();
  EXPECT_EQ(shown, 1);
  hall.Opcije();  // a new dialog every time
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(answers.boxes.empty());
  ASSERT_NE(hall.Fp, nullptr);
}

// Leaves every order entry screen it finds shown modally, without an order.
void LeaveScreenWhenModal(int* shown) {
  QTimer::singleShot(5, [shown] {
    auto* screen = dynamic_cast<TProdaja*>(gui::SetAppWindow());
    if (screen && screen->IsModal()) {
      ++*shown;
      screen->SetModalResult(2L);
    } else {
      LeaveScreenWhenModal(shown);
    }
  });
}

TEST_F(HallDbTest, OrderEntryScreenIsMadeOnceAndLeavingItChangesNothing) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.QryPor->Set("Konobar", Value("0123"));
  hall.PanelRefresh();
  const TProdajaTab& sala = *hall.aTab[0];
  int shown = 0;

  hall.StoSelect(sala.aTbl[0]->Record());
  LeaveScreenWhenModal(&shown);
  hall.Prodaja();
  ASSERT_EQ(shown, 1);
  const TProdaja* screen = hall.oProdaja.get();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Fp, hall.Fp.get());
  EXPECT_EQ(screen->CurrentSize(), gui::AppDesktop()->CurrentSize());
  EXPECT_EQ(sala.aTbl[0]->Record()->status, "S");
  EXPECT_EQ(sala.aTbl[0]->Record()->porudzbina, 0);
  EXPECT_EQ(gui::SetAppWindow(), &hall);

  // Another table: the same screen, given the new table.
  hall.StoSelect(sala.aTbl[2]->Record());
  LeaveScreenWhenModal(&shown);
  hall.Prodaja();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hall.oProdaja.get(), screen);
  EXPECT_EQ(screen->InpParam.Get("Sto").Number(), didizev::Decimal(3));
  EXPECT_EQ(screen->InpParam.Get("Naziv").Text(), "Sto 3");
}

// The main window with waiter logins answered from a list; every shown
// hall is closed as soon as it runs modally.
class ScriptedMain : public TMain {
 public:
  std::deque<std::string> waiters;  // user codes; an empty list cancels the login
  int logins = 0;
  bool LogIn(const std::string& tip, const std::string& poziv) override {
    ++logins;
    lastTip = tip;
    lines.push_back(poziv);
    if (waiters.empty()) return false;
    const std::string code = waiters.front();
    waiters.pop_front();
    SysUsr().Set("Sifra", code);
    SysUsr().Set("Ime", code == "0123" ? "Ana " : "Ivan");
    SysUsr().Set("Prezime", code == "0123" ? "Lukić" : "Perić");
    CloseWhenModal();
    return true;
  }
  static void CloseWhenModal() {
    QTimer::singleShot(5, [] {
      auto* hall = dynamic_cast<TReon*>(gui::SetAppWindow());
      if (hall && hall->IsModal()) {
        hall->HandleEvent(gui::Event::Close, {}, {});
      } else {
        CloseWhenModal();
      }
    });
  }
  std::string lastTip;
  std::vector<std::string> lines;  // of each login
};

TEST_F(HallDbTest, SaleGreetsEachWaiterOnTheCustomerDisplay) {
  ScriptedMain main;
  main.waiters = {"0123", "0124"};
  main.Prodaja();
  EXPECT_EQ(main.lastTip, "KONOBAR");
  EXPECT_EQ(main.logins, 3);
  // The first login asks for a waiter; the ones after a waiter left the hall
  // say they ask for the next.
  EXPECT_THAT(main.lines, ElementsAre("", "Prijava sledećeg konobara", "Prijava sledećeg konobara"));
  std::vector<std::string> hallCalls(device.calls.begin() + 5, device.calls.end());  // after the device check
  EXPECT_THAT(hallCalls, ElementsAre("Init", "Create", "Open", "Poruka Prijava:|Ana  Lukić", "Poruka Odjava:|Ana  Lukić",
                                     "Poruka Prijava:|Ivan Perić", "Poruka Odjava:|Ivan Perić", "Poruka -|-", "Close",
                                     "Destroy"));
  EXPECT_EQ(gui::SetAppWindow(), appWindow);
}

// The sale as the waiters meet it: each logs in on the dialog's keypad and
// leaves the hall by its exit icon. The dialog shown after a waiter left
// the hall says it asks for the next one; the first says nothing.
TEST_F(HallDbTest, TheLoginAfterTheHallsExitAsksForTheNextWaiter) {
  std::deque<std::string> passwords = {"920123", "920124"};
  std::vector<std::string> lines;  // the line each login dialog shows
  test::ShowWatcher login("TLogIn", [&](gui::Window& w) {
    test::Later([&dlg = static_cast<TLogIn&>(w), &passwords, &lines] {
      const QWidget* line = dlg.LblPoziv->Widget();
      lines.push_back(line != nullptr && line->isVisible() ? dlg.LblPoziv->CaptionText() : "");
      if (passwords.empty()) return dlg.BtnCancel->Activate();
      for (char digit : passwords.front()) dlg.Send(std::string(1, digit));
      passwords.pop_front();
      dlg.Send("ENT");
    });
  });
  std::function<void()> leave = [&leave] {
    auto* hall = dynamic_cast<TReon*>(gui::SetAppWindow());
    if (hall != nullptr && hall->IsModal())
      hall->IcoIzlaz->Activate(gui::Point{}, *hall->IcoIzlaz);
    else
      QTimer::singleShot(5, leave);
  };
  test::ShowWatcher shown("TReon", [&leave](gui::Window&) { test::Later(leave); });
  TMain main;
  main.Prodaja();
  EXPECT_THAT(lines, ElementsAre("", "Prijava sledećeg konobara", "Prijava sledećeg konobara"));
  EXPECT_TRUE(passwords.empty());
  EXPECT_THAT(device.calls, ::testing::Contains("Poruka Odjava:|Ivan Perić"));  // both waiters were in the hall
}

// The pictures the busy box paints while it shows, in order.
class BusyPaints : public QObject {
 public:
  BusyPaints() { qApp->installEventFilter(this); }
  ~BusyPaints() override { qApp->removeEventFilter(this); }
  std::vector<int> frames;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* box = dynamic_cast<vistel::TBusyBox*>(gui::Window::Of(static_cast<QWidget*>(watched)->window()));
    if (box && box->Busy && box->drawingArea()->Widget() == watched &&
        (frames.empty() || frames.back() != box->Frame()))
      frames.push_back(box->Frame());
    return false;
  }
};

TEST_F(HallDbTest, TheBusyBoxTurnsWhileTheHallIsBuilt) {
  // A clock on which each look is a frame's time later: every step of the
  // build that lets the box paint shows the next picture.
  auto t = vistel::BusyAnimation::Clock::time_point{} + std::chrono::hours(1);
  vistel::TBusyBox::DefaultNow = [&t] { return t += vistel::BusyAnimation::kFrameTime; };
  BusyPaints paints;
  ScriptedMain main;  // no waiter logs in: the hall is built and ended
  main.Prodaja();
  vistel::TBusyBox::DefaultNow = nullptr;
  ASSERT_FALSE(paints.frames.empty());
  EXPECT_EQ(paints.frames.front(), 1);
  // The ball turned: every picture came on the screen, not only the first.
  const std::set<int> pictures(paints.frames.begin(), paints.frames.end());
  EXPECT_EQ(pictures.size(), 10u);
}

TEST_F(HallDbTest, SaleIsRefusedWhenTheDeviceCheckFails) {
  device.opens = false;
  ScriptedMain main;
  main.waiters = {"0123"};
  main.Prodaja();
  EXPECT_EQ(main.logins, 0);
  EXPECT_THAT(device.calls, ::testing::Not(::testing::Contains(::testing::StartsWith("Poruka"))));
  EXPECT_FALSE(answers.boxes.empty());
}

}  // namespace
}  // namespace brimvel
