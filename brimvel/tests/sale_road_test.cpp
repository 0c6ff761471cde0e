// One whole sale in the demo restaurant, walked as a waiter walks it: the
// program's own start-up and main window, "Prodaja", the device check, the
// hall, the login on the keypad, a table, the order entry screen with a line
// by code, by the article panel, by name and by barcode, the order stored with
// its kitchen and order slips, and the payment in cash with change; and a
// payment by bank transfer, which opens the receipt's invoice.
//
// Runs offscreen against a database of its own, made fresh from db/ with the
// demo data, so no other test's rows are in the way. The slips are caught by
// an output function added for the test; the customer display is a simulated
// device that writes down what it is sent.
#include "brimvel/admin/tests/report_pdf.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/nfprint.h"
#include "brimvel/hall/tmytable.h"
#include "brimvel/hall/treon.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/sales/tprodajapan.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/tkeybnum.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "brimvel/tests/fixtures/start_up_undone.h"
#include "didizev/date.h"
#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/tresult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGGET;

// The simulated device, writing down the customer display.
class TFpRoad : public TFpTest {
 public:
  bool Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) override {
    Display().push_back(line1.value_or("-") + "|" + line2.value_or("-"));
    return TFpTest::Poruka(line1, line2);
  }
  static std::vector<std::string>& Display() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// Names the database of a run started by another test.
constexpr const char* kRoadDb = "POS_ROAD_DB";
// Names the COM number of an FP600 the run sells on instead of the simulated device.
constexpr const char* kRoadPort = "POS_ROAD_PORT";

// The FP600's clock set to now, as the device check wants it.
std::string DeviceClockNow() {
  char now[32];
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(now, sizeof now, "%d-%m-%y %H:%M:%S", &tm);
  return now;
}

// The settings of an FP600 on COM `port`.
void UseFp600(int port) {
  SysPos().Set("Pos_Driver", "Fp600");
  SysPos().Set("Pos_Port", port);
  SysPos().Set("Pos_Speed", 19200);
  SysPos().Set("Pos_Ip", "");
  SysPos().Set("Pos_File", "");
}

// A slip with its date and times made fixed.
std::string Undated(const std::string& slip) {
  static const std::regex when(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
  static const std::regex time(R"(\d\d:\d\d:\d\d)");
  return std::regex_replace(std::regex_replace(slip, when, "dd.mm.yyyy HH:MM:SS"), time, "HH:MM:SS");
}

void Touch(gui::Window* button) {
  gui::PostAppEvent(gui::Event::Activate, {}, {}, button);
  gui::ProcessEvents();
  gui::ProcessEvents();
}

// A left click on a window that acts on it: the hall's icons and tables.
void Click(gui::Window* window) {
  gui::PostAppEvent(gui::Event::LbClick, gui::Point{0, 0}, std::monostate{}, window);
  gui::ProcessEvents();
  gui::ProcessEvents();
}

void TouchKeys(TKeybNum& keypad, const std::string& keys) {
  for (char c : keys) {
    for (gui::PushButton* b : keypad.Keys())
      if (TKeybNum::KeyText(*b) == std::string(1, c)) Touch(b);
  }
}

class SaleRoad : public ::testing::Test {
 protected:
  test::StartUpUndone undone;  // left last, after the database
  void SetUp() override {
    TestApp();
    ResetSysRecords();
    TFpRoad::Display().clear();
    if (const char* port = std::getenv(kRoadPort)) configure = [p = std::atoi(port)] { UseFp600(p); };
    // A run started by another test to be ended mid-order uses that test's database.
    if (const char* given = std::getenv(kRoadDb)) {
      database.Use(given);
    } else {
      ASSERT_TRUE(database.Make());
    }
  }
  void TearDown() override {
    APPEXIT();
    ResetSysRecords();
  }

  // The program from its first step to its end, with `atTable` run in the
  // hall after the waiter logged in; the second login is cancelled and the
  // main window ends.
  void Walk(const std::function<void(TReon&)>& atTable) {
    int logins = 0;
    bool touched = false;
    // The main window is shown again after each window over it closes: "Prodaja" is touched once.
    test::ShowWatcher onMain("TMain", [&touched](gui::Window&) {
      if (std::exchange(touched, true)) return;
      test::Later([] {
        if (TMain* w = MainWindow()) Touch(w->BtnProd.get());
      });
    });
    bool answering = false;  // a login shown again before it was answered is the same login
    test::ShowWatcher onLogin("TLogIn", [&logins, &answering](gui::Window& window) {
      if (std::exchange(answering, true)) return;
      auto* login = static_cast<TLogIn*>(&window);
      const bool first = ++logins == 1;
      test::Later([login, first, &answering] {
        answering = false;
        if (first) {
          TouchKeys(*login->oKeyb, "1111");
          Touch(login->BtnOk.get());
        } else {
          Touch(login->BtnCancel.get());
          test::Later([] {
            if (TMain* w = MainWindow()) w->SetModalResult(2L);
          });
        }
      });
    });
    test::ShowWatcher onHall("TReon", [&atTable](gui::Window& window) {
      auto* hall = static_cast<TReon*>(&window);
      test::Later([hall, &atTable] {
        atTable(*hall);
        // The exit icon's touch: the hall is asked to close.
        gui::PostAppEvent(gui::Event::Close, {}, {}, hall);
      });
    });
    APPSYS();
    DBESYS();
    ran = MAIN("", database.Params(), [this] {
      configure();
      SysPos().Set("Nfp_Driver", "NfRoad");
      return MAINDISP();
    });
  }

  // How the order entry screen is opened on a table.
  enum class Opening { NewOrderIcon, SecondTouch };

  // An order at table `sto` of the hall: the table touched, the order entry
  // screen opened from the hall, `lines` entered while it is shown and the
  // order stored with "Račun". False when the screen never came up.
  static bool Order(TReon& hall, long sto, Opening how, const std::function<void(TProdaja&)>& lines) {
    TMyTable* table = hall.FindTable(1, sto);
    if (table == nullptr) return false;
    bool shown = false;
    test::ShowWatcher onScreen("TProdaja", [&lines, &shown](gui::Window& window) {
      auto* s = static_cast<TProdaja*>(&window);
      s->Pick = FirstHit;
      test::Later([s, &lines, &shown] {
        shown = true;
        lines(*s);
        s->Racun();
      });
    });
    if (how == Opening::NewOrderIcon) {
      Click(table);
      Click(hall.BtnAdd.get());
    } else {
      gui::test::Finger finger;
      finger.Tap(*table);  // chooses the table
      finger.Tap(*table);  // a second later: opens it
      gui::ProcessEvents();
    }
    return shown;
  }

  // A name with several hits takes the first one (the pick list's Ok).
  static std::shared_ptr<didizev::TType> FirstHit(const sqlgate::ResultRef& hits) {
    auto chosen = std::make_shared<didizev::TType>();
    didizev::Array pairs;
    for (const std::string& name : hits->FieldNames())
      pairs.push_back(Value::MakeArray({Value(name), hits->FieldGet(name, 1)}));
    chosen->SetData(Value::MakeArray(std::move(pairs)));
    chosen->Set("Ok", true);
    return chosen;
  }

  // The hall's payment icon on the chosen table, `answer` given in the
  // payment dialog while it is shown. False when the dialog never came up.
  static bool Pay(TReon& hall, const std::function<void(TNaplata&)>& answer) {
    bool shown = false;
    test::ShowWatcher onDialog("TNaplata", [&answer, &shown](gui::Window& window) {
      auto* dlg = static_cast<TNaplata*>(&window);
      test::Later([dlg, &answer, &shown] {
        shown = true;
        answer(*dlg);
        // A payment the dialog refused would keep it open: given up, so the test fails instead of waiting.
        if (dlg->ModalResult() == gui::ModalValue(0L)) dlg->SetModalResult(2L);
      });
    });
    Click(hall.BtnPay.get());
    return shown;
  }

  static void Type(TProdaja& s, const std::string& text) {
    s.EdtSearch->SetData(text);
    s.PretragaKeyClick(13);
  }

  // The open orders of table `sto` of zone 1.
  static std::vector<std::string> OpenOrders(long sto) {
    const std::string ids = PGGET(nullptr, "select string_agg(dokid, ',' order by dokid) from kasa_dok where vd='258' "
                                           "and reon=1 and sto=" + std::to_string(sto) + " and not stt;")
                                .Text();
    std::vector<std::string> out;
    std::stringstream in(ids);
    for (std::string id; std::getline(in, id, ',');) out.push_back(id);
    return out;
  }

  static std::string Text(const std::string& sql) { return TextOn(nullptr, sql); }
  static std::string TextOn(const sqlgate::ConnRef& pg, const std::string& sql) {
    return didizev::Var2Char(PGGET(pg, sql));
  }

  // The till database of this test, with the demo restaurant.
  test::FreshDatabase database{"kasa_road", true};
  ScopedDriverClass driver{"TFpRoad", [] { return std::make_unique<TFpRoad>(); }};
  std::vector<std::string> slips;
  ScopedSlipFunction printer{"NfRoad", [this](gui::Window*, const std::string& slip, const std::string&, long,
                                              long) -> std::optional<std::string> {
                               slips.push_back(Undated(slip));
                               return std::nullopt;
                             }};
  gui::ScriptedAnswerer boxes;
  bool ran = false;
  // The fiscal device the program is set to.
  std::function<void()> configure = [] { SysPos().Set("Pos_Driver", "FpRoad"); };
};

TEST_F(SaleRoad, OrderOfFourLinesStoredWithItsSlipsAndPaidInCashAsFiscal) {
  bool entered = false, paid = false;
  long ordersShown = -1, ordersAfter = -1;
  Walk([&](TReon& hall) {
    entered = Order(hall, 3, Opening::NewOrderIcon, [](TProdaja& s) {
      Type(s, "2*000104");                   // code: two Sremska kobasica
      Click(&s.GrpPanel->BtnHdr(1));     // the article panel: Hrana,
      Click(&s.GrpPanel->BtnGrp(1, 1));  // Predjela,
      Click(&s.GrpPanel->BtnArt(1, 1));  // Proja sa sirom: code and Enter into the search field
      Type(s, "ŠOPSKA");                     // name
      Type(s, "8601234000013");              // barcode: Kola 0,25
    });
    ordersShown = hall.FindTable(1, 3)->Record()->porudzbina;
    // 2000 in cash on the keypad for 1820: 180 back.
    paid = Pay(hall, [](TNaplata& dlg) {
      dlg.EdtGot->SetData(*didizev::Decimal::Parse("2000"));
      Touch(dlg.BtnOk.get());
    });
    ordersAfter = hall.FindTable(1, 3)->Record()->porudzbina;
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(entered);
  EXPECT_EQ(ordersShown, 1);  // the hall's table counts the stored order
  ASSERT_TRUE(paid);
  EXPECT_EQ(ordersAfter, 0);
  ASSERT_EQ(Text("select count(*) from kasa_dok where vd='255';"), "1");
  const std::string receipt = Text("select dokid from kasa_dok where vd='255';");

  // The receipt, its lines in the order they were entered, the order closed
  // and linked to it, the table free again.
  EXPECT_EQ(Text("select vd||' '||tip||' '||iznos||' '||pl_got||' '||stt_fp||' '||reon||' '||sto from kasa_dok "
                 "where dokid='" + receipt + "';"),
            "255 S 1820.00 1820.00 true 1 3");
  EXPECT_EQ(Text("select string_agg(sifra||' '||kol||' '||iznos, ', ' order by dokstav) from kasa_stav where dokid='" +
                 receipt + "';"),
            "000004 2.000 960.00, 000001 1.000 220.00, 000018 1.000 390.00, 000026 1.000 250.00");
  EXPECT_EQ(Text("select count(*) from kasa_dok where vd='258' and stt and lnk_dokid='" + receipt + "';"), "1");
  EXPECT_EQ(Text("select porudzbina||' '||iznos from stolovi where reon=1 and sifra=3;"), "0 0.00");
  EXPECT_EQ(Text("select string_agg(naziv||' '||cena||' '||(plu > 0), ', ' order by cena) from fp_artikli;"),
            "Proja sa sirom 220.00 true, Kola 0,25 250.00 true, Šopska salata 390.00 true, Sremska kobasica 480.00 true");

  // The kitchen slip holds the kitchen articles by name, the order slip every line.
  ASSERT_EQ(slips.size(), 3u);
  EXPECT_EQ(slips[0],
            "    SPECIFIKACIJA KUHINJE     \r\n"
            "        001-258-000001        \r\n"
            "------------------------------\r\n"
            "     dd.mm.yyyy HH:MM:SS      \r\n"
            "------------------------------\r\n"
            " 1.00 X Proja sa sirom        \r\n"
            " 2.00 X Sremska kobasica      \r\n"
            " 1.00 X Šopska salata         \r\n"
            "------------------------------\r\n");
  EXPECT_EQ(slips[1],
            "      P O R U DZ B I N A      \r\n"
            "        001-258-000001        \r\n"
            "        Marko Petrović        \r\n"
            "------------------------------\r\n"
            "     dd.mm.yyyy HH:MM:SS      \r\n"
            "------------------------------\r\n"
            " 1 Sremska kobasica           \r\n"
            "    2.000x   480.00     960.00\r\n"
            " 2 Proja sa sirom             \r\n"
            "    1.000x   220.00     220.00\r\n"
            " 3 Šopska salata              \r\n"
            "    1.000x   390.00     390.00\r\n"
            " 4 Kola 0,25                  \r\n"
            "    1.000x   250.00     250.00\r\n"
            "------------------------------\r\n"
            "   IZNOS:             1,820.00\r\n"
            "\r\n"
            "          H V A L A           \r\n");
  // The final bill, printed by the payment before the fiscal receipt.
  EXPECT_EQ(slips[2],
            "KONACNI OBRACUN 001-255-000001\r\n"
            "------------------------------\r\n"
            "  000001 HH:MM:SS   1,820.00\r\n"
            "------------------------------\r\n"
            "     dd.mm.yyyy HH:MM:SS      \r\n"
            "------------------------------\r\n"
            " 1 Sremska kobasica\r\n"
            "    2.000x   480.00=    960.00\r\n"
            " 2 Proja sa sirom\r\n"
            "    1.000x   220.00=    220.00\r\n"
            " 3 Šopska salata\r\n"
            "    1.000x   390.00=    390.00\r\n"
            " 4 Kola 0,25\r\n"
            "    1.000x   250.00=    250.00\r\n"
            "------------------------------\r\n"
            "   SVEGA:             1,820.00\r\n"
            "\r\n"
            "        Marko Petrović        \r\n"
            "\r\n"
            "  DOBILI STE KONACNI OBRACUN  \r\n"
            "   Sacekajte fiskalni racun   \r\n");

  // The customer display: the login greeting first, the logout last, the
  // display cleared when the hall closed.
  const std::vector<std::string>& display = TFpRoad::Display();
  ASSERT_GE(display.size(), 4u);
  EXPECT_EQ(display.front(), "Prijava:|Marko Petrović");
  EXPECT_EQ(display[display.size() - 3], "Naplata porudžbina:|1,820.00 Din");
  EXPECT_EQ(display[display.size() - 2], "Odjava:|Marko Petrović");
  EXPECT_EQ(display.back(), "-|-");
}

TEST_F(SaleRoad, BankTransferPaymentOpensTheInvoiceOfItsReceipt) {
  bool entered = false, paid = false;
  std::vector<ReportCall> reports;
  Walk([&](TReon& hall) {
    RecordingReportRunner recording;  // over the runner start-up installed
    entered = Order(hall, 2, Opening::NewOrderIcon, [](TProdaja& s) { Type(s, "3*000111"); });  // Karađorđeva
    paid = Pay(hall, [](TNaplata& dlg) {
      dlg.ChkVirman->SetData(1);
      dlg.Tip();
      dlg.EdtRac->SetData("00101");  // Tehnomarket
      Touch(dlg.BtnOk.get());
    });
    reports = recording.calls;
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(entered);
  ASSERT_TRUE(paid);
  const std::string receipt = Text("select dokid from kasa_dok where vd='255';");
  EXPECT_EQ(Text("select tip||' '||iznos||' '||pl_ost||' '||partner from kasa_dok where dokid='" + receipt + "';"),
            "V 3450.00 3450.00 00101");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, "RACUN");
  EXPECT_EQ(reports[0].kind, "V");
  ASSERT_EQ(reports[0].params.size(), 1u);
  EXPECT_EQ(reports[0].params[0].first, "DOKID");
  EXPECT_EQ(reports[0].params[0].second, Value(receipt));
  EXPECT_TRUE(reports[0].connection.empty());
  EXPECT_FALSE(reports[0].showParams);

  // The invoice that call shows.
  const std::string invoice = test::ReportPdfText("RACUN", "V", reports[0].params, sqlgate::oPg);
  for (const char* part : {"Kupac: Tehnomarket d.o.o.", "Virmanom: 3,450.00", "FAKTURA 001-255-000001",
                           "1 000111 Karađorđeva šnicla Kom 3.000 1,150.00 3,450.00", "PDV: 575.00", "UKUPNO: 3,450.00"})
    EXPECT_NE(invoice.find(part), std::string::npos) << part << " missing in:\n" << invoice;
}

// The first half of the next test: the program, run in a process of its own,
// opens table 3 with the new-order icon, enters a line and stays there until
// it is killed.
TEST_F(SaleRoad, DISABLED_OrderBeingTypedWhenTheProgramIsKilled) {
  if (std::getenv(kRoadDb) == nullptr) GTEST_SKIP() << "only run by the test that kills it";
  Walk([](TReon& hall) {
    test::ShowWatcher onScreen("TProdaja", [](gui::Window& window) {
      auto* s = static_cast<TProdaja*>(&window);
      test::Later([s] {
        Type(*s, "2*000104");  // two Sremska kobasica, not stored as an order
        for (;;) {
          gui::ProcessEvents();
          usleep(20000);
        }
      });
    });
    Click(hall.FindTable(1, 3));
    Click(hall.BtnAdd.get());
  });
}

// Starts the disabled first half of a test, DISABLED_<name>, in a process of
// its own on this test's database, with `env` added; its pid, or 0.
pid_t StartFirstHalf(const std::string& name, std::vector<std::string> env, const std::string& db) {
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=SaleRoad.DISABLED_" + name,
                                   "--gtest_also_run_disabled_tests"};
  env.push_back(std::string(kRoadDb) + "=" + db);
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  const auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

// Polls `sql` on `pg` until it gives `want`, for at most two minutes.
bool Await(const sqlgate::ConnRef& pg, const std::string& sql, const std::string& want) {
  for (int i = 0; i < 1200; ++i) {
    if (didizev::Var2Char(PGGET(pg, sql)) == want) return true;
    usleep(100000);
  }
  return false;
}

// The program is ended with SIGKILL while an order is being typed; started
// again, the next order, at another table, holds only its own line.
TEST_F(SaleRoad, AnOrderCutOffByAKilledProgramNeverComesBackInTheNextOne) {
  const pid_t first = StartFirstHalf("OrderBeingTypedWhenTheProgramIsKilled", {}, database.Name());
  ASSERT_GT(first, 0);

  auto pg = sqlgate::TPostGre::New();
  ASSERT_TRUE(pg->connect(database.Params()));
  ASSERT_TRUE(pg->exec("set search_path to public, root, funkcije, posl" +
                       std::to_string(didizev::Date::Today().Year()) + ";"));
  const bool typed = Await(pg, "select count(*) from kasa_stav;", "1");
  int status = 0;
  const bool running = waitpid(first, &status, WNOHANG) == 0;
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
  ASSERT_TRUE(typed && running) << "the first run never entered its line";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(TextOn(pg, "select string_agg(dokid||' '||sifra||' '||kol, ', ') from kasa_stav;"),
            "001258000001 000004 2.000");  // two Sremska kobasica
  EXPECT_EQ(TextOn(pg, "select count(*) from kasa_dok;"), "0");
  // The killed program's session is gone once the server has seen its end.
  ASSERT_TRUE(Await(pg, "select count(*) from pg_stat_activity where datname=current_database() and "
                        "pid<>pg_backend_pid();", "0"));
  pg->disconnect();

  // Started again: an order at table 5.
  bool entered = false;
  Walk([&entered](TReon& hall) {
    entered = Order(hall, 5, Opening::SecondTouch, [](TProdaja& s) { Type(s, "000401"); });  // one Espreso
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(entered);
  EXPECT_EQ(Text("select string_agg(dokid||' '||sto||' '||iznos, ', ') from kasa_dok;"), "001258000001 5 180.00");
  EXPECT_EQ(Text("select string_agg(dokid||' '||sifra||' '||kol, ', ') from kasa_stav;"),
            "001258000001 000051 1.000");  // the Espreso alone
  EXPECT_EQ(Text("select string_agg(sifra||': '||porudzbina||' '||iznos, ', ' order by sifra) from stolovi "
                 "where reon=1 and sifra in (3,5);"),
            "3: 0 0.00, 5: 1 180.00");
}

// The first half of the next test: the program, in a process of its own,
// takes an order of two lines at table 5 and pays it as fiscal on an FP600,
// and is killed while the device prints the receipt.
TEST_F(SaleRoad, DISABLED_FiscalPaymentWhenTheProgramIsKilled) {
  if (std::getenv(kRoadDb) == nullptr) GTEST_SKIP() << "only run by the test that kills it";
  Walk([](TReon& hall) {
    Order(hall, 5, Opening::SecondTouch, [](TProdaja& s) {
      Type(s, "000401");  // one Espreso
      Type(s, "000104");  // one Sremska kobasica
    });
    Pay(hall, [](TNaplata& dlg) { Touch(dlg.BtnOk.get()); });
  });
}

// The program is killed after the device took the receipt's second line;
// started again, its device check finishes that receipt with the cashier's
// leave, and the database stores as fiscal exactly what the device printed.
TEST_F(SaleRoad, AReceiptCutOffByAKilledProgramIsSettledWithTheDeviceAtTheNextStart) {
  constexpr int kPort = 16;
  serial::testing::FakeDevice fake;
  ASSERT_TRUE(fake.Ok());
  testing::Fp600Device device;
  device.clock = DeviceClockNow();
  std::atomic<bool> cut{false};
  device.intercept = [&device, &cut, lines = 0](const testing::Request& r) mutable -> std::optional<serial::testing::Reply> {
    if (r.cmd != 52 || ++lines != 2) return std::nullopt;
    serial::testing::Reply reply = device.Respond(r);
    device.lost = true;  // nothing more is answered until the program is gone
    cut = true;
    return reply;
  };
  fake.UsePort(kPort);
  fake.SetModel(device.AsModel());

  const pid_t first = StartFirstHalf("FiscalPaymentWhenTheProgramIsKilled",
                                     {std::string(kRoadPort) + "=" + std::to_string(kPort),
                                      "POS_COM" + std::to_string(kPort) + "=" + fake.Path()},
                                     database.Name());
  ASSERT_GT(first, 0);
  for (int i = 0; i < 1800 && !cut; ++i) usleep(100000);
  int status = 0;
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
  ASSERT_TRUE(cut) << "the first run never reached the receipt's second line";

  // Killed inside the receipt: the device holds it open, the receipt waits.
  EXPECT_TRUE(device.open);
  EXPECT_TRUE(device.closed.empty());
  auto pg = sqlgate::TPostGre::New();
  ASSERT_TRUE(pg->connect(database.Params()));
  ASSERT_TRUE(pg->exec("set search_path to public, root, funkcije, posl" +
                       std::to_string(didizev::Date::Today().Year()) + ";"));
  // Its step: lines sent, or every line answered where the program lived to
  // write it after the last line's reply.
  const std::string waiting =
      TextOn(pg, "select string_agg(iznos||' '||stt_fp||' '||fp_ceka, ',') from kasa_dok where vd='255';");
  EXPECT_TRUE(waiting == "660.00 false 2" || waiting == "660.00 false 5") << waiting;
  pg->disconnect();

  // Started again: the check before the hall finishes the receipt.
  device.intercept = nullptr;
  device.lost = false;
  configure = [] { UseFp600(kPort); };
  boxes.answers = {2};  // "Da": finish it
  Walk([](TReon&) {});
  ASSERT_TRUE(ran);
  ASSERT_EQ(device.closed.size(), 1u);
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.closed[0], "66000 2 66000/0/0");
  EXPECT_EQ(Text("select string_agg(iznos||' '||stt_fp||' '||fp_ceka||' '||pl_got, ',') from kasa_dok "
                 "where vd='255';"),
            "660.00 true 0 660.00");
}

// The time of a device that may be lost: real while it answers; once it is
// lost, a pause moves the clock on by the pause and 30 s more, so that a wait
// for a silent device ends after a few looks at the port.
class LostDeviceClock : public didizev::Clock {
 public:
  std::atomic<bool> lost{false};
  TimePoint Now() override { return std::chrono::steady_clock::now() + jumped_.load(); }
  void SleepFor(std::chrono::milliseconds d) override {
    if (lost)
      jumped_ = jumped_.load() + d + std::chrono::seconds(30);
    else
      std::this_thread::sleep_for(d);
  }

 private:
  std::atomic<std::chrono::steady_clock::duration> jumped_{};
};

// The FP600 goes silent at payment, at the receipt's first command: the
// waiter waits for that one command only, then one box tells the device's
// silence, that the receipt was not issued and that the orders are kept in
// it; the receipt is stored as not fiscal and the table is free.
TEST_F(SaleRoad, ADeviceLostAtPaymentCostsOneWaitAndOneBox) {
  constexpr int kPort = 18;
  serial::testing::FakeDevice fake;
  ASSERT_TRUE(fake.Ok());
  testing::Fp600Device device;
  device.clock = DeviceClockNow();
  LostDeviceClock clock;
  ScopedDriverClass lostFp600{"TFp600Lost", [&clock] { return std::make_unique<TFp600>(clock); }};
  std::atomic<bool> paying{false};
  std::atomic<std::size_t> lostFrom{0};
  device.intercept = [&](const testing::Request& r) -> std::optional<serial::testing::Reply> {
    if (!paying || r.cmd != 107) return std::nullopt;
    device.lost = true;
    clock.lost = true;
    lostFrom = device.log.size() - 1;
    return serial::testing::Reply{};
  };
  fake.UsePort(kPort);
  fake.SetModel(device.AsModel());
  configure = [] {
    UseFp600(kPort);
    SysPos().Set("Pos_Driver", "Fp600Lost");
  };
  bool entered = false, paid = false;
  didizev::Clock::TimePoint::duration took{};
  Walk([&](TReon& hall) {
    entered = Order(hall, 3, Opening::NewOrderIcon, [](TProdaja& s) { Type(s, "000401"); });  // one Espreso
    paying = true;
    const auto start = clock.Now();
    paid = Pay(hall, [](TNaplata& dlg) { Touch(dlg.BtnOk.get()); });
    took = clock.Now() - start;
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(entered);
  ASSERT_TRUE(paid);
  ASSERT_TRUE(device.lost) << "the receipt never reached the device";
  EXPECT_EQ(device.log.size() - lostFrom, 1u);  // nothing was sent after the silent command
  EXPECT_GE(took, std::chrono::seconds(100));
  EXPECT_LT(took, std::chrono::seconds(200));  // one command's wait, not two or three
  const std::string receipt = Text("select dokid from kasa_dok where vd='255';");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "(31) Uredjaj se ne odaziva\r\n\r\n"
                                 "Fiskalni račun nije izdat !;Račun je zapisan kao nefiskalni.\r\n\r\n"
                                 "Porudžbine su sačuvane u računu " + receipt + ".");
  EXPECT_EQ(Text("select iznos||' '||stt_fp||' '||fp_ceka from kasa_dok where vd='255';"), "180.00 false 0");
  EXPECT_EQ(Text("select count(*) from kasa_dok where vd='258' and stt and lnk_dokid='" + receipt + "';"), "1");
  EXPECT_TRUE(OpenOrders(3).empty());
}

// A fault of an FP600 from the order screen on: the customer display's lines
// are answered with `displayReply`, every other command with `otherReply`
// (nothing: its own answer).
struct DeviceFault {
  const char* name;
  serial::testing::Reply displayReply;
  std::optional<serial::testing::Reply> otherReply;
  int displayLines;  // display lines that reach the device meanwhile, at least
  int displayLinesAtMost;
};

void PrintTo(const DeviceFault& f, std::ostream* os) { *os << f.name; }

class SaleRoadDevice : public SaleRoad, public ::testing::WithParamInterface<DeviceFault> {};

// The order is taken all the same: a silent device is waited for a moment
// once and then sent no display line, a refused line gives up at once, no
// box stops the waiter, and the hall closes at its exit touch.
TEST_P(SaleRoadDevice, AnOrderIsTakenWhateverTheDisplayLinesMeet) {
  const DeviceFault& f = GetParam();
  constexpr int kPort = 17;
  serial::testing::FakeDevice fake;
  ASSERT_TRUE(fake.Ok());
  testing::Fp600Device device;
  device.clock = DeviceClockNow();
  std::atomic<bool> faulty{false};
  std::atomic<int> displayLines{0};
  device.intercept = [&](const testing::Request& r) -> std::optional<serial::testing::Reply> {
    if (!faulty) return std::nullopt;
    if (r.cmd != 47 && r.cmd != 35 && r.cmd != 33 && r.cmd != 63) return f.otherReply;
    ++displayLines;
    return f.displayReply;
  };
  fake.UsePort(kPort);
  fake.SetModel(device.AsModel());
  configure = [] { UseFp600(kPort); };
  bool entered = false;
  std::chrono::steady_clock::duration took{};
  Walk([&](TReon& hall) {
    const auto start = std::chrono::steady_clock::now();
    entered = Order(hall, 3, Opening::NewOrderIcon, [&faulty](TProdaja& s) {
      faulty = true;
      Type(s, "2*000104");
      Type(s, "ŠOPSKA");
      Type(s, "8601234000013");
    });
    took = std::chrono::steady_clock::now() - start;
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(entered);
  EXPECT_EQ(OpenOrders(3).size(), 1u);
  EXPECT_GE(displayLines, f.displayLines);
  EXPECT_LE(displayLines, f.displayLinesAtMost);
  // Seconds even on a busy machine; a display line waited for as long as a
  // receipt command (100 s) would take far longer.
  EXPECT_LT(took, std::chrono::seconds(60));
  EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaleRoadDevice,
    ::testing::Values(DeviceFault{"Silent", {}, serial::testing::Reply{}, 1, 1},
                      DeviceFault{"DisplayLinesRefused", {{std::string(1, framed::kNak)}}, std::nullopt, 3, 100}),
    [](const ::testing::TestParamInfo<DeviceFault>& i) { return std::string(i.param.name); });

// The other ways a table's orders are settled, and a payment given up.
struct Settlement {
  const char* name;
  int orders;           // orders stored on the table before it is settled
  const char* kind;     // "fiscal", "nonfiscal", "house" or "cancelled"
  const char* receipt;  // vd tip iznos pl_got pl_ost stt_fp; empty: no receipt
  const char* table;    // the table's row afterwards: porudzbina iznos [konobar]
  const char* mirror;   // fp_artikli afterwards
};

class SaleRoadSettles : public SaleRoad, public ::testing::WithParamInterface<Settlement> {};

TEST_P(SaleRoadSettles, OrdersOfATableSettledFromTheHall) {
  const Settlement& v = GetParam();
  const std::string kind = v.kind;
  int entered = 0;
  bool dialogShown = false;
  long ordersAfter = -1;
  Walk([&](TReon& hall) {
    for (int n = 0; n < v.orders; ++n)
      entered += Order(hall, 5, Opening::SecondTouch, [](TProdaja& s) { Type(s, "000401"); });  // one Espreso
    if (kind == "house") {
      boxes.answers = {1};  // "Kuće"
      Touch(hall.BtnRk.get());
    } else {
      dialogShown = Pay(hall, [&kind](TNaplata& dlg) {
        if (kind == "cancelled") {
          Touch(dlg.BtnCancel.get());
          return;
        }
        if (kind == "nonfiscal") Click(dlg.Info.get());  // the dialog's heading switches to a non-fiscal receipt
        Touch(dlg.BtnOk.get());
      });
    }
    ordersAfter = hall.FindTable(1, 5)->Record()->porudzbina;
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(entered, v.orders);
  EXPECT_EQ(dialogShown, kind != "house");
  const std::string receipt = Text("select coalesce(max(dokid), '') from kasa_dok where vd='255';");
  EXPECT_EQ(Text("select count(*) from kasa_dok where vd='255';"), std::string(*v.receipt ? "1" : "0"));
  EXPECT_EQ(Text("select coalesce(max(vd||' '||tip||' '||iznos||' '||pl_got||' '||pl_ost||' '||stt_fp), '') "
                 "from kasa_dok where vd='255';"),
            v.receipt);
  const std::size_t open = *v.receipt ? 0 : v.orders;
  EXPECT_EQ(OpenOrders(5).size(), open);
  EXPECT_EQ(ordersAfter, static_cast<long>(open));
  if (*v.receipt) {
    EXPECT_EQ(Text("select count(*) from kasa_dok where vd='258' and stt and lnk_dokid='" + receipt + "';"),
              std::to_string(v.orders));
    EXPECT_EQ(Text("select count(*) from kasa_stav where dokid='" + receipt + "';"), std::to_string(v.orders));
  }
  EXPECT_EQ(Text("select porudzbina||' '||iznos||' ['||konobar||']' from stolovi where reon=1 and sifra=5;"), v.table);
  EXPECT_EQ(Text("select coalesce(string_agg(naziv||' '||cena, ', '), '') from fp_artikli;"), v.mirror);
  if (kind == "cancelled") {
    const std::vector<std::string>& display = TFpRoad::Display();
    EXPECT_NE(std::find(display.begin(), display.end(), "Prekid naplate:|180.00 Din"), display.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaleRoadSettles,
    ::testing::Values(
        Settlement{"NonFiscal", 1, "nonfiscal", "255 S 180.00 180.00 0.00 false", "0 0.00 []", ""},
        Settlement{"HouseAccount", 1, "house", "255 K 180.00 0.00 180.00 false", "0 0.00 []", ""},
        Settlement{"TwoOrdersTogether", 2, "fiscal", "255 S 360.00 360.00 0.00 true", "0 0.00 []", "Espreso 180.00"},
        Settlement{"PaymentCancelled", 1, "cancelled", "", "1 180.00 [01]", ""}),
    [](const ::testing::TestParamInfo<Settlement>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brimvel
