/*
 * Edits three rows of IPv4 access rules in the PostgreSQL server's access file and puts the result
 * in force on the running server. Create makes the windows and ends in OnFormLoad, which sets Path
 * and loaded_, the state that ShowModal and Primeni depend on. Primeni reads the file afresh and
 * gives its text, loaded_ and the controls' rows to RewriteHba. It then notes the server's rules,
 * replaces the file and compares the rules again, putting the old text back when the difference is
 * not explained by the rewrite. The questions to the server go over the program's shared
 * connection, sqlgate::oPg.
 */
#include "brimvel/settings/tserver.h"

#include "brimvel/settings/dialogframe.h"

#include "didizev/files.h"
#include "didizev/gui_placement.h"
#include "didizev/registry.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/tresult.h"
#include "vistel/dialogs/msgbox.h"

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brimvel {

namespace {

namespace fs = std::filesystem;
using gui::Point;
using gui::Size;
using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

const char* const kNotice =
    "U slučaju da konfigurišete pristup serveru van lokalne konekcije, obavezno proverite da li je na vašem "
    "sistemu omogućena konekcija na portu 5432. Proveru možete izvršiti na Vašem antivirus softveru  ili drugom "
    "softveru koji vrši kontrolu FireWall-a. FireWall treba podesiti tako ta omogući pristup serveru  na TCP "
    "portu 5432.";

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

std::unique_ptr<gui::Static> Heading(gui::Window* area, Point at, double width, const char* text) {
  auto l = std::make_unique<gui::Static>(
      area, nullptr, at, Size{width, 20},
      gui::PresParams{{Font, std::string("8.MS Sans Serif Bold")}, {Background, gui::Colour::PaleGrey}});
  l->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre;
  l->SetCaption(std::string(text));
  return l;
}

gui::PresParams FieldLook() {
  return {{Font, std::string("8.MS Sans Serif Bold")}, {Background, gui::Colour::EntryField}};
}

std::unique_ptr<gui::CheckBox> Check(gui::Window* area, double y, const char* caption) {
  auto c = std::make_unique<gui::CheckBox>(area, nullptr, Point{8, y}, Size{100, 20},
                                           gui::PresParams{{Font, std::string("8.MS Sans Serif")}});
  c->SetCaption(caption);
  c->SetTabStop(true);
  return c;
}

// The field limits an address part to three characters but not to 255; Primeni reports a bad
// address only from the fault RewriteHba returns.
std::unique_ptr<vistel::TEditString> Part(gui::Window* area, double x, double y) {
  auto e = std::make_unique<vistel::TEditString>(area, nullptr, Point{x, y}, Size{40, 20}, FieldLook());
  e->Length = 3;
  e->Picture = "@N";
  e->SetTabStop(true);
  return e;
}

// The mask text is both the shown entry and its value, so ShowRows can select an entry by the text
// from the file and ReadRows gets the same text back.
std::unique_ptr<vistel::TArListBox> Masks(gui::Window* area, double y) {
  auto l = std::make_unique<vistel::TArListBox>(area, nullptr, Point{288, y}, Size{80, 200}, FieldLook());
  for (const std::string& m : HbaMasks()) l->Data.push_back({m, didizev::Value(m)});
  l->SetTabStop(true);
  return l;
}

std::unique_ptr<gui::PushButton> Button(gui::Window* area, double x, const char* caption, const char* font) {
  auto b = std::make_unique<gui::PushButton>(
      area, nullptr, Point{x, 4}, Size{100, 24},
      gui::PresParams{{Font, std::string(font)}, {Background, gui::Colour::ButtonFace},
                      {Foreground, gui::Colour::ButtonText}});
  b->SetCaption(caption);
  b->SetTabStop(true);
  return b;
}

// The file the running server reads its access rules from; "" when the
// program's connection may not ask.
std::string ServerHbaFile() {
  if (!sqlgate::oPg || !sqlgate::oPg->exec("show hba_file;", false)) return "";
  const sqlgate::ResultRef rs = sqlgate::oPg->Result;
  const std::string file = rs && rs->rows() > 0 ? rs->getValue(0, 0) : "";
  sqlgate::PGCLOSE(rs);
  return file;
}

// The server's reading of its access file, rule by rule in file order;
// nothing when the program's connection may not ask.
std::optional<std::vector<HbaServerRule>> ServerRules() {
  // HbaServerRule is filled by position, so the column order here must follow its fields. Nulls
  // become empty texts; line_number is left as it is because std::stoi needs digits.
  const char* sql =
      "select line_number, coalesce(type, ''), coalesce(database::text, ''), coalesce(user_name::text, ''), "
      "coalesce(address, ''), coalesce(netmask, ''), coalesce(auth_method, ''), coalesce(options::text, ''), "
      "coalesce(error, '') from pg_hba_file_rules order by line_number;";
  if (!sqlgate::oPg || !sqlgate::oPg->exec(sql, false)) return std::nullopt;
  const sqlgate::ResultRef rs = sqlgate::oPg->Result;
  std::vector<HbaServerRule> rules;
  for (int r = 0; rs && r < rs->rows(); ++r) {
    rules.push_back({std::stoi(rs->getValue(r, 0)), rs->getValue(r, 1), rs->getValue(r, 2), rs->getValue(r, 3),
                     rs->getValue(r, 4), rs->getValue(r, 5), rs->getValue(r, 6), rs->getValue(r, 7),
                     rs->getValue(r, 8)});
  }
  sqlgate::PGCLOSE(rs);
  return rules;
}

// Has the server reload its access rules; true when the file it reads is
// `path` and its rules are those it had (`before`) but for the new lines
// of the rewrite.
bool ServerTakes(const std::string& path, const std::optional<std::vector<HbaServerRule>>& before,
                 const HbaRewrite& rewrite) {
  // Without the earlier rules there is nothing to compare with, so the answer is false before a
  // reload is even asked for. pg_reload_conf only signals the server, but pg_hba_file_rules reads
  // the file itself, so the comparison below need not wait for the reload to finish.
  if (!before || !sqlgate::oPg || !sqlgate::oPg->exec("select pg_reload_conf();", false)) return false;
  std::error_code ec;
  const std::string own = ServerHbaFile();
  // Compares the files themselves, not the spelling of their paths, so two different paths to one
  // file still match. With `ec` a path that cannot be examined gives false instead of an
  // exception.
  if (own.empty() || !fs::equivalent(own, path, ec)) return false;
  const auto after = ServerRules();
  return after && HbaRulesExplained(*before, *after, rewrite);
}

// Puts ";" before each line, so {"a", "b"} gives ";a;b" and can directly follow a heading text; an
// empty list adds nothing.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += ";" + l;
  return text;
}

}  // namespace

// A registry folder wins over the server's answer: "/srv/pg" gives "/srv/pg/data/pg_hba.conf", and
// a value of blanks counts as unset. Whether the running server really reads that file is settled
// only in ServerTakes.
std::string HbaFilePath() {
  const std::string folder = didizev::AllTrim(didizev::REGREADENTRY(kServerKey, "Path").Text());
  if (!folder.empty()) return folder + "/data/pg_hba.conf";
  return ServerHbaFile();
}

// A missing file reads as empty text, so the dialog still opens; ReplaceFile, however, does not
// create a file that is not there.
std::optional<std::string> ServerFileText(const std::string& path) {
  // Not following a link and not waiting on a pipe: the file is looked at
  // as what it is before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  // A bare file name has an empty parent path, which stat cannot look up; "." stands for the
  // current folder then.
  const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
  struct stat st {}, dir {};
  std::optional<std::string> text;
  // The type and owner are taken from the open descriptor, so they belong to the very file read
  // below, even if the name is given to another file meanwhile. Until this check passes `text`
  // holds nothing and the loop does not run.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::stat(folder.c_str(), &dir) == 0 && st.st_uid == dir.st_uid)
    text.emplace();
  char buf[65536];
  while (text) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal is repeated. A real error drops what was gathered, so the
    // caller gets nothing rather than a cut-off file that Primeni might write back.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) text.reset();
    if (n <= 0) break;
    text->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The content is completed under another name and then renamed, so a reader of `path` finds either
// the whole old file or the whole new one.
bool ReplaceFile(const std::string& path, const std::string& content) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return false;
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The temporary file sits in the same folder because rename cannot cross file systems:
  // "/srv/data/pg_hba.conf" is prepared as "/srv/data/.pg_hba.conf.new".
  const std::string temp = (folder / ("." + target.filename().string() + ".new")).string();
  // O_EXCL refuses a name already in use, and the return below leaves that file alone, since this
  // call did not make it. Mode 0600 keeps the content to its owner until fchmod sets the old mode.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The server reads the file as its own user: the new one keeps the old
  // one's owner, group and mode, and is on disk before it takes the name.
  bool ok = ::fchown(fd, old.st_uid, old.st_gid) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0;
  // write may take only part of the data: if 6 of 10 bytes go out, the next turn sends the
  // remaining 4 from offset 6.
  for (std::size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even when an earlier step failed; with the
  // operands swapped it would stay open.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself last through a crash. A failure here does not
  // change the result, because `path` already has the new content.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

TServer::TServer(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                 std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(Point{450, 290}),
                  size.value_or(Size{380, 260}), WithFont(std::move(pp)), visible) {
  FixedDialogFrame(*this, "Konfiguracija servera");
  Icon = 136;
  gui::Window* a = drawingArea();
  LblTip = Heading(a, {8, 200}, 100, "Tip ");
  LblAdresa = Heading(a, {112, 200}, 172, "Adresa");
  LblMaska = Heading(a, {288, 200}, 80, "Maska");
  // The mask list is 200 high and the other fields 20, so maskY is y - 180 to bring both to the
  // same upper edge: 176 + 20 = -4 + 200 = 196.
  BuildRow(a, 176, -4, "Lokalno", ChkLok, {&EdtLokA, &EdtLokB, &EdtLokC, &EdtLokD}, LstLokMsk);
  BuildRow(a, 152, -28, "Lokalna mreža", ChkNet, {&EdtNetA, &EdtNetB, &EdtNetC, &EdtNetD}, LstNetMsk);
  BuildRow(a, 128, -52, "Sve mreže", ChkAll, {&EdtAllA, &EdtAllB, &EdtAllC, &EdtAllD}, LstAllMsk);
  StatInfo = std::make_unique<gui::Static>(
      a, nullptr, Point{4, 36}, Size{364, 84},
      gui::PresParams{{Font, std::string("8.MS Sans Serif Bold")}, {Foreground, gui::Colour::Blue},
                      {Background, gui::Colour::White}});
  StatInfo->Options = gui::StaticOption::WordBreak;
  StatInfo->SetCaption(std::string(kNotice));
  BtnOk = Button(a, 136, "Snimi i primeni", "8.MS Sans Serif Bold");
  BtnOk->Activate = [this] { Primeni(); };
  BtnCancel = Button(a, 268, "Odustani", "8.MS Sans Serif");
  // Ends with 2 and writes nothing, the same value ShowModal gives when there is no access file.
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

TServer::~TServer() = default;

void TServer::BuildRow(gui::Window* area, double y, double maskY, const char* caption,
                       std::unique_ptr<gui::CheckBox>& check,
                       std::array<std::unique_ptr<vistel::TEditString>*, 4> parts,
                       std::unique_ptr<vistel::TArListBox>& mask) {
  check = Check(area, y, caption);
  // The four parts start at 112, 156, 200 and 244; the last ends at 284, just before the mask list
  // at 288.
  for (std::size_t i = 0; i < parts.size(); ++i) *parts[i] = Part(area, 112 + 44 * static_cast<double>(i), y);
  mask = Masks(area, maskY);
}

// The order must match the indexes of HbaRows, because ShowRows and ReadRows pair controls and
// rows by position. The pointers are borrowed; the dialog's members own the controls.
std::array<TServer::RowControls, 3> TServer::Rows() {
  return {{{ChkLok.get(), {EdtLokA.get(), EdtLokB.get(), EdtLokC.get(), EdtLokD.get()}, LstLokMsk.get()},
           {ChkNet.get(), {EdtNetA.get(), EdtNetB.get(), EdtNetC.get(), EdtNetD.get()}, LstNetMsk.get()},
           {ChkAll.get(), {EdtAllA.get(), EdtAllB.get(), EdtAllC.get(), EdtAllD.get()}, LstAllMsk.get()}}};
}

// OnFormLoad comes last because it fills the controls made above. The result is true even when no
// access file was found; the empty Path tells ShowModal.
bool TServer::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::vector<gui::Window*>{LblTip.get(), LblAdresa.get(), LblMaska.get()}) w->Create();
  for (const RowControls& r : Rows()) {
    r.check->Create();
    for (auto* e : r.parts) e->Create();
    r.mask->Create();
  }
  for (gui::Window* w : std::vector<gui::Window*>{StatInfo.get(), BtnOk.get(), BtnCancel.get()}) w->Create();
  OnFormLoad();
  return true;
}

void TServer::ShowRows(const HbaRows& rows) {
  const auto controls = Rows();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i].check->SetData(rows[i].on ? 1 : 0);
    for (std::size_t p = 0; p < 4; ++p) controls[i].parts[p]->SetData(rows[i].parts[p]);
    // A mask that is none of the five leaves the list without an entry.
    controls[i].mask->SetData(didizev::Value(rows[i].mask));
  }
}

// Starts from loaded_, so whatever a row holds besides its switch, address parts and mask keeps
// its loaded value.
HbaRows TServer::ReadRows() {
  HbaRows rows = loaded_;
  const auto controls = Rows();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    rows[i].on = controls[i].check->GetData() == 1;
    for (std::size_t p = 0; p < 4; ++p) rows[i].parts[p] = controls[i].parts[p]->GetData();
    const didizev::Value mask = controls[i].mask->GetData();
    // No chosen mask is passed on as an empty text.
    rows[i].mask = mask.IsNil() ? "" : mask.Text();
  }
  return rows;
}

// loaded_ gets the start rows first, so it is defined on the early returns too. Those leave the
// controls unfilled, as ShowModal will not show the dialog.
void TServer::OnFormLoad() {
  loaded_ = HbaStartRows();
  Path = HbaFilePath();
  if (Path.empty()) {
    vistel::MYMSGBOX(this, 152, "Server baze mora biti odabran.");
    return;
  }
  const std::optional<std::string> text = ServerFileText(Path);
  if (!text) {
    // RefuseFile names Path in its message, so Path may be cleared only afterwards.
    RefuseFile();
    Path.clear();
    return;
  }
  // These rows are the baseline: Primeni compares the controls with them to find what the user
  // changed.
  loaded_ = ReadHbaRows(*text);
  ShowRows(loaded_);
  Warn(*text);
}

void TServer::RefuseFile() {
  vistel::MYMSGBOX(this, 152, "Datoteka " + Path + " nije obična datoteka servera baze.");
}

// Works on the text it is given, not on the file, so Primeni can warn about content not yet
// written. Both findings share one box, and with neither there is no box.
void TServer::Warn(const std::string& text, const std::vector<std::string>& rejects) {
  const std::vector<std::string> hidden = HbaHiddenGrants(text);
  std::string warning;
  if (!hidden.empty()) {
    warning = "Datoteka " + Path + " dozvoljava pristup koji ovaj prozor ne prikazuje:" + Joined(hidden) +
              ";Snimanje ove redove ne menja.";
  }
  if (!rejects.empty()) {
    warning += (warning.empty() ? "" : ";") + std::string("Ovi redovi i dalje odbijaju deo novog pristupa:") +
               Joined(rejects);
  }
  if (!warning.empty()) vistel::MYMSGBOX(this, 151, warning);
}

gui::ModalValue TServer::ShowModal(gui::Window* focus) {
  // Path starts empty, so this also gives 2 when OnFormLoad has not run.
  if (Path.empty()) return 2L;
  return gui::Dialog::ShowModal(focus);
}

// Everything that can stop the save on the rewrite's account comes before the first write. Only
// full success sets the modal result; each earlier return leaves the dialog open with the user's
// entries.
void TServer::Primeni() {
  // The file is read again: someone may have changed it while the dialog
  // stood open. Only the rows the user changed since it opened are written.
  const std::optional<std::string> old = ServerFileText(Path);
  if (!old) {
    RefuseFile();
    return;
  }
  const HbaRewrite r = RewriteHba(*old, loaded_, ReadRows());
  if (r.fault == HbaFault::BadAddress) {
    vistel::MYMSGBOX(this, 152, "Neispravna adresa.");
    return;
  }
  if (r.fault == HbaFault::NoIpv4Block) {
    vistel::MYMSGBOX(this, 152, "Datoteka " + Path + " nije upisana.");
    return;
  }
  // A changed row's line stays where it stands: letting in what a reject
  // line behind it refused is the administrator's call.
  if (!r.overtaken.empty() &&
      vistel::MYMSGALERT(this,
                         "Izmenjeni red bi na svom mestu propustio ono što ovi redovi do sada odbijaju:" +
                             Joined(r.overtaken) + ";Snimiti ipak ?",
                         {"Ne", "Da"}) != 2)
    return;
  // This only informs: the save goes on after the box is closed.
  Warn(r.text, r.rejects);
  // Must be taken before ReplaceFile, since the server's view shows the file's present content;
  // afterwards both lists would be the new rules and no difference could show.
  const auto before = ServerRules();
  if (!ReplaceFile(Path, r.text)) {
    vistel::MYMSGBOX(this, 152, "Datoteka " + Path + " nije upisana.");
    return;
  }
  if (!ServerTakes(Path, before, r)) {
    // The server keeps its old rules when it cannot load the new file, and
    // would not start with it: the old file goes back.
    const bool restored = ReplaceFile(Path, *old);
    // ServerTakes may already have had the server load the new file, so it is told to read again.
    // The message below reports only whether the file was put back.
    sqlgate::PGEXEC(nullptr, "select pg_reload_conf();", false);
    vistel::MYMSGBOX(this, 152,
                     "Server ne prihvata datoteku " + Path +
                         (restored ? ";vraćena je prethodna." : ";prethodnu nije moguće vratiti."));
    return;
  }
  SetModalResult(1L);
}

// With no usable access file, Create shows the message, ShowModal returns at once and Destroy
// still runs. The modal result is not passed on, so the caller does not learn whether anything was
// saved.
void RunServer(gui::Window* owner) {
  TServer dlg(gui::AppDesktop(), owner);
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
