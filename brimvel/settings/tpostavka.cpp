// The settings dialog's windows: the seven frames, their controls and the
// events wired to them. Loading, saving and the fetch from the master are in
// tpostavka_data.cpp.
#include "brimvel/settings/tpostavka.h"

#include "brimvel/settings/postavka_rules.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"

#include <vector>

namespace brimvel {

namespace {

using gui::Point;
using gui::Size;
using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

// Shared by the labels, fields, lists, check boxes and buttons; the frame captions use its bold
// form and the dialog itself is given Arial.
const char* const kFont = "8.MS Sans Serif";

// Works on its own copy of the list and appends the dialog font after whatever the caller passed,
// so the caller's list stays unchanged.
gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

// The y of a row inside a frame of the given height: rows 24 apart from the top.
double RowY(double frameHeight, int row) { return frameHeight - 16 - 24 * row; }

// Frames are placed in the coordinates of the drawing area, but the controls given a frame as
// parent are placed relative to that frame. Moving a frame therefore needs no change to its rows.
std::unique_ptr<vistel::TBoxGroup> Frame(gui::Window* area, Point at, Size size, const char* caption) {
  auto f = std::make_unique<vistel::TBoxGroup>(area, nullptr, at, size,
                                               gui::PresParams{{Font, std::string("8.MS Sans Serif Bold")}});
  f->SetCaption(std::string(caption));
  return f;
}

// Right alignment is the default because a label normally stands left of its field: one at x 4 and
// 48 wide ends at 52, just before a field at 56. Passing 0 drops the horizontal flag and leaves
// only vertical centring.
std::unique_ptr<gui::Static> Label(gui::Window* parent, Point at, double width, const char* text,
                                   int align = gui::StaticOption::Right) {
  auto l = std::make_unique<gui::Static>(parent, nullptr, at, Size{width, 20},
                                         gui::PresParams{{Foreground, gui::Colour::DarkRed}, {Font, std::string(kFont)}});
  l->Options = align | gui::StaticOption::VCentre;
  l->SetCaption(std::string(text));
  return l;
}

gui::PresParams FieldLook() { return {{Background, gui::Colour::EntryField}, {Font, std::string(kFont)}}; }

// Fields that hold codes or numbers pass digits = true and get the "@N" picture; the others keep
// the field's own default picture.
std::unique_ptr<vistel::TEditString> Edit(gui::Window* parent, Point at, double width, int length,
                                          bool digits = false) {
  auto e = std::make_unique<vistel::TEditString>(parent, nullptr, at, Size{width, 20}, FieldLook());
  e->Length = length;
  if (digits) e->Picture = "@N";
  e->SetTabStop(true);
  return e;
}

// Sets the starting tick before any Selected handler is attached, since the builders wire handlers
// only after this returns. Setting it here therefore cannot run a handler that reaches controls
// not built yet.
std::unique_ptr<gui::CheckBox> Check(gui::Window* parent, Point at, double width, const std::string& caption,
                                     bool checked) {
  auto c = std::make_unique<gui::CheckBox>(parent, nullptr, at, Size{width, 20},
                                           gui::PresParams{{Font, std::string(kFont)}});
  c->SetCaption(caption);
  c->SetData(checked ? 1 : 0);
  c->SetTabStop(true);
  return c;
}

// Both list classes take the same constructor arguments, so one template gives them the height and
// colours of the edit fields; QueryList and FixedList then supply the contents.
template <class List>
std::unique_ptr<List> DropDown(gui::Window* parent, Point at, double width) {
  return std::make_unique<List>(parent, nullptr, at, Size{width, 20}, FieldLook());
}

// Only stores the statement text. No row is read here, so the dialog can be constructed without a
// query being run.
std::unique_ptr<vistel::TDsListBox> QueryList(gui::Window* parent, Point at, double width, const char* query) {
  auto l = DropDown<vistel::TDsListBox>(parent, at, width);
  l->Qry->Query = query;
  return l;
}

// For choices known to the program: each entry pairs the text with the value that stands for it,
// and no query is involved.
std::unique_ptr<vistel::TArListBox> FixedList(gui::Window* parent, Point at, double width,
                                              const std::vector<ChoiceItem>& items) {
  auto l = DropDown<vistel::TArListBox>(parent, at, width);
  for (const ChoiceItem& item : items) l->Data.push_back({item.text, didizev::Value(item.value)});
  return l;
}

// A port number: serial ports and TCP ports alike.
std::unique_ptr<gui::SpinButton> Port(gui::Window* parent, Point at, double width) {
  auto s = std::make_unique<gui::SpinButton>(parent, nullptr, at, Size{width, 20}, FieldLook());
  // The upper limit is the largest 16-bit number, 65535, which is also the highest TCP port.
  s->SetNumLimits(0, 65535);
  s->SetTabStop(true);
  return s;
}

std::unique_ptr<gui::PushButton> Button(gui::Window* parent, Point at, Size size, const char* caption) {
  auto b = std::make_unique<gui::PushButton>(
      parent, nullptr, at, size,
      gui::PresParams{{Background, gui::Colour::ButtonFace}, {Foreground, gui::Colour::ButtonText},
                      {Font, std::string(kFont)}});
  b->SetCaption(caption);
  b->SetTabStop(true);
  return b;
}

// The line runs from x 4 to 176, the right edge of fields that start at 56 and are 120 wide. It
// suits the 184 wide frame for the master database; a frame of another width would need other
// numbers.
std::unique_ptr<gui::Static> Separator(gui::Window* parent, double y) {
  auto s = std::make_unique<gui::Static>(parent, nullptr, Point{4, y}, Size{172, 4});
  s->Type = gui::StaticType::RecessedBox;
  return s;
}

}  // namespace

// Without a parent the dialog goes on the desktop. The frames have fixed places reaching x 780 and
// y 272, so the default 800 x 310 holds them all, whereas a smaller size from the caller would cut
// them off; nothing here rearranges them.
TPostavka::TPostavka(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                     std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(Point{331, 314}),
                  size.value_or(Size{800, 310}), WithFont(std::move(pp)), visible) {
  Title = "Postavka";
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  Resizable = false;
  // This is the one event wired here that leads to Kraj; no button calls it. Replacing this
  // handler without calling Kraj would lose the edits made in the controls.
  Close = [this] { Kraj(); };
  gui::Window* area = drawingArea();
  // Handlers wired in one builder may use controls made in a later one: the driver list of BuildFp
  // fills fields that BuildFpComm makes. That works because the handlers run only on user events,
  // after all seven builders have finished.
  BuildOpste(area);
  BuildFirma(area);
  BuildObjekat(area);
  BuildMb(area);
  BuildFp(area);
  BuildFpComm(area);
  BuildNf(area);
}

// Members are destroyed in reverse order of declaration and each frame is declared before its
// controls, so the controls go first and their frame after them. Keep that order when adding
// members to the header.
TPostavka::~TPostavka() = default;

void TPostavka::BuildOpste(gui::Window* area) {
  GrpOpste = Frame(area, {4, 176}, {200, 96}, "Opšte");
  gui::Window* g = GrpOpste.get();
  // Must equal the height given to Frame, or the rows shift. With 96, rows 1, 2 and 3 lie at y 56,
  // 32 and 8; y counts up from the bottom edge, so row 1 is the top one.
  const double h = 96;
  LblPosKli = Label(g, {4, RowY(h, 1)}, 52, "Klijent");
  EdtPosKli = Edit(g, {60, RowY(h, 1)}, 40, 3, true);
  LblPosId = Label(g, {100, RowY(h, 1)}, 40, "POS");
  EdtPosId = Edit(g, {144, RowY(h, 1)}, 52, 3, true);
  LblPosMb = Label(g, {4, RowY(h, 2)}, 72, "Matična baza");
  ChkPosMb = Check(g, {80, RowY(h, 2)}, 20, "", true);
  // OnFormLoad ends with the same SetPosMb, so a click and a fresh load apply the master switch in
  // the same way.
  ChkPosMb->Selected = [this](int) { SetPosMb(); };
  LblPosTrazi = Label(g, {100, RowY(h, 2)}, 40, "Traži");
  ChkPosTrazi = Check(g, {144, RowY(h, 2)}, 52, TraziCaption(false), false);
  // The caption states the current choice in words, so it has to be set again at each change;
  // state 1 means ticked.
  ChkPosTrazi->Selected = [this](int state) { ChkPosTrazi->SetCaption(TraziCaption(state == 1)); };
  LblPosPers = Label(g, {4, RowY(h, 3)}, 72, "Stalna veza");
  ChkPosPers = Check(g, {80, RowY(h, 3)}, 20, "", true);
  LblPosCP = Label(g, {100, RowY(h, 3)}, 40, "MB CP");
  LstPosCP = FixedList(g, {144, RowY(h, 3)}, 52, CpChoices());
}

void TPostavka::BuildFirma(gui::Window* area) {
  GrpFirma = Frame(area, {404, 80}, {184, 192}, "Firma");
  gui::Window* g = GrpFirma.get();
  // Seven rows just fit: row 7 lies at 192 - 16 - 168 = 8, and an eighth would fall to -16, below
  // the frame.
  const double h = 192;
  LblFrmPib = Label(g, {4, RowY(h, 1)}, 48, "PIB");
  EdtFrmPib = Edit(g, {56, RowY(h, 1)}, 120, 20, true);
  LblFrmNaziv = Label(g, {4, RowY(h, 2)}, 48, "Naziv");
  EdtFrmNaziv = Edit(g, {56, RowY(h, 2)}, 120, 40);
  LblFrmAdresa = Label(g, {4, RowY(h, 3)}, 48, "Adresa");
  EdtFrmAdresa = Edit(g, {56, RowY(h, 3)}, 120, 40);
  LblFrmMesto = Label(g, {4, RowY(h, 4)}, 48, "Mesto");
  EdtFrmMesto = Edit(g, {56, RowY(h, 4)}, 120, 40);
  LblFrmMb = Label(g, {4, RowY(h, 5)}, 48, "MB");
  EdtFrmMb = Edit(g, {56, RowY(h, 5)}, 120, 10, true);
  LblFrmSd = Label(g, {4, RowY(h, 6)}, 48, "ŠD");
  EdtFrmSd = Edit(g, {56, RowY(h, 6)}, 120, 10, true);
  LblFrmPdv = Label(g, {4, RowY(h, 7)}, 48, "PDV");
  ChkFrmPdv = Check(g, {56, RowY(h, 7)}, 120, PdvCaption(true), false);
  ChkFrmPdv->Selected = [this](int state) { ChkFrmPdv->SetCaption(PdvCaption(state == 1)); };
}

void TPostavka::BuildObjekat(gui::Window* area) {
  GrpObjekat = Frame(area, {596, 128}, {184, 144}, "Objekat");
  gui::Window* g = GrpObjekat.get();
  const double h = 144;
  LblObjId = Label(g, {4, RowY(h, 1)}, 48, "ID");
  EdtObjId = Edit(g, {56, RowY(h, 1)}, 120, 3, true);
  LblObjNaziv = Label(g, {4, RowY(h, 2)}, 48, "Naziv");
  EdtObjNaziv = Edit(g, {56, RowY(h, 2)}, 120, 40);
  LblObjAdresa = Label(g, {4, RowY(h, 3)}, 48, "Adresa");
  EdtObjAdresa = Edit(g, {56, RowY(h, 3)}, 120, 40);
  LblObjMesto = Label(g, {4, RowY(h, 4)}, 48, "Mesto");
  EdtObjMesto = Edit(g, {56, RowY(h, 4)}, 120, 40);
  LblObjSifarnik = Label(g, {4, RowY(h, 5)}, 48, "Šifarnik");
  EdtObjSifarnik = Edit(g, {56, RowY(h, 5)}, 120, 6, true);
  // Beneath the frame, on the drawing area itself.
  LblObjTekuci = Label(area, {660, 100}, 120, "Tekući račun", 0);  // above its field: left-aligned
  EdtObjTekuci = Edit(area, {660, 76}, 120, 20);
  // The two buttons stack without a gap, at y 100 to 124 and 76 to 100, which leaves 4 between the
  // upper one and the frame that starts at 128.
  BtnObjLogo = Button(area, {596, 100}, {56, 24}, "Logo");
  BtnObjLogo->Activate = [this] { LoadLogo(); };
  BtnObjPotpis = Button(area, {596, 76}, {56, 24}, "Pečat");
  BtnObjPotpis->Activate = [this] { LoadPecat(); };
}

void TPostavka::BuildMb(gui::Window* area) {
  GrpMb = Frame(area, {212, 80}, {184, 192}, "Matična baza");
  gui::Window* g = GrpMb.get();
  // The y values are written out because the separators break the even spacing of RowY. The Db
  // field starts at 126, the line takes 118 to 122 and the User field ends at 114.
  LblMbHost = Label(g, {4, 150}, 48, "Host");
  EdtMbHost = Edit(g, {56, 150}, 120, 40);
  LblMbDb = Label(g, {4, 126}, 48, "Db");
  EdtMbDb = Edit(g, {56, 126}, 120, 40);
  StatMb1 = Separator(g, 118);
  LblMbUser = Label(g, {4, 94}, 48, "User");
  EdtMbUser = Edit(g, {56, 94}, 120, 10);
  LblMbPass = Label(g, {4, 70}, 48, "Pass");
  EdtMbPass = Edit(g, {56, 70}, 120, 10);
  // Keeps the password from being read off the screen while it is typed or shown.
  EdtMbPass->SetUnReadable(true);
  StatMb2 = Separator(g, 62);
  LblMbVerzija = Label(g, {4, 38}, 48, "Verzija");
  LstMbVerzija = FixedList(g, {56, 38}, 120, VerzijaChoices());
  StatMb3 = Separator(g, 32);
  BtnMbSinhro = Button(g, {56, 4}, {120, 24}, "Sinhronizuj");
  BtnMbSinhro->Activate = [this] { Sinhro(); };
}

void TPostavka::BuildFp(gui::Window* area) {
  GrpFp = Frame(area, {4, 80}, {200, 92}, "Fiskalni uređaj");
  gui::Window* g = GrpFp.get();
  const double h = 92;
  LblFpDriver = Label(g, {4, RowY(h, 1)}, 44, "Model");
  LstFpDriver = QueryList(g, {52, RowY(h, 1)}, 144, kFpDriverQuery);
  // Choosing a model overwrites the type, speed, port, address and file controls with that model's
  // defaults, including values typed there before.
  LstFpDriver->ItemSelected = [this](vistel::PickList&) { FpDriverChosen(); };
  LblFpCp = Label(g, {4, RowY(h, 2)}, 44, "Pismo");
  ChkFpCp = Check(g, {48, RowY(h, 2)}, 148, PismoCaption(true), true);
  ChkFpCp->Selected = [this](int state) { ChkFpCp->SetCaption(PismoCaption(state == 1)); };
}

void TPostavka::BuildFpComm(gui::Window* area) {
  GrpFpComm = Frame(area, {4, 4}, {392, 72}, "Fiskalni uređaj - Komunikacija");
  gui::Window* g = GrpFpComm.get();
  const double h = 72;
  LblFpType = Label(g, {4, RowY(h, 1)}, 40, "Tip");
  LstFpType = QueryList(g, {48, RowY(h, 1)}, 100, kCommTypeQuery);
  LblFpFile = Label(g, {148, RowY(h, 1)}, 36, "Fajl");
  EdtFpFile = Edit(g, {188, RowY(h, 1)}, 200, 100);
  LblFpIp = Label(g, {4, RowY(h, 2)}, 40, "Tcp/Ip");
  EdtFpIp = Edit(g, {48, RowY(h, 2)}, 100, 15);
  LblFpPort = Label(g, {148, RowY(h, 2)}, 36, "Port");
  EdtFpPort = Port(g, {188, RowY(h, 2)}, 52);
  LblFpSpeed = Label(g, {240, RowY(h, 2)}, 48, "Brzina");
  LstFpSpeed = QueryList(g, {292, RowY(h, 2)}, 96, kCommSpeedQuery);
}

void TPostavka::BuildNf(gui::Window* area) {
  GrpNf = Frame(area, {404, 8}, {376, 68}, "Nefiskalni uređaj");
  gui::Window* g = GrpNf.get();
  const double h = 68;
  LblNfDriver = Label(g, {4, RowY(h, 1)}, 44, "Model");
  // No selection handler is attached here, unlike the fiscal model list, so choosing a model
  // leaves the type, port and speed as they are.
  LstNfDriver = QueryList(g, {52, RowY(h, 1)}, 120, kNfDriverQuery);
  LblNfType = Label(g, {4, RowY(h, 2)}, 44, "Tip");
  LstNfType = QueryList(g, {52, RowY(h, 2)}, 120, kCommTypeQuery);
  LblNfPort = Label(g, {176, RowY(h, 1)}, 48, "Port");
  EdtNfPort = Port(g, {228, RowY(h, 1)}, 52);
  LblNfSpeed = Label(g, {176, RowY(h, 2)}, 48, "Brzina");
  LstNfSpeed = QueryList(g, {228, RowY(h, 2)}, 96, kCommSpeedQuery);
}

bool TPostavka::Create() {
  // If the dialog's own window cannot be made, no control window is created and no settings are
  // loaded.
  if (!gui::Dialog::Create()) return false;
  // Every frame before its controls, in the order of the members.
  const std::vector<gui::Window*> windows = {
      GrpOpste.get(),     LblPosKli.get(),    EdtPosKli.get(),      LblPosId.get(),     EdtPosId.get(),
      LblPosMb.get(),     ChkPosMb.get(),     LblPosTrazi.get(),    ChkPosTrazi.get(),  LblPosPers.get(),
      ChkPosPers.get(),   LblPosCP.get(),     LstPosCP.get(),       GrpFirma.get(),     LblFrmPib.get(),
      EdtFrmPib.get(),    LblFrmNaziv.get(),  EdtFrmNaziv.get(),    LblFrmAdresa.get(), EdtFrmAdresa.get(),
      LblFrmMesto.get(),  EdtFrmMesto.get(),  LblFrmMb.get(),       EdtFrmMb.get(),     LblFrmSd.get(),
      EdtFrmSd.get(),     LblFrmPdv.get(),    ChkFrmPdv.get(),      GrpObjekat.get(),   LblObjId.get(),
      EdtObjId.get(),     LblObjNaziv.get(),  EdtObjNaziv.get(),    LblObjAdresa.get(), EdtObjAdresa.get(),
      LblObjMesto.get(),  EdtObjMesto.get(),  LblObjSifarnik.get(), EdtObjSifarnik.get(), LblObjTekuci.get(),
      EdtObjTekuci.get(), BtnObjLogo.get(),   BtnObjPotpis.get(),   GrpMb.get(),        LblMbHost.get(),
      EdtMbHost.get(),    LblMbDb.get(),      EdtMbDb.get(),        StatMb1.get(),      LblMbUser.get(),
      EdtMbUser.get(),    LblMbPass.get(),    EdtMbPass.get(),      StatMb2.get(),      LblMbVerzija.get(),
      LstMbVerzija.get(), StatMb3.get(),      BtnMbSinhro.get(),    GrpFp.get(),        LblFpDriver.get(),
      LstFpDriver.get(),  LblFpCp.get(),      ChkFpCp.get(),        GrpFpComm.get(),    LblFpType.get(),
      LstFpType.get(),    LblFpFile.get(),    EdtFpFile.get(),      LblFpIp.get(),      EdtFpIp.get(),
      LblFpPort.get(),    EdtFpPort.get(),    LblFpSpeed.get(),     LstFpSpeed.get(),   GrpNf.get(),
      LblNfDriver.get(),  LstNfDriver.get(),  LblNfType.get(),      LstNfType.get(),    LblNfPort.get(),
      EdtNfPort.get(),    LblNfSpeed.get(),   LstNfSpeed.get()};
  // Parents come first because a child window needs the window it sits in. A control added to one
  // of the builders also needs an entry in this list, after its frame; the list only borrows the
  // pointers, which the members keep owning.
  for (gui::Window* w : windows) w->Create();
  // Runs last because it fills the controls, whose windows must exist by then.
  OnFormLoad();
  return true;
}

// Relies on the driver query supplying extra values 1 to 5 in the order type, speed, port,
// address, file; reordering its columns would put defaults into the wrong controls. Only the
// controls change here, and the row follows when Kraj saves them.
void TPostavka::FpDriverChosen() {
  // The lists run their statements again and pick the default exactly.
  LstFpType->SetData(LstFpDriver->GetExtra(1));
  LstFpSpeed->SetData(LstFpDriver->GetExtra(2));
  // The spin button is given a whole number, so the value is converted to an integer first; any
  // port within the button's limits fits in a long.
  EdtFpPort->SetData(static_cast<long>(LstFpDriver->GetExtra(3).Number().ToInt64()));
  EdtFpIp->SetData(LstFpDriver->GetExtra(4).Text());
  EdtFpFile->SetData(LstFpDriver->GetExtra(5).Text());
}

}  // namespace brimvel
