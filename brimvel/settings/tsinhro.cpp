/*
 * Builds a modal dialog that runs a fixed table of SQL statements, each tied to a tick box and a
 * result field. The constructor lays out the controls, Create makes their windows and then lets
 * OnFormLoad fill the fields, and the button starts Sinhro. The ticks steer the work: OnFormLoad
 * may clear one, and Sinhro reads them to choose its steps. Time stamps are read from the database
 * at loading and again after a successful step.
 */
#include "brimvel/settings/tsinhro.h"

#include "brimvel/settings/dialogframe.h"

#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace brimvel {

namespace {

using gui::Point;
using gui::Size;
using gui::Pp::Font;

// Ties a tick box and its result field to the SQL behind them. The controls are pointers to
// members, so one static table serves whichever dialog applies it through this->*.
struct Step {
  std::unique_ptr<gui::CheckBox> TSinhro::*check;
  std::unique_ptr<gui::Static> TSinhro::*field;
  const char* statement;
  const char* refresh;
};

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

std::unique_ptr<vistel::TBoxGroup> Group(gui::Window* parent, Point at, Size size, const char* caption) {
  auto g = std::make_unique<vistel::TBoxGroup>(parent, nullptr, at, size,
                                               gui::PresParams{{Font, std::string("10.MS Sans Serif Bold")}});
  g->SetCaption(std::string(caption));
  return g;
}

std::unique_ptr<gui::CheckBox> Check(gui::Window* parent, Point at, const char* caption) {
  auto c = std::make_unique<gui::CheckBox>(parent, nullptr, at, Size{100, 40},
                                           gui::PresParams{{Font, std::string("8.MS Sans Serif")}});
  c->SetCaption(caption);
  c->SetTabStop(true);
  return c;
}

std::unique_ptr<gui::Static> Info(gui::Window* parent, Point at) {
  auto s = std::make_unique<gui::Static>(parent, nullptr, at, Size{112, 40},
                                         gui::PresParams{{Font, std::string("8.MS Sans Serif")}});
  s->Options = gui::StaticOption::Right | gui::StaticOption::VCentre;
  return s;
}

// Cuts a time stamp to whole seconds: 2024-03-05 14:07:09.123456 becomes 2024-03-05 14:07:09,
// which is 19 characters.
std::string Stamp(const didizev::Value& v) { return didizev::Left(v.Text(), 19); }

}  // namespace

TSinhro::TSinhro(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                 std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(Point{471, 335}),
                  size.value_or(Size{470, 224}), WithFont(std::move(pp)), visible) {
  FixedDialogFrame(*this, "Sinhronizacija");
  gui::Window* a = drawingArea();
  GrpPrijem = Group(a, {4, 80}, {452, 112}, "Prijem");
  gui::Window* p = GrpPrijem.get();
  // Boxes are 100 wide and fields 112. On the left a box at 8 ends at 108, where its field starts;
  // on the right a box at 228 ends at 328, and the field at 332 runs to 444, inside the group's
  // 452.
  LblArtCene = Check(p, {8, 48}, "Artikala i Cena");
  InfArtCene = Info(p, {108, 48});
  LblKupDoz = Check(p, {8, 4}, "Kupaca i Dozvola");
  InfKupDoz = Info(p, {108, 4});
  LblAkcUsl = Check(p, {228, 48}, "Akcija i Uslova");
  InfAkcUsl = Info(p, {332, 48});
  LblKorisnika = Check(p, {228, 4}, "Korisnika");
  InfKorisnika = Info(p, {332, 4});
  GrpSlanje = Group(a, {4, 8}, {228, 68}, "Slanje");
  LblPazar = Check(GrpSlanje.get(), {8, 4}, "Dnevnih promena");
  // Ticked from the start, since Sinhro runs a row only when its data is 1. OnFormLoad comes later
  // and can still take the tick away.
  LblPazar->SetData(1);
  InfPazar = Info(GrpSlanje.get(), {108, 4});
  BtnSinhro = std::make_unique<gui::PushButton>(a, nullptr, Point{244, 20}, Size{208, 40},
                                                gui::PresParams{{Font, std::string("12.MS Sans Serif Bold")}});
  BtnSinhro->SetCaption("Sinhronizuj");
  BtnSinhro->SetTabStop(true);
  BtnSinhro->Activate = [this] { Sinhro(); };
}

TSinhro::~TSinhro() = default;

bool TSinhro::Create() {
  if (!gui::Dialog::Create()) return false;
  // Each group stands ahead of the controls that have it as parent, so the parent's window is made
  // first.
  for (gui::Window* w : std::vector<gui::Window*>{GrpPrijem.get(), LblArtCene.get(), InfArtCene.get(), LblKupDoz.get(),
                                                  InfKupDoz.get(), LblAkcUsl.get(), InfAkcUsl.get(),
                                                  LblKorisnika.get(), InfKorisnika.get(), GrpSlanje.get(),
                                                  LblPazar.get(), InfPazar.get(), BtnSinhro.get()}) {
    w->Create();
  }
  OnFormLoad();
  return true;
}

void TSinhro::OnFormLoad() {
  // Scalar subqueries give one row even when the tables are empty; an empty table shows as a null
  // column, not as a missing row.
  const sqlgate::ResultRef rs = sqlgate::PGUSE(
      nullptr,
      "select (select max(stamp) from artikli) as art_stamp, (select max(stamp) from partneri) as par_stamp, "
      "(select max(stamp) from korisnik) as kor_stamp, (select max(repl_stamp) from replikacija where "
      "repl_stt=true) as rac_stamp;");
  if (rs && rs->rows() > 0) {
    InfArtCene->SetCaption(Stamp(rs->FieldGet("art_stamp")));
    InfKupDoz->SetCaption(Stamp(rs->FieldGet("par_stamp")));
    InfKorisnika->SetCaption(Stamp(rs->FieldGet("kor_stamp")));
    InfPazar->SetCaption(Stamp(rs->FieldGet("rac_stamp")));
  }
  sqlgate::PGCLOSE(rs);
  // With a permanent connection the master already has the receipts as they
  // are made; sending them from here is not offered.
  if (SysPos().Get("Master_Present").Logical() && SysPos().Get("Master_Persist").Logical()) {
    // Clearing the tick is what keeps Sinhro from sending: it looks at the data, not at whether
    // the box is enabled.
    LblPazar->SetData(0);
    LblPazar->Disable();
  }
}

void TSinhro::Sinhro() {
  // The order here is the order of execution. The refresh queries repeat the expressions of
  // OnFormLoad, so a change to one belongs in both.
  static const Step steps[] = {
      {&TSinhro::LblArtCene, &TSinhro::InfArtCene, "select repl_recv_artikala('');",
       "select (select max(stamp) from artikli) as art_stamp;"},
      {&TSinhro::LblKupDoz, &TSinhro::InfKupDoz, "select repl_recv_partnera();",
       "select (select max(stamp) from partneri) as par_stamp;"},
      {&TSinhro::LblKorisnika, &TSinhro::InfKorisnika, "select repl_recv_korisnika();",
       "select (select max(stamp) from korisnik) as kor_stamp;"},
      {&TSinhro::LblPazar, &TSinhro::InfPazar, "select repl_send_racuna('');",
       "select (select max(repl_stamp) from replikacija where repl_stt=true) as rac_stamp;"},
  };
  // Every step reaches the master from the database server: one of another
  // version, or one whose version that server cannot look up, is refused
  // before any of them runs.
  const bool any = std::any_of(std::begin(steps), std::end(steps),
                               [this](const Step& step) { return (this->*step.check)->GetData() == 1; });
  // With nothing ticked the master is not asked, and the loop below passes over each step.
  if (any && RefusedMasterOnServer(sqlgate::oPg, this)) return;
  for (const Step& step : steps) {
    gui::CheckBox& check = *(this->*step.check);
    gui::Static& field = *(this->*step.field);
    if (check.GetData() != 1) continue;
    // Takes off the cyan or pink left by an earlier run.
    field.SetColorBg(gui::Colour::Background);
    field.SetCaption(std::string("Sinhronizacija..."));
    if (sqlgate::PGEXEC(nullptr, step.statement)) {
      field.SetColorBg(gui::Colour::Cyan);
      field.SetCaption(Stamp(sqlgate::PGGET(nullptr, step.refresh)));
    } else {
      field.SetColorBg(gui::Colour::Pink);
      field.SetCaption(std::string("Neuspesno"));
    }
  }
}

void RunSinhro(gui::Window* owner) {
  TSinhro dlg(gui::AppDesktop(), owner);
  dlg.Create();
  // Centring replaces the constructor's default position, so it comes before the dialog is shown.
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal();
  dlg.Destroy();
}

}  // namespace brimvel
