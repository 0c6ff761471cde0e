// The cancellation dialog against the test cluster: which receipts it
// offers under each filter, the lines of the receipt under the cursor, and
// the choice or the cancel, the dialog run offscreen.
#include "brimvel/receipts/storno.h"
#include "brimvel/receipts/tests/receipts_db_fixture.h"
#include "didizev/date.h"

#include <gmock/gmock.h>

namespace brimvel::testing {
namespace {

using didizev::Date;
using didizev::Value;
using ::testing::ElementsAre;

class StornoTest : public ReceiptsDbTest {
 protected:
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                "insert into korisnik (sifra, ime, prezime, username, uid) values "
                                "('0291', 'Ana', 'Lukić', 'r29a', 929291),"
                                "('0292', 'Ivan', 'Perić', 'r29b', 929292) on conflict do nothing;"));
  }
  void TearDown() override {
    dlg.reset();
    ReceiptsDbTest::TearDown();
  }

  // A document of the company; `at` is an SQL timestamp expression.
  void Doc(const std::string& objekat, const std::string& vd, const std::string& broj, const std::string& tip,
           const std::string& kasir, const std::string& at, const std::string& lnk = "",
           const std::string& amounts = "100, 100, 0, 0, 0") {
    ASSERT_TRUE(sqlgate::PGEXEC(
        pg, "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, datum, lnk_dokid, partner, "
            "iznos, pl_got, pl_cek, pl_kre, pl_ost) values ('R29', '" + objekat + "', '" + vd + "', '" + broj +
                "', '" + tip + "', '" + kasir + "', " + at + ", '" + lnk + "', 'P" + broj + "', " + amounts + ");"));
  }
  // Today at a time of day.
  static std::string Today(const std::string& time) { return "current_date + time '" + time + "'"; }

  void Open() {
    dlg = std::make_unique<TStorno>();
    ASSERT_TRUE(dlg->Create());
  }
  // The numbers of the receipts listed, in the grid's order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> broj;
    const QTableView* v = dlg->BrwDok->View();
    for (int row = 0; row < v->model()->rowCount(); ++row) broj.push_back(Cell(v, row, 1));
    return broj;
  }
  std::string LinesTotal() const { return didizev::AllTrim(dlg->BrwStv->FooterText(6)); }
  void UseCashierList(const char* key) {
    dlg->ChkMoji->SetData(0);
    dlg->SamoMoji(false);
    dlg->LstKasiri->SetData(Value(key), false);
  }
  void UsePeriod(const Date& from, const char* fromTime, const Date& to, const char* toTime) {
    dlg->ChkDanasnji->SetData(0);
    dlg->SamoDanasnji(false);
    dlg->EdtDatumOd->SetData(Value(from));
    dlg->EdtVremeOd->SetData(Value(fromTime));
    dlg->EdtDatumDo->SetData(Value(to));
    dlg->EdtVremeDo->SetData(Value(toTime));
  }

  std::unique_ptr<TStorno> dlg;
};

TEST_F(StornoTest, OffersTodaysOwnReceiptsNotYetCancelled) {
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Doc("929", "255", "000002", "V", "0291", Today("09:00:00"));
  Doc("929", "255", "000003", "S", "0291", Today("09:30:00"));            // cancelled below
  Doc("929", "255", "000004", "S", "0291", Today("10:00:00"));            // "cancelled" at another till
  Doc("929", "255", "000005", "K", "0291", Today("10:00:00"));            // house account
  Doc("929", "255", "000006", "L", "0291", Today("10:00:00"));            // meal voucher
  Doc("929", "258", "000007", "S", "0291", Today("10:00:00"));            // open order
  Doc("929", "250", "000008", "D", "0291", Today("10:00:00"));            // daily report
  Doc("929", "255", "000009", "T", "0291", Today("10:00:00"), "929255000003");
  Doc("930", "255", "000013", "T", "0291", Today("10:00:00"), "929255000004");
  Doc("929", "255", "000010", "S", "0292", Today("10:00:00"));            // another cashier
  Doc("929", "255", "000011", "S", "0291", "current_date - 1 + time '12:00:00'");  // yesterday
  Doc("930", "255", "000012", "S", "0291", Today("10:00:00"));            // another till
  Line("929255000004", "R29A", "1", "99.99");
  Line("929255000004", "R29B", "2", "10.00");
  Line("929255000001", "R29B", "1", "50");

  Open();
  EXPECT_EQ(dlg->Title, "Storno dokumenta");
  EXPECT_TRUE(dlg->ChkMoji->GetData() == 1 && dlg->ChkDanasnji->GetData() == 1);
  EXPECT_TRUE(dlg->ChkCopy->GetData() == 1 && dlg->ChkNfDok->GetData() == 1);
  EXPECT_FALSE(dlg->LstKasiri->IsEnabled());
  EXPECT_FALSE(dlg->EdtDatumOd->IsEnabled());
  EXPECT_EQ(dlg->LstKasiri->GetData(), Value("0291"));
  EXPECT_EQ(dlg->LstKasiri->GetItem(1), "** Svi Kasiri");
  EXPECT_THAT(Listed(), ElementsAre("000004", "000002", "000001"));
  // The newest receipt's lines and their total.
  EXPECT_EQ(dlg->BrwStv->View()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(dlg->BrwStv->View(), 0, 2), "R29 Kafa");
  EXPECT_EQ(LinesTotal(), "119.99");
  EXPECT_TRUE(boxes.errors.empty());
}

// Whole user codes: 0291 and 0292 share their first two characters.
TEST_F(StornoTest, CashierFromTheListOrEveryCashier) {
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Doc("929", "255", "000002", "S", "0292", Today("09:00:00"));
  Doc("929", "255", "000003", "S", "02", Today("09:30:00"));
  Open();
  EXPECT_THAT(Listed(), ElementsAre("000001"));

  UseCashierList("**");
  EXPECT_TRUE(dlg->LstKasiri->IsEnabled());
  EXPECT_THAT(Listed(), ElementsAre("000001"));  // nothing before the search
  dlg->Search();
  EXPECT_THAT(Listed(), ElementsAre("000003", "000002", "000001"));

  dlg->LstKasiri->SetData(Value("0292"), false);
  EXPECT_EQ(dlg->LstKasiri->gui::ComboBox::GetData(), "0292 Ivan Perić");
  dlg->Search();
  EXPECT_THAT(Listed(), ElementsAre("000002"));
}

TEST_F(StornoTest, PeriodBoundsAreInclusive) {
  const Date day = Date::Today() - 10;
  const std::string at = "'" + StampText(day, "");
  Doc("929", "255", "000001", "S", "0291", at + "09:59:59'");
  Doc("929", "255", "000002", "S", "0291", at + "10:00:00'");
  Doc("929", "255", "000003", "S", "0291", at + "12:00:00'");
  Doc("929", "255", "000004", "S", "0291", at + "12:00:01'");
  Doc("929", "255", "000005", "S", "0291", Today("08:00:00"));
  // The end's whole second counts: the day's last half second too.
  Doc("929", "255", "000006", "S", "0291", at + "12:00:00.5'");
  Doc("929", "255", "000007", "S", "0291", Today("23:59:59.5"));
  Open();
  EXPECT_THAT(Listed(), ElementsAre("000007", "000005"));

  UsePeriod(day, "10:00:00", day, "12:00:00");
  EXPECT_TRUE(dlg->EdtVremeDo->IsEnabled());
  EXPECT_THAT(Listed(), ElementsAre("000007", "000005"));  // nothing before the search
  dlg->Search();
  EXPECT_THAT(Listed(), ElementsAre("000006", "000003", "000002"));

  UsePeriod(day, "12:00:00", day, "10:00:00");  // start after end
  dlg->Search();
  EXPECT_TRUE(Listed().empty());
}

TEST_F(StornoTest, TheCursorShowsEachReceiptsLinesAndOkNeedsLines) {
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Doc("929", "255", "000002", "S", "0291", Today("09:00:00"));
  Line("929255000001", "R29B", "3", "50");
  Open();
  EXPECT_EQ(dlg->BrwStv->View()->model()->rowCount(), 0);
  EXPECT_EQ(LinesTotal(), "0.00");
  dlg->Odaberi();  // a receipt without lines is not chosen
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(0L));
  EXPECT_TRUE(dlg->OutParam.GetData().AsArray()->empty());

  MoveTo(dlg->BrwDok->View(), 1);
  EXPECT_EQ(dlg->BrwStv->View()->model()->rowCount(), 1);
  EXPECT_EQ(LinesTotal(), "150.00");

  // A search that finds nothing shows no lines either: nothing to choose.
  UsePeriod(Date::Today() - 40, "00:00:00", Date::Today() - 40, "23:59:59");
  dlg->Search();
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(dlg->BrwStv->View()->model()->rowCount(), 0);
  EXPECT_EQ(LinesTotal(), "0.00");
  dlg->Odaberi();
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(0L));
  EXPECT_FALSE(dlg->Choice());
}

// The administrator is not in the cashier list: no entry is chosen, and
// with the list in use no receipt is offered.
TEST_F(StornoTest, AUserOutsideTheListFindsNoCashier) {
  SysUsr().Set("Sifra", "000000");
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Open();
  EXPECT_EQ(dlg->LstKasiri->Item, 0);
  dlg->ChkMoji->SetData(0);
  dlg->Search();
  EXPECT_TRUE(Listed().empty());
}

// Main path as a user goes: search, choose a receipt, clear an option, Ok.
TEST_F(StornoTest, RunsOffscreenToAChoice) {
  Doc("929", "255", "000001", "V", "0291", Today("08:00:00"), "", "150, 0, 0, 0, 150");
  Doc("929", "255", "000002", "S", "0291", Today("09:00:00"), "", "300, 100, 50, 150, 0");
  Line("929255000001", "R29B", "3", "50");
  Line("929255000002", "R29A", "1", "300");
  Open();
  const gui::ModalValue result = RunModal(*dlg, [this] {
    gui::PostAppEvent(gui::Event::LbClick, gui::Point{4, 4}, {}, dlg->IcoSearch.get());
    gui::ProcessEvents();
    MoveTo(dlg->BrwDok->View(), 1);
    EXPECT_EQ(LinesTotal(), "150.00");
    dlg->ChkNfDok->SetData(0);
    Press(dlg->BtnOk.get());
  });
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(dlg->OutParam.Get("DokId"), Value("929255000001"));
  EXPECT_EQ(dlg->OutParam.Get("Partner"), Value("P000001"));
  EXPECT_EQ(dlg->OutParam.Get("Izn").Number(), D("150"));
  EXPECT_EQ(dlg->OutParam.Get("Ost").Number(), D("150"));
  EXPECT_EQ(dlg->OutParam.Get("NfCopy"), Value(true));
  EXPECT_EQ(dlg->OutParam.Get("NfDok"), Value(false));
  const auto choice = dlg->Choice();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->dokId, "929255000001");
  EXPECT_TRUE(choice->got.IsZero());
}

// Whether the device printed a pending receipt is not known, so it is shown
// as pending and cannot be chosen until it is settled.
TEST_F(StornoTest, APendingReceiptIsShownAsPendingAndNotCancelledBeforeItIsSettled) {
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Doc("929", "255", "000002", "S", "0291", Today("09:00:00"));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set stt_fp=(broj='000001'), fp_ceka=(broj='000002')::int*2 "
                                  "where kid='R29' and objekat='929';"));
  Line("929255000001", "R29B", "1", "50");
  Line("929255000002", "R29A", "1", "300");
  Open();
  const QTableView* v = dlg->BrwDok->View();
  EXPECT_EQ(Cell(v, 0, 1) + " " + Cell(v, 0, 8), "000002 Čeka");
  EXPECT_EQ(Cell(v, 1, 1) + " " + Cell(v, 1, 8), "000001 Da");
  dlg->Odaberi();
  EXPECT_FALSE(dlg->Choice());
  EXPECT_EQ(Shown(), (std::vector<std::string>{StornoPendingText("929255000002")}));
  MoveTo(dlg->BrwDok->View(), 1);
  dlg->Odaberi();
  ASSERT_TRUE(dlg->Choice());
  EXPECT_EQ(dlg->Choice()->dokId, "929255000001");
}

TEST_F(StornoTest, EscOrOdustaniLeavesNoChoice) {
  Doc("929", "255", "000001", "S", "0291", Today("08:00:00"));
  Line("929255000001", "R29B", "3", "50");
  Open();
  EXPECT_EQ(RunModal(*dlg, [this] { gui::PostAppEvent(gui::Event::Keyboard, gui::Key::Esc, {}, dlg->drawingArea()); }),
            gui::ModalValue(2L));
  EXPECT_TRUE(dlg->OutParam.GetData().AsArray()->empty());
  EXPECT_FALSE(dlg->Choice());

  EXPECT_EQ(RunModal(*dlg, [this] { Press(dlg->BtnCancel.get()); }), gui::ModalValue(2L));
  EXPECT_FALSE(dlg->Choice());
}

}  // namespace
}  // namespace brimvel::testing
