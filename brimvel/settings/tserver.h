// The database-server access dialog "Konfiguracija servera": from which IPv4
// addresses the PostgreSQL server on this machine takes password
// connections (this machine, one local network, all networks).
//
// Life cycle: made, Create (windows, then OnFormLoad finds the access file,
// fills the rows and warns of lines that let in clients no row shows),
// ShowModal, Destroy. The access file is the registry value "Path" of
// "HKEY_LOCAL_MACHINE\SOFTWARE\QDX\Server" followed by "/data/pg_hba.conf"
// when the user has set it; otherwise the file the running server names
// (show hba_file). The dialog reads and writes it only when it is a regular
// file owned by the owner of its folder (the server's user): a link or a
// file of another user is refused with a message and the dialog does not
// open. "Snimi i primeni" (Primeni) edits the lines of the rows the user
// changed in place (see RewriteHba); where a changed row's line, in its
// place, would let in what a reject line behind it refused, it names those
// lines and writes nothing unless the user answers "Da". It warns again of
// grants no row shows and names the reject lines a new row's line stands
// behind, writes the file through a temporary file that keeps the old
// one's owner, group and mode, has the server reload it over the program's
// connection and compares
// the server's own view of it (pg_hba_file_rules) with the one before:
// when the server does not read that file, finds a line it cannot take, or
// its rules differ in anything but the changed rows' lines, the old file
// goes back, the server reloads again and the user is told. A file that
// cannot be rewritten is reported and nothing is reloaded.
#pragma once

#include "brimvel/settings/hba_rules.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/fields/tarlistbox.h"
#include "vistel/fields/teditstring.h"

#include <memory>
#include <optional>
#include <string>

namespace brimvel {

// Registry key and value that name the database server's folder.
inline constexpr const char* kServerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\QDX\\Server";

class TServer : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {450, 290}, 380 x 260, hidden.
  explicit TServer(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                   std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                   gui::PresParams pp = {}, bool visible = false);
  ~TServer() override;
  std::string ClassName() const override { return "TServer"; }

  bool Create() override;
  // Finds the access file and fills the rows from it; without one the error
  // box, and ShowModal gives 2 without showing the dialog.
  void OnFormLoad();
  // "Snimi i primeni": rewrites the file and reloads it; ends with 1.
  void Primeni();
  gui::ModalValue ShowModal(gui::Window* focus = nullptr);

  // The access file; "" when none was found or it was refused.
  std::string Path;

  std::unique_ptr<gui::Static> LblTip, LblAdresa, LblMaska;
  std::unique_ptr<gui::CheckBox> ChkLok;
  std::unique_ptr<vistel::TEditString> EdtLokA, EdtLokB, EdtLokC, EdtLokD;
  std::unique_ptr<vistel::TArListBox> LstLokMsk;
  std::unique_ptr<gui::CheckBox> ChkNet;
  std::unique_ptr<vistel::TEditString> EdtNetA, EdtNetB, EdtNetC, EdtNetD;
  std::unique_ptr<vistel::TArListBox> LstNetMsk;
  std::unique_ptr<gui::CheckBox> ChkAll;
  std::unique_ptr<vistel::TEditString> EdtAllA, EdtAllB, EdtAllC, EdtAllD;
  std::unique_ptr<vistel::TArListBox> LstAllMsk;
  std::unique_ptr<gui::Static> StatInfo;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

 private:
  struct RowControls {
    gui::CheckBox* check;
    std::array<vistel::TEditString*, 4> parts;
    vistel::TArListBox* mask;
  };
  std::array<RowControls, 3> Rows();
  static void BuildRow(gui::Window* area, double y, double maskY, const char* caption,
                       std::unique_ptr<gui::CheckBox>& check,
                       std::array<std::unique_ptr<vistel::TEditString>*, 4> parts,
                       std::unique_ptr<vistel::TArListBox>& mask);
  void ShowRows(const HbaRows& rows);
  HbaRows ReadRows();
  void RefuseFile();
  // The warning of lines in `text` that let in clients no row shows, and of
  // the reject lines that keep refusing some of what a new line lets in.
  void Warn(const std::string& text, const std::vector<std::string>& rejects = {});
  // The rows as the file holds them when the dialog opened.
  HbaRows loaded_;
};

// The access file: the server folder set in the registry +
// "/data/pg_hba.conf", else the running server's own file; "" when neither
// is known.
std::string HbaFilePath();

// The text of the access file at `path`: nothing when it is not a regular
// file (a link, a folder, a pipe...) or its owner is not the owner of its
// folder; "" when it does not exist.
std::optional<std::string> ServerFileText(const std::string& path);

// Writes `content` to a temporary file beside `path` with the old file's
// owner, group and mode, flushes it to disk, renames it over `path` and
// flushes the folder; false when `path` is not a regular file (a link is
// not followed) or any step before the rename fails, and then `path` is as
// it was.
bool ReplaceFile(const std::string& path, const std::string& content);

// Opens the dialog over the desktop, owned by `owner`.
void RunServer(gui::Window* owner);

}  // namespace brimvel
