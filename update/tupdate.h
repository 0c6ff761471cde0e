// The update dialog: downloads the listed program files into the update
// folder, then writes the install script and ends the program; the program's
// exit runs the script (RUNUPDATESCRIPT).
//
// The download runs on a thread of its own: the dialog stays live, its bar
// moves with the bytes that arrive, and "Prekini" (in the place of
// "Preuzmi" while it runs) or closing the dialog cancels it. A list that
// names a file twice or a file above the limit, a program the check would
// refuse (UpdateRefusal: a folder of it that could not be opened, is gone or
// others may change), or an update folder that is a link (UpdateDir), is
// refused before anything is fetched, and the install writes no script for
// such a program; the download and the install's writing of the script work
// in the folder as they opened it; the update folder is made writable by its owner alone; each file
// is streamed to disk into a hidden part file (".part-" and its name) and
// becomes the file only when the server answered 200 with exactly the listed
// size, and only while that name still holds the file written
// (NewFile::Rename); the whole download ends by the limits' updateDeadline.
// The install button is enabled only when every file arrived, so nothing is
// installed from an incomplete download.
//
// The names the update works with besides the listed ones begin with a dot,
// which no listed (plain) name does, and differ in their prefix: they never
// meet a listed file or one another.
#pragma once

#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "update/updatecheck.h"
#include "vistel/dialogs/progbar.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace update {

class TUpdate : public gui::Dialog {
 public:
  TUpdate(UpdateContext ctx, gui::Window* parent = nullptr, gui::Window* owner = nullptr,
          std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
          gui::PresParams pp = {}, bool visible = false);
  ~TUpdate() override;
  std::string ClassName() const override { return "TUpdate"; }

  bool Create() override;
  void Preuzmi();
  void Instaliraj();

  std::vector<UpdateEntry> Lista;
  std::unique_ptr<vistel::TProgBar> PBar;
  std::unique_ptr<gui::Static> Inf;
  std::unique_ptr<gui::PushButton> BtnPreuzmi;
  std::unique_ptr<gui::PushButton> BtnInstal;
  std::unique_ptr<gui::PushButton> BtnPrekini;  // shown while a download runs

 private:
  // The files one after the other on a thread of their own, the dialog
  // served meanwhile; the reason of the first failure, empty when all came.
  std::string DownloadAll(int folder, std::string& failedName);
  void Refused(const std::string& caption, const std::string& why);
  // The update folder for the download or the install, opened (with
  // `make`, made first) only when the program must be updated as at the
  // check (UpdateRefusal) and the folder is no link (UpdateDir); otherwise
  // nothing, and the user is told why.
  std::unique_ptr<const UpdateDir> StepFolder(bool make);
  UpdateContext ctx_;
  bool downloading_ = false;
  bool closeAsked_ = false;
  std::atomic<bool> cancel_{false};
};

// "YYYY/MM/DD hh:mm:ss AM" on the 12-hour clock (00:15 is 12:15 AM, 12:05
// is 12:05 PM).
std::string ToDateTime(const didizev::Date& date, const std::string& time);

// The install script (POSIX sh, every name quoted): runs in the folder it is
// started in, never changing folder by a path, and only when that is the
// program's update folder and no link stands in its place; reaches the
// program folder as the one above and the library folder by the descriptor
// the program hands it (RUNUPDATESCRIPT); takes only
// regular files of one link from there and follows no link there (a listed
// name holding anything else, a start elsewhere, a link in the folder's
// place, or a folder that is not the running user's alone, ends it with
// status 1 before it changes anything);
// dates each listed file in the update folder as the server did, then puts
// the libraries and programs in place as one set (each in its folder,
// TargetFolder): all are staged beside their places before any is switched,
// and on any failure the old set is left whole, the staged files removed and
// the status is 1. A file never goes into a folder of its name. It ends with
// status 0 when it put program files in place, kScriptDatedOnly when it only
// dated files: a status sh never gives of itself (2 when it cannot read the
// script or read through it, 126 and 127 for a command it cannot run).
std::string InstallScript(const UpdateContext& ctx, const std::vector<UpdateEntry>& list);
inline constexpr int kScriptDatedOnly = 3;

// Makes, centres and shows the dialog for the list; it lives on beside the
// main window until the program's end (EndUpdateDialogs).
void ShowUpdateDialog(const UpdateContext& ctx, const std::vector<UpdateEntry>& list);

// Destroys the dialogs ShowUpdateDialog made. The program calls it at its
// end, while its application still exists: a window that outlives the
// application brings the program down as it exits.
void EndUpdateDialogs();

// At the program's end: runs "Update/Update.sh" of the program folder as the
// update's steps opened it, when it exists, and tells the user how it went,
// also when the script could not be run. The update folder is opened once
// (UpdateDir), and the script is run in it by its descriptor and read by the
// script's own; it gets the library folder, as the steps opened it, by its
// descriptor too (a script that needs it fails without it). False when there
// was no script and nothing was told. The update folder a link (or in a
// program folder that could not be opened), or anything but a plain file at
// the script's name, is none the install made: nothing runs, and the user is
// told why. A folder or a script that is not the running user's alone
// (OursAlone) is not run: the install did not end. Nor is any where the
// program must not be updated (UpdateRefusal): the user is told why.
bool RUNUPDATESCRIPT(const ProgramFolder& programFolder, gui::Window* owner = nullptr,
                     const ProgramFolder* libraryFolder = nullptr);
// The same for folders opened now by their paths; no library folder when its
// path is empty.
bool RUNUPDATESCRIPT(const std::string& programFolder, gui::Window* owner = nullptr,
                     const std::string& libraryFolder = {});

}  // namespace update
