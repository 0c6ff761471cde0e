// A till has no window manager and no keyboard. Every dialog and box of the
// program, opened the way the program opens it, is shown offscreen with the
// window layer's own strip; a finger taps the strip's close box, which must
// meet no control of the dialog, and where the dialog's close changes nothing
// the test sees that nothing changed: no row written, no device called.
#include "brimvel/admin/tadmin.h"
#include "brimvel/admin/reportparams.h"
#include "brimvel/admin/tblagajna.h"
#include "brimvel/admin/tests/admin_test_support.h"
#include "brimvel/admin/tgotovinski.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/app/tmain.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/hall/topcije.h"
#include "brimvel/hall/treon.h"
#include "brimvel/receipts/popust.h"
#include "brimvel/receipts/storno.h"
#include "brimvel/receipts/virmanski.h"
#include "brimvel/reports/tdnevni.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/settings/tserver.h"
#include "brimvel/settings/tsinhro.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tlogin.h"
#include "didizev/calculator_window.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"
#include "vistel/pickers/tbrwselect.h"
#include "vistel/pickers/tdlgedt.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

// What one dialog looked like when it came on screen, and how it was left.
struct Shown {
  std::string title;
  bool closeBox = false;
  std::vector<std::string> covered;  // controls the close box meets
  bool stuck = false;                // still open after the tap
};

// Leaves every dialog that comes on screen by a tap on its close box, once
// it runs modally. A dialog without a close box, or one that stays open
// after the tap, is written down and ended by its result so the test goes on.
class Leaver : public QObject {
 public:
  Leaver() { qApp->installEventFilter(this); }
  ~Leaver() override { qApp->removeEventFilter(this); }
  std::vector<Shown> seen;

  // Whether the dialog has a close box, and which of its controls the box meets.
  static Shown Inspect(gui::Dialog& dialog) {
    Shown shown;
    shown.title = dialog.Title;
    QWidget* close = dialog.CloseBox();
    shown.closeBox = close != nullptr;
    if (!close) return shown;
    QWidget* top = dialog.Widget();
    const QRect box(close->mapTo(top, QPoint(0, 0)), close->size());
    QWidget* area = dialog.drawingArea()->Widget();
    const QRect client(area->mapTo(top, QPoint(0, 0)), area->size());
    if (box.intersects(client)) shown.covered.push_back("drawing area");
    // A control is drawn only inside the drawing area.
    for (QWidget* control : area->findChildren<QWidget*>()) {
      if (!control->isVisibleTo(top)) continue;
      if (!box.intersects(QRect(control->mapTo(top, QPoint(0, 0)), control->size()) & client)) continue;
      const gui::Window* window = gui::Window::Of(control);
      shown.covered.push_back(window ? window->ClassName() : control->metaObject()->className());
    }
    return shown;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* dialog = dynamic_cast<gui::Dialog*>(gui::Window::Of(static_cast<QWidget*>(watched)));
    if (dialog == nullptr || dialog->Widget() != watched) return false;
    seen.emplace_back();
    seen.back().title = dialog->Title;
    const std::size_t index = seen.size() - 1;
    QPointer<QWidget> widget = dialog->Widget();
    QTimer::singleShot(0, this, [this, dialog, widget, index] {
      if (widget) Leave(*dialog, index);
    });
    return false;
  }

 private:
  // Taps the close box of a dialog that runs modally.
  void Leave(gui::Dialog& dialog, std::size_t index) {
    const Shown inspected = Inspect(dialog);
    seen[index].closeBox = inspected.closeBox;
    seen[index].covered = inspected.covered;
    if (!dialog.IsModal()) return;  // shown without a modal run: its caller ends it
    QPointer<QWidget> widget = dialog.Widget();
    if (QWidget* close = dialog.CloseBox()) gui::test::Finger().Tap(close);
    QTimer::singleShot(0, this, [this, &dialog, widget, index] {
      if (!widget || !widget->isVisible()) return;
      seen[index].stuck = true;
      dialog.SetModalResult(2L);
    });
  }
};

class LeaveByTouchTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    appWindow = gui::SetAppWindow();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "L61");
    SysPos().Set("Pos_Driver", " FpRecording ");
    SysUsr().Set("Sifra", "0611");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg,
                       "delete from stolovi; delete from reoni;"
                       "insert into reoni (sifra, naziv, slika) values (1, 'Sala', 0);"
                       "insert into stolovi (reon, sifra, naziv, pozicija, velicina, konobar) values "
                       "(1, 1, 'Sto 1', '{20,280}', '{100,70}', '');"
                       "insert into korisnik (sifra, ime, prezime, username, uid) values "
                       "('0611', 'Ana', 'Lukić', 'l61a', 960611) on conflict do nothing;"
                       "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos) values "
                       "('L61', '001', '258', '000001', 'S', '0611', 1, 1, 300.00);"));
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    gui::SetAppWindow(appWindow);
    ResetSysRecords();
    PgTest::TearDown();
  }

  // What a close that changes nothing leaves as it was.
  std::string Footprint() {
    return PGGET(pg, "select count(*) || '/' || sum(case when stt then 1 else 0 end) from kasa_dok where kid='L61';")
               .Text() +
           " marks " + PGGET(pg, "select count(*) from fp_report;").Text() + " device " +
           std::to_string(log.calls.size());
  }

  gui::Window* appWindow = nullptr;
  admintest::DriverLog log;
  ScopedDriverClass driverClass{"TFpRecording", [this] { return DriverRef(new admintest::TFpRecording(log)); }};
};

// Each row: how the program opens it and the titles of the dialogs that come
// on screen (the pick list has none); a question left so answers 0.
TEST_F(LeaveByTouchTest, EveryDialogAndBoxIsLeftByATapOnAStripThatMeetsNoControl) {
  TReon hall;
  ASSERT_TRUE(hall.Create());
  hall.QryPor->Set("Konobar", Value("0611"));
  hall.PanelRefresh();
  hall.StoSelect(hall.aTab[0]->aTbl[0]->Record());
  ASSERT_TRUE(hall.Chosen());
  TOpcije options(nullptr, &hall);
  options.Fp = hall.Fp.get();
  ASSERT_TRUE(options.Create());
  const sqlgate::ResultRef rows = sqlgate::PGUSE(pg, "select 'Kafa' as naziv, 120 as cena union all select 'Sok', 150;");

  struct Case {
    const char* name;
    std::function<void()> open;
    std::vector<std::string> titles;
  };
  int answer = -1;
  const Case cases[] = {
      {"RK: house account or meal voucher", [&] { hall.PorRk(); }, {"Upitnik"}},
      {"Storno of an order", [&] { hall.PorStorno(); }, {"Upitnik"}},
      {"daily report", [&] { options.Dnevni(); }, {"Upitnik"}},
      {"cross-section", [&] { options.Presek(); }, {"Upitnik"}},
      {"article report", [&] { options.Artikli(); }, {"Upitnik"}},
      {"periodic report", [&] { options.Periodicni(); }, {"Periodični izveštaj"}},
      {"question box", [&] { answer = vistel::MYMSGALERT(nullptr, "Pitanje ?", {"Kuće", "T.Obroka"}); },
       {"Upitnik"}},
      {"alert box", [&] { answer = vistel::ALERTBOX(nullptr, "Pažnja", "Tekst", {"Da", "Ne"}, 12); }, {"Pažnja"}},
      {"message box", [&] { vistel::MYMSGBOX(nullptr, 150, "Obaveštenje"); }, {"Obaveštenje"}},
      {"options of the hall", [&] { RunOpcije(&hall, hall.Fp.get()); }, {"Opcije"}},
      {"receipt review", [&] { RunRacuni(&options); }, {"Pregled računa"}},
      {"cash-box state", [&] { RunBlagajna(&options); }, {"Stanje blagajne"}},
      {"administrator login", [&] { EXPECT_FALSE(RunLogIn(&options, "ADMIN")); }, {"Prijava"}},
      {"article pick list", [&] { EXPECT_FALSE(vistel::PSELECT(&hall, hall.LblKonobar.get(), rows)->Get("Ok").Logical()); },
       {""}},
  };
  const std::string before = Footprint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = -1;
    Leaver leaver;
    c.open();
    std::vector<std::string> titles;
    for (const Shown& s : leaver.seen) {
      titles.push_back(s.title);
      EXPECT_TRUE(s.closeBox) << s.title;
      EXPECT_TRUE(s.covered.empty()) << s.title << " covers " << s.covered.front();
      EXPECT_FALSE(s.stuck) << s.title;
    }
    EXPECT_EQ(titles, c.titles);
    EXPECT_TRUE(answer == -1 || answer == 0) << answer;
    EXPECT_EQ(Footprint(), before);
  }
  options.Destroy();
}

// Every dialog class of the program made with its own defaults, built and
// shown: where it has a close box, no control of it meets the box.
TEST_F(LeaveByTouchTest, NoControlOfAnyDialogMeetsItsCloseBox) {
  using Make = std::function<std::unique_ptr<gui::Dialog>()>;
  const std::vector<std::pair<const char*, Make>> dialogs = {
      {"TCalculator", [] { return std::make_unique<didizev::TCalculator>(); }},
      {"TDlgEdt", [] { return std::make_unique<vistel::TDlgEdt>(); }},
      {"TMsgBox", [] { return std::make_unique<vistel::TMsgBox>(); }},
      {"TMsgAlert", [] { return std::make_unique<vistel::TMsgAlert>(); }},
      {"TAlert", [] { return std::make_unique<vistel::TAlert>(); }},
      {"TMain", [] { return std::make_unique<TMain>(); }},
      {"TAdmin", [] { return std::make_unique<TAdmin>(); }},
      {"TLogIn", [] { return std::make_unique<TLogIn>(); }},
      {"TOpcije", [] { return std::make_unique<TOpcije>(); }},
      {"TRacuni", [] { return std::make_unique<TRacuni>(); }},
      {"TBlagajna", [] { return std::make_unique<TBlagajna>(); }},
      {"TGotovinski", [] { return std::make_unique<TGotovinski>(); }},
      {"TDnevni", [] { return std::make_unique<TDnevni>(); }},
      {"TFpArtikli", [] { return std::make_unique<TFpArtikli>(); }},
      {"TFpProdaja", [] { return std::make_unique<TFpProdaja>(); }},
      {"TNaplata", [] { return std::make_unique<TNaplata>(); }},
      {"TStorno", [] { return std::make_unique<TStorno>(); }},
      {"TPopust", [] { return std::make_unique<TPopust>(); }},
      {"TVirmanski", [] { return std::make_unique<TVirmanski>(); }},
      {"TServer", [] { return std::make_unique<TServer>(); }},
      {"TSinhro", [] { return std::make_unique<TSinhro>(); }},
      {"TPostavka", [] { return std::make_unique<TPostavka>(); }},
      {"TReportParams",
       [] { return std::make_unique<TReportParams>(std::vector<ReportParamRow>{{"DATUM", report::Cell("01.12.2026")}}); }},
  };
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    Leaver leaver;  // boxes a dialog shows while it is built are left too
    std::unique_ptr<gui::Dialog> dialog = make();
    ASSERT_TRUE(dialog->Create());
    dialog->Show();
    QApplication::processEvents();
    const Shown shown = Leaver::Inspect(*dialog);
    EXPECT_TRUE(shown.covered.empty()) << shown.covered.front();
    dialog->Destroy();
  }
}

// The main window has no system menu: it is left by its own "Izlaz", and
// the window layer draws its title strip without a close box, over nothing.
TEST_F(LeaveByTouchTest, TheMainWindowShowsItsTitleWithoutACloseBox) {
  TMain main;
  ASSERT_TRUE(main.Create());
  main.Show();
  QWidget* strip = main.Strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(main.CloseBox(), nullptr);
  const QRect area(main.drawingArea()->Widget()->pos(), main.drawingArea()->Widget()->size());
  EXPECT_FALSE(strip->geometry().intersects(area));
  main.Destroy();
}

}  // namespace
}  // namespace brimvel
