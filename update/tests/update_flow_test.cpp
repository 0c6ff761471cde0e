// A whole update against a loopback https server: the check lists what is
// new, the user says "Da", the dialog downloads and installs, and the
// program's exit puts the files in place, also in a program folder reached
// through a link. A failed download installs nothing.
#include "server.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "update/tupdate.h"
#include "update/updatecheck.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace update {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class UpdateFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(server.Running());
    dir = fs::temp_directory_path() / ("update-flow-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Update");
    std::ofstream(dir / "libold.so") << "old";
    std::ofstream(dir / "Update" / "leftover.so") << "x";
    ctx.path = dir.string();
    ctx.edition = "Tarsilon";
    ctx.version = "2.1";
    ctx.server = server.Base();
    ctx.caFile = server.Cert();
    ctx.endProgram = [this] { ++ended; };
    server.SetList("{{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},\r\n{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}");
    server.SetFile("libold.so", "new");
    server.SetFile("keydeck", "prog");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The check, the download, the install and the end, each as it should go.
  void UpdatesWhole();

  testing::UpdateServer server{true};
  fs::path dir;
  UpdateContext ctx;
  int ended = 0;
};

void UpdateFlow::UpdatesWhole() {
  const fs::path program = ctx.path;
  gui::ScriptedAnswerer answers;
  answers.answers = {2};  // "Da"
  UPDATE(ctx);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].buttons, (std::vector<std::string>{"Ne", "Da"}));
  EXPECT_FALSE(fs::exists(program / "Update" / "leftover.so"));  // emptied by every check
  EXPECT_NE(server.Log().find("GET /UpdateFileList.php?dir=Tarsilon/2.1|"), std::string::npos);

  TUpdate d(ctx);
  d.Lista = *ReadFileList("{{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}");
  d.Create();
  EXPECT_FALSE(d.BtnInstal->IsEnabled());
  d.Preuzmi();
  EXPECT_EQ(d.Inf->CaptionText(), "Fajl:keydeck Veličina:4");
  EXPECT_GT(d.PBar->GetMax(), 0);
  EXPECT_EQ(d.PBar->EditBuffer(), d.PBar->GetMax());  // full once all came
  EXPECT_FALSE(d.BtnPreuzmi->IsEnabled());
  EXPECT_TRUE(d.BtnInstal->IsEnabled());
  EXPECT_EQ(Read(program / "Update" / "libold.so"), "new");
  EXPECT_EQ(Read(program / "libold.so"), "old");  // nothing in place before the end
  d.Instaliraj();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
  EXPECT_EQ(Read(program / "libold.so"), "new");
  EXPECT_EQ(Read(program / "keydeck"), "prog");
  EXPECT_EQ(answers.boxes.back().text, "Nadogradnja programa završena");
}

TEST_F(UpdateFlow, NewFilesAreFetchedAndInstalledAtTheEnd) { UpdatesWhole(); }

// The program run from /opt/pos, a link to /srv/pos-1.2: a link higher up
// in the program folder's path is the owner's choice, and the update goes
// as anywhere else.
TEST_F(UpdateFlow, AProgramFolderReachedThroughALinkIsUpdated) {
  const fs::path real = dir / "srv" / "pos-1.2";
  fs::create_directories(real);
  fs::rename(dir / "libold.so", real / "libold.so");
  fs::rename(dir / "Update", real / "Update");
  fs::create_directory_symlink(real, dir / "pos");
  ctx.path = (dir / "pos").string();
  UpdatesWhole();
  EXPECT_EQ(Read(real / "libold.so"), "new");
}

TEST_F(UpdateFlow, AFailedDownloadInstallsNothing) {
  server.SetFile("libold.so", "short");  // not the listed size
  gui::ScriptedAnswerer answers;
  TUpdate d(ctx);
  d.Lista = *ReadFileList("{{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"},{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},"
                          "{\"missing.so\",3,\"2030-01-01\",\"12:30:00\"}}");
  d.Create();
  d.Preuzmi();
  EXPECT_FALSE(d.BtnInstal->IsEnabled());
  EXPECT_EQ(d.Inf->CaptionText(), "Preuzimanje nije uspelo: libold.so");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Preuzimanje fajla libold.so nije uspelo.\r\n"
                                   "Odgovor servera za nadogradnju je prevelik.");
  EXPECT_FALSE(fs::exists(dir / "Update" / "libold.so"));
  EXPECT_FALSE(fs::exists(dir / "Update" / ".part-libold.so"));
  EXPECT_FALSE(fs::exists(dir / "Update" / "missing.so"));
  EXPECT_FALSE(RUNUPDATESCRIPT(dir.string()));
  EXPECT_EQ(Read(dir / "libold.so"), "old");
}

TEST_F(UpdateFlow, NothingNewOrNoServer) {
  gui::ScriptedAnswerer answers;
  server.SetList("{}");
  UPDATE(ctx, "info");  // only "INFO" says so
  EXPECT_TRUE(answers.boxes.empty());
  UPDATE(ctx);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Nema novih nadogradnji za Vašu verziju programa.");
  // Plain http is never asked for program files, and no server is no
  // check: the user who asked is told why.
  struct Case {
    std::string server, told;
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(server.Port()), "Server za nadogradnju nije na https adresi."},
      {"", "Server za nadogradnju nije podešen."},
      {"   ", "Server za nadogradnju nije podešen."},
  };
  for (const Case& c : cases) {
    answers.boxes.clear();
    UpdateContext unset = ctx;
    unset.server = c.server;
    UPDATE(unset, "info");
    EXPECT_TRUE(answers.boxes.empty()) << c.server;
    UPDATE(unset);
    ASSERT_EQ(answers.boxes.size(), 1u) << c.server;
    EXPECT_EQ(answers.boxes[0].text, c.told);
  }
}

// The program's end, in a child process with an application of its own.
[[noreturn]] void ShowTheDialogAndEnd() {
  static int argc = 1;
  static char name[] = "update_tests";
  static char* argv[] = {name, nullptr};
  {
    QApplication app(argc, argv);
    UpdateContext ctx;
    ctx.path = fs::temp_directory_path().string();
    ShowUpdateDialog(ctx, *ReadFileList("{{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}"));
    EndUpdateDialogs();
  }
  std::exit(0);
}

// A program that showed the dialog and ends as the program does: the dialogs
// go before the application, and the exit is clean (a window destroyed after
// the application brings the process down at its exit).
TEST(UpdateDialogEnd, ADialogShownLeavesACleanExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child makes its own application
  EXPECT_EXIT(ShowTheDialogAndEnd(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace update
