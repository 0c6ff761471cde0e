// The stored fiscal daily reports offscreen against the test cluster: the
// grid's order and the two recapitulations of the marked report.
#include "brimvel/reports/tdnevni.h"
#include "brimvel/reports/tests/stored_reports_fixture.h"

#include <map>

namespace brimvel::testing {
namespace {

TEST_F(StoredReportsDbTest, NewestReportFirstAndTheMarkedOneRecapitulated) {
  // Other firms' reports are listed as well; these three are told by number.
  ASSERT_TRUE(sqlgate::PGEXEC(pg,
                              "insert into kasa_report (kid, dokid, datum, vreme, broj, iznos, gotovina, cek, kartica, "
                              "t1, t3) values "
                              "('R40', '940250009401', '2030-03-05', '09:00:00', 9401, 100, 100, 0, 0, 100, 0),"
                              "('R40', '940250009402', '2030-03-05', '21:30:00', 9402, 250, 50, 0, 200, 0, 250),"
                              "('R40', '940250009403', '2030-03-06', '08:00:00', 9403, 1234567.8, 1234567.8, 0, 0, "
                              "0, 0);"));
  TDnevni dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.Title, "Dnevni izveštaji");
  EXPECT_TRUE(Items(*dlg.LstUpl).empty());
  QTableView* view = dlg.Brw->View();
  std::vector<std::string> ours;
  std::map<std::string, int> rowOf;
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    const std::string broj = Cell(view, r, 0);
    if (broj.starts_with("940")) {
      ours.push_back(broj + " " + Cell(view, r, 3));
      rowOf[broj] = r;
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"9403 1,234,567.80", "9402 250.00", "9401 100.00"}));

  MoveTo(view, rowOf["9402"]);
  MoveTo(view, rowOf["9403"]);  // the lists are filled anew, never added to
  EXPECT_EQ(Items(*dlg.LstUpl),
            (std::vector<std::string>{"Gotovina 1,234,567.80", "Čekovi           0.00", "Karice           0.00"}));
  ASSERT_EQ(dlg.LstTar->ItemCount(), 10);
  MoveTo(view, rowOf["9402"]);
  EXPECT_EQ(Items(*dlg.LstUpl),
            (std::vector<std::string>{"Gotovina        50.00", "Čekovi           0.00", "Karice         200.00"}));
  const std::vector<std::string> tariffs = Items(*dlg.LstTar);
  ASSERT_EQ(tariffs.size(), 10u);
  EXPECT_EQ(tariffs[1], "Tarifa 1         0.00");
  EXPECT_EQ(tariffs[3], "Tarifa 3       250.00");
  dlg.Destroy();
}

}  // namespace
}  // namespace brimvel::testing
