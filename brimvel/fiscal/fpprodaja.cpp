#include "brimvel/fiscal/fpprodaja.h"

#include "brimvel/fiscal/placing.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"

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

std::unique_ptr<vistel::TProgBar> PhaseBar(gui::Window* area, double y) {
  auto bar = std::make_unique<vistel::TProgBar>(area, nullptr, gui::Point{8, y}, gui::Size{200, 20});
  bar->SetTabStop(true);
  return bar;
}

}  // namespace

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
  LblArt = PhaseLabel(area, 136, "Otvaranje artikala u FP-u");
  PBarArt = PhaseBar(area, 112);
  LblCene = PhaseLabel(area, 84, "Sinhronizacija cena sa FP-om");
  PBarCene = PhaseBar(area, 60);
  LblProd = PhaseLabel(area, 32, "Prodaja");
  PBarProd = PhaseBar(area, 8);
}

bool TFpProdaja::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : {static_cast<gui::Window*>(LblArt.get()), static_cast<gui::Window*>(PBarArt.get()),
                         static_cast<gui::Window*>(LblCene.get()), static_cast<gui::Window*>(PBarCene.get()),
                         static_cast<gui::Window*>(LblProd.get()), static_cast<gui::Window*>(PBarProd.get())})
    w->Create();
  return true;
}

}  // namespace brimvel
