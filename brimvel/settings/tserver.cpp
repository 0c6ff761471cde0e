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

#include <filesystem>
#include <fstream>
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

std::unique_ptr<vistel::TEditString> Part(gui::Window* area, double x, double y) {
  auto e = std::make_unique<vistel::TEditString>(area, nullptr, Point{x, y}, Size{40, 20}, FieldLook());
  e->Length = 3;
  e->Picture = "@N";
  e->SetTabStop(true);
  return e;
}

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

}  // namespace

std::string HbaFilePath() {
  const std::string folder = didizev::AllTrim(didizev::REGREADENTRY(kServerKey, "Path").Text());
  if (!folder.empty()) return folder + "/data/pg_hba.conf";
  return ServerHbaFile();
}

bool ReplaceFile(const std::string& path, const std::string& content) {
  std::error_code ec;
  const fs::path target(path);
  const fs::perms perms = fs::status(target, ec).permissions();
  if (ec) return false;
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".new");
  bool ok = didizev::FILESAVE(temp.string(), content);
  if (ok) fs::permissions(temp, perms, ec);
  ok = ok && !ec;
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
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
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

TServer::~TServer() = default;

void TServer::BuildRow(gui::Window* area, double y, double maskY, const char* caption,
                       std::unique_ptr<gui::CheckBox>& check,
                       std::array<std::unique_ptr<vistel::TEditString>*, 4> parts,
                       std::unique_ptr<vistel::TArListBox>& mask) {
  check = Check(area, y, caption);
  for (std::size_t i = 0; i < parts.size(); ++i) *parts[i] = Part(area, 112 + 44 * static_cast<double>(i), y);
  mask = Masks(area, maskY);
}

std::array<TServer::RowControls, 3> TServer::Rows() {
  return {{{ChkLok.get(), {EdtLokA.get(), EdtLokB.get(), EdtLokC.get(), EdtLokD.get()}, LstLokMsk.get()},
           {ChkNet.get(), {EdtNetA.get(), EdtNetB.get(), EdtNetC.get(), EdtNetD.get()}, LstNetMsk.get()},
           {ChkAll.get(), {EdtAllA.get(), EdtAllB.get(), EdtAllC.get(), EdtAllD.get()}, LstAllMsk.get()}}};
}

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

HbaRows TServer::ReadRows() {
  HbaRows rows = loaded_;
  const auto controls = Rows();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    rows[i].on = controls[i].check->GetData() == 1;
    for (std::size_t p = 0; p < 4; ++p) rows[i].parts[p] = controls[i].parts[p]->GetData();
    const didizev::Value mask = controls[i].mask->GetData();
    rows[i].mask = mask.IsNil() ? "" : mask.Text();
  }
  return rows;
}

void TServer::OnFormLoad() {
  loaded_ = HbaStartRows();
  Path = HbaFilePath();
  if (Path.empty()) {
    vistel::MYMSGBOX(this, 152, "Server baze mora biti odabran.");
    return;
  }
  loaded_ = ReadHbaRows(didizev::FILELOAD(Path));
  ShowRows(loaded_);
}

gui::ModalValue TServer::ShowModal(gui::Window* focus) {
  if (Path.empty()) return 2L;
  return gui::Dialog::ShowModal(focus);
}

void TServer::Primeni() {
  // The file is read again: someone may have changed it while the dialog
  // stood open.
  const HbaRewrite r = RewriteHba(didizev::FILELOAD(Path), ReadRows());
  if (r.fault == HbaFault::BadAddress) {
    vistel::MYMSGBOX(this, 152, "Neispravna adresa.");
    return;
  }
  if (r.fault == HbaFault::NoIpv4Block || !ReplaceFile(Path, r.text)) {
    vistel::MYMSGBOX(this, 152, "Datoteka " + Path + " nije upisana.");
    return;
  }
  sqlgate::PGEXEC(nullptr, "select pg_reload_conf();");
  SetModalResult(1L);
}

void RunServer(gui::Window* owner) {
  TServer dlg(gui::AppDesktop(), owner);
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
