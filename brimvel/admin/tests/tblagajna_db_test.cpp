// The cash-box state over the database: the default filter, the cashier and
// period filters read only by the search icon, the fiscal filter keys, and
// the footer totals.
#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/tblagajna.h"
#include "brimvel/admin/tests/journals_db_fixture.h"

#include <QTableView>

#include <algorithm>

namespace brimvel::testing {
namespace {

using didizev::Value;

class BlagajnaTest : public JournalsDbTest {
 protected:
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg.reset();
    JournalsDbTest::TearDown();
  }
  void Open() {
    dlg = std::make_unique<TBlagajna>();
    ASSERT_TRUE(dlg->Create());
  }
  // Each grid row as "kind fp count amount".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const QTableView* v = dlg->Brw->View();
    for (int r = 0; r < v->model()->rowCount(); ++r)
      rows.push_back(Cell(v, r, 0) + " " + Cell(v, r, 3) + " " + Cell(v, r, 4));
    return rows;
  }
  // The footers of brn, iznos, gotovina, cekovi, kartice, ostalo.
  std::vector<std::string> Footer() const {
    std::vector<std::string> f;
    for (int c = 4; c <= 9; ++c) f.push_back(didizev::AllTrim(dlg->Brw->FooterText(c)));
    return f;
  }
  std::unique_ptr<TBlagajna> dlg;
};

TEST_F(BlagajnaTest, OpensOnTheUsersFiscalReceiptsOfTodayWithCashAsTheRest) {
  Doc("000001", "S", "0291", Today("08:00:00"), true, "100, 0, 10, 20, 30");
  Doc("000002", "S", "0291", Today("09:00:00"), true, "50, 50, 0, 0, 0");
  Doc("000003", "V", "0291", Today("23:59:59.5"), true, "70, 0, 0, 0, 70");   // the day's last second counts
  Doc("000004", "S", "0291", Today("10:00:00"), false, "999, 999, 0, 0, 0");  // not fiscal
  Doc("000005", "S", "02915", Today("10:00:00"));                            // another cashier
  Doc("000006", "S", "0291", "current_date - 1 + time '10:00:00'");          // yesterday
  Doc("000007", "S", "0291", Today("10:00:00"), true, "5, 5, 0, 0, 0", "930");  // another till
  Open();
  EXPECT_EQ(dlg->Title, "Stanje blagajne");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"S 2 150.00", "V 1 70.00"}));
  EXPECT_EQ(Footer(), (std::vector<std::string>{"3", "220.00", "90.00", "10.00", "20.00", "100.00"}));
  EXPECT_FALSE(dlg->LstKasiri->IsEnabled());
  EXPECT_FALSE(dlg->EdtDatumOd->IsEnabled());

  // Alt+N, Alt+S, Alt+F: non-fiscal, all, fiscal, with the title; the box
  // does the same through its states.
  dlg->Key(gui::Key::Alt('N'));
  EXPECT_EQ(dlg->Title, "(N) Stanje blagajne");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"S 1 999.00"}));
  dlg->ChkFp->SetData(2);
  dlg->ChkFp->Selected(2);
  EXPECT_EQ(dlg->Title, "(S) Stanje blagajne");
  EXPECT_EQ(Footer()[0], "4");
  dlg->Key(gui::Key::Alt('F'));
  EXPECT_EQ(dlg->Title, "Stanje blagajne");
  EXPECT_EQ(Footer()[0], "3");
}

// A pending receipt is a row of its own: under the fiscal filter and among
// all receipts, never among those that are not fiscal.
TEST_F(BlagajnaTest, APendingReceiptCountsAsPendingNeverAsNonFiscal) {
  Doc("000001", "S", "0291", Today("08:00:00"), true, "100, 100, 0, 0, 0");
  MakePending(Doc("000002", "S", "0291", Today("09:00:00"), false, "40, 0, 0, 40, 0"), 3);
  Doc("000003", "S", "0291", Today("10:00:00"), false, "7, 7, 0, 0, 0");
  Open();
  const auto rows = [this] {
    std::vector<std::string> r;
    const QTableView* v = dlg->Brw->View();
    for (int n = 0; n < v->model()->rowCount(); ++n) r.push_back(Cell(v, n, 2) + " " + Cell(v, n, 4));
    std::sort(r.begin(), r.end());  // the rows of one kind come in no set order
    return r;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"Da 100.00", "Čeka 40.00"}));
  EXPECT_EQ(Footer()[4], "40.00");  // cards
  dlg->Key(gui::Key::Alt('N'));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ne 7.00"}));
  dlg->Key(gui::Key::Alt('S'));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Da 100.00", "Ne 7.00", "Čeka 40.00"}));
}

TEST_F(BlagajnaTest, TheAdministratorOpensOnEveryCashiersReceipts) {
  Doc("000001", "S", "0291", Today("08:00:00"));
  Doc("000002", "S", "0292", Today("09:00:00"));
  SysUsr().Set("Sifra", "000000");
  Open();
  EXPECT_EQ(dlg->ChkMoji->GetData(), 0);
  EXPECT_TRUE(dlg->LstKasiri->IsEnabled());
  EXPECT_EQ(dlg->LstKasiri->GetData(), Value("**"));
  EXPECT_EQ(Footer()[0], "2");
}

TEST_F(BlagajnaTest, CashierAndPeriodChangeOnlyThroughTheSearchAndCompareWholeCodes) {
  Doc("000001", "S", "0291", Today("08:00:00"));
  Doc("000002", "S", "02915", Today("09:00:00"));
  Doc("000003", "S", "0292", "current_date - 3 + time '12:00:00'");
  Open();
  dlg->ChkMoji->SetData(0);
  dlg->SamoMoji(false);
  EXPECT_TRUE(dlg->LstKasiri->IsEnabled());
  dlg->LstKasiri->SetData(Value("02915"), false);
  EXPECT_EQ(Footer()[0], "1");  // nothing changes before the search
  dlg->Primeni();
  EXPECT_EQ(Footer()[1], "100.00");
  EXPECT_EQ(Footer()[0], "1");  // 02915 only, not 0291 too
  dlg->LstKasiri->SetData(Value("**"), false);
  dlg->Primeni();
  EXPECT_EQ(Footer()[0], "2");

  // A period over three days ago, then one whose end precedes its start.
  const didizev::Date day = didizev::Date::Today() - 3;
  dlg->ChkDanasnji->SetData(0);
  dlg->SamoDanasnji(false);
  dlg->EdtDatumOd->SetData(Value(day));
  dlg->EdtVremeOd->SetData(Value("12:00:00"));
  dlg->EdtDatumDo->SetData(Value(day));
  dlg->EdtVremeDo->SetData(Value("12:00:00"));
  dlg->Primeni();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"S 1 100.00"}));
  dlg->EdtVremeOd->SetData(Value("13:00:00"));
  dlg->Primeni();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Footer(), (std::vector<std::string>{"0", "0.00", "0.00", "0.00", "0.00", "0.00"}));

  // A fiscal key keeps the cashier and period last applied.
  dlg->ChkDanasnji->SetData(1);
  dlg->Key(gui::Key::Alt('S'));
  EXPECT_TRUE(Rows().empty());
  dlg->Key(gui::Key::Esc);
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(2L));
}

}  // namespace
}  // namespace brimvel::testing
