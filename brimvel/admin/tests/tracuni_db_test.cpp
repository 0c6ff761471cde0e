// The receipt review over the database: the default list, the type filter,
// the marks, and the reprint and recapitulation handed to a recording report
// runner, with the buyer details dialog answered on screen (offscreen).
#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/tgotovinski.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/admin/tests/journals_db_fixture.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/shell/tkeybnum.h"
#include "platform/gui/app.h"
#include "brimvel/tests/fixtures/instant_clock.h"
#include "brimvel/tests/fixtures/show_watcher.h"

#include <QTableView>
#include <QTest>
#include <QTimer>

namespace brimvel::testing {
namespace {

using didizev::Value;

class RacuniTest : public JournalsDbTest {
 protected:
  void SetUp() override {
    JournalsDbTest::SetUp();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into partneri (sifra, pib, naziv, vlasnik, adresa, mesto, mb) values "
                                    "('R29P1', '929123', 'R29 ALFA D''OO', 'Pera', 'Ulica 1', 'Novi Sad', '77'),"
                                    "('R29P2', '929456', 'R29 Beta', 'Mika', 'Ulica 2', 'Beograd', '78') "
                                    "on conflict do nothing;"));
    // The demo catalogue lacks the types of these tests.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into tipovi (sifra, naziv) values ('N', 'Nalog'), ('P', 'Profaktura') "
                                    "on conflict do nothing;"));
  }
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg.reset();
    JournalsDbTest::TearDown();
  }
  void Open() {
    dlg = std::make_unique<TRacuni>();
    ASSERT_TRUE(dlg->Create());
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> broj;
    const QTableView* v = dlg->BrwDok->View();
    for (int r = 0; r < v->model()->rowCount(); ++r) broj.push_back(Cell(v, r, 2));
    return broj;
  }
  std::string Marks() {
    std::string m;
    const long row = dlg->DsDok->RecNo();
    for (dlg->DsDok->GoTop(); !dlg->DsDok->Eof(); dlg->DsDok->Skip())
      m += dlg->DsDok->Get(Value("stt")).Logical() ? "x" : ".";
    dlg->DsDok->GoTo(row);
    return m;
  }
  void AllTypes() {
    dlg->LstTip->SetData(Value("*"), false);
    dlg->Search();
  }
  std::unique_ptr<TRacuni> dlg;
  RecordingReportRunner reports;
};

TEST_F(RacuniTest, OpensOnTodaysFiscalReceiptsOfTypeSOfTheUserNewestFirst) {
  const std::string first = Doc("000001", "S", "0291", Today("08:00:00"));
  const std::string second = Doc("000002", "S", "0291", Today("09:00:00"), true, "40, 10, 10, 10, 10");
  Doc("000003", "V", "0291", Today("09:30:00"));
  Doc("000004", "S", "0291", Today("10:00:00"), false);
  Doc("000005", "S", "02915", Today("10:00:00"));
  Line(second, "R29A", "2", "20");
  Open();
  EXPECT_EQ(dlg->Title, "Pregled računa");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"000002", "000001"}));
  EXPECT_EQ(didizev::AllTrim(dlg->BrwDok->FooterText(6)), "140.00");
  EXPECT_EQ(didizev::AllTrim(dlg->BrwDok->FooterText(8)), "10.00");
  EXPECT_EQ(dlg->DsStv->RowCount(), 1);
  EXPECT_EQ(didizev::AllTrim(dlg->BrwStv->FooterText(6)), "40.00");
  EXPECT_FALSE(dlg->ChkTip->IsEnabled());

  AllTypes();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"000003", "000002", "000001"}));
  dlg->Key(gui::Key::Alt('S'));
  EXPECT_EQ(dlg->Title, "(S) Pregled računa");
  EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(RacuniTest, TheAdministratorOpensOnEveryCashiersReceipts) {
  Doc("000001", "S", "0291", Today("08:00:00"));
  Doc("000002", "S", "0292", Today("09:00:00"));
  SysUsr().Set("Sifra", "000000");
  Open();
  EXPECT_EQ(dlg->ChkMoji->GetData(), 0);
  EXPECT_EQ(dlg->LstKasiri->GetData(), Value("**"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"000002", "000001"}));
}

TEST_F(RacuniTest, MarksFollowTheKeysKeepTheCursorAndTheMarkedTypePReprintsThem) {
  const std::string a = Doc("000001", "P", "0291", Today("08:00:00"));
  const std::string b = Doc("000002", "S", "0291", Today("09:00:00"));
  const std::string c = Doc("000003", "P", "0291", Today("10:00:00"));
  Open();
  AllTypes();
  dlg->DsDok->GoTo(2);
  dlg->KeyBrw(gui::Key::Space);
  EXPECT_EQ(Marks(), ".x.");
  dlg->KeyBrw(gui::Key::Tab);
  EXPECT_EQ(Marks(), "x.x");
  dlg->KeyBrw(1);  // Ctrl+A
  EXPECT_EQ(Marks(), "xxx");
  dlg->KeyBrw(4);  // Ctrl+D
  EXPECT_EQ(Marks(), "...");
  EXPECT_EQ(dlg->DsDok->RecNo(), 2);

  // The current receipt is "S" (b); on the first, a "P" (c): no marks prints
  // it alone, marks print the marked ones in list order, whatever their type.
  dlg->DsDok->GoTo(1);
  dlg->Print();
  dlg->DsDok->GoTo(3);
  dlg->KeyBrw(gui::Key::Space);
  dlg->DsDok->GoTo(2);
  dlg->KeyBrw(gui::Key::Space);
  dlg->DsDok->GoTo(1);
  dlg->Print();
  dlg->Rekap();
  ASSERT_EQ(reports.calls.size(), 3u);
  EXPECT_EQ(reports.calls[0].kind, "P");
  EXPECT_EQ(reports.calls[0].params[0].second.Text(), "'" + c + "'");
  EXPECT_EQ(reports.calls[1].params[0].second.Text(), "'" + b + "','" + a + "'");
  EXPECT_EQ(reports.calls[2].code, "PAZAR");
  EXPECT_EQ(reports.calls[2].kind, "1");
  EXPECT_EQ(reports.calls[2].params[0].second.Text(), "'" + c + "','" + b + "','" + a + "'");
  EXPECT_EQ(reports.calls[2].params[1].second.Text().substr(10), " 00:00:00");
  EXPECT_EQ(reports.calls[2].params[2].second.Text().substr(10), " 23:59:59");
  EXPECT_EQ(Marks(), ".xx");
  EXPECT_EQ(dlg->DsDok->RecNo(), 1);

  // A refresh clears the marks.
  dlg->Search();
  EXPECT_EQ(Marks(), "...");
}

// A till code of one character is stored blank-padded ("7  "): its receipts,
// the day's last half second included, still make the lists; a list that
// ends up empty is told, not dropped in silence.
TEST_F(RacuniTest, ShortTillCodeStillListsItsReceiptsAndAnEmptyListIsTold) {
  SysPos().Set("Pos_Sifra", "7  ");
  const std::string a = Doc("000001", "P", "0291", Today("08:00:00"), true, "100, 100, 0, 0, 0", "7  ");
  const std::string b = Doc("000002", "P", "0291", Today("23:59:59.5"), true, "100, 100, 0, 0, 0", "7  ");
  ASSERT_EQ(a, "7  255000001");
  Open();
  AllTypes();
  ASSERT_EQ(Listed(), (std::vector<std::string>{"000002", "000001"}));
  dlg->Print();
  dlg->Rekap();
  ASSERT_EQ(reports.calls.size(), 2u);
  EXPECT_EQ(reports.calls[0].params[0].second.Text(), "'" + b + "'");
  EXPECT_EQ(reports.calls[1].params[0].second.Text(), "'" + b + "','" + a + "'");
  EXPECT_TRUE(Shown().empty());

  // Ids that hold the list's own separators cannot be listed.
  SysPos().Set("Pos_Sifra", "9,9");
  Doc("000001", "P", "0291", Today("08:00:00"), true, "100, 100, 0, 0, 0", "9,9");
  dlg->Destroy();
  dlg.reset();
  Open();
  AllTypes();
  ASSERT_EQ(Listed().size(), 1u);
  dlg->Print();
  dlg->Rekap();
  EXPECT_EQ(reports.calls.size(), 2u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kEmptyDokLista, kEmptyDokLista}));
}

TEST_F(RacuniTest, ReprintByTypeWithTheBuyerDialogForCashReceipts) {
  const std::string s = Doc("000001", "S", "0291", Today("08:00:00"));
  const std::string v = Doc("000002", "N", "0291", Today("09:00:00"), true, "50, 0, 0, 0, 50");
  const std::string k = Doc("000003", "K", "0291", Today("10:00:00"));
  Open();
  AllTypes();
  bool confirm = true;
  int shown = 0;
  test::ShowWatcher watcher("TGotovinski", [&](gui::Window& w) {
    auto& buyer = static_cast<TGotovinski&>(w);
    ++shown;
    EXPECT_EQ(buyer.EdtTrazi->Widget()->isEnabled(), true);
    EXPECT_FALSE(buyer.EdtPib->Widget()->isEnabled());
    test::Later([&buyer, confirm] {
      if (!confirm) return buyer.BtnCancel->Activate();
      buyer.EdtTrazi->SetData("  alfa ");
      buyer.Trazi();
      ASSERT_EQ(buyer.Ds->RowCount(), 1);
      buyer.Detalji();
      buyer.EdtIsecak->SetData("123");
      buyer.BtnPrint->Activate();
    });
  });
  for (const auto& [row, id] : {std::pair{1, k}, {2, v}, {3, s}}) {
    dlg->DsDok->GoTo(row);
    dlg->Print();
  }
  confirm = false;
  dlg->Print();
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(reports.calls.size(), 3u);
  EXPECT_EQ(reports.calls[0].kind, "K");
  EXPECT_EQ(reports.calls[0].params[0].second.Text(), k);
  EXPECT_EQ(reports.calls[1].kind, "V");
  EXPECT_EQ(reports.calls[1].params[0].second.Text(), v);
  EXPECT_EQ(reports.calls[2].kind, "S");
  std::vector<std::string> params;
  for (const auto& [name, value] : reports.calls[2].params) params.push_back(name + "=" + value.Text());
  EXPECT_EQ(params, (std::vector<std::string>{"DOKID=" + s, "PIB=929123", "NAZIV=R29 ALFA D'OO", "VLASNIK=Pera",
                                              "ADRESA=Ulica 1", "MESTO=Novi Sad", "ISECAK=123"}));
}

// A receipt is reprinted from its own year's schema: in a program that has
// run into a later year, last year's receipt is read by the report with its
// year on the search path, and the program's own year comes back after.
TEST_F(RacuniTest, AReceiptOfLastYearIsReprintedFromItsOwnYear) {
  const std::string itsYear = "posl" + std::to_string(didizev::Date::Today().Year());
  Doc("000003", "K", "0291", Today("10:00:00"));
  SysApp().Set("Godina", "2093");
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "set search_path to public, root, funkcije, posl2093;"));
  Open();
  AllTypes();
  std::string during;
  const ReportRunner recording = SetReportRunner(
      [this, &during](const ReportCall&) { during = Text("select current_schemas(false)::text;"); });
  dlg->Print();
  SetReportRunner(recording);
  EXPECT_EQ(during, "{public,root,funkcije," + itsYear + "}");
  EXPECT_EQ(Text("show search_path;"), "public, root, funkcije, posl2093");
}

// A receipt that waits for the fiscal device is listed under the fiscal
// filter (the one the review opens on) and reads as pending; it is not among
// the receipts that are not fiscal.
TEST_F(RacuniTest, APendingReceiptReadsAsPendingNeverAsNonFiscal) {
  Doc("000001", "S", "0291", Today("08:00:00"));
  MakePending(Doc("000002", "S", "0291", Today("09:00:00"), false), 2);
  Doc("000003", "S", "0291", Today("10:00:00"), false);
  Open();
  const auto states = [this] {
    std::vector<std::string> r;
    const QTableView* v = dlg->BrwDok->View();
    for (int n = 0; n < v->model()->rowCount(); ++n) r.push_back(Cell(v, n, 2) + " " + Cell(v, n, 1));
    return r;
  };
  EXPECT_EQ(states(), (std::vector<std::string>{"000002 Čeka", "000001 Da"}));
  dlg->Key(gui::Key::Alt('N'));
  EXPECT_EQ(states(), (std::vector<std::string>{"000003 Ne"}));
  dlg->Key(gui::Key::Alt('S'));
  EXPECT_EQ(states(), (std::vector<std::string>{"000003 Ne", "000002 Čeka", "000001 Da"}));
}

// Settling a pending receipt by hand: only the administrator, after the
// review has shown how far the receipt went and the payment sent with it.
class HandSettleTest : public RacuniTest {
 protected:
  void SetUp() override {
    RacuniTest::SetUp();
    dokId = Doc("000001", "S", "0291", Today("08:00:00"), false, "100, 60, 0, 40, 0");
    MakePending(dokId, 3);
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_stanje='zaključenje bez odgovora' where kid='R29' and dokid='" + dokId + "';"));
  }
  // Opens the review with the device's total answered as the administrator
  // reads it off the slip: `total` typed, or the amount it opens on
  // confirmed; none, the question left. `asked` counts the questions.
  void Open() {
    RacuniTest::Open();
    dlg->RunTotal = [this](TFpIznos& t) {
      ++asked;
      if (!total) return 2L;
      if (!total->empty()) t.EdtIzn->SetData(D(total->c_str()));
      t.Kraj();
      return std::get<long>(t.ModalResult());
    };
  }
  // stt_fp, fp_ceka and the cash and card payment of the receipt.
  std::string Stored() {
    return Text("select stt_fp::text||' '||fp_ceka||' '||pl_got||' '||pl_kre from kasa_dok where kid='R29' and "
                "dokid='" + dokId + "';");
  }
  // stt_fp, fp_ceka, iznos and the four payment kinds of the receipt.
  std::string Bill() {
    return Text("select stt_fp::text||' '||fp_ceka||' '||iznos||' '||pl_got||' '||pl_cek||' '||pl_kre||' '||pl_ost "
                "from kasa_dok where kid='R29' and dokid='" + dokId + "';");
  }
  std::string dokId;
  std::optional<std::string> total = "";
  int asked = 0;
};

TEST_F(HandSettleTest, OnlyTheAdministratorSettlesAndTheVerdictIsStoredAsTheDeviceWouldHave) {
  struct Case {
    const char* name;
    const char* user;
    int answer;        // 1 "Odustani", 2 "Nije fiskalni", 3 "Fiskalni"
    bool confirmPay;   // the payment dialog confirmed, cash as the device shows it
    const char* stored;
  };
  const Case cases[] = {
      {"a cashier is refused", "0291", 2, false, "false 3 60.00 40.00"},
      {"the administrator gives up", "000000", 1, false, "false 3 60.00 40.00"},
      {"not fiscal", "000000", 2, false, "false 0 60.00 40.00"},
      {"fiscal, payment not confirmed", "000000", 3, false, "false 3 60.00 40.00"},
      {"fiscal with the device's payment", "000000", 3, true, "true 0 100.00 0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "savepoint hand;"));
    SysUsr().Set("Sifra", c.user);
    answers.boxes.clear();
    answers.answers = {c.answer};
    Open();
    dlg->Key(gui::Key::Alt('S'));  // every state, so the settled receipt stays in view
    int payments = 0;
    dlg->RunPayment = [&](TNaplata& pay) {
      ++payments;
      EXPECT_EQ(pay.Title, kHandSettlePaymentTitle);
      if (!c.confirmPay) return 2L;
      pay.EdtGot->SetData(D("100"));
      pay.EdtKre->SetData(D("0"));
      pay.Kraj();
      return std::get<long>(pay.ModalResult());
    };
    dlg->Razresi();
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(payments, c.answer == 3 ? 1 : 0);
    ASSERT_FALSE(answers.boxes.empty());
    if (std::string(c.user) != "000000") {
      EXPECT_EQ(Shown(), (std::vector<std::string>{kHandSettleAdminOnly}));
    } else {
      EXPECT_NE(answers.boxes[0].text.find("Poslednji korak: poslato plaćanje i zaključenje"), std::string::npos);
      EXPECT_NE(answers.boxes[0].text.find("gotovina 60.00, ček 0.00, kartica 40.00"), std::string::npos);
      EXPECT_NE(answers.boxes[0].text.find("Uređaj je poslednji javio: zaključenje bez odgovora"), std::string::npos);
      EXPECT_EQ(Cell(dlg->BrwDok->View(), 0, 1), c.stored[0] == 't' ? "Da" : c.stored[6] == '0' ? "Ne" : "Čeka");
    }
    dlg->Destroy();
    dlg.reset();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "rollback to savepoint hand;"));
  }
}

// "Fiskalni" opens the payment on the kinds stored with the receipt and on
// their recapitulation; confirmed as it opened, that payment is stored.
TEST_F(HandSettleTest, TheDevicesPaymentOpensOnTheKindsStoredWithTheReceipt) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set iznos=160, pl_got=60, pl_kre=100 where kid='R29' and "
                                  "dokid='" + dokId + "';"));
  SysUsr().Set("Sifra", "000000");
  answers.answers = {kSettleFiscal};
  Open();
  std::vector<std::string> opened;  // cash, cheque, card, voucher; amount due, paid, difference
  dlg->RunPayment = [&](TNaplata& pay) {
    QTimer::singleShot(0, [&] {
      for (gui::Sle* f : std::initializer_list<gui::Sle*>{pay.EdtGot.get(), pay.EdtCek.get(), pay.EdtKre.get(),
                                                          pay.EdtOst.get()})
        opened.push_back(didizev::AllTrim(f->gui::Sle::GetData()));
      for (gui::Static* s : {pay.InfIzn.get(), pay.InfUpl.get(), pay.InfPov.get()})
        opened.push_back(s->CaptionText());
      QTest::mouseClick(pay.BtnOk->Widget(), Qt::LeftButton);
    });
    return RunNaplata(pay);
  };
  dlg->Razresi();
  EXPECT_EQ(opened, (std::vector<std::string>{"60.00", "0.00", "100.00", "0.00", "160.00", "160.00", "0.00"}));
  EXPECT_EQ(Stored(), "true 0 60.00 100.00");
}

// "Fiskalni" stores the receipt as the device billed it: the administrator
// gives the total the device printed (asked first, opening on the amount
// stored), then its payment, which opens on the stored kinds made to that
// total. The amount stored is the device's total, and the change is only
// cash over it: a device that billed more than the program (a price change
// it refused) gave no change, and a card gives none.
TEST_F(HandSettleTest, FiscalStoresTheDevicesTotalAndTakesChangeOnlyOffCash) {
  struct Case {
    const char* name;
    int answer;
    const char* stored;                     // iznos, cash and card stored with the receipt
    std::optional<std::string> total;       // the device's total as typed; none: the question left
    std::vector<const char*> opened, paid;  // cash and card: as the payment opens, as confirmed
    const char* bill;
  };
  const Case cases[] = {
      {"the device billed more, paid in cash", 3, "220.70, 220.70, 0", "240.70", {"240.70", "0.00"},
       {"240.70", "0"}, "true 0 240.70 240.70 0.00 0.00 0.00"},
      {"the device billed more, paid by card", 3, "220.70, 0, 220.70", "240.70", {"0.00", "240.70"},
       {"0", "240.70"}, "true 0 240.70 0.00 0.00 240.70 0.00"},
      {"cash over the device's total is change", 3, "220.70, 220.70, 0", "240.70", {"240.70", "0.00"},
       {"300", "0"}, "true 0 240.70 240.70 0.00 0.00 0.00"},
      {"change off the cash of cash with card", 3, "220.70, 20.70, 200", "240.70", {"40.70", "200.00"},
       {"100", "200"}, "true 0 240.70 40.70 0.00 200.00 0.00"},
      {"the device billed less", 3, "437.00, 437.00, 0", "414", {"414.00", "0.00"}, {"414", "0"},
       "true 0 414.00 414.00 0.00 0.00 0.00"},
      {"the total as stored, cash with change", 3, "220.70, 220.70, 0", "", {"220.70", "0.00"}, {"250", "0"},
       "true 0 220.70 220.70 0.00 0.00 0.00"},
      {"the device's total left: nothing written", 3, "220.70, 220.70, 0", std::nullopt, {}, {},
       "false 3 220.70 220.70 0.00 0.00 0.00"},
      {"not fiscal: no total asked, the receipt as stored", 2, "220.70, 220.70, 0", "", {}, {},
       "false 0 220.70 220.70 0.00 0.00 0.00"},
  };
  SysUsr().Set("Sifra", "000000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "savepoint hand;"));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, std::string("update kasa_dok set (iznos, pl_got, pl_kre) = (") + c.stored +
                                        ") where kid='R29' and dokid='" + dokId + "';"));
    answers.boxes.clear();
    answers.answers = {c.answer};
    total = c.total;
    asked = 0;
    Open();
    dlg->Key(gui::Key::Alt('S'));
    std::vector<std::string> opened;
    std::string due;
    dlg->RunPayment = [&](TNaplata& pay) {
      due = NaplataModel::Shown(pay.Model().izn);
      opened = {NaplataModel::Shown(pay.Model().got), NaplataModel::Shown(pay.Model().kre)};
      pay.EdtGot->SetData(D(c.paid[0]));
      pay.EdtKre->SetData(D(c.paid[1]));
      pay.Kraj();
      return gui::IsSet(pay.ModalResult()) ? std::get<long>(pay.ModalResult()) : 2L;  // refused: left
    };
    dlg->Razresi();
    EXPECT_EQ(asked, c.answer == kSettleFiscal ? 1 : 0);
    EXPECT_EQ(opened, (std::vector<std::string>(c.opened.begin(), c.opened.end())));
    if (!c.opened.empty()) EXPECT_EQ(due, NaplataModel::Shown(D(c.total->empty() ? "220.70" : c.total->c_str())));
    EXPECT_EQ(Bill(), c.bill);
    dlg->Destroy();
    dlg.reset();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "rollback to savepoint hand;"));
  }
}

// The device's total is typed on the keypad beside its field, which opens on
// the amount stored; "ESC - Odustani " gives none.
TEST_F(HandSettleTest, TheDevicesTotalIsTypedOnTheKeypad) {
  const auto touched = [](const std::vector<std::string>& keys) {
    return [keys](TFpIznos& t) {
      QTimer::singleShot(0, [&t, keys] {
        EXPECT_EQ(didizev::AllTrim(t.EdtIzn->gui::Sle::GetData()), "220.70");
        for (const std::string& text : keys) {
          if (text == "ESC") {
            QTest::mouseClick(t.BtnCancel->Widget(), Qt::LeftButton);
            return;
          }
          for (gui::PushButton* b : t.oKeyb->Keys())
            if (TKeybNum::KeyText(*b) == text) gui::PostAppEvent(gui::Event::Activate, {}, {}, b);
          gui::ProcessEvents();
          gui::ProcessEvents();
        }
      });
      return RunFpIznos(t);
    };
  };
  EXPECT_EQ(AskDeviceTotal(nullptr, D("220.70"), touched({"C", "2", "4", "0", ".", "7", "ENT"})), D("240.70"));
  EXPECT_EQ(AskDeviceTotal(nullptr, D("220.70"), touched({"ENT"})), D("220.70"));
  EXPECT_EQ(AskDeviceTotal(nullptr, D("220.70"), touched({"C", "9", "ESC"})), std::nullopt);
}

// Another administrator settled the receipt while this one had the payment
// open: his verdict stands, and this one is told the receipt no longer waits.
TEST_F(HandSettleTest, ASettleThatComesSecondWritesNothingAndIsTold) {
  SysUsr().Set("Sifra", "000000");
  answers.answers = {kSettleFiscal};
  Open();
  dlg->RunPayment = [&](TNaplata& pay) {
    EXPECT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_ceka=0 where kid='R29' and dokid='" + dokId + "';"));
    pay.Kraj();
    return std::get<long>(pay.ModalResult());
  };
  dlg->Razresi();
  EXPECT_EQ(Stored(), "false 0 60.00 40.00");
  EXPECT_EQ(Shown().back(), kHandSettleNotPending);
}

// A device that lost track of the receipt answers nothing until it is
// looked at again.
class QuietDevice : public TFpTest {
 public:
  using TFpTest::TFpTest;
  bool AnswersReceiptState() const override { return true; }
  std::optional<FpOpenReceipt> ReceiptState() override {
    return answers ? std::optional<FpOpenReceipt>(FpOpenReceipt{}) : std::nullopt;
  }
  bool answers = false;
};

TEST_F(HandSettleTest, TheDeviceCheckTellsWhereToSettleAndLetsTheNextSaleThroughAfterwards) {
  test::InstantClock clock;
  QuietDevice device(clock);
  device.Create();
  EXPECT_FALSE(SettlePending(device, nullptr));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("\"Pregled računa\""), std::string::npos);

  device.answers = true;  // the administrator has the device answering again
  SysUsr().Set("Sifra", "000000");
  answers.answers = {2};
  Open();
  dlg->Razresi();
  EXPECT_EQ(Stored(), "false 0 60.00 40.00");
  answers.boxes.clear();
  EXPECT_TRUE(SettlePending(device, nullptr));
  EXPECT_TRUE(Shown().empty());
  // Settled once: a second verdict finds nothing pending.
  EXPECT_EQ(SettleByHand(dokId, std::nullopt), HandSettled::NotPending);
  device.Destroy();
}

// Settled while no device could be read, the receipt keeps the step it was
// settled at for a later check that finds its slip open; settled after the
// device was read, it keeps none.
TEST_F(HandSettleTest, ASettleWithoutTheDeviceKeepsItsStepForTheCheck) {
  test::InstantClock clock;
  QuietDevice device(clock);
  device.Create();
  SysUsr().Set("Sifra", "000000");
  for (const bool deviceRead : {false, true}) {
    SCOPED_TRACE(deviceRead ? "the device read" : "no device");
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "savepoint hand;"));
    device.answers = deviceRead;
    answers.answers = {kSettleNotFiscal};
    Open();
    dlg->WithDevice = [&](const std::function<void(TFpDriver*)>& read) { read(deviceRead ? &device : nullptr); };
    dlg->Razresi();
    EXPECT_EQ(Text("select stt_fp::text||' '||fp_ceka||' '||coalesce(fp_rucno::text,'-') from kasa_dok where "
                   "kid='R29' and dokid='" + dokId + "';"),
              deviceRead ? "false 0 -" : "false 0 3");
    dlg->Destroy();
    dlg.reset();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "rollback to savepoint hand;"));
  }
  device.Destroy();
}

// A device that holds a slip open: 100.00, nothing paid.
class OpenSlipDevice : public TFpTest {
 public:
  using TFpTest::TFpTest;
  bool AnswersReceiptState() const override { return true; }
  std::optional<FpOpenReceipt> ReceiptState() override { return FpOpenReceipt{true, D("100"), D("0")}; }
};

// The device is read before the administrator's question: while it holds a
// slip open that is not finished as the receipt, the receipt is not settled
// by hand (neither verdict could be true of a slip still open); he is told
// what the device shows, and nothing is written.
TEST_F(HandSettleTest, ASlipStillOpenOnTheDeviceRefusesTheSettle) {
  test::InstantClock clock;
  OpenSlipDevice device(clock);
  device.Create();
  SysUsr().Set("Sifra", "000000");
  answers.answers = {1, 1, 1, 1};  // "Ne" to finishing the slip
  Open();
  int opened = 0;
  dlg->WithDevice = [&](const std::function<void(TFpDriver*)>& read) { read(&device); };
  dlg->RunPayment = [&](TNaplata&) { return ++opened, 2L; };
  dlg->Razresi();
  EXPECT_EQ(Stored(), "false 3 60.00 40.00");
  EXPECT_EQ(opened, 0);
  ASSERT_FALSE(Shown().empty());
  EXPECT_NE(Shown().back().find("Uređaj pokazuje: Otvoren isečak: za naplatu 100.00, plaćeno 0.00."), std::string::npos)
      << Shown().back();
  for (const std::string& shown : Shown()) EXPECT_EQ(shown.find("Poslednji korak"), std::string::npos) << shown;
  device.Destroy();
}

TEST_F(RacuniTest, BuyerSearchByTaxNumberAndApostropheAndEntryMode) {
  TGotovinski buyer;
  ASSERT_TRUE(buyer.Create());
  EXPECT_EQ(buyer.Ds->RowCount(), 0);
  buyer.EdtTrazi->SetData("929456");
  buyer.Trazi();
  ASSERT_EQ(buyer.Ds->RowCount(), 1);
  EXPECT_EQ(buyer.Ds->Get(Value("naziv")).Text(), "R29 Beta");
  buyer.EdtTrazi->SetData("d'oo");
  buyer.Trazi();
  EXPECT_EQ(buyer.Ds->RowCount(), 1);
  buyer.EdtTrazi->SetData("   ");
  buyer.Trazi();  // an empty text keeps the list
  EXPECT_EQ(buyer.Ds->RowCount(), 1);
  buyer.Detalji();
  buyer.SetTrazi(false);
  EXPECT_TRUE(buyer.EdtPib->Widget()->isEnabled());
  EXPECT_FALSE(buyer.EdtTrazi->Widget()->isEnabled());
  EXPECT_EQ(buyer.EdtNaziv->GetData(), "R29 ALFA D'OO");
  buyer.EdtNaziv->SetData("Drugi");
  buyer.Print();
  EXPECT_EQ(buyer.ModalResult(), gui::ModalValue(1L));
  EXPECT_EQ(buyer.OutParam.Get("Naziv").Text(), "Drugi");
  EXPECT_EQ(buyer.OutParam.Get("Isecak").Text(), "");
  buyer.Destroy();
}

}  // namespace
}  // namespace brimvel::testing
