// The administration menu's entry to the stored fiscal daily reports, against
// the test cluster.
#include "brimvel/admin/tadmin.h"
#include "brimvel/reports/tdnevni.h"
#include "brimvel/reports/tests/stored_reports_fixture.h"
#include "brimvel/tests/fixtures/show_watcher.h"

namespace brimvel::testing {
namespace {

TEST_F(StoredReportsDbTest, AdministrationRowThirtyOneOpensTheReportsAndEscClosesThem) {
  int shown = 0;
  test::ShowWatcher watcher("TDnevni", [&shown](gui::Window& w) {
    ++shown;
    test::Later([&w] { static_cast<TDnevni&>(w).KeyBoard(gui::Key::Esc); });
  });
  TAdmin menu;
  ASSERT_TRUE(menu.Create());
  for (int i = 1; i <= menu.Lst->ItemCount(); ++i)
    if (menu.Lst->GetItem(i) == "31 FP Izveštaji") menu.Lst->SetData(i);
  menu.Odaberi();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(answers.boxes.empty());
  menu.Destroy();
}

}  // namespace
}  // namespace brimvel::testing
