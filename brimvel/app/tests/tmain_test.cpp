// The main window, run offscreen: its options menu as the settings make it,
// the command a menu entry hands on, and the end of the program.
#include "brimvel/admin/tadmin.h"
#include "brimvel/app/tmain.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace brimvel {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ResetSysRecords();
  }
  void TearDown() override { ResetSysRecords(); }

  // The menu's captions top to bottom, "-" for a separator; every entry must
  // be drawn by the menu itself.
  static std::vector<std::string> Captions(const vistel::TImageMenu& menu) {
    std::vector<std::string> captions;
    for (int i = 1; i <= menu.ItemCount(); ++i) {
      const vistel::ImageMenuItem& item = menu.GetItem(i);
      EXPECT_EQ(item.attribute, 131072) << i;
      const auto* text = std::get_if<std::string>(&item.caption);
      captions.push_back(item.style == 4 && !text ? "-" : text ? *text : "?");
    }
    return captions;
  }
};

TEST_F(MainWindowTest, OptionsMenuFollowsTheMasterAndHandsOnTheChosenCommand) {
  struct Case {
    bool master;
    std::vector<std::string> captions;
    int chosen;
    const char* command;
  };
  const Case cases[] = {
      {false,
       {"Izveštaj prodaje", "-", "Dnevni izveštaj", "Presek stanja", "Periodični izveštaj", "-", "Letnje vreme +1h",
        "Zimsko vreme -1h", "-", "Nadogradnja program"},
       4,
       "PRESEK"},
      {true,
       {"Sinhronizacija", "-", "Dnevni obračun", "-", "Izveštaj prodaje", "Izveštaj stanja", "-", "Dnevni izveštaj",
        "Presek stanja", "Periodični izveštaj", "-", "Letnje vreme +1h", "Zimsko vreme -1h", "-",
        "Nadogradnja program"},
       6,
       "IZVSTANJA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master);
    SysPos().Set("Master_Present", c.master);
    TMain w;
    std::vector<std::string> commands;
    w.Command = [&commands](const std::string& command) { commands.push_back(command); };
    ASSERT_TRUE(w.Create());
    EXPECT_EQ(Captions(*w.Opcije), c.captions);

    // The icon pops the menu up; a chosen entry reaches the window's command.
    w.IcoFp->Activate({10, 10}, *w.IcoFp);
    EXPECT_TRUE(w.Opcije->IsShown());
    // Every entry a finger can hit: the pop-up is as high as its entries of
    // kTouchRowHeight at least.
    const auto entries = std::count_if(c.captions.begin(), c.captions.end(), [](auto& t) { return t != "-"; });
    EXPECT_GE(w.Opcije->PopupWidget()->height(), entries * gui::kTouchRowHeight);
    EXPECT_TRUE(w.Opcije->Select(c.chosen));
    EXPECT_FALSE(w.Opcije->Select(2));  // a separator runs nothing
    EXPECT_EQ(commands, std::vector<std::string>{c.command});
    // The menu is built once: a later change of the setting shows after a restart.
    SysPos().Set("Master_Present", !c.master);
    EXPECT_EQ(w.Opcije->ItemCount(), static_cast<int>(c.captions.size()));
    w.Destroy();
  }
}

TEST_F(MainWindowTest, TitleFromTheApplicationAndIzlazEndsWithTwo) {
  TMain w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(w.Title, "QDX Tarsilon Verzija:2.1");
  EXPECT_EQ(w.CurrentSize(), (gui::Size{640, 534}));
  EXPECT_EQ(w.BtnAdmin->Caption(), "Admin");
  EXPECT_EQ(w.BtnProd->Caption(), "Prodaja");
  w.BtnIzlaz->Activate();
  EXPECT_EQ(w.ModalResult(), gui::ModalValue(2L));
  w.Destroy();
}

}  // namespace
}  // namespace brimvel

namespace brimvel {
namespace {

// A file left in the update folder of the running program, which the update
// check empties first, with or without a server to ask.
//
// The folder is the test binary's own, and CTest runs each test in a process
// of its own side by side: the lock keeps one test's check from clearing
// another's file.
class LeftUpdate {
 public:
  LeftUpdate() : lock_(Lock()), made_(std::filesystem::create_directories(Dir())) {
    std::ofstream(Dir() / "old.so") << "x";
  }
  ~LeftUpdate() {
    std::filesystem::remove(Dir() / "old.so");
    if (made_) std::filesystem::remove_all(Dir());
    if (lock_ >= 0) ::close(lock_);
  }
  LeftUpdate(const LeftUpdate&) = delete;
  LeftUpdate& operator=(const LeftUpdate&) = delete;
  // True once an update check has run.
  bool Cleared() const { return !std::filesystem::exists(Dir() / "old.so"); }

 private:
  static std::filesystem::path Dir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Update"; }
  static int Lock() {
    const int fd = ::open((Dir().parent_path() / ".update-test.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
  }
  int lock_;
  bool made_;
};

// The menu's update entry runs the update check.
TEST_F(MainWindowTest, TheUpdateEntryRunsTheUpdateCheck) {
  LeftUpdate left;
  TMain w;
  ASSERT_TRUE(w.Create());
  gui::ScriptedAnswerer answers;
  const int update = w.Opcije->ItemCount();  // the last entry
  w.Opcije->Select(update);
  EXPECT_TRUE(left.Cleared());
  // No server is set here: the user who asked is told so.
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Server za nadogradnju nije podešen.");
  w.Destroy();
}

// The administration menu's row "70" runs the update check for the main
// window that opened it; a menu of no main window has none to end.
TEST_F(MainWindowTest, TheAdministrationsUpdateRowRunsTheCheckOverTheMainWindow) {
  for (const bool overMain : {false, true}) {
    SCOPED_TRACE(overMain);
    LeftUpdate left;
    TMain w;
    ASSERT_TRUE(w.Create());
    gui::ScriptedAnswerer answers;  // the check says no server is set
    TAdmin menu(nullptr, overMain ? &w : nullptr);
    ASSERT_TRUE(menu.Create());
    menu.Lst->SetData(menu.Lst->ItemCount());  // "70 Update"
    menu.Odaberi();
    EXPECT_EQ(left.Cleared(), overMain);
    menu.Destroy();
    w.Destroy();
  }
}

}  // namespace
}  // namespace brimvel
