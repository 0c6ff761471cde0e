#include "update/tupdate.h"

#include "didizev/files.h"
#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "update/loadfromurl.h"
#include "vistel/dialogs/msgbox.h"

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace update {

namespace fs = std::filesystem;

namespace {

gui::PresParams ButtonLook() {
  return {{gui::Pp::Background, gui::Colour::ButtonFace},
          {gui::Pp::Foreground, gui::Colour::ButtonText},
          {gui::Pp::Font, std::string("8.MS Sans Serif Bold")}};
}

// The install script in the update folder.
constexpr const char* kScriptName = "Update.sh";

// A text in single quotes for sh: nothing inside is special.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The dialogs shown beside the main window, until EndUpdateDialogs: left to
// the process's exit, they would go after the application.
std::vector<std::unique_ptr<TUpdate>>& OpenDialogs() {
  static std::vector<std::unique_ptr<TUpdate>> dialogs;
  return dialogs;
}

}  // namespace

TUpdate::TUpdate(UpdateContext ctx, gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                 std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent, owner, pos.value_or(gui::Point{283, 369}), size.value_or(gui::Size{417, 135}),
                  [&] {
                    pp.push_back({gui::Pp::Font, std::string("8.Arial")});
                    return pp;
                  }(),
                  visible),
      ctx_(WithFolder(std::move(ctx))) {
  Title = "Ažuriranje programa";
  TaskList = true;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  // A download that runs is cancelled first; the dialog goes once it ended.
  Close = [this] {
    if (!downloading_) return Destroy();
    closeAsked_ = true;
    cancel_ = true;
  };

  gui::Window* area = drawingArea();
  PBar = std::make_unique<vistel::TProgBar>(area, nullptr, gui::Point{4, 68}, gui::Size{400, 28});
  Inf = std::make_unique<gui::Static>(
      area, nullptr, gui::Point{4, 48}, gui::Size{400, 20},
      gui::PresParams{{gui::Pp::Background, gui::Colour::White}, {gui::Pp::Font, std::string("8.MS Sans Serif")}});
  Inf->Options = gui::StaticOption::VCentre;
  BtnPreuzmi = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{148, 12}, gui::Size{100, 24}, ButtonLook());
  BtnPreuzmi->SetCaption("Preuzmi");
  BtnPreuzmi->SetTabStop(true);
  BtnPreuzmi->Activate = [this] { Preuzmi(); };
  BtnInstal = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{304, 12}, gui::Size{100, 24}, ButtonLook());
  BtnInstal->SetCaption("Instaliraj");
  BtnInstal->SetTabStop(true);
  BtnInstal->Activate = [this] { Instaliraj(); };
  BtnPrekini = std::make_unique<gui::PushButton>(area, nullptr, gui::Point{148, 12}, gui::Size{100, 24}, ButtonLook());
  BtnPrekini->SetCaption("Prekini");
  BtnPrekini->SetTabStop(true);
  BtnPrekini->Activate = [this] { cancel_ = true; };
}

TUpdate::~TUpdate() = default;

bool TUpdate::Create() {
  if (!gui::Dialog::Create()) return false;
  PBar->Create();
  Inf->Create();
  BtnPreuzmi->Create();
  BtnInstal->Create();
  BtnInstal->Disable();
  BtnPrekini->Create();
  BtnPrekini->Hide();
  return true;
}

namespace {

// The bar's steps for each file: it shows whole steps, and moves within a
// file as its bytes come.
constexpr double kBarSteps = 100;

// One program file into the opened update folder, streamed to disk within
// `left`: the reason it did not come, empty when it did. `received` follows
// the bytes.
std::string FetchFile(const UpdateContext& ctx, int folder, const UpdateEntry& entry, std::chrono::milliseconds left,
                      const std::atomic<bool>& cancel, std::atomic<long>& received) {
  // Where the download is collected before it becomes the file.
  const std::string part = ".part-" + entry.name;
  const std::string unwritten = "Fajl " + entry.name + " se ne može upisati u folder za nadogradnju.";
  didizev::NewFile out(folder, part);
  if (!out.Opened()) return unwritten;
  std::vector<std::string> headers;
  LoadError error = LoadError::None;
  LoadRequest rq;
  rq.cUrl = ctx.server + "/DownLoad.php?file=Update/" + ctx.edition + "/" + ctx.version + "/" + entry.name;
  rq.caFile = ctx.caFile;
  rq.aResponseHeaders = &headers;
  rq.aError = &error;
  rq.maxBytes = entry.size;  // nothing beyond the listed size is taken
  rq.deadline = left;
  rq.cancel = &cancel;
  bool written = true;
  rq.bBody = [&](std::string_view piece) {
    written = out.Write(piece);
    received += static_cast<long>(piece.size());
    return written;
  };
  LOADFROMURL(rq);
  written = out.Close() && written;
  std::string why = !written ? unwritten : ReplyFault(error, HttpStatus(headers));
  if (why.empty() && received != entry.size)
    why = "Fajl " + entry.name + " sa servera za nadogradnju nije veličine iz spiska.";
  // Only the file written here becomes the file, never what was put at its
  // part name meanwhile.
  if (why.empty() && !out.Rename(entry.name)) why = unwritten;
  if (!why.empty()) ::unlinkat(folder, part.c_str(), 0);
  return why;
}

}  // namespace

std::string TUpdate::DownloadAll(int folder, std::string& failedName) {
  if (Lista.empty()) return {};
  const auto start = std::chrono::steady_clock::now();
  const std::vector<UpdateEntry> list = Lista;
  std::atomic<std::size_t> at{0};
  std::atomic<long> received{0};
  std::atomic<bool> done{false};
  std::string why;
  cancel_ = false;
  std::thread worker([&] {
    for (std::size_t i = 0; i < list.size() && why.empty(); ++i) {
      received = 0;
      at = i;
      const auto left = ctx_.limits.updateDeadline -
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      why = left.count() > 0 ? FetchFile(ctx_, folder, list[i], left, cancel_, received)
                             : LoadErrorText(LoadError::TimedOut);
      if (!why.empty()) failedName = list[i].name;
    }
    done = true;
  });
  // The dialog is served while the files come: the status line names the
  // file at hand, the bar follows its bytes, and "Prekini" or the close
  // request cancel.
  std::size_t shown = list.size();
  const auto show = [&] {
    const std::size_t i = at;
    if (i != shown) Inf->SetCaption("Fajl:" + list[i].name + " Veličina:" + std::to_string(list[i].size));
    shown = i;
    const double part = list[i].size > 0 ? static_cast<double>(received) / static_cast<double>(list[i].size) : 1;
    PBar->SetData((static_cast<double>(i) + std::clamp(part, 0.0, 1.0)) * kBarSteps);
  };
  while (!done) {
    show();
    gui::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  worker.join();
  show();
  return why;
}

void TUpdate::Refused(const std::string& caption, const std::string& why) {
  Inf->SetCaption(caption);
  vistel::MYMSGBOX(this, 152, why);
}

std::unique_ptr<const UpdateDir> TUpdate::StepFolder(bool make) {
  // Nothing is made or written before the program's folders are shown safe.
  std::string why = UpdateRefusal(*ctx_.folder, ctx_.libraries.get());
  auto folder = why.empty() ? std::make_unique<const UpdateDir>(*ctx_.folder, make) : nullptr;
  if (folder) why = folder->Fault();
  if (why.empty()) return folder;
  Refused(why, why);
  return nullptr;
}

void TUpdate::Preuzmi() {
  BtnPreuzmi->Disable();
  PBar->SetMin(0);
  PBar->SetMax(static_cast<double>(Lista.size()) * kBarSteps);
  PBar->SetData(0);
  if (const std::string fault = ListFault(Lista, ctx_.limits); !fault.empty()) return Refused(fault, fault);
  const std::unique_ptr<const UpdateDir> opened = StepFolder(true);
  if (!opened) return;
  const UpdateDir& folder = *opened;
  // Ours alone, whatever the mask it was made with.
  folder.MakeOwn();
  downloading_ = true;
  BtnPreuzmi->Hide();
  BtnPrekini->Show();
  std::string failed;
  const std::string why = DownloadAll(folder.Fd(), failed);
  downloading_ = false;
  BtnPrekini->Hide();
  BtnPreuzmi->Show();
  if (closeAsked_) return Destroy();
  if (why.empty()) return BtnInstal->Enable();
  if (cancel_) return Inf->SetCaption(why);
  Refused("Preuzimanje nije uspelo: " + failed, "Preuzimanje fajla " + failed + " nije uspelo.\r\n" + why);
}

void TUpdate::Instaliraj() {
  const std::unique_ptr<const UpdateDir> folder = StepFolder(false);
  if (!folder) return;
  didizev::NewFile out(folder->Fd(), std::string(kScriptName) + ".part");
  if (!out.Opened() || !out.Write(InstallScript(ctx_, Lista)) || !out.Close() || !out.Rename(kScriptName)) return;
  if (ctx_.endProgram) ctx_.endProgram();
}

std::string ToDateTime(const didizev::Date& date, const std::string& time) {
  char d[11] = "";
  if (!date.IsEmpty()) std::snprintf(d, sizeof d, "%04d/%02d/%02d", date.Year(), date.Month(), date.Day());
  int hour = 0;
  try {
    hour = std::stoi(time.substr(0, 2));
  } catch (...) {
  }
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char h[4];
  std::snprintf(h, sizeof h, "%02d", shown);
  return std::string(d) + " " + h + (time.size() > 2 ? time.substr(2) : "") + (hour >= 12 ? " PM" : " AM");
}

namespace {

// Where the install script finds the library folder as the program opened
// it: the descriptor is handed to it under this number and reached through
// /proc/self/fd, in the shell and in every command it starts, so whatever
// the folder's path leads to by then plays no part.
constexpr int kLibraryFd = 4;

// The place of a listed program file, and its staged and kept copies beside it.
struct Placed {
  std::string name, target, fresh, kept;
};

std::vector<Placed> PlacedFiles(const UpdateContext& ctx, const std::vector<UpdateEntry>& list) {
  std::vector<Placed> placed;
  for (const UpdateEntry& e : list) {
    if (!IsProgramFile(e.name)) continue;
    // The program folder is the one above the update folder the script runs
    // in, the library folder the one opened by the program: neither is
    // looked up again by its path.
    const fs::path home = TargetFolder(ctx, e.name) == ctx.path
                              ? fs::path("..")
                              : fs::path("/proc/self/fd") / std::to_string(kLibraryFd);
    const std::string target = (home / e.name).string();
    const fs::path folder = fs::path(target).parent_path();
    placed.push_back({e.name, Quote(target), Quote((folder / (".new-" + e.name)).string()),
                      Quote((folder / (".old-" + e.name)).string())});
  }
  return placed;
}

// fail: removes what was staged and kept; undo: first puts back every file
// already switched (its kept copy, or none when it is new).
std::string Handlers(const std::vector<Placed>& placed) {
  std::string cleanup, restore;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    cleanup += "  rm -f -- " + p.fresh + " " + p.kept + "\n";
    restore += "  if [ -n \"$switched" + std::to_string(i) + "\" ]; then\n";
    restore += "    if [ -e " + p.kept + " ]; then mv -fT -- " + p.kept + " " + p.target + "; else rm -f -- " + p.target +
               "; fi\n  fi\n";
  }
  return "fail() {\n" + cleanup + "  exit 1\n}\n\nundo() {\n" + restore + "  fail\n}\n";
}

}  // namespace

std::string InstallScript(const UpdateContext& ctx, const std::vector<UpdateEntry>& list) {
  const std::vector<Placed> placed = PlacedFiles(ctx, list);
  std::string s = "#!/bin/sh\n"
                  "# Dates the downloaded files as the update server did, then puts the libraries\n"
                  "# and programs in place as one set: each is staged beside its place first, and\n"
                  "# only when all are staged are they switched, the old ones kept until the last\n"
                  "# is in place. On any failure the old set stays whole and the staged files go.\n"
                  "# Only regular files of one link are taken from the update folder, and no\n"
                  "# link there is ever followed: a listed name that holds anything else stops\n"
                  "# the install. The folder must be ours alone, so nothing there changes\n"
                  "# between the look and the copy. It works where it was started, the update\n"
                  "# folder as the program opened it, and never changes folder by a path: it\n"
                  "# runs only when that is the folder named here, not a link in its place.\n"
                  "# The libraries' folder, where it is another, is the one the program opened\n"
                  "# and hands it as descriptor " + std::to_string(kLibraryFd) + ", whatever its path leads to now.\n"
                  "{ [ ! -L " + Quote(UpdateFolder(ctx.path)) + " ] && [ . -ef " + Quote(UpdateFolder(ctx.path)) +
                  " ]; } || exit 1\n"
                  "[ -n \"$(find . -prune -user \"$(id -u)\" ! -perm -020 ! -perm -002)\" ] || exit 1\n"
                  "plain() { { [ ! -e \"$1\" ] && [ ! -L \"$1\" ]; } ||\n"
                  "  [ -n \"$(find \"./$1\" -prune -type f -links 1)\" ]; }\n\n";
  for (const UpdateEntry& e : list) s += "plain " + Quote(e.name) + " || exit 1\n";
  for (const UpdateEntry& e : list)
    s += "touch -h -c -d " + Quote(ToDateTime(e.date, e.time)) + " -- " + Quote(e.name) + " || exit 1\n";
  if (placed.empty()) return s + "\nexit " + std::to_string(kScriptDatedOnly) + "\n";

  s += "\n" + Handlers(placed) + "\n";
  for (const Placed& p : placed) {
    // Never into a folder, nor over anything but a file.
    s += "rm -f -- " + p.fresh + " " + p.kept + " || fail\n";
    s += "if [ -e " + p.target + " ] && [ ! -f " + p.target + " ]; then fail; fi\n";
    // A link swapped in after the look above is copied as a link, and refused.
    s += "{ cp -PpT -- " + Quote(p.name) + " " + p.fresh + " && [ -f " + p.fresh + " ] && [ ! -L " + p.fresh +
         " ]; } || fail\n";
    if (p.name.find('.') == std::string::npos) s += "chmod 755 -- " + p.fresh + " || fail\n";
  }
  s += "\n";
  for (const Placed& p : placed)
    s += "if [ -e " + p.target + " ]; then ln -fT -- " + p.target + " " + p.kept + " || cp -pT -- " + p.target +
         " " + p.kept + " || fail; fi\n";
  s += "\n";
  for (std::size_t i = 0; i < placed.size(); ++i)
    s += "mv -fT -- " + placed[i].fresh + " " + placed[i].target + " || undo\nswitched" + std::to_string(i) + "=1\n";
  s += "\n";
  for (const Placed& p : placed) s += "rm -f -- " + p.kept + "\n";
  return s + "exit 0\n";
}

void ShowUpdateDialog(const UpdateContext& ctx, const std::vector<UpdateEntry>& list) {
  auto dialog = std::make_unique<TUpdate>(ctx, nullptr, ctx.app, std::nullopt, std::nullopt, gui::PresParams{}, false);
  dialog->Lista = list;
  dialog->Create();
  if (ctx.app) didizev::CENTERTOOWNER(*dialog);
  dialog->Show();
  OpenDialogs().push_back(std::move(dialog));
}

void EndUpdateDialogs() {
  // Taken off the list first: a dialog's end may run events that look for it.
  std::vector<std::unique_ptr<TUpdate>> ending;
  ending.swap(OpenDialogs());
  for (const auto& dialog : ending) dialog->Destroy();
}

namespace {

// Where the shell finds the script it runs.
constexpr int kScriptFd = 3;

constexpr const char* kScriptNotPlain =
    "Nadogradnja programa nije uspela: Update.sh u folderu za nadogradnju nije običan fajl.";

// /bin/sh on the opened script, in the opened folder: the child changes to
// the folder by its descriptor and reads the script by its own, and gets the
// library folder's (when there is one) under kLibraryFd, so no path is
// looked up again. The wait status; -1 when it did not start.
int RunInFolder(int folder, int script, int libraries) {
  // Above the numbers they are given in the child, which dup2 would leave
  // closed on exec were one the same.
  const int moved = ::fcntl(script, F_DUPFD_CLOEXEC, kLibraryFd + 1);
  const int lib = libraries >= 0 ? ::fcntl(libraries, F_DUPFD_CLOEXEC, kLibraryFd + 1) : -1;
  if (moved < 0 || (libraries >= 0 && lib < 0)) {
    for (int fd : {moved, lib})
      if (fd >= 0) ::close(fd);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addfchdir_np(&actions, folder);
  posix_spawn_file_actions_adddup2(&actions, moved, kScriptFd);
  if (lib >= 0) posix_spawn_file_actions_adddup2(&actions, lib, kLibraryFd);
  std::string sh = "/bin/sh";
  std::string path = "/proc/self/fd/" + std::to_string(kScriptFd);
  char* argv[] = {sh.data(), path.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(moved);
  if (lib >= 0) ::close(lib);
  return status;
}

}  // namespace

bool RUNUPDATESCRIPT(const ProgramFolder& programFolder, gui::Window* owner, const ProgramFolder* libraryFolder) {
  const UpdateDir folder(programFolder);
  // An update folder that came through a link, or anything but a plain file
  // at the script's name, is none the install wrote: it is not run, and the
  // user is told why the install ended with nothing.
  const std::string unrun = !folder.Opened()           ? folder.Fault()
                            : !folder.Holds(kScriptName) ? std::string()
                                                         : kScriptNotPlain;
  const int script = folder.Opened() ? folder.OpenPlainFile(kScriptName) : -1;
  if (script < 0) {
    if (!unrun.empty()) vistel::MYMSGBOX(owner, 152, unrun);
    return !unrun.empty();
  }
  // Nor one that others could have put or changed there, or that is also a
  // file outside it; and none runs where others may change the folders it
  // works in.
  const std::optional<struct stat> dir = folder.Stat();
  struct stat st {};
  const bool ours = dir && OursAlone(*dir) && ::fstat(script, &st) == 0 && OursAlone(st);
  const std::string refused = UpdateRefusal(programFolder, libraryFolder);
  const int status =
      ours && refused.empty() ? RunInFolder(folder.Fd(), script, libraryFolder ? libraryFolder->Fd() : -1) : -1;
  ::close(script);
  if (ours) folder.Remove(kScriptName);  // runs once
  const bool exited = status != -1 && WIFEXITED(status);
  if (!refused.empty())
    vistel::MYMSGBOX(owner, 152, refused);
  else if (exited && WEXITSTATUS(status) == 0)
    vistel::MYMSGBOX(owner, 150, "Nadogradnja programa završena");
  else if (!exited || WEXITSTATUS(status) != kScriptDatedOnly)
    vistel::MYMSGBOX(owner, 152, "Nadogradnja programa nije uspela.");
  return true;
}

bool RUNUPDATESCRIPT(const std::string& programFolder, gui::Window* owner, const std::string& libraryFolder) {
  const ProgramFolder libraries(libraryFolder);
  return RUNUPDATESCRIPT(ProgramFolder(programFolder), owner, libraryFolder.empty() ? nullptr : &libraries);
}

}  // namespace update
