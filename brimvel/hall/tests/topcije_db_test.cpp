// The hall's options dialog offscreen against the test cluster and a recording
// driver: each button reaches its code, the journals sit behind the
// administrator's login, and the two till reports keep their marks.
#include "brimvel/admin/tests/admin_test_support.h"
#include "brimvel/fiscal/nfprint.h"
#include "brimvel/hall/topcije.h"
#include "brimvel/reports/tests/reports_db_fixture.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "didizev/date.h"
#include "vistel/pickers/tdlgedt.h"

namespace brimvel::testing {
namespace {

using test::Later;
using test::ShowWatcher;

// Clicks go in through the dialog's own buttons. What reaches the device is read back from `log`,
// while `answers` supplies the replies to the questions and keeps the boxes shown.
class OptionsDbTest : public ReportsDbTest {
 protected:
  void SetUp() override {
    ReportsDbTest::SetUp();
    // The waiter's code comes back in the slip report's mark (NP/0401) and is what the journals
    // test expects to find again after the administrator's login.
    SysUsr().Set("Sifra", "0401");
    ASSERT_TRUE(dlg.Create());
    dlg.Fp = &driver;
  }
  void TearDown() override {
    // The dialog goes first, while the driver it points to and the base fixture's set-up still
    // exist.
    dlg.Destroy();
    ReportsDbTest::TearDown();
  }
  // Gives each box as "text [first/second]", so one comparison covers the wording and the order of
  // the buttons; a box with fewer than two buttons makes at() throw.
  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const auto& b : answers.boxes) texts.push_back(b.text + " [" + b.buttons.at(0) + "/" + b.buttons.at(1) + "]");
    return texts;
  }

  // The order matters: the driver writes into `log` and the dialog points to the driver, so
  // members are destroyed dialog first, log last.
  admintest::DriverLog log;
  admintest::TFpRecording driver{log};
  TOpcije dlg;
};

// Answers count the buttons from 1: for the articles 1 is "Da" and 2 is "Ne", for the other two 2
// is "Fiskalni". An answer of 0 picks neither button, and nothing may be sent then.
TEST_F(OptionsDbTest, DeviceButtonsAskThenSendTheirReportWithTheDialogAsParent) {
  const std::string today = didizev::DToS(didizev::Date::Today());
  const struct {
    gui::PushButton* button;
    int answer;
    std::vector<std::string> calls;
    std::vector<std::string> questions;
  } cases[] = {
      {dlg.BtnRepArtikli.get(), 2, {}, {"Uraditi izveštaj artikala [Da/Ne]"}},
      {dlg.BtnRepArtikli.get(), 1, {"Izvestaj A"}, {"Uraditi izveštaj artikala [Da/Ne]"}},
      {dlg.BtnRepPresek.get(), 0, {}, {"Uraditi presek stanja Konobara [Nefiskalni/Fiskalni]"}},
      {dlg.BtnRepDnevni.get(), 0, {}, {"Uraditi dnevni izveštaj [Nefiskalni/Fiskalni]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->Caption() + " " + std::to_string(c.answer));
    // Emptied in place, because the driver goes on writing into this same object.
    log = {};
    answers.boxes.clear();
    answers.answers = {c.answer};
    c.button->Activate();
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_EQ(Questions(), c.questions);
    // With no report sent there is no parent to compare; the comparison of calls above covers
    // those cases.
    for (gui::Window* parent : log.reportParents) EXPECT_EQ(parent, &dlg);
  }
  // Neither the articles report, which was sent, nor the unanswered questions leave a mark.
  EXPECT_EQ(Marks(), "");
  answers.boxes.clear();

  // The periodic report: no question, the dates of the form as entered, the
  // form as the device's parent; a cancelled form sends nothing.
  log = {};
  bool confirm = true;
  gui::Window* form = nullptr;
  ShowWatcher watcher("TDlgEdt", [&](gui::Window& w) {
    auto& f = static_cast<vistel::TDlgEdt&>(w);
    EXPECT_EQ(f.Title, "Periodični izveštaj");
    EXPECT_EQ(f.Owner(), &dlg);
    form = &f;
    // `confirm` is copied when the form shows, so each of the two clicks below gets the value set
    // just before it.
    Later([&f, confirm] { confirm ? f.BtnOk->Activate() : f.BtnOdustani->Activate(); });
  });
  dlg.BtnRepPeriod->Activate();
  confirm = false;
  dlg.BtnRepPeriod->Activate();
  // Two clicks but one call: the cancelled form sent nothing. Both dates are today because the
  // test leaves the form's fields as they came.
  EXPECT_EQ(log.calls, std::vector<std::string>{"Izvestaj R " + today + " " + today});
  ASSERT_EQ(log.reportParents.size(), 1u);
  EXPECT_EQ(log.reportParents[0], form);
  EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(OptionsDbTest, FiscalReportsAreMarkedOnlyOnceTheDevicePrintedThem) {
  Receipt("000001", "S", "0401", "100, 60, 10, 20, 10", true);
  // The driver still logs the calls but reports failure, so the empty marks below come from the
  // outcome and not from a report that was never sent.
  log.reportsSucceed = false;
  answers.answers = {2, 2};
  dlg.BtnRepPresek->Activate();
  dlg.BtnRepDnevni->Activate();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Izvestaj P", "Izvestaj D"}));
  EXPECT_EQ(Marks(), "");

  // The next reports cover what the failed ones did not.
  log.reportsSucceed = true;
  Receipt("000002", "S", "0402", "5, 5, 0, 0, 0", true);
  answers.answers = {2, 2};
  dlg.BtnRepPresek->Activate();
  dlg.BtnRepDnevni->Activate();
  // Both receipts count, as the failed reports left no mark behind: 60 + 5 = 65 in the first part
  // and 100 + 5 = 105 in total.
  EXPECT_EQ(Marks(), "FP/000000/65.00/20.00/20.00/105.00 FD/000000/65.00/20.00/20.00/105.00");
}

TEST_F(OptionsDbTest, SlipReportsPrintTheirTakingsOnceTheirMarkIsStored) {
  Receipt("000001", "S", "0401", "100, 60, 10, 20, 10");
  Receipt("000002", "L", "0402", "15, 0, 0, 0, 15");
  SysUsr().Set("Ime", "Ana");
  SysUsr().Set("Prezime", "Lukić");
  // This must be the name the slip function is registered under below, or the slips would not
  // reach the capture.
  SysPos().Set("Nfp_Driver", "NfCapture");
  std::vector<std::string> slips;
  std::vector<std::string> marksAtPrint;
  ScopedSlipFunction capture("NfCapture", [&](gui::Window* parent, const std::string& slip, const std::string&, long,
                                              long) -> std::optional<std::string> {
    EXPECT_EQ(parent, &dlg);
    slips.push_back(slip);
    // Read while the slip is being printed: a mark stored only after printing would be missing
    // from this list.
    marksAtPrint.push_back(Marks());
    return std::nullopt;
  });
  answers.answers = {1, 1};
  dlg.BtnRepPresek->Activate();
  dlg.BtnRepDnevni->Activate();
  // Stops here when a slip is missing, since the checks below index both.
  ASSERT_EQ(slips.size(), 2u);
  // The waiter's mark takes only the 100.00 of 0401. The daily one adds the 15.00 of the type L
  // receipt, which raises the total to 115.00 but none of the three parts before it.
  EXPECT_EQ(marksAtPrint[0], "NP/0401/60.00/20.00/20.00/100.00");
  EXPECT_EQ(marksAtPrint[1], "NP/0401/60.00/20.00/20.00/100.00 ND/000000/60.00/20.00/20.00/115.00");

  // The slips' own layout is tested line by line elsewhere; here the heads
  // and the takings read from the database.
  EXPECT_TRUE(slips[0].starts_with("    PRESEK STANJA KONOBARA    \r\n          Ana Lukić           \r\n"));
  EXPECT_NE(slips[0].find("\r\nGOTOVINA                 60.00\r\nCEK                      10.00\r\n"
                          "KARTICA                  20.00\r\nVAUCER                   10.00\r\n"),
            std::string::npos);
  EXPECT_TRUE(slips[0].ends_with("TOPLI OBROK               0.00\r\n------------------------------\r\n"
                                 "UKUPNO                  100.00\r\n"));
  EXPECT_TRUE(slips[1].starts_with("       DNEVNI IZVESTAJ        \r\n"));
  // Ana's 100.00 is split over two rows of three, 60 + 10 + 20 and 10 + 0 + 0.
  EXPECT_NE(slips[1].find("\r\nAna Lukić               100.00\r\n     60.00     10.00     20.00\r\n"
                          "     10.00      0.00      0.00\r\n------------------------------\r\n"
                          "Ivan Perić               15.00\r\n"),
            std::string::npos);
  EXPECT_TRUE(slips[1].ends_with("\r\nUKUPNO                  115.00\r\n"));
}

// The journals open only for the administrator, who is the logged-in user
// while they run; afterwards the waiter is again, whatever the login did.
TEST_F(OptionsDbTest, JournalsRunBehindTheAdministratorsLogin) {
  // The administrator's row is written inside a transaction, so the rollback at the end takes it
  // back whether it was inserted or updated.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into korisnik (sifra, ime, prezime, username, uid) values "
                                  "('000000', 'Glavni', 'Admin', 'admin', 940000) "
                                  "on conflict (sifra) do update set uid=940000, status=true;"));
  SysUsr().Set("Ime", "Ana");
  // Captured by reference and read when the login runs, so each round of the loop below types its
  // own value.
  std::string password;
  ShowWatcher login("TLogIn", [&](gui::Window& w) {
    auto& l = static_cast<TLogIn&>(w);
    EXPECT_EQ(l.Tip, "ADMIN");
    EXPECT_EQ(l.Owner(), &dlg);
    Later([&l, &password] {
      l.EdtPass->SetData("1");  // a refused password first: the login empties SysUsr
      l.Prijava();
      l.EdtPass->SetData(password);
      // An empty password stands for the round in which the login is given up after the refusal.
      if (password.empty())
        l.SetModalResult(2L);
      else
        l.Prijava();
    });
  });
  std::vector<std::string> journals;
  auto journal = [&journals](gui::Window& w) {
    // Notes who is logged in at the moment the journal shows, then closes it so that the click can
    // return.
    journals.push_back(w.ClassName() + " " + SysUsr().Get("Sifra").Text());
    Later([&w] { static_cast<gui::Dialog&>(w).SetModalResult(2L); });
  };
  ShowWatcher blagajna("TBlagajna", journal);
  ShowWatcher racuni("TRacuni", journal);

  // The first round cancels both logins, the second passes both with the uid stored above. The
  // waiter must be back after either.
  for (const char* typed : {"", "940000"}) {
    password = typed;
    dlg.BtnSrBl->Activate();
    dlg.BtnPrRn->Activate();
    EXPECT_EQ(SysUsr().Get("Sifra").Text(), "0401");
    EXPECT_EQ(SysUsr().Get("Ime").Text(), "Ana");
  }
  // Two entries from four clicks: the cancelled logins opened no journal.
  EXPECT_EQ(journals, (std::vector<std::string>{"TBlagajna 000000", "TRacuni 000000"}));
  sqlgate::PGEXEC(pg, "rollback;");
}

TEST_F(OptionsDbTest, EscClosesTheDialog) {
  // Esc has to end the dialog with 2, the same result the tests above use to dismiss a window.
  EXPECT_EQ(RunModal(dlg, [this] { dlg.KeyBoard(gui::Key::Esc); }), gui::ModalValue(2L));
  EXPECT_EQ(dlg.Title, "Opcije");
}

}  // namespace
}  // namespace brimvel::testing
