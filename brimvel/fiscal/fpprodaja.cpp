/*
 * Builds the receipt progress window from three pairs of caption and bar, and drives the Qt
 * progress bars inside it. The dialog's constructor lays the parts out and its Create makes them
 * after the dialog itself. A bar keeps its minimum, maximum and position as fields, and its
 * setters send all three to the widget together.
 */
#include "brimvel/fiscal/fpprodaja.h"

#include "brimvel/fiscal/placing.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"

#include <QProgressBar>

#include <algorithm>

namespace brimvel {

namespace {

std::unique_ptr<gui::Static> PhaseLabel(gui::Window* area, double y, const char* caption) {
  auto lbl = std::make_unique<gui::Static>(
      area, nullptr, gui::Point{8, y}, gui::Size{200, 20},
      gui::PresParams{{gui::Pp::Foreground, gui::Colour::DarkRed}, {gui::Pp::Font, std::string("8.Times New Roman Bold")}});
  lbl->Type = gui::StaticType::Text;
  lbl->Options = gui::StaticOption::VCentre;
  lbl->SetCaption(std::string(caption));
  return lbl;
}

std::unique_ptr<FpBar> PhaseBar(gui::Window* area, double y) {
  auto bar = std::make_unique<FpBar>(area, gui::Point{8, y}, gui::Size{200, 20});
  bar->SetTabStop(true);
  return bar;
}

}  // namespace

FpBar::FpBar(gui::Window* parent, gui::Point pos, gui::Size size)
    : gui::Hosted(parent, nullptr, pos, size, [](QWidget* p) { return new QProgressBar(p); }) {}

void FpBar::SetMin(long v) {
  min_ = v;
  Apply();
}

void FpBar::SetMax(long v) {
  max_ = v;
  Apply();
}

void FpBar::SetData(long v) {
  pos_ = v;
  Apply();
}

// Qt ignores a value outside the range, so sending everything again matters: with range 0 to 5,
// position 8 is dropped, but SetMax(10) sends the 8 again. A maximum below the minimum is raised
// to it: 5 and 0 give 5 to 5.
void FpBar::Apply() {
  auto* bar = As<QProgressBar>();
  if (!bar) return;
  bar->setTextVisible(false);
  bar->setRange(static_cast<int>(min_), static_cast<int>(std::max(min_, max_)));
  bar->setValue(static_cast<int>(pos_));
}

TFpProdaja::TFpProdaja(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                       bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  Title = "Prodaja";
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  Resizable = false;
  gui::Window* area = drawingArea();
  // A bar's y is 24 less than its caption's, and the next caption's is 28 less than that bar's;
  // parts 20 high leave gaps of 4 and 8.
  LblArt = PhaseLabel(area, 136, "Otvaranje artikala u FP-u");
  PBarArt = PhaseBar(area, 112);
  LblCene = PhaseLabel(area, 84, "Sinhronizacija cena sa FP-om");
  PBarCene = PhaseBar(area, 60);
  LblProd = PhaseLabel(area, 32, "Prodaja");
  PBarProd = PhaseBar(area, 8);
}

bool TFpProdaja::Create() {
  if (!gui::Dialog::Create()) return false;
  // The children need an existing dialog, so a failed base Create returns before this loop.
  for (gui::Window* w : {static_cast<gui::Window*>(LblArt.get()), static_cast<gui::Window*>(PBarArt.get()),
                         static_cast<gui::Window*>(LblCene.get()), static_cast<gui::Window*>(PBarCene.get()),
                         static_cast<gui::Window*>(LblProd.get()), static_cast<gui::Window*>(PBarProd.get())})
    w->Create();
  return true;
}

}  // namespace brimvel
