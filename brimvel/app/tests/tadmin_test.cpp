// The administration menu and the device commands, run offscreen against a
// recording driver; the main window's commands reach the same code.
#include "brimvel/admin/fpkomande.h"
#include "brimvel/admin/izvestaji.h"
#include "brimvel/admin/tadmin.h"
#include "brimvel/admin/tests/admin_test_support.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/app/tmain.h"
#include "brimvel/settings/tserver.h"
#include "didizev/date.h"
#include "didizev/files.h"
#include "didizev/registry.h"
#include "didizev/regstore.h"
#include "sqlgate/tpostgre.h"
#include "platform/gui/tests/finger.h"
#include "vistel/pickers/tdlgedt.h"

#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace brimvel::admintest {
namespace {

using test::Later;
using test::ShowWatcher;

// The calls logged before a command's own: one whole driver life, from Init to Destroy with
// "Vreme" and "RacunInfo" read in between, then a second driver made and opened. The second is
// left open here because CommandRun adds the command and its closing.
const std::vector<std::string> kDeviceRun = {"Init", "Create", "Open", "Vreme", "RacunInfo", "Close", "Destroy",
                                             "Init", "Create", "Open"};

// Puts the command's calls between the shared opening and the closing pair. With {"Letnje"} the
// list has 10 + 1 + 2 = 13 entries. With an empty middle it has 12, the run of a command that was
// refused after the device had been opened.
std::vector<std::string> CommandRun(std::vector<std::string> middle) {
  std::vector<std::string> calls = kDeviceRun;
  calls.insert(calls.end(), middle.begin(), middle.end());
  calls.insert(calls.end(), {"Close", "Destroy"});
  return calls;
}

// GetItem counts rows from 1, so the item count is also the index of the last row. The master
// setting adds "20 Sinhronizacija" as row 4 and pushes "30 FP Artikli" down, which makes 15 rows
// instead of 14.
TEST_F(AdminTest, MenuListsItsRowsByTheMasterSettingAndRowZeroOnlySaysSo) {
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master);
    // Set before the menu is made, because a built menu keeps its rows; the flip of the setting
    // further down checks just that.
    SysPos().Set("Master_Present", master);
    TAdmin menu;
    ASSERT_TRUE(menu.Create());
    EXPECT_EQ(menu.Title, "Administracija");
    ASSERT_EQ(menu.Lst->ItemCount(), master ? 15 : 14);
    EXPECT_EQ(menu.Lst->GetItem(1), "00 Admin.Lozinka");
    EXPECT_EQ(menu.Lst->GetItem(3), "12 Baza podataka");
    EXPECT_EQ(menu.Lst->GetItem(4), master ? "20 Sinhronizacija" : "30 FP Artikli");
    EXPECT_EQ(menu.Lst->GetItem(menu.Lst->ItemCount()), "70 Update");
    // Nothing selected: nothing happens.
    menu.Odaberi();
    EXPECT_TRUE(boxes.boxes.empty());
    // Finger-sized rows; a double tap on row "00" changes nothing and says so.
    menu.Show();
    // The Qt list is needed for the geometry of a row. It counts from 0, so its item(0) is the
    // menu's GetItem(1).
    auto* view = qobject_cast<QListWidget*>(menu.Lst->Widget());
    ASSERT_NE(view, nullptr);
    const QRect first = view->visualItemRect(view->item(0));
    EXPECT_GE(first.height(), gui::kTouchRowHeight);
    gui::test::Finger finger;
    finger.Tap(view->viewport(), first.center());
    // The pair of taps must bring up one box, not one for each tap.
    finger.Tap(view->viewport(), first.center(), 150);
    // The setting is flipped while the menu is open, and the row count must still be that of the
    // old value.
    SysPos().Set("Master_Present", !master);
    EXPECT_EQ(menu.Lst->ItemCount(), master ? 15 : 14);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Promena lozinke administratora nije dostupna.");
    // The next pass of the loop starts by expecting no boxes, so the one just checked is taken
    // away.
    boxes.boxes.clear();
    EXPECT_TRUE(log.calls.empty());
    menu.Destroy();
  }
}

// Here y grows upward. A keyboard at 40 and 250 high reaches 290, so a dialog at y 200 is raised
// to 290. One at exactly 290 or at 400 stays where it is, and x is kept in all three cases.
TEST_F(AdminTest, KeyboardRoomRaisesALowDialogOnly) {
  EXPECT_EQ(KeyboardRoom({100, 200}, 40, 250), (gui::Point{100, 290}));
  EXPECT_EQ(KeyboardRoom({100, 290}, 40, 250), (gui::Point{100, 290}));
  EXPECT_EQ(KeyboardRoom({7, 400}, 40, 250), (gui::Point{7, 400}));
}

// Each case picks a menu row by its code, answers its question and compares the driver's calls and
// the texts of the boxes. Answer 2 carries the command out; 1 and 0 leave it undone, yet the
// device is still opened and closed.
TEST_F(AdminTest, DeviceCommandsAskThenCallTheDeviceAndAlwaysCloseTheirDriver) {
  struct Case {
    const char* row;  // the menu row's code
    int answer;
    // Whether the recording driver lets the clock change succeed. Rows "50" and "51" come with
    // both values and must end in a success or a failure text accordingly.
    bool clockChanges;
    // The command's own calls between opening and closing; empty where the answer refuses it.
    std::vector<std::string> middle;
    // The texts of the boxes in order: the question first, then for the clock rows the outcome.
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"40", 2, true, {"Izvestaj P"}, {"Uraditi presek stanja ?"}},
      {"40", 1, true, {}, {"Uraditi presek stanja ?"}},
      {"41", 2, true, {"Izvestaj D"}, {"Uraditi dnevni izveštaj ?"}},
      {"43", 0, true, {}, {"Uraditi izveštaj artikala ?"}},
      {"43", 2, true, {"Izvestaj A"}, {"Uraditi izveštaj artikala ?"}},
      {"50", 2, true, {"Letnje"}, {"Postaviti FP na letnje vreme (+1 h) ?", "Letnje vreme uspešno postavljeno."}},
      {"50", 2, false, {"Letnje"}, {"Postaviti FP na letnje vreme (+1 h) ?", "Neuspešno prebacivanje na letnje vreme."}},
      {"51", 2, true, {"Zimsko"}, {"Postaviti FP na zimsko vreme (-1 h) ?", "Zimsko vreme uspešno postavljeno."}},
      {"51", 2, false, {"Zimsko"}, {"Postaviti FP na zimsko vreme (-1 h) ?", "Neuspešno prebacivanje na zimsko vreme."}},
  };
  TAdmin menu;
  ASSERT_TRUE(menu.Create());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.answer) + " " + std::to_string(c.clockChanges));
    // A fresh log also resets clockChanges, so the case's value has to be put in after this line.
    log = {};
    log.clockChanges = c.clockChanges;
    boxes.boxes.clear();
    // One answer is scripted, for the question that comes first.
    boxes.answers = {c.answer};
    // The row is looked up by its code, since its position shifts with the master setting. SetData
    // then selects it by its position counted from 1.
    for (int i = 1; i <= menu.Lst->ItemCount(); ++i)
      if (menu.Lst->GetItem(i).starts_with(c.row)) menu.Lst->SetData(i);
    menu.Odaberi();
    EXPECT_EQ(log.calls, CommandRun(c.middle));
    EXPECT_EQ(Texts(), c.texts);
    // Checks the parents that were recorded; a command that records none passes.
    for (gui::Window* parent : log.reportParents) EXPECT_EQ(parent, &menu);
  }
  menu.Destroy();
}

TEST_F(AdminTest, ADeviceThatCannotBeMadeIsToldInWordsAndNothingIsAsked) {
  // No driver goes by this name, so making the device fails before there is anything to log.
  SysPos().Set("Pos_Driver", "Nepostojeci");
  FpKomanda(nullptr, "P", true);
  // A single box, and that one an error, also proves that the question of command "P" was not put.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
  EXPECT_NE(boxes.boxes[0].text.find("Nepoznat fiskalni drajver"), std::string::npos);
  EXPECT_TRUE(log.calls.empty());
}

// The periodic report's form, confirmed unchanged, asks for today's report;
// from the menu the form owns the driver's messages, from the main window
// the main window does. A cancelled form asks the device nothing.
TEST_F(AdminTest, PeriodicReportTakesTheDatesOfItsForm) {
  const std::string today = didizev::DToS(didizev::Date::Today());
  // The watcher holds this by reference, so setting it to false further down makes the same
  // watcher cancel the next form.
  bool confirm = true;
  // Only the address is compared after the form has been answered; the form itself is not used
  // through it.
  gui::Window* form = nullptr;
  ShowWatcher watcher("TDlgEdt", [&](gui::Window& w) {
    auto& dlg = static_cast<vistel::TDlgEdt&>(w);
    EXPECT_EQ(dlg.Title, "Periodični izveštaj");
    form = &dlg;
    // The form is captured by reference, so it must still be alive when the press runs. The choice
    // is copied at the moment the form shows.
    Later([&dlg, confirm] { confirm ? dlg.BtnOk->Activate() : dlg.BtnOdustani->Activate(); });
  });
  TMain main;
  ASSERT_TRUE(main.Create());
  // Called as the menu calls it: the driver's messages belong to the form and not to the main
  // window passed in.
  FpKomanda(&main, "R", true);
  EXPECT_EQ(log.calls, CommandRun({"Izvestaj R " + today + " " + today}));
  ASSERT_EQ(log.reportParents.size(), 1u);
  EXPECT_EQ(log.reportParents[0], form);

  // Clears the parents of the first run, so that the count of 1 below belongs to the second alone.
  log = {};
  // The same form shows and is confirmed again, but on this way the main window is the recorded
  // parent.
  RunMainCommand(main, "PERIODICNI");
  ASSERT_EQ(log.reportParents.size(), 1u);
  EXPECT_EQ(log.reportParents[0], &main);

  log = {};
  confirm = false;
  FpOperacije(&main, "PERIODICNI");
  // The device was opened before the form showed, so a cancelled form still leaves the opening and
  // closing calls, with no report between them.
  EXPECT_EQ(log.calls, CommandRun({}));
  EXPECT_TRUE(boxes.boxes.empty());
  main.Destroy();
}

TEST_F(AdminTest, MainWindowCommandsReachTheirCode) {
  TMain main;
  ASSERT_TRUE(main.Create());
  // "PERIODICNI" is not in this table because it opens a date form, and no watcher is there yet to
  // answer it.
  const struct {
    const char* command;
    const char* middle;
  } device[] = {{"DNEVNI", "Izvestaj D"}, {"PRESEK", "Izvestaj P"}, {"LETNJE", "Letnje"}, {"ZIMSKO", "Zimsko"}};
  for (const auto& c : device) {
    SCOPED_TRACE(c.command);
    log = {};
    // The 2 accepts the question; the 0 is for a second box, such as the outcome that the clock
    // commands show.
    boxes.answers = {2, 0};
    RunMainCommand(main, c.command);
    EXPECT_EQ(log.calls, CommandRun({c.middle}));
  }

  // The sales report: its date form, then the report runner.
  RecordingReportRunner reports;
  ShowWatcher watcher("TDlgEdt", [](gui::Window& w) {
    auto& dlg = static_cast<vistel::TDlgEdt&>(w);
    Later([&dlg] { dlg.BtnOk->Activate(); });
  });
  RunMainCommand(main, "IZVPRODAJE");
  ASSERT_EQ(reports.calls.size(), 1u);
  EXPECT_EQ(reports.calls[0].code, "PRODAJA");
  EXPECT_EQ(reports.calls[0].kind, "P");
  ASSERT_EQ(reports.calls[0].params.size(), 1u);
  EXPECT_EQ(reports.calls[0].params[0].first, "DATUM");
  EXPECT_EQ(reports.calls[0].params[0].second.AsDate(), didizev::Date::Today());

  // The stock report without the master's warehouses: the own outlet only,
  // over the master (the test cluster's, which takes any password).
  const auto env = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : ""); };
  SysPos().Set("Obj_Sifra", "01");
  SysPos().Set("Obj_Naziv", "Centar");
  // The blanks around the host must be gone from the connection checked below, while those of the
  // password must stay.
  SysPos().Set("Master_Host", " " + env("PGHOST") + " ");
  SysPos().Set("Master_Db", env("POS_MASTER_DB"));
  SysPos().Set("Master_User", env("PGUSER"));
  SysPos().Set("Master_Pass", " x;y z ");
  // The port is stored as a number but expected back as text: "5432" becomes 5432 here and must
  // read "5432" in the connection.
  SysPos().Set("Master_Port", didizev::Value(didizev::Decimal(std::atol(env("PGPORT").c_str()))));
  RunMainCommand(main, "IZVSTANJA");
  ASSERT_EQ(reports.calls.size(), 2u);
  EXPECT_EQ(reports.calls[1].kind, "S");
  // The report's first parameter carries the bare outlet code from Obj_Sifra, without the name.
  EXPECT_EQ(reports.calls[1].params[0].second.Text(), "01");
  // The master's own values, each whole: the password with its blanks and
  // ";", the port of the settings.
  EXPECT_EQ(reports.calls[1].connection, (sqlgate::ConnParams{{"host", env("PGHOST")},
                                                              {"port", env("PGPORT")},
                                                              {"dbname", env("POS_MASTER_DB")},
                                                              {"user", env("PGUSER")},
                                                              {"password", " x;y z "},
                                                              {"client_encoding", "UTF8"}}));
  main.Destroy();
}

TEST_F(AdminTest, AdminEntryOpensTheMenu) {
  int shown = 0;
  ShowWatcher watcher("TAdmin", [&shown](gui::Window& w) {
    auto& menu = static_cast<TAdmin&>(w);
    ++shown;
    EXPECT_EQ(menu.Lst->ItemCount(), 14);
    // The modal result ends the menu; without it the command below would not return.
    Later([&menu] { menu.SetModalResult(2L); });
  });
  TMain main;
  ASSERT_TRUE(main.Create());
  RunMainCommand(main, "ADMIN");
  EXPECT_EQ(shown, 1);
  main.Destroy();
}

// Rows "12" and "20" open the server-access and synchronisation dialogs; the
// server-access dialog edits the access file of a folder the registry names.
TEST_F(AdminTest, ServerAndSynchronisationRowsOpenTheirDialogs) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("brimvel-admin-srv-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "data");
  // The registry is replaced by a file under the test's own folder, so the path written next stays
  // out of the default store.
  didizev::SetDefaultRegistryStore(std::make_shared<didizev::FileRegistryStore>((root / "reg.json").string()));
  didizev::REGWRITEENTRY(kServerKey, "Path", didizev::Value(root.string()));
  ASSERT_TRUE(didizev::FILESAVE((root / "data" / "pg_hba.conf").string(),
                                "# IPv4 local connections:\nhost all all 127.0.0.1/32 md5\n"));
  const sqlgate::ConnRef pg = sqlgate::TPostGre::New();
  ASSERT_TRUE(pg->connect(sqlgate::builtInConnParams())) << pg->errorMessage();
  // The dialogs work on this shared connection, so it is set only once the connection is known to
  // be open.
  sqlgate::oPg = pg;
  // Row "20" is in the menu only with a master present.
  SysPos().Set("Master_Present", true);

  std::vector<std::string> shown;
  // Serves both watchers: it notes the class that showed and then ends the dialog, so that Odaberi
  // returns and the next row can be chosen.
  auto close = [&shown](gui::Window& w) {
    shown.push_back(w.ClassName());
    Later([&w] { static_cast<gui::Dialog&>(w).SetModalResult(2L); });
  };
  ShowWatcher server("TServer", close);
  ShowWatcher sinhro("TSinhro", close);
  TAdmin menu;
  ASSERT_TRUE(menu.Create());
  for (const char* code : {"12", "20"}) {
    for (int i = 1; i <= menu.Lst->ItemCount(); ++i)
      if (menu.Lst->GetItem(i).starts_with(code)) menu.Lst->SetData(i);
    menu.Odaberi();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"TServer", "TSinhro"}));
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
  menu.Destroy();
  // The shared connection and the registry store are given up before the folder that holds the
  // registry file is removed.
  sqlgate::oPg = nullptr;
  didizev::SetDefaultRegistryStore(nullptr);
  std::filesystem::remove_all(root);
}

// A kiosk till has no window manager and no keyboard: the menu is left by a
// touch on its own close box, and Esc does the same.
TEST_F(AdminTest, TheMenuIsLeftByATouchOnItsCloseBoxOrByEsc) {
  // Each way carries a name for the failure trace and the action that should close the menu.
  const std::vector<std::pair<const char*, std::function<void(TAdmin&)>>> ways = {
      {"touch", [](TAdmin& m) { gui::test::Finger().Tap(m.CloseBox()); }},
      {"Esc", [](TAdmin& m) { QTest::keyClick(m.Lst->Widget(), Qt::Key_Escape); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    int shown = 0;
    // The action is captured by value and copied on into Later, so the delayed call has its own
    // copy.
    ShowWatcher watcher("TAdmin", [&shown, leave](gui::Window& w) {
      ++shown;
      auto& menu = static_cast<TAdmin&>(w);
      ASSERT_NE(menu.CloseBox(), nullptr);
      Later([&menu, leave] { leave(menu); });
    });
    TMain main;
    ASSERT_TRUE(main.Create());
    RunMainCommand(main, "ADMIN");
    EXPECT_EQ(shown, 1);
    main.Destroy();
  }
}

// Code, blank and name together make 25 characters. "01 Centar" has 9 and gets 16 blanks, while
// the long name keeps 22 characters after the 3 of "01 ".
TEST(AdminLogic, OwnOutletIsCutOrPaddedToTwentyFiveCharacters) {
  EXPECT_EQ(OwnOutlet("01", "Centar").first, "01 Centar                ");
  EXPECT_EQ(OwnOutlet("01", "Restoran na obali Dunava kod mosta").first, "01 Restoran na obali Duna");
  // The second part is the code alone, neither padded nor joined with the name.
  EXPECT_EQ(OwnOutlet("01", "x").second, "01");
}

}  // namespace
}  // namespace brimvel::admintest
