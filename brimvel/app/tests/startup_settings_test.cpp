// The settings dialog where the program opens it: at start-up while a code of
// the settings row is unset (on a fresh database of the test's own, through
// the program's own start-up), and from the main window's command.
#include "brimvel/admin/tadmin.h"
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/tests/fixtures/fresh_database.h"
#include "brimvel/tests/fixtures/show_watcher.h"

namespace brimvel {
namespace {

using didizev::Value;

// A fresh database holds "***" in every code: the dialog opens instead of the
// program ending, and only a complete save lets the main window run.
TEST(StartupSettings, FreshDatabaseOpensTheSettingsDialog) {
  TestApp();
  test::FreshDatabase database{"kasa_postavka"};
  ASSERT_TRUE(database.Make());
  gui::ScriptedAnswerer answers;
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    ResetSysRecords();
    answers.boxes.clear();
    int opened = 0;
    test::ShowWatcher onSettings("TPostavka", [&opened, complete](gui::Window& window) {
      ++opened;
      auto* d = static_cast<TPostavka*>(&window);
      test::Later([d, complete] {
        if (complete) {
          d->EdtPosKli->SetData("001");
          d->EdtPosId->SetData("001");
          d->EdtObjId->SetData("001");
          d->LstFpDriver->SetData(Value("FpTest"));
          d->LstFpType->SetData(Value("FILE"));
        }
        gui::PostAppEvent(gui::Event::Close, {}, {}, d);
      });
    });
    DBESYS();
    int shown = 0;
    const bool ran = MAIN("", database.Params(), [&shown] {
      ++shown;
      return 2L;
    });
    APPEXIT();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ran, complete);
    EXPECT_EQ(shown, complete ? 1 : 0);
    if (complete) {
      EXPECT_TRUE(answers.boxes.empty());
      EXPECT_EQ(SysPos().Get("Pos_Driver"), Value("FpTest"));
    } else {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text, "Konfiguracioni podaci nisu kompletni.");
    }
  }
  sqlgate::oPg = nullptr;
  ResetSysRecords();
}

class MainWindowSettings : public test::SettingsDialogTest {};

// The administrator's command of the main window opens the administration
// menu, whose row "10" opens the settings.
TEST_F(MainWindowSettings, AdministratorCommandOpensTheSettings) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update postavka set kli_sifra='001', obj_sifra='002', pos_sifra='003';"));
  TMain w;
  ASSERT_TRUE(w.Create());
  int opened = 0;
  test::ShowWatcher onSettings("TPostavka", [&opened](gui::Window& window) {
    ++opened;
    auto* d = static_cast<TPostavka*>(&window);
    EXPECT_EQ(d->EdtPosKli->GetData(), "001");
    test::Later([d] { gui::PostAppEvent(gui::Event::Close, {}, {}, d); });
  });
  test::ShowWatcher onMenu("TAdmin", [](gui::Window& window) {
    auto* menu = static_cast<TAdmin*>(&window);
    test::Later([menu] {
      menu->Lst->SetData(2);
      menu->Odaberi();
      menu->SetModalResult(2L);
    });
  });
  w.Command("ADMIN");
  EXPECT_EQ(opened, 1);
  w.Destroy();
}

}  // namespace
}  // namespace brimvel
