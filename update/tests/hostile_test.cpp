// The HTTP client and the update against a hostile loopback https server with
// a plain-http twin: a redirect down to http, trickling bodies against one
// deadline, an oversized body, a body cut short or shorter than listed, an
// update folder that is a link, failed installs (a file missing on the
// second of two libraries, a folder in a program's place) and what the user
// is told.
#include "server.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/app.h"
#include "platform/gui/tests/qtapp.h"
#include "update/loadfromurl.h"
#include "update/tupdate.h"
#include "update/updatecheck.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the server lists: a library and a program.
const std::string kList =
    "{{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}";

// Gives a file or folder to a user who is not the running one (root only).
void GiveAway(const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), getuid() + 1, static_cast<gid_t>(-1)), 0); }

// Runs `run` in a child process whose /proc is hidden (a mount namespace of
// its own): 0 when it gave true, 1 when false, kNoNamespace when the test
// may not hide /proc here.
constexpr int kNoNamespace = 77;
int WithoutProc(const std::function<bool()>& run) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      ::_exit(kNoNamespace);
    ::_exit(run() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One request to the https server, its certificate trusted.
struct Outcome {
  bool nil;
  LoadError error;
};

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(tls.Running());
    ASSERT_TRUE(twin.Running());
    dir = fs::temp_directory_path() / ("update-hostile-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Update");
    std::ofstream(dir / "libold.so") << "old";
    ctx.path = dir.string();
    ctx.edition = "Tarsilon";
    ctx.version = "2.1";
    ctx.server = tls.Base();
    ctx.caFile = tls.Cert();
    for (testing::UpdateServer* s : {&tls, &twin}) {
      s->SetList(kList);
      s->SetFile("libold.so", "new");
      s->SetFile("keydeck", "prog");
    }
  }
  void TearDown() override {
    SetAfterUpdateFolderOpened({});
    fs::remove_all(dir);
  }

  Outcome Get(const std::string& path, long maxBytes = kDefaultMaxBytes, std::chrono::milliseconds deadline = 10s) {
    LoadError error = LoadError::None;
    LoadRequest rq = Request(tls.Base() + path);
    rq.caFile = tls.Cert();
    rq.maxBytes = maxBytes;
    rq.deadline = deadline;
    rq.aError = &error;
    const bool nil = IsNil(LOADFROMURL(rq));
    return {nil, error};
  }

  // The dialog's download of the listed files: true when installing is
  // offered; `told` gets the texts of the boxes it showed. With `install`
  // an offered install is made.
  bool Download(const std::string& list = kList, std::vector<std::string>* told = nullptr, bool install = false) {
    gui::ScriptedAnswerer answers;
    TUpdate d(ctx);
    d.Lista = *ReadFileList(list);
    d.Create();
    d.Preuzmi();
    const bool offered = d.BtnInstal->IsEnabled();
    if (offered && install) d.Instaliraj();
    d.Destroy();
    for (const auto& box : answers.boxes)
      if (told) told->push_back(box.text);
    return offered;
  }

  // The dialog's "Instaliraj" on the listed files: how often it ended the
  // program.
  int Install() {
    int ended = 0;
    ctx.endProgram = [&] { ++ended; };
    TUpdate d(ctx);
    d.Lista = *ReadFileList(kList);
    d.Create();
    d.Instaliraj();
    d.Destroy();
    ctx.endProgram = nullptr;
    return ended;
  }

  // A program folder with its update folder and a library folder with the
  // old library, as the context names them; `away` is gone.
  void LayFolders(const fs::path& program, const fs::path& lib, const fs::path& away) {
    for (const fs::path& p : {program, lib, away}) fs::remove_all(p);
    fs::create_directories(program / "Update");
    fs::create_directories(lib);
    std::ofstream(lib / "libold.so") << "old";
    ctx.path = program.string();
    ctx.libraryPath = lib.string();
    ctx.folder = nullptr;
    ctx.libraries = nullptr;
  }
  // No file of the list put in place in any of the folders.
  static void NothingInstalled(std::initializer_list<fs::path> folders) {
    for (const fs::path& p : folders) {
      if (fs::is_regular_file(p / "libold.so")) {
        EXPECT_EQ(Read(p / "libold.so"), "old") << p;
      }
      EXPECT_FALSE(fs::exists(p / "keydeck")) << p;
    }
  }

  // The check as the user runs it: the texts of the boxes it showed.
  std::vector<std::string> Check(const std::string& mode = "INFO") {
    gui::ScriptedAnswerer answers;
    answers.answers = {1};  // "Ne" to the question
    UPDATE(ctx, mode);
    std::vector<std::string> texts;
    for (const auto& box : answers.boxes) texts.push_back(box.text);
    return texts;
  }

  testing::UpdateServer tls{true};
  testing::UpdateServer twin;
  fs::path dir;
  UpdateContext ctx;
};

const std::string kQuestion = "Dostupna je nova verzija programa.\r\nŽelite li da nadogradite Vaš program ?";
const std::string kRefused = "Nadogradnja programa nije moguća: ";
const std::string kScriptNotPlain =
    "Nadogradnja programa nije uspela: Update.sh u folderu za nadogradnju nije običan fajl.";

TEST_F(Hostile, AnHttpsRequestIsNeverRedirectedToPlainHttp) {
  // To https it may go, the certificate checked there too.
  tls.RedirectTo(tls.Base());
  EXPECT_FALSE(Get("/s").nil);

  tls.RedirectTo("http://127.0.0.1:" + std::to_string(twin.Port()));
  const Outcome down = Get("/s");
  EXPECT_TRUE(down.nil);
  EXPECT_EQ(down.error, LoadError::Redirect);
  EXPECT_EQ(Check(), (std::vector<std::string>{"Server za nadogradnju preusmerava na nedozvoljenu adresu."}));
  EXPECT_FALSE(Download());
  EXPECT_FALSE(fs::exists(dir / "Update" / "keydeck"));
  EXPECT_EQ(twin.Log(), "");  // the plain server was never asked
}

// The deadlines are seen to cut, not timed: each body would come whole only
// seconds after its deadline (a byte every 0.5 s), so a request that ended
// as timed out was ended by its deadline, however busy the machine.
TEST_F(Hostile, EveryRequestHasADeadline) {
  tls.Misbehave("slow");
  const Outcome trickle = Get("/trickle", kDefaultMaxBytes, 700ms);  // whole after 6 s
  EXPECT_TRUE(trickle.nil);
  EXPECT_EQ(trickle.error, LoadError::TimedOut);

  ctx.limits.listDeadline = 700ms;
  EXPECT_EQ(Check(), (std::vector<std::string>{"Server za nadogradnju nije odgovorio na vreme."}));
  ctx.limits.updateDeadline = 700ms;
  std::vector<std::string> told;
  EXPECT_FALSE(Download(kList, &told));  // the first file alone takes 1 s
  EXPECT_EQ(told, (std::vector<std::string>{"Preuzimanje fajla libold.so nije uspelo.\r\n"
                                            "Server za nadogradnju nije odgovorio na vreme."}));
  ctx.limits.playListDeadline = 700ms;
  EXPECT_EQ(FetchPlayList(ctx, "ws"), "");
}

TEST_F(Hostile, EveryRequestHasASizeLimit) {
  // Announced too long: refused before the body; unannounced: cut at the limit.
  for (const char* path : {"/big", "/endless"}) {
    const Outcome big = Get(path, 100000);
    EXPECT_TRUE(big.nil) << path;
    EXPECT_EQ(big.error, LoadError::TooLarge) << path;
  }
  EXPECT_FALSE(Get("/big", 200000).nil);  // exactly the limit

  ctx.limits.listBytes = 100;
  tls.SetList("{" + std::string(1000, ' ') + "}");
  EXPECT_EQ(Check(), (std::vector<std::string>{"Odgovor servera za nadogradnju je prevelik."}));
  ctx.limits.playListBytes = 10;
  EXPECT_EQ(FetchPlayList(ctx, "ws"), "");
  // A program file is never longer than listed.
  tls.SetFile("keydeck", "program");
  EXPECT_FALSE(Download());
  EXPECT_FALSE(fs::exists(dir / "Update" / "keydeck"));
}

// A body that ends where its Content-Length says but short of the listed
// size is a transfer that succeeded, of the wrong file: it never becomes the
// file.
TEST_F(Hostile, AFileShorterThanListedIsNoDownload) {
  tls.SetFile("keydeck", "pro");
  std::vector<std::string> told;
  EXPECT_FALSE(Download(kList, &told));
  EXPECT_EQ(told, (std::vector<std::string>{"Preuzimanje fajla keydeck nije uspelo.\r\n"
                                            "Fajl keydeck sa servera za nadogradnju nije veličine iz spiska."}));
  EXPECT_FALSE(fs::exists(dir / "Update" / "keydeck"));
  EXPECT_FALSE(fs::exists(dir / "Update" / ".part-keydeck"));
  EXPECT_FALSE(RUNUPDATESCRIPT(ctx.path));
}

// What an interrupted run, or someone else, left where a download is
// collected or the install script is written: a stale file, or a symbolic
// link to a file outside the update folder or to where no file is yet. A
// link is never written through: its target keeps its bytes, or stays
// missing, and the files and the script come whole into the update folder.
TEST_F(Hostile, ALeftoverPartFileOrLinkIsNeverWrittenThrough) {
  const fs::path update = dir / "Update";
  const fs::path outside = dir / "outside";
  const fs::path nowhere = dir / "nowhere";
  const struct {
    const char* name;
    const char* leftover;
    const fs::path* target;  // nothing: a stale file
  } cases[] = {
      {"a stale file", ".part-keydeck", nullptr},
      {"a link to a file outside", ".part-keydeck", &outside},
      {"a link to where no file is", ".part-libold.so", &nowhere},
      {"the script's link to a file outside", "Update.sh.part", &outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(update);
    fs::create_directories(update);
    std::ofstream(outside, std::ios::trunc) << "secret";
    if (c.target)
      fs::create_symlink(*c.target, update / c.leftover);
    else
      std::ofstream(update / c.leftover) << "stale bytes of an interrupted run";
    std::vector<std::string> told;
    EXPECT_TRUE(Download(kList, &told, true));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(Read(outside), "secret");
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    for (const char* name : {"keydeck", "libold.so", "Update.sh"})
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(update / name))) << name;
    EXPECT_EQ(Read(update / "keydeck"), "prog");
    EXPECT_EQ(Read(update / "libold.so"), "new");
  }
}

// A link to a file outside at a listed name of the update folder: a
// symbolic link put there once the files came, or swapped in for the part
// file while the file came (the rename would move it into place), or a hard
// link put there once the files came (a regular file, but the outside one).
// The install never follows it: the file outside keeps its bytes and its
// time, and the program's library is not overwritten with them.
TEST_F(Hostile, ALinkAtAListedNameIsNeverFollowedByTheInstall) {
  const fs::path update = dir / "Update";
  const fs::path outside = dir / "outside";
  const fs::path library = update / "libold.so";
  const fs::path part = update / ".part-libold.so";
  tls.SetFile("libold.so", "new-lib!");
  const std::string list =
      "{{\"libold.so\",8,\"2030-01-01\",\"12:30:00\"},{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}";
  const struct {
    const char* name;
    bool whileItCame;
    bool hard;
  } cases[] = {
      {"a symbolic link put there after the download", false, false},
      {"a symbolic link swapped in for the part file", true, false},
      {"a hard link put there after the download", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(update);
    fs::create_directories(update);
    std::ofstream(dir / "libold.so", std::ios::trunc) << "old";
    fs::remove(dir / "keydeck");
    std::ofstream(outside, std::ios::trunc) << "secret";
    const auto outsideTime = fs::last_write_time(outside) - std::chrono::hours(24 * 30);
    fs::last_write_time(outside, outsideTime);
    // The library trickles (4 s): the link goes in as soon as its part file
    // is there, long before it is whole.
    bool swapped = false;
    gui::Timer swap(10, [&] {
      if (swapped || !fs::is_regular_file(fs::symlink_status(part))) return;
      fs::remove(part);
      fs::create_symlink(outside, part);
      swapped = true;
    });
    if (c.whileItCame) {
      tls.Misbehave("slow");
      swap.Start();
    }
    const bool offered = Download(list, nullptr, true);
    swap.Stop();
    EXPECT_EQ(swapped, c.whileItCame);
    if (c.whileItCame) {
      EXPECT_FALSE(offered);
      EXPECT_FALSE(fs::is_symlink(library)) << "moved into place";
    } else {
      ASSERT_TRUE(offered);
      fs::remove(library);
      if (c.hard)
        fs::create_hard_link(outside, library);
      else
        fs::create_symlink(outside, library);
    }
    gui::ScriptedAnswerer answers;
    EXPECT_EQ(RUNUPDATESCRIPT(ctx.path), !c.whileItCame);
    if (!c.whileItCame) {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa nije uspela.");
    }
    EXPECT_EQ(Read(outside), "secret");
    EXPECT_EQ(fs::last_write_time(outside), outsideTime);
    EXPECT_EQ(Read(dir / "libold.so"), "old");
    EXPECT_FALSE(fs::exists(dir / "keydeck"));
  }
}

// Whoever else may write in the update folder could put a link at a listed
// name between the install's look and its copy: the install takes nothing
// from a folder that is not the running user's alone. The download makes the
// folder so, whatever the mask it was made with.
TEST_F(Hostile, TheInstallTakesNothingFromAFolderOthersMayWriteIn) {
  const fs::path update = dir / "Update";
  const struct {
    const char* name;
    std::function<void()> before;  // before the download
    std::function<void()> after;   // between the download and the install
    bool installed;
    bool byRoot;  // only root gives a folder away
  } cases[] = {
      {"made writable by all before the download",
       [&] { fs::permissions(update, fs::perms::all); }, [] {}, true, false},
      {"the group may write in it",
       [] {}, [&] { fs::permissions(update, fs::perms::group_write, fs::perm_options::add); }, false, false},
      {"others may write in it",
       [] {}, [&] { fs::permissions(update, fs::perms::others_write, fs::perm_options::add); }, false, false},
      {"another user's",
       [] {}, [&] { GiveAway(update); }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.byRoot && getuid() != 0) continue;
    fs::remove_all(update);
    fs::create_directories(update);
    std::ofstream(dir / "libold.so", std::ios::trunc) << "old";
    fs::remove(dir / "keydeck");
    c.before();
    ASSERT_TRUE(Download(kList, nullptr, true));
    c.after();
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              c.installed ? "Nadogradnja programa završena" : "Nadogradnja programa nije uspela.");
    EXPECT_EQ(Read(dir / "libold.so"), c.installed ? "new" : "old");
    EXPECT_EQ(fs::exists(dir / "keydeck"), c.installed);
  }
}

// The update folder a symbolic link to a folder elsewhere: the check, the
// download and the install each refuse it, and the folder it leads to keeps
// its mode, its files and their times. The install script refuses it on its
// own too (a link put there once the script was written), even when the
// folder it leads to is the user's alone, as the download used to leave it;
// the program's end runs nothing there, nor a script that is a link, and
// says why.
TEST_F(Hostile, AnUpdateFolderThatIsALinkIsRefused) {
  const fs::path update = dir / "Update";
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  const std::vector<std::string> names = {"keydeck", "libold.so", "notes.txt"};
  const auto linkTo = [&](const fs::path& folder, fs::perms mode) {
    fs::remove(update);
    fs::create_directories(folder);
    fs::permissions(folder, mode);
    for (const std::string& name : names) {
      std::ofstream(folder / name) << "theirs";
      fs::last_write_time(folder / name, then);
    }
    fs::create_directory_symlink(folder, update);
  };
  const auto unchanged = [&](const fs::path& folder, fs::perms mode, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(fs::status(folder).permissions(), mode);
    std::vector<std::string> found;
    for (const auto& item : fs::directory_iterator(folder)) {
      found.push_back(item.path().filename().string());
      EXPECT_EQ(Read(item.path()), "theirs") << item.path();
      EXPECT_EQ(fs::last_write_time(item.path()), then) << item.path();
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
    EXPECT_EQ(Read(dir / "libold.so"), "old");
    EXPECT_FALSE(fs::exists(dir / "keydeck"));
  };
  const std::string refused = "Folder za nadogradnju je simbolička veza na drugi folder.";

  // A folder all may write in.
  const fs::path shared = dir / "shared";
  const fs::perms sharedMode = fs::perms::all | fs::perms::sticky_bit;
  fs::remove_all(update);
  linkTo(shared, sharedMode);
  EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion}));
  unchanged(shared, sharedMode, "the check");
  std::vector<std::string> told;
  EXPECT_FALSE(Download(kList, &told));
  EXPECT_EQ(told, (std::vector<std::string>{refused}));
  unchanged(shared, sharedMode, "the download");
  {
    gui::ScriptedAnswerer answers;
    EXPECT_EQ(Install(), 0);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, refused);
    unchanged(shared, sharedMode, "the install");
  }

  // A folder of the user's alone, and a script there that the install did
  // not write.
  const fs::path own = dir / "own";
  const fs::perms ownMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
  linkTo(own, ownMode);
  const fs::path script = dir / "Update.sh";
  std::ofstream(script) << InstallScript(ctx, *ReadFileList(kList));
  const int status = std::system(("/bin/sh " + script.string()).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  unchanged(own, ownMode, "the install script");
  std::ofstream(own / "Update.sh") << "touch " << (dir / "ran").string() << "\n";
  {
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, refused);
  }
  EXPECT_FALSE(fs::exists(dir / "ran"));
  EXPECT_TRUE(fs::exists(own / "Update.sh"));
  // The update folder a folder, the script in it a link to that script.
  fs::remove(update);
  fs::create_directory(update);
  fs::create_symlink(own / "Update.sh", update / "Update.sh");
  {
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, kScriptNotPlain);
  }
  EXPECT_FALSE(fs::exists(dir / "ran"));
  fs::remove(own / "Update.sh");
  unchanged(own, ownMode, "the program's end");
}

// A link swapped in for the update folder right after a step opened it (a
// race by whoever may write in the program folder): each step works on in
// the folder it opened, and the folder the link leads to keeps its mode, its
// files and their times; its script never runs. The install script, run in
// the opened folder, finds a link where the update folder is named and
// installs nothing.
TEST_F(Hostile, ALinkSwappedInForTheOpenedUpdateFolderLeadsNowhere) {
  const fs::path update = dir / "Update";
  const fs::path opened = dir / "Update.opened";  // where the opened folder is moved
  const fs::path elsewhere = dir / "elsewhere";
  const fs::perms elsewhereMode = fs::perms::all;
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  const std::map<std::string, std::string> theirs = {
      {"keydeck", "theirs"}, {"libold.so", "theirs"}, {"Update.sh", "touch '" + (dir / "ran").string() + "'\n"}};
  fs::create_directory(elsewhere);
  for (const auto& [name, bytes] : theirs) {
    std::ofstream(elsewhere / name) << bytes;
    fs::last_write_time(elsewhere / name, then);
  }
  fs::permissions(elsewhere, elsewhereMode);
  std::ofstream(update / "leftover.so") << "x";

  bool swapped = false;
  SetAfterUpdateFolderOpened([&] {
    if (swapped) return;
    fs::rename(update, opened);
    fs::create_directory_symlink(elsewhere, update);
    swapped = true;
  });
  // The step with the link swapped in; the opened folder is put back after.
  const auto swappedIn = [&](const char* step, const std::function<void()>& run) {
    SCOPED_TRACE(step);
    swapped = false;
    run();
    EXPECT_TRUE(swapped);
    fs::remove(update);
    fs::rename(opened, update);
    EXPECT_EQ(fs::status(elsewhere).permissions(), elsewhereMode);
    std::map<std::string, std::string> found;
    for (const auto& item : fs::directory_iterator(elsewhere)) {
      found[item.path().filename().string()] = Read(item.path());
      EXPECT_EQ(fs::last_write_time(item.path()), then) << item.path();
    }
    EXPECT_EQ(found, theirs);
    EXPECT_FALSE(fs::exists(dir / "ran"));
    EXPECT_EQ(Read(dir / "libold.so"), "old");
    EXPECT_FALSE(fs::exists(dir / "keydeck"));
  };

  swappedIn("the check", [&] { EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion})); });
  EXPECT_TRUE(fs::is_empty(update));
  swappedIn("the download", [&] { EXPECT_TRUE(Download()); });
  EXPECT_EQ(Read(update / "keydeck"), "prog");
  EXPECT_EQ(Read(update / "libold.so"), "new");
  swappedIn("the install", [&] { EXPECT_EQ(Install(), 1); });
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(update / "Update.sh")));
  swappedIn("the program's end", [&] {
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa nije uspela.");
  });
  EXPECT_FALSE(fs::exists(update / "Update.sh"));  // runs once
}

// The program folder itself swapped for a link to another program's folder
// by whoever may write in the folder above it, right after one step opened
// the update folder: every step works on in the program folder the check
// opened, and the other folder keeps its mode, its files and their times;
// its script never runs. The install script, started in the opened update
// folder, finds that its program folder's path now leads elsewhere and
// installs nothing.
TEST_F(Hostile, TheProgramFolderSwappedForALinkLeadsNowhere) {
  const fs::path program = dir / "pos";
  const fs::path opened = dir / "pos.opened";  // where the opened folder is moved
  const fs::path other = dir / "other";
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  const std::map<std::string, std::string> theirs = {{"keydeck", "theirs"},
                                                     {"libold.so", "theirs"},
                                                     {"Update/keydeck", "theirs"},
                                                     {"Update/libold.so", "theirs"},
                                                     {"Update/Update.sh", "touch '" + (dir / "ran").string() + "'\n"}};
  const auto otherAsItWas = [&] {
    std::map<std::string, std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(other)) {
      if (item.is_directory()) continue;
      found[fs::relative(item.path(), other).string()] = Read(item.path());
      EXPECT_EQ(fs::last_write_time(item.path()), then) << item.path();
    }
    EXPECT_EQ(found, theirs);
    EXPECT_EQ(fs::status(other / "Update").permissions(), fs::perms::owner_all);
  };
  const char* steps[] = {"the check", "the download", "the install", "the program's end"};
  for (int swapAt = 0; swapAt < 4; ++swapAt) {
    SCOPED_TRACE(steps[swapAt]);
    for (const fs::path& p : {program, opened, other, dir / "ran"}) fs::remove_all(p);
    fs::create_directories(program / "Update");
    std::ofstream(program / "libold.so") << "old";
    fs::create_directories(other / "Update");
    for (const auto& [name, bytes] : theirs) {
      std::ofstream(other / name) << bytes;
      fs::last_write_time(other / name, then);
    }
    fs::permissions(other / "Update", fs::perms::owner_all);
    ctx.path = program.string();
    ctx.folder = std::make_shared<const ProgramFolder>(ctx.path);
    int opens = 0;
    SetAfterUpdateFolderOpened([&] {
      if (opens++ != swapAt) return;
      fs::rename(program, opened);
      fs::create_directory_symlink(other, program);
    });
    EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion}));
    EXPECT_TRUE(Download(kList, nullptr, true));
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(*ctx.folder));
    SetAfterUpdateFolderOpened({});
    EXPECT_EQ(opens, 4);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa nije uspela.");
    otherAsItWas();
    EXPECT_FALSE(fs::exists(dir / "ran"));
    // Downloaded into the opened folder, and never put in place.
    EXPECT_EQ(Read(opened / "Update" / "keydeck"), "prog");
    EXPECT_EQ(Read(opened / "libold.so"), "old");
    EXPECT_FALSE(fs::exists(opened / "keydeck"));
  }
}

// The library folder swapped for a link to a folder elsewhere before the
// program's end, by whoever may write in the folder above it: the install
// puts the libraries into the library folder as the check opened it, and the
// folder the link leads to keeps its files, their bytes and their times.
TEST_F(Hostile, TheLibraryFolderSwappedForALinkLeadsNowhere) {
  const fs::path lib = dir / "lib";
  const fs::path opened = dir / "lib.opened";  // where the opened folder is moved
  const fs::path outside = dir / "outside";
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  fs::create_directories(lib);
  std::ofstream(lib / "libold.so") << "old";
  fs::create_directories(outside);
  std::ofstream(outside / "libold.so") << "theirs";
  fs::last_write_time(outside / "libold.so", then);
  ctx.libraryPath = lib.string();
  ctx.folder = std::make_shared<const ProgramFolder>(ctx.path);
  ctx.libraries = std::make_shared<const ProgramFolder>(ctx.libraryPath);

  EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion}));
  ASSERT_TRUE(Download(kList, nullptr, true));
  fs::rename(lib, opened);
  fs::create_directory_symlink(outside, lib);
  gui::ScriptedAnswerer answers;
  EXPECT_TRUE(RUNUPDATESCRIPT(*ctx.folder, nullptr, ctx.libraries.get()));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa završena");
  std::vector<std::string> found;
  for (const auto& item : fs::directory_iterator(outside)) found.push_back(item.path().filename().string());
  EXPECT_EQ(found, (std::vector<std::string>{"libold.so"}));
  EXPECT_EQ(Read(outside / "libold.so"), "theirs");
  EXPECT_EQ(fs::last_write_time(outside / "libold.so"), then);
  EXPECT_EQ(Read(opened / "libold.so"), "new");
  EXPECT_EQ(Read(dir / "keydeck"), "prog");
}

// Whoever else may change the program folder, the library folder or a folder
// above them could swap in what the install then works in: the check and the
// program's end both refuse such an update and say which folder, and change
// nothing (the check does not empty the update folder). A sticky folder above
// that all may write in (a /tmp) lets no one move what is root's or the
// user's, and is no reason; the folders themselves may not be so.
TEST_F(Hostile, AnUpdateWhereOthersMayChangeItsFoldersIsRefused) {
  const fs::path program = dir / "pos";
  const fs::path lib = dir / "lib";
  const fs::path shared = dir / "shared";
  const auto mode = [](const fs::path& p, fs::perms m) { fs::permissions(p, m); };
  const fs::perms open = fs::perms::all;
  const struct {
    const char* name;
    std::function<void()> arrange;  // once the install's script is written
    fs::path refused;               // the folder named; none: the update goes on
    bool byRoot;                    // only root gives a folder away
  } cases[] = {
      {"others may write in the program folder",
       [&] { fs::permissions(program, fs::perms::others_write, fs::perm_options::add); }, program, false},
      {"all may write in the program folder, sticky", [&] { mode(program, open | fs::perms::sticky_bit); }, program,
       false},
      {"the group may write in the library folder",
       [&] { fs::permissions(lib, fs::perms::group_write, fs::perm_options::add); }, lib, false},
      {"the library folder another user's", [&] { GiveAway(lib); }, lib, true},
      {"all may write in the folder above", [&] { mode(dir, open); }, dir, false},
      {"the folder above another user's", [&] { GiveAway(dir); }, dir, true},
      {"the program folder reached through a link in a folder all may write in",
       [&] {
         fs::create_directories(shared);
         mode(shared, open);
         fs::create_directory_symlink(program, shared / "pos");
         ctx.path = (shared / "pos").string();
       },
       shared, false},
      {"all may write in the folder above, sticky", [&] { mode(dir, open | fs::perms::sticky_bit); }, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.byRoot && getuid() != 0) continue;
    mode(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
    ASSERT_EQ(::chown(dir.c_str(), getuid(), static_cast<gid_t>(-1)), 0);
    LayFolders(program, lib, shared);
    ASSERT_TRUE(Download(kList, nullptr, true));
    c.arrange();
    const std::string refusal =
        "Nadogradnja programa nije moguća: folder " + c.refused.string() + " može da menja i drugi korisnik.";
    {
      gui::ScriptedAnswerer answers;
      EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path, nullptr, ctx.libraryPath));
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text, c.refused.empty() ? "Nadogradnja programa završena" : refusal);
    }
    EXPECT_EQ(Read(lib / "libold.so"), c.refused.empty() ? "new" : "old");
    EXPECT_EQ(fs::exists(program / "keydeck"), c.refused.empty());
    EXPECT_EQ(Check(), (std::vector<std::string>{c.refused.empty() ? "Nema novih nadogradnji za Vašu verziju programa."
                                                                    : refusal}));
    EXPECT_EQ(fs::exists(program / "Update" / "libold.so"), !c.refused.empty());
  }
}

// A folder the update could not open at the check is no folder shown safe:
// the check refuses the update and says why, before it asks the server, and
// so does the program's end (an install made before), which changes
// nothing. Where the libraries were loaded from not known, they are never
// put into the program folder instead.
TEST_F(Hostile, AFolderThatCannotBeOpenedRefusesTheUpdateAndSaysWhy) {
  const fs::path program = dir / "pos";
  const fs::path lib = dir / "lib";
  const fs::path away = dir / "away";
  const struct {
    const char* name;
    std::function<void()> before;  // before the download
    std::function<void()> after;   // between the install and the check
    std::string told;
  } cases[] = {
      {"the library folder moved away", [] {}, [&] { fs::rename(lib, away); },
       kRefused + "folder " + lib.string() + " ne postoji."},
      {"a file in the library folder's place", [] {},
       [&] {
         fs::rename(lib, away);
         std::ofstream(lib) << "not a folder";
       },
       kRefused + "folder " + lib.string() + " se ne može otvoriti."},
      {"where the libraries were loaded from not known", [&] { std::ofstream(program / "libold.so") << "old"; },
       [&] {
         ctx.libraryPath.clear();
         ctx.libraries = std::make_shared<const ProgramFolder>("");
       },
       kRefused + "nije poznato iz kog foldera su učitane biblioteke programa."},
      {"the program folder moved away", [] {}, [&] { fs::rename(program, away); },
       kRefused + "folder " + program.string() + " ne postoji."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayFolders(program, lib, away);
    c.before();
    ASSERT_TRUE(Download(kList, nullptr, true));
    c.after();
    const std::string asked = tls.Log();
    EXPECT_EQ(Check(), (std::vector<std::string>{c.told}));
    EXPECT_EQ(tls.Log(), asked);  // the server was not asked
    {
      const UpdateContext opened = WithFolder(ctx);
      gui::ScriptedAnswerer answers;
      EXPECT_TRUE(RUNUPDATESCRIPT(*opened.folder, nullptr, opened.libraries.get()));
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text, c.told);
    }
    NothingInstalled({program, lib, away});
  }
}

// A folder gone since the check opened it (removed, also with another made
// at its path, or moved away so that its path leads nowhere) is said to be
// gone at the program's end, and nothing is installed.
TEST_F(Hostile, AFolderGoneByTheEndIsSaidToBeGone) {
  const fs::path program = dir / "pos";
  const fs::path lib = dir / "lib";
  const fs::path away = dir / "away";
  const struct {
    const char* name;
    std::function<void()> gone;
    fs::path named;
  } cases[] = {
      {"the library folder removed", [&] { fs::remove_all(lib); }, lib},
      {"the library folder removed, another made at its path",
       [&] {
         fs::remove_all(lib);
         fs::create_directories(lib);
       },
       lib},
      {"the library folder moved away", [&] { fs::rename(lib, away); }, lib},
      {"the program folder moved away", [&] { fs::rename(program, away); }, program},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayFolders(program, lib, away);
    ctx.folder = std::make_shared<const ProgramFolder>(ctx.path);
    ctx.libraries = std::make_shared<const ProgramFolder>(ctx.libraryPath);
    EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion}));
    ASSERT_TRUE(Download(kList, nullptr, true));
    c.gone();
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(*ctx.folder, nullptr, ctx.libraries.get()));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, kRefused + "folder " + c.named.string() + " više ne postoji.");
    NothingInstalled({lib, away});
  }
}

// Each step on its own, opening the folders anew as after a restart,
// refuses a program whose folders the check refuses, names the folder at
// fault as the check does, and does nothing: the check asks no server, the
// download fetches nothing and offers no install, the install writes no
// script and ends no program, the program's end installs nothing.
TEST_F(Hostile, EveryStepRefusesAFolderAtFaultAlike) {
  const fs::path program = dir / "a" / "pos";
  const fs::path lib = dir / "b" / "lib";
  const fs::path away = dir / "away";
  const auto othersWrite = [](const fs::path& p) {
    fs::permissions(p, fs::perms::others_write, fs::perm_options::add);
  };
  const struct {
    const char* name;
    std::function<void()> fault;
    std::string told;
  } faults[] = {
      {"the library folder moved away", [&] { fs::rename(lib, away); },
       kRefused + "folder " + lib.string() + " ne postoji."},
      {"where the libraries were loaded from not known",
       [&] {
         ctx.libraryPath.clear();
         ctx.libraries = std::make_shared<const ProgramFolder>("");
       },
       kRefused + "nije poznato iz kog foldera su učitane biblioteke programa."},
      {"others may write in the folder above the program folder", [&] { othersWrite(program.parent_path()); },
       kRefused + "folder " + program.parent_path().string() + " može da menja i drugi korisnik."},
      {"others may write in the folder above the library folder", [&] { othersWrite(lib.parent_path()); },
       kRefused + "folder " + lib.parent_path().string() + " može da menja i drugi korisnik."},
  };
  enum Step { kCheck, kDownload, kInstall, kEnd };
  const char* steps[] = {"the check", "the download", "the install", "the program's end"};
  for (const auto& f : faults) {
    for (const Step step : {kCheck, kDownload, kInstall, kEnd}) {
      SCOPED_TRACE(std::string(f.name) + ", " + steps[step]);
      for (const fs::path& p : {program.parent_path(), lib.parent_path()}) fs::remove_all(p);
      LayFolders(program, lib, away);
      // What the steps before it left.
      if (step == kInstall) {
        ASSERT_TRUE(Download());
      }
      if (step == kEnd) {
        ASSERT_TRUE(Download(kList, nullptr, true));
      }
      f.fault();
      const std::string asked = tls.Log();
      std::vector<std::string> told;
      if (step == kCheck) told = Check();
      if (step == kDownload) {
        EXPECT_FALSE(Download(kList, &told));
      }
      if (step == kInstall) {
        gui::ScriptedAnswerer answers;
        EXPECT_EQ(Install(), 0);
        for (const auto& box : answers.boxes) told.push_back(box.text);
      }
      if (step == kEnd) {
        const UpdateContext opened = WithFolder(ctx);
        gui::ScriptedAnswerer answers;
        EXPECT_TRUE(RUNUPDATESCRIPT(*opened.folder, nullptr, opened.libraries.get()));
        for (const auto& box : answers.boxes) told.push_back(box.text);
      }
      EXPECT_EQ(told, (std::vector<std::string>{f.told}));
      EXPECT_EQ(tls.Log(), asked);  // the server was not asked
      if (step == kDownload) {
        EXPECT_TRUE(fs::is_empty(program / "Update"));
      }
      if (step == kInstall) {
        EXPECT_FALSE(fs::exists(program / "Update" / "Update.sh"));
      }
      NothingInstalled({program, lib, away});
    }
  }
}

// The folder named is the one truly at fault, the highest first: a folder
// not the running program's found at the program folder's path below one
// others may write in (swapped in there before the check opened it) names
// that folder above, not the folder swapped in; a folder above moved away
// is named, not the program or library folder that went with it, whether
// it moved before the folders were opened or after. Every step says the
// same.
TEST_F(Hostile, TheFolderTrulyAtFaultIsNamed) {
  const std::string exe = fs::read_symlink("/proc/self/exe").filename().string();
  const fs::path parent = dir / "p";
  const fs::path moved = dir / "q";
  const auto openedByTheCheck = [&] {
    ctx.folder = std::make_shared<const ProgramFolder>(ctx.path);
    ctx.libraries = std::make_shared<const ProgramFolder>(ctx.libraryPath);
    ASSERT_EQ(Check(), (std::vector<std::string>{kQuestion}));
    ASSERT_TRUE(Download(kList, nullptr, true));
  };
  const struct {
    const char* name;
    std::function<void()> lay;    // the folders, and what the steps before left
    std::function<void()> fault;  // then
    std::string told;
  } cases[] = {
      {"a folder not the running program's swapped in below a folder others may write in",
       [&] {
         fs::create_directories(parent / "evil");
         std::ofstream(parent / "evil" / exe) << "not the program";
         ctx.path = (parent / "evil").string();
         ctx.folder = std::make_shared<const ProgramFolder>(ctx.path, exe);
       },
       [&] { fs::permissions(parent, fs::perms::others_write, fs::perm_options::add); },
       kRefused + "folder " + parent.string() + " može da menja i drugi korisnik."},
      {"the program folder's parent moved after the check opened it",
       [&] {
         LayFolders(parent / "pos", dir / "lib", dir / "away");
         openedByTheCheck();
       },
       [&] { fs::rename(parent, moved); }, kRefused + "folder " + parent.string() + " više ne postoji."},
      {"the library folder's parent moved after the check opened it",
       [&] {
         LayFolders(dir / "pos", parent / "lib", dir / "away");
         openedByTheCheck();
       },
       [&] { fs::rename(parent, moved); }, kRefused + "folder " + parent.string() + " više ne postoji."},
      {"the library folder's parent moved before it was opened",
       [&] {
         LayFolders(dir / "pos", parent / "lib", dir / "away");
         ASSERT_TRUE(Download(kList, nullptr, true));
       },
       [&] { fs::rename(parent, moved); }, kRefused + "folder " + parent.string() + " ne postoji."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : {parent, moved, dir / "pos", dir / "lib"}) fs::remove_all(p);
    ctx.libraryPath.clear();
    ctx.folder = nullptr;
    ctx.libraries = nullptr;
    c.lay();
    c.fault();
    EXPECT_EQ(Check(), (std::vector<std::string>{c.told}));
    std::vector<std::string> told;
    EXPECT_FALSE(Download(kList, &told));
    EXPECT_EQ(told, (std::vector<std::string>{c.told}));
    {
      gui::ScriptedAnswerer answers;
      EXPECT_EQ(Install(), 0);
      const UpdateContext opened = WithFolder(ctx);
      EXPECT_TRUE(RUNUPDATESCRIPT(*opened.folder, nullptr, opened.libraries.get()));
      told.clear();
      for (const auto& box : answers.boxes) told.push_back(box.text);
    }
    EXPECT_EQ(told, (std::vector<std::string>{c.told, c.told}));  // the install's and the end's
    NothingInstalled({dir / "pos", dir / "lib", moved / "pos", moved / "lib"});
  }
}

// Where /proc is not mounted, the folder others may change is still named
// by where it is: the folder above the program's, not the program's, nor
// the link the program's path goes through.
TEST_F(Hostile, WithoutProcTheFolderAtFaultIsNamed) {
  const fs::path program = dir / "pos";
  fs::create_directories(program);
  fs::create_directory_symlink(dir, dir / "via");
  const std::string told = kRefused + "folder " + fs::canonical(dir).string() + " može da menja i drugi korisnik.";
  fs::permissions(dir, fs::perms::others_write, fs::perm_options::add);
  const int status = WithoutProc([&] {
    return UpdateRefusal(ProgramFolder((dir / "via" / "pos").string()), nullptr) == told;
  });
  fs::permissions(dir, fs::perms::others_write, fs::perm_options::remove);
  if (status == kNoNamespace) GTEST_SKIP() << "no mount namespace of our own to hide /proc in";
  EXPECT_EQ(status, 0) << "not " << told;
  EXPECT_EQ(UpdateRefusal(ProgramFolder(program.string()), nullptr), "");
}

// Anything but a plain file at the install script's name (a link to a
// script, a named pipe, a folder) is none the install wrote: the program's
// end runs nothing and says why.
TEST_F(Hostile, AnythingButAPlainFileAtTheScriptsNameIsTold) {
  const fs::path script = dir / "Update" / "Update.sh";
  const fs::path outside = dir / "outside.sh";
  std::ofstream(outside) << "touch '" << (dir / "ran").string() << "'\n";
  const struct {
    const char* name;
    std::function<void()> put;
  } cases[] = {
      {"a link to a script", [&] { fs::create_symlink(outside, script); }},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(script); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(script);
    c.put();
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, kScriptNotPlain);
    EXPECT_FALSE(fs::exists(dir / "ran"));
  }
}

// The end runs only a script the install could have written: in an update
// folder of the running user's alone, itself the user's alone and no file
// outside the folder too. Anything else is not run, and the user is told
// the update did not go through.
TEST_F(Hostile, TheEndRunsOnlyAScriptOfTheUsersAlone) {
  const fs::path update = dir / "Update";
  const fs::path script = update / "Update.sh";
  const fs::path outside = dir / "outside.sh";
  const struct {
    const char* name;
    std::function<void()> arrange;  // with the script in place
    bool byRoot;                    // only root gives a file away
  } cases[] = {
      {"the folder made beforehand by another user, all may write in it",
       [&] {
         GiveAway(update);
         fs::permissions(update, fs::perms::all);
       },
       true},
      {"the folder another user's", [&] { GiveAway(update); }, true},
      {"the folder the group may write in",
       [&] { fs::permissions(update, fs::perms::group_write, fs::perm_options::add); }, false},
      {"the script another user's", [&] { GiveAway(script); }, true},
      {"the script others may write",
       [&] { fs::permissions(script, fs::perms::others_write, fs::perm_options::add); }, false},
      {"the script a hard link to a script outside",
       [&] {
         fs::remove(script);
         fs::create_hard_link(outside, script);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.byRoot && getuid() != 0) continue;
    fs::remove_all(update);
    fs::remove(dir / "ran");
    fs::create_directory(update);
    fs::permissions(update, fs::perms::owner_all);
    const std::string touch = "touch '" + (dir / "ran").string() + "'\n";
    std::ofstream(outside, std::ios::trunc) << touch;
    std::ofstream(script) << touch;
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
    c.arrange();
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa nije uspela.");
    EXPECT_FALSE(fs::exists(dir / "ran"));
    EXPECT_EQ(Read(outside), touch);
  }
}

// A script the shell could not run is told like one that failed: one that
// sh cannot read through (its status 2), and an install with /proc not
// mounted, where the shell finds no script at the name it is given (tried
// where the test may hide /proc in a mount namespace of its own).
TEST_F(Hostile, AScriptThatCouldNotBeRunIsTold) {
  const fs::path update = dir / "Update";
  const auto runs = [&] {
    gui::ScriptedAnswerer answers;
    RUNUPDATESCRIPT(ctx.path);
    return answers.boxes.size() == 1 && answers.boxes[0].text == "Nadogradnja programa nije uspela.";
  };
  std::ofstream(update / "libold.so") << "new";
  std::ofstream(update / "Update.sh") << "if then fi (\n";
  EXPECT_TRUE(runs());

  std::ofstream(update / "Update.sh") << InstallScript(ctx, {{"libold.so", 3, *didizev::Date::FromYmd(2030, 1, 1),
                                                              "10:00:00"}});
  const int status = WithoutProc(runs);
  if (status == kNoNamespace) GTEST_SKIP() << "no mount namespace of our own to hide /proc in";
  EXPECT_EQ(status, 0) << "not told";
  EXPECT_EQ(Read(dir / "libold.so"), "old");
}

TEST_F(Hostile, ABodyCutShortIsNoDownload) {
  tls.Misbehave("cut");  // the listed size arrives, less than announced
  const Outcome cut = Get("/s");
  EXPECT_TRUE(cut.nil);
  EXPECT_EQ(cut.error, LoadError::CutShort);
  EXPECT_FALSE(Download());
  EXPECT_FALSE(fs::exists(dir / "Update" / "keydeck"));
  EXPECT_EQ(Check(), (std::vector<std::string>{"Prenos sa servera za nadogradnju je prekinut."}));
}

TEST_F(Hostile, TheUserIsToldWhyTheCheckGotNoList) {
  ctx.caFile.clear();  // the server's certificate is trusted nowhere
  EXPECT_EQ(Check(), (std::vector<std::string>{"Sertifikat servera za nadogradnju nije prihvaćen."}));
  EXPECT_TRUE(Check("AUTO").empty());  // not asked for: silent
  ctx.caFile = tls.Cert();
  tls.SetList("<html>error</html>");
  EXPECT_EQ(Check(), (std::vector<std::string>{"Odgovor servera za nadogradnju nije ispravan."}));
  // The scheme in any letter case.
  tls.SetList("{{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}");
  ctx.server = "HTTPS://127.0.0.1:" + std::to_string(tls.Port());
  EXPECT_EQ(Check(), (std::vector<std::string>{kQuestion}));
  EXPECT_TRUE(SecureServer(ctx.server));
  ctx.server = "https://127.0.0.1:1";  // nobody listens there
  EXPECT_EQ(Check(), (std::vector<std::string>{"Server za nadogradnju nije dostupan."}));
}

TEST_F(Hostile, TheMissingUpdateFolderIsMadeAndProgramsGoWhereTheyLive) {
  fs::remove_all(dir / "Update");
  fs::create_directories(dir / "lib");
  std::ofstream(dir / "lib" / "libold.so") << "old";
  ctx.libraryPath = (dir / "lib").string();
  int ended = 0;
  ctx.endProgram = [&] { ++ended; };
  // The library in the library folder is as new as the server's: only the
  // program is listed.
  std::ofstream(dir / "libold.so") << "stray";
  fs::last_write_time(dir / "lib" / "libold.so", fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 20));
  const auto local = ProgramListing(ctx);
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].name, "libold.so");
  EXPECT_EQ(NewFiles(*ReadFileList(kList), local).size(), 1u);

  TUpdate d(ctx);
  d.Lista = *ReadFileList(kList);
  d.Create();
  d.Preuzmi();
  ASSERT_TRUE(d.BtnInstal->IsEnabled());
  d.Instaliraj();
  EXPECT_EQ(ended, 1);
  gui::ScriptedAnswerer answers;
  EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path, nullptr, ctx.libraryPath));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa završena");
  EXPECT_EQ(Read(dir / "lib" / "libold.so"), "new");
  EXPECT_EQ(Read(dir / "libold.so"), "stray");
  EXPECT_EQ(Read(dir / "keydeck"), "prog");
  d.Destroy();
}

TEST_F(Hostile, AListThatCannotBeFetchedWholeIsRefusedBeforeAnything) {
  const struct {
    std::string list, told;
  } cases[] = {
      {"{{\"keydeck\",1610612736,\"2030-01-01\",\"08:00:00\"}}",
       "Server za nadogradnju navodi fajl keydeck veći od dozvoljenih 64 MB."},
      {"{{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"},{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},"
       "{\"keydeck\",4,\"2030-01-02\",\"08:00:00\"}}",
       "Server za nadogradnju navodi fajl keydeck više puta."},
      {"{{\"libold.so\",3,\"2030-01-01\",\"12:30:00\"},{\"LIBOLD.so\",3,\"2030-01-01\",\"12:30:00\"}}",
       "Server za nadogradnju navodi fajl LIBOLD.so više puta."},
  };
  for (const auto& c : cases) {
    tls.SetList(c.list);
    EXPECT_EQ(Check(), (std::vector<std::string>{c.told})) << c.list;
    std::vector<std::string> told;
    EXPECT_FALSE(Download(c.list, &told)) << c.list;
    EXPECT_EQ(told, (std::vector<std::string>{c.told})) << c.list;
  }
  EXPECT_EQ(tls.Log().find("DownLoad.php"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir / "Update"));
}

// The file trickles for 3.5 s and then comes whole at once: a download that
// got it waited past its deadline, by a deadline that grew with the listed
// size or by a mere stall timer that a trickle never trips.
TEST_F(Hostile, ATrickleEndsByTheWholeDownloadsDeadline) {
  tls.SetFile("keydeck", std::string(1000000, 'p'));
  tls.Misbehave("slow", "8");
  ctx.limits.updateDeadline = 1500ms;
  std::vector<std::string> told;
  EXPECT_FALSE(Download("{{\"keydeck\",1000000,\"2030-01-01\",\"08:00:00\"}}", &told));
  EXPECT_EQ(told, (std::vector<std::string>{"Preuzimanje fajla keydeck nije uspelo.\r\n"
                                            "Server za nadogradnju nije odgovorio na vreme."}));
  EXPECT_TRUE(fs::is_empty(dir / "Update"));
  EXPECT_FALSE(RUNUPDATESCRIPT(ctx.path));
}

// One deadline for the whole download, not one per file: each of these files
// comes within it (1 s apiece), all of them cannot (4 s at the least).
TEST_F(Hostile, SeveralTricklingFilesShareOneDeadline) {
  std::string list;
  for (const char* name : {"liba.so", "libb.so", "libc.so", "libd.so"}) {
    tls.SetFile(name, "new");
    list += std::string(list.empty() ? "" : ",") + "{\"" + name + "\",3,\"2030-01-01\",\"12:30:00\"}";
  }
  tls.Misbehave("slow");
  ctx.limits.updateDeadline = 2500ms;
  std::vector<std::string> told;
  EXPECT_FALSE(Download("{" + list + "}", &told));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].ends_with("nije uspelo.\r\nServer za nadogradnju nije odgovorio na vreme.")) << told[0];
  for (const auto& item : fs::directory_iterator(dir / "Update"))
    EXPECT_NE(item.path().filename().string().front(), '.') << item.path();
  EXPECT_FALSE(RUNUPDATESCRIPT(ctx.path));
}

// While the files come the dialog is served: a tap on "Prekini", or the close
// request, ends the download at once and leaves nothing behind. "At once" is
// seen, not timed: the first file needs 9.5 s to come whole, and neither it
// nor the next one ever arrives.
TEST_F(Hostile, ARunningDownloadShowsProgressAndIsCancelledByTouch) {
  tls.SetFile("libold.so", std::string(20, 'n'));
  const std::string list =
      "{{\"libold.so\",20,\"2030-01-01\",\"12:30:00\"},{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}";
  tls.Misbehave("slow");
  for (const bool close : {false, true}) {
    TUpdate d(ctx);
    d.Lista = *ReadFileList(list);
    d.Create();
    d.Show();
    bool prekiniShown = false;
    double bar = -1;
    gui::Timer tap(10, [&] {  // once the first bytes have come
      if (bar > 0 || d.PBar->EditBuffer() <= 0) return;
      prekiniShown = d.BtnPrekini->IsVisible() && !d.BtnPreuzmi->IsVisible();
      bar = d.PBar->EditBuffer();
      if (close) d.Close();
      else QTest::mouseClick(d.BtnPrekini->Widget(), Qt::LeftButton);
    });
    tap.Start();
    gui::ScriptedAnswerer answers;
    d.Preuzmi();
    tap.Stop();
    EXPECT_TRUE(prekiniShown) << close;
    EXPECT_GT(bar, 0) << close;  // moved before the list was done
    EXPECT_LT(bar, d.PBar->GetMax()) << close;
    EXPECT_TRUE(answers.boxes.empty()) << close;
    EXPECT_FALSE(d.BtnInstal->IsEnabled()) << close;
    if (!close) {
      EXPECT_EQ(d.Inf->CaptionText(), "Preuzimanje je prekinuto.");
      EXPECT_TRUE(d.BtnPreuzmi->IsVisible());
      EXPECT_FALSE(d.BtnPrekini->IsVisible());
    }
    EXPECT_TRUE(fs::is_empty(dir / "Update")) << close;  // nothing half-fetched stays
    d.Destroy();
  }
  EXPECT_EQ(tls.Log().find("keydeck"), std::string::npos);
}

// Names that extend a listed name ("liba.so" and "liba.so.old") are files
// like any other: the install puts both in place, and a failed one leaves
// both old ones.
TEST_F(Hostile, NamesExtendingAListedNameInstallWholeOrNotAtAll) {
  const std::string list =
      "{{\"liba.so\",5,\"2030-01-01\",\"12:30:00\"},{\"liba.so.old\",5,\"2030-01-01\",\"12:30:00\"},"
      "{\"liba.so.new\",5,\"2030-01-01\",\"12:30:00\"}}";
  const std::map<std::string, std::string> fresh = {
      {"liba.so", "new-a"}, {"liba.so.old", "new-o"}, {"liba.so.new", "new-n"}};
  for (const bool fails : {false, true}) {
    for (const auto& [name, bytes] : fresh) {
      std::ofstream(dir / name) << "old";
      tls.SetFile(name, bytes);
    }
    ASSERT_TRUE(Download(list)) << fails;
    TUpdate d(ctx);
    d.Lista = *ReadFileList(list);
    d.Create();
    d.Instaliraj();
    d.Destroy();
    if (fails) fs::remove(dir / "Update" / "liba.so.new");  // gone before the install ran
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(ctx.path));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, fails ? "Nadogradnja programa nije uspela." : "Nadogradnja programa završena");
    for (const auto& [name, bytes] : fresh) EXPECT_EQ(Read(dir / name), fails ? "old" : bytes) << name;
    for (const auto& item : fs::directory_iterator(dir))
      EXPECT_NE(item.path().filename().string().front(), '.') << item.path();
    fs::remove_all(dir / "Update");
    fs::create_directories(dir / "Update");
  }
}

// The running program's folder is the one holding the running program file
// itself under its name: a folder holding a link to it there instead (one
// swapped in for the program's by whoever may write above it), or another
// file, opens to nothing, and so does the program's own once it has a
// second link; each says why. With a second link the check refuses the
// update and says so before it asks the server (none listens there), and
// the dialog downloads nothing.
TEST(ProgramFolderOpen, OnlyTheFolderHoldingTheRunningProgramItselfOpens) {
  TestApp();
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const std::string name = exe.filename().string();
  EXPECT_GE(ProgramFolder(exe.parent_path().string(), name).Fd(), 0);
  EXPECT_EQ(ProgramFolder(exe.parent_path().string(), name).Fault(), "");
  const fs::path dir = fs::temp_directory_path() / ("update-program-" + std::to_string(getpid()));
  const std::string refused = "Nadogradnja programa nije moguća: ";
  const std::string isLink = refused + "program " + (dir / name).string() + " je simbolička veza.";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> put;
    std::string told;  // of the folder holding it
    bool secondLink;   // the program file itself then has two
  } cases[] = {
      {"a link to /proc/self/exe", [](const fs::path& at) { fs::create_symlink("/proc/self/exe", at); }, isLink,
       false},
      {"a link to the program file", [&](const fs::path& at) { fs::create_symlink(exe, at); }, isLink, false},
      {"another file", [](const fs::path& at) { std::ofstream(at) << "another"; },
       refused + "u folderu " + dir.string() + " nije program koji radi.", false},
      {"a hard link to the program file", [&](const fs::path& at) { fs::create_hard_link(exe, at); },
       refused + "program " + (dir / name).string() + " ima više od jedne veze.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.put(dir / name);
    const ProgramFolder there(dir.string(), name);
    EXPECT_LT(there.Fd(), 0);
    EXPECT_EQ(there.Fault(), c.told);
    const ProgramFolder own(exe.parent_path().string(), name);
    EXPECT_EQ(own.Fd() >= 0, !c.secondLink);
    const std::string twice = refused + "program " + exe.string() + " ima više od jedne veze.";
    EXPECT_EQ(own.Fault(), c.secondLink ? twice : "");
    if (!c.secondLink) continue;
    UpdateContext ctx;
    ctx.path = exe.parent_path().string();
    ctx.folder = std::make_shared<const ProgramFolder>(ctx.path, name);
    ctx.server = "https://127.0.0.1:1";
    gui::ScriptedAnswerer answers;
    UPDATE(ctx);
    TUpdate d(ctx);
    d.Lista = *ReadFileList(kList);
    d.Create();
    d.Preuzmi();
    EXPECT_FALSE(d.BtnInstal->IsEnabled());
    d.Destroy();
    std::vector<std::string> told;
    for (const auto& box : answers.boxes) told.push_back(box.text);
    EXPECT_EQ(told, (std::vector<std::string>{twice, twice}));
  }
  fs::remove_all(dir);
}

// A failed install leaves the old set whole and nothing staged behind.
TEST(UpdateInstall, AllOrNothing) {
  TestApp();
  const fs::path dir = fs::temp_directory_path() / ("update-install-" + std::to_string(getpid()));
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"the second library was not downloaded", [&] { fs::remove(dir / "Update" / "libb.so"); }},
      {"a folder in the program's place", [&] { fs::create_directories(dir / "keydeck"); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "Update");
    for (const char* name : {"liba.so", "libb.so"}) {
      std::ofstream(dir / name) << "old";
      std::ofstream(dir / "Update" / name) << "new";
    }
    std::ofstream(dir / "Update" / "keydeck") << "prog";
    c.arrange();
    UpdateContext ctx;
    ctx.path = dir.string();
    const didizev::Date day = *didizev::Date::FromYmd(2030, 1, 1);
    std::ofstream(dir / "Update" / "Update.sh")
        << InstallScript(ctx, {{"liba.so", 3, day, "10:00:00"}, {"libb.so", 3, day, "10:00:00"},
                               {"keydeck", 4, day, "10:00:00"}});
    gui::ScriptedAnswerer answers;
    EXPECT_TRUE(RUNUPDATESCRIPT(dir.string())) << c.what;
    ASSERT_EQ(answers.boxes.size(), 1u) << c.what;
    EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa nije uspela.") << c.what;
    EXPECT_EQ(Read(dir / "liba.so"), "old") << c.what;
    EXPECT_EQ(Read(dir / "libb.so"), "old") << c.what;
    EXPECT_FALSE(fs::is_regular_file(dir / "keydeck")) << c.what;
    for (const auto& item : fs::directory_iterator(dir)) {
      const std::string ext = item.path().extension().string();
      EXPECT_TRUE(ext != ".new" && ext != ".old") << c.what << ": " << item.path();
    }
    if (fs::is_directory(dir / "keydeck")) {
      EXPECT_TRUE(fs::is_empty(dir / "keydeck")) << c.what;
    }
  }
  fs::remove_all(dir);
}

// The script works in the folder it is started in, which the program's end
// makes the update folder: started anywhere else (by hand, from the program
// folder or another) it takes nothing from there and changes nothing.
TEST(UpdateInstall, TheScriptRunsOnlyInTheUpdateFolderItNames) {
  const fs::path dir = fs::temp_directory_path() / ("update-started-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Update");
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "libold.so") << "old";
  std::ofstream(dir / "Update" / "libold.so") << "new";
  std::ofstream(dir / "elsewhere" / "libold.so") << "theirs";
  UpdateContext ctx;
  ctx.path = dir.string();
  std::ofstream(dir / "Update" / "Update.sh")
      << InstallScript(ctx, {{"libold.so", 3, *didizev::Date::FromYmd(2030, 1, 1), "10:00:00"}});
  const auto startedIn = [&](const fs::path& folder) {
    const std::string script = (dir / "Update" / "Update.sh").string();
    const int status = std::system(("cd '" + folder.string() + "' && /bin/sh '" + script + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const fs::path& folder : {dir, dir / "elsewhere"}) {
    EXPECT_EQ(startedIn(folder), 1) << folder;
    EXPECT_EQ(Read(dir / "libold.so"), "old") << folder;
  }
  EXPECT_EQ(startedIn(dir / "Update"), 0);
  EXPECT_EQ(Read(dir / "libold.so"), "new");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace update
