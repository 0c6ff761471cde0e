/*
 * Shows one document's lines in a grid and sends discount requests against them. The constructor
 * builds the controls, Create puts them on screen, and OnFormLoad then loads the lines for DokId,
 * so the opener must set DokId before Create. NaStav and NaSve go through Apply, which checks the
 * percentage, while Ukini needs none; all three end in Run. Run executes the request, reloads Ds
 * and lets Rekalk derive the totals from the fresh rows, so nIzn, nPop and nUpl follow the stored
 * lines.
 */
#include "brimvel/receipts/popust.h"

#include "brimvel/fiscal/naplata_model.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/receipts/popust_model.h"
#include "brimvel/shell/records.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;
using gui::StaticOption::Centre;
using gui::StaticOption::Right;
using gui::StaticOption::VCentre;

constexpr const char* kBold8 = "8.MS Sans Serif Bold";
constexpr long kWarningBox = 151;

}  // namespace

TPopust::TPopust(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Popust na račun");

  // Qry stays bound to the grid for the dialog's whole life. DokId still has its default value
  // here, so OnFormLoad sets the member again before the rows that matter are read.
  Qry = CompanyQuery(kPopustLines);
  Qry->Set("DokId", Value(DokId));
  MakeQueryGrid(drawingArea(), {4, 88}, {708, 292}, Qry,
                {.schema = "RED",
                 .fntSize = 10,
                 .colNames = {"rbroj", "sifra", "naziv", "kol", "cena", "popprc", "popcena"},
                 .colPictures = {Value("99999"), Value(Decimal(6)), Value(Decimal(30)), Value("999,999.999"),
                                 Value("999,999.99"), Value("99.9999"), Value("999,999.99")}},
                Ds, Brw);
  MakeEntry();
  MakeTotals();
}

void TPopust::MakeEntry() {
  gui::Window* area = drawingArea();
  LblPop = ReceiptLabel(area, {4, 36}, {48, 20}, "Popust", kBold8, VCentre);
  EdtPop = std::make_unique<vistel::TEditNumber>(area, nullptr, gui::Point{56, 36}, gui::Size{44, 20},
                                                 gui::PresParams{{gui::Pp::Background, gui::Colour::EntryField}});
  EdtPop->SetPicture("999.999");
  EdtPop->SetTabStop(true);
  LblPopPrc = ReceiptLabel(area, {104, 36}, {12, 20}, "%", kBold8, Centre | VCentre);

  BtnNaStavku = ReceiptButton(area, {120, 60}, {120, 24}, "Primeni na stavku", kBold8);
  BtnNaStavku->Activate = [this] { NaStav(); };
  BtnNaSve = ReceiptButton(area, {120, 32}, {120, 24}, "Primeni na sve", kBold8);
  BtnNaSve->Activate = [this] { NaSve(); };
  BtnUkini = ReceiptButton(area, {120, 4}, {120, 24}, "Ukini popust", kBold8);
  BtnUkini->Activate = [this] { Ukini(); };
  BtnUslovi = ReceiptButton(area, {244, 32}, {120, 24}, "Primeni uslove", kBold8);
  BtnUslovi->Activate = [this] { vistel::MYMSGBOX(this, kWarningBox, "Opcija nije podržana."); };
}

void TPopust::MakeTotals() {
  gui::Window* area = drawingArea();
  const gui::PresParams value{{gui::Pp::Foreground, gui::Colour::Red}, {gui::Pp::Background, gui::Colour::Background}};
  // Makes one caption and its value field per row. The value ends at 564 + 148 = 712, flush with
  // the right edge of the grid (4 + 708).
  const auto total = [&](double y, const char* caption, std::unique_ptr<gui::Static>& lbl,
                         std::unique_ptr<gui::Static>& inf) {
    lbl = ReceiptLabel(area, {500, y}, {60, 24}, caption, kBold8, Right | VCentre);
    inf = ReceiptLabel(area, {564, y}, {148, 24}, "0.00", "16.Arial Black", Right | VCentre, value);
  };
  total(60, "Ukupno", LblUkupno, InfUkupno);
  total(32, "Popust", LblPopust, InfPopust);
  total(4, "Za uplatu", LblZaUplatu, InfZaUplatu);
}

bool TPopust::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{
           Brw.get(), LblPop.get(), EdtPop.get(), LblPopPrc.get(), LblUkupno.get(), InfUkupno.get(),
           LblPopust.get(), InfPopust.get(), LblZaUplatu.get(), InfZaUplatu.get(), BtnNaStavku.get(),
           BtnNaSve.get(), BtnUkini.get(), BtnUslovi.get()})
    w->Create();
  // Comes last because loading writes to the grid and the total captions, which the loop above has
  // just created.
  OnFormLoad();
  return true;
}

void TPopust::OnFormLoad() {
  Qry->Set("DokId", Value(DokId));
  ReloadGrid(*Ds, *Brw);
  Rekalk();
}

// Reads the rows already in Ds and sends no query, so it has to follow a reload. The members keep
// the unrounded sums for the opener; the captions get the text form.
void TPopust::Rekalk() {
  const PopustTotals t = PopustRekalk(*Ds);
  nIzn = t.izn;
  nPop = t.pop;
  nUpl = t.upl;
  InfUkupno->SetCaption(NaplataModel::Shown(nIzn));
  InfPopust->SetCaption(NaplataModel::Shown(nPop));
  InfZaUplatu->SetCaption(NaplataModel::Shown(nUpl));
}

// Builds a new query for each action, so a DokStav or Popust value from an earlier action cannot
// carry over and Qry keeps its own members.
std::shared_ptr<didizev::TQuery> TPopust::Request(const char* statement) const {
  auto q = CompanyQuery(statement);
  q->Set("DokId", Value(DokId));
  return q;
}

void TPopust::Run(const std::shared_ptr<didizev::TQuery>& request) {
  if (!sqlgate::PGEXEC(nullptr, request)) return;
  ReloadGrid(*Ds, *Brw);
  Rekalk();
}

// The percentage is checked before any request is built, so a refused value never reaches the
// database. Zero passes: it sets the charged price back to the recorded one.
void TPopust::Apply(const char* statement, bool oneLine) {
  const Decimal percent = EdtPop->GetData();
  switch (CheckPercent(percent)) {
    case PercentCheck::Negative: EdtPop->SetData(Decimal(0)); return;
    case PercentCheck::AboveHundred: vistel::MYMSGBOX(this, kWarningBox, kPercentTooBig); return;
    case PercentCheck::Ok: break;
  }
  auto q = Request(statement);
  // The line number must be taken before Run, whose reload makes the first row current. The grid's
  // rbroj column is the table's dokstav.
  if (oneLine) q->Set("DokStav", Ds->Get(Value("rbroj")));
  q->Set("Popust", Value(percent));
  Run(q);
}

void TPopust::NaStav() { Apply(kPopustNaStav, true); }

void TPopust::NaSve() { Apply(kPopustNaSve, false); }

void TPopust::Ukini() { Run(Request(kPopustUkini)); }

}  // namespace brimvel
