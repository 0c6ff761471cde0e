/*
 * Collects a buyer's details in a modal form. The constructor builds the controls and wires their
 * handlers, Create makes their windows, and SetTrazi enables one of the two groups. A search sets
 * the parameters of Qry and reloads the grid; selecting a row copies it through Detalji into the
 * entry fields. Print reads those fields however they were filled, so both modes end on one path.
 */
#include "brimvel/admin/tgotovinski.h"

#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/receipts/virmanski_model.h"
#include "brimvel/shell/utilities.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;

const gui::PresParams kLabelLook{{gui::Pp::Background, gui::Colour::PaleGrey}, {gui::Pp::Foreground, gui::Colour::DarkRed}};

std::unique_ptr<gui::Static> Group(gui::Window* parent, gui::Point pos, gui::Size size, const char* caption) {
  auto g = std::make_unique<gui::Static>(parent, nullptr, pos, size);
  g->Type = gui::StaticType::GroupBox;
  g->SetCaption(std::string(caption));
  return g;
}

// A length of 0 sets no buffer length; the receipt number's field asks for this, the buyer's
// fields pass 13 to 100.
std::unique_ptr<gui::Sle> Field(gui::Window* parent, gui::Point pos, gui::Size size, int length) {
  auto f = std::make_unique<gui::Sle>(parent, nullptr, pos, size,
                                      gui::PresParams{{gui::Pp::Background, gui::Colour::EntryField}});
  if (length > 0) f->SetBufferLength(length);
  f->SetTabStop(true);
  return f;
}

}  // namespace

TGotovinski::TGotovinski(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                         bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Odabir kupca");
  gui::Window* area = drawingArea();
  ChkTip = ReceiptCheck(area, {4, 384}, {260, 20}, "Odaberi kupca sa liste poznatih kupaca",
                        {{gui::Pp::Background, gui::Colour::PaleGrey}, {gui::Pp::Foreground, gui::Colour::White}});
  ChkTip->Selected = [this](int state) { SetTrazi(state == 1); };
  IcoKeyb = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{356, 376}, gui::Size{32, 32});
  IcoKeyb->SetCaption(147L);
  IcoKeyb->SetTabStop(true);
  IcoKeyb->Activate = [](gui::Point, vistel::TIcon&) { OSK(); };

  GrpLista = Group(area, {4, 196}, {384, 184}, "Lista poznatih kupaca");
  EdtTrazi = std::make_unique<vistel::TEditString>(GrpLista.get(), nullptr, gui::Point{8, 144}, gui::Size{164, 20});
  EdtTrazi->Length = 30;
  EdtTrazi->SetTabStop(true);
  EdtTrazi->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) Trazi();
  };
  IcoTrazi = std::make_unique<vistel::TIcon>(GrpLista.get(), nullptr, gui::Point{180, 144}, gui::Size{24, 24});
  IcoTrazi->SetCaption(143L);
  IcoTrazi->SetTabStop(true);
  IcoTrazi->Activate = [this](gui::Point, vistel::TIcon&) { Trazi(); };
  Qry = didizev::TQuery::New();
  Qry->Query = kVirmanskiTrazi;
  Qry->Set("Sifra", Value("*"));
  Qry->Set("Naziv", Value("*"));
  MakeQueryGrid(GrpLista.get(), {8, 8}, {372, 132}, Qry,
                {.schema = "GRAY",
                 .fntSize = 10,
                 .colNames = {"sifra", "pib", "naziv", "vlasnik", "adresa", "mesto"},
                 .colPictures = {Value(Decimal(5)), Value(Decimal(13)), Value(Decimal(100)), Value(Decimal(30)),
                                 Value(Decimal(40)), Value(Decimal(40))},
                 .footer = false},
                Ds, Brw);
  // MakeQueryGrid is what fills Brw and Ds, so the handler can be attached only after it.
  Brw->ItemSelected = [this] { Detalji(); };

  GrpPodaci = Group(area, {4, 44}, {384, 148}, "Podaci kupca");
  const auto row = [this](double y, const char* caption, int length, std::unique_ptr<gui::Static>& label,
                          std::unique_ptr<gui::Sle>& field) {
    label = ReceiptLabel(GrpPodaci.get(), {8, y}, {80, 20}, caption, "8.Ms Sans Serif",
                         gui::StaticOption::Right | gui::StaticOption::VCentre, kLabelLook);
    field = Field(GrpPodaci.get(), {100, y}, {276, 20}, length);
  };
  // Rows are 20 high and 24 apart (104, 80, 56, 32, 8), which leaves a gap of 4. The lengths equal
  // the widths of the same columns in the list, such as 13 for pib, so change both together.
  row(104, "PIB", 13, LblPib, EdtPib);
  row(80, "Naziv", 100, LblNaziv, EdtNaziv);
  row(56, "Vlasnik", 30, LblVlasnik, EdtVlasnik);
  row(32, "Adresa", 40, LblAdresa, EdtAdresa);
  row(8, "Mesto", 40, LblMesto, EdtMesto);

  LblIsecak = ReceiptLabel(area, {12, 8}, {80, 20}, "Fiskalni isečak", "8.Ms Sans Serif",
                           gui::StaticOption::Right | gui::StaticOption::VCentre, kLabelLook);
  EdtIsecak = Field(area, {104, 8}, {80, 20}, 0);
  BtnPrint = ReceiptButton(area, {200, 8}, {84, 24}, "Štampa", "8.MS Sans Serif Bold");
  BtnPrint->Activate = [this] { Print(); };
  BtnCancel = ReceiptButton(area, {296, 8}, {84, 24}, "Odustani", "8.MS Sans Serif");
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

// Gives up before touching a control if the base window fails. Each group stands ahead of its
// children in the list, and OnFormLoad runs last because it moves the focus. A control added to
// the constructor must be added here too.
bool TGotovinski::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{
           ChkTip.get(), IcoKeyb.get(), GrpLista.get(), EdtTrazi.get(), IcoTrazi.get(), Brw.get(), GrpPodaci.get(),
           LblPib.get(), EdtPib.get(), LblNaziv.get(), EdtNaziv.get(), LblVlasnik.get(), EdtVlasnik.get(),
           LblAdresa.get(), EdtAdresa.get(), LblMesto.get(), EdtMesto.get(), LblIsecak.get(), EdtIsecak.get(),
           BtnPrint.get(), BtnCancel.get()})
    w->Create();
  OnFormLoad();
  return true;
}

void TGotovinski::OnFormLoad() { SetTrazi(true); }

// Enables one group, disables the other and moves the focus into the enabled one. The texts are
// left alone, so a buyer picked from the list can be corrected in entry mode.
void TGotovinski::SetTrazi(bool lList) {
  lList ? GrpLista->Enable() : GrpLista->Disable();
  lList ? GrpPodaci->Disable() : GrpPodaci->Enable();
  gui::SetAppFocus(lList ? static_cast<gui::Window*>(EdtTrazi.get()) : EdtPib.get());
}

// A text that yields no search leaves the parameters and rows as they were. Otherwise both
// parameters are set together, so nothing of the previous search stays in Qry.
void TGotovinski::Trazi() {
  const auto search = PartnerSearchOf(EdtTrazi->GetData());
  if (!search) return;
  Qry->Set("Sifra", Value(search->sifra));
  Qry->Set("Naziv", Value(search->naziv));
  ReloadGrid(*Ds, *Brw);
}

// An empty table gives five empty texts, which clears the previous buyer, and Ds is not read. The
// receipt number is not part of the row and stays.
void TGotovinski::Detalji() {
  const bool any = !Ds->Empty();
  const auto column = [this, any](const char* name) { return any ? Ds->Get(Value(name)).Text() : std::string(); };
  EdtPib->SetData(column("pib"));
  EdtNaziv->SetData(column("naziv"));
  EdtVlasnik->SetData(column("vlasnik"));
  EdtAdresa->SetData(column("adresa"));
  EdtMesto->SetData(column("mesto"));
}

// Reads the entry fields and not the grid, so corrections made after picking count. OutParam is
// complete before the modal result tells the caller to use it.
void TGotovinski::Print() {
  OutParam.Set("Pib", Value(EdtPib->GetData()));
  OutParam.Set("Naziv", Value(EdtNaziv->GetData()));
  OutParam.Set("Vlasnik", Value(EdtVlasnik->GetData()));
  OutParam.Set("Adresa", Value(EdtAdresa->GetData()));
  OutParam.Set("Mesto", Value(EdtMesto->GetData()));
  OutParam.Set("Isecak", Value(EdtIsecak->GetData()));
  SetModalResult(1L);
}

}  // namespace brimvel
