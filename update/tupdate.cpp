#include "update/tupdate.h"

#include "didizev/files.h"
#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "update/loadfromurl.h"
#include "vistel/dialogs/msgbox.h"

#include <QWidget>

#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace update {

namespace fs = std::filesystem;

namespace {

gui::PresParams ButtonLook() {
  return {{gui::Pp::Background, gui::Colour::ButtonFace},
          {gui::Pp::Foreground, gui::Colour::ButtonText},
          {gui::Pp::Font, std::string("8.MS Sans Serif Bold")}};
}

// A text in single quotes for sh: nothing inside is special.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string UpdateFolder(const std::string& path) { return (fs::path(path) / "Update").string(); }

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
      ctx_(std::move(ctx)) {
  Title = "Ažuriranje programa";
  TaskList = true;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  Close = [this] { Destroy(); };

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
}

TUpdate::~TUpdate() = default;

bool TUpdate::Create() {
  if (!gui::Dialog::Create()) return false;
  PBar->Create();
  Inf->Create();
  BtnPreuzmi->Create();
  BtnInstal->Create();
  BtnInstal->Disable();
  return true;
}

bool TUpdate::Fetch(const UpdateEntry& entry) {
  const std::string target = (fs::path(UpdateFolder(ctx_.path)) / entry.name).string();
  const std::string part = target + ".part";
  std::vector<std::string> headers;
  LoadRequest rq;
  rq.cUrl = ctx_.server + "/DownLoad.php?file=Update/" + ctx_.edition + "/" + ctx_.version + "/" + entry.name;
  rq.caFile = ctx_.caFile;
  rq.aResponseHeaders = &headers;
  const std::string body = BodyOf(LOADFROMURL(rq));
  if (HttpStatus(headers) != 200 || static_cast<long>(body.size()) != entry.size) return false;
  std::error_code ec;
  if (!didizev::FILESAVE(part, body)) return false;
  fs::rename(part, target, ec);
  if (ec) fs::remove(part, ec);
  return !ec;
}

void TUpdate::Preuzmi() {
  BtnPreuzmi->Disable();
  PBar->SetMin(0);
  PBar->SetMax(static_cast<double>(Lista.size()));
  PBar->SetData(0);
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < Lista.size(); ++i) {
    const UpdateEntry& e = Lista[i];
    PBar->SetData(static_cast<double>(i + 1));
    Inf->SetCaption("Fajl:" + e.name + " Veličina:" + std::to_string(e.size));
    gui::ProcessEvents();
    if (!Fetch(e)) failed.push_back(e.name);
  }
  if (failed.empty()) {
    BtnInstal->Enable();
  } else {
    Inf->SetCaption("Preuzimanje nije uspelo: " + failed.front());
  }
}

void TUpdate::Instaliraj() {
  const std::string script = (fs::path(UpdateFolder(ctx_.path)) / "Update.sh").string();
  const std::string temp = script + ".part";
  std::error_code ec;
  if (!didizev::FILESAVE(temp, InstallScript(ctx_.path, Lista))) return;
  fs::rename(temp, script, ec);
  if (ec) return;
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

std::string InstallScript(const std::string& programFolder, const std::vector<UpdateEntry>& list) {
  const std::string folder = UpdateFolder(programFolder);
  std::string s = "#!/bin/sh\n# Dates the downloaded files as the update server did, then puts the libraries\n"
                  "# and programs in place, each replaced in one step.\nset -e\ncd " + Quote(folder) + "\n\n";
  bool copies = false;
  for (const UpdateEntry& e : list) s += "touch -d " + Quote(ToDateTime(e.date, e.time)) + " -- " + Quote(e.name) + "\n";
  for (const UpdateEntry& e : list) {
    if (!IsProgramFile(e.name)) continue;
    copies = true;
    const std::string target = (fs::path(programFolder) / e.name).string();
    s += "\ncp -p -- " + Quote(e.name) + " " + Quote(target + ".new") + "\n";
    if (e.name.find('.') == std::string::npos) s += "chmod 755 -- " + Quote(target + ".new") + "\n";
    s += "mv -f -- " + Quote(target + ".new") + " " + Quote(target) + "\n";
  }
  s += copies ? "\nexit 0\n" : "\nexit " + std::to_string(kScriptDatedOnly) + "\n";
  return s;
}

void ShowUpdateDialog(const UpdateContext& ctx, const std::vector<UpdateEntry>& list) {
  auto dialog = std::make_unique<TUpdate>(ctx, nullptr, ctx.app, std::nullopt, std::nullopt, gui::PresParams{}, false);
  dialog->Lista = list;
  dialog->Create();
  if (ctx.app) didizev::CENTERTOOWNER(*dialog);
  dialog->Show();
  OpenDialogs().push_back(std::move(dialog));
}

bool RUNUPDATESCRIPT(const std::string& programFolder, gui::Window* owner) {
  const std::string script = (fs::path(UpdateFolder(programFolder)) / "Update.sh").string();
  std::error_code ec;
  if (!fs::is_regular_file(script, ec)) return false;
  std::string sh = "/bin/sh";
  char* argv[] = {sh.data(), const_cast<char*>(script.c_str()), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  fs::remove(script, ec);  // runs once
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    vistel::MYMSGBOX(owner, 150, "Nadogradnja programa završena");
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != kScriptDatedOnly)
    vistel::MYMSGBOX(owner, 152, "Nadogradnja programa nije uspela.");
  return true;
}

}  // namespace update
