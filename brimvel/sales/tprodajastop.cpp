#include "brimvel/sales/tprodajastop.h"

#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"

#include <QApplication>

#include <chrono>

namespace brimvel {

namespace {

AlarmDevices& Devices() {
  static AlarmDevices devices;
  return devices;
}

didizev::Clock& AlarmClock() { return Devices().clock ? *Devices().clock : didizev::SystemClock(); }

// The desktop's bell, held for the tone's length: the loop waits while the
// tone sounds, as it would for a real tone generator.
void Bell(int /*frequency*/, int eighteenths) {
  QApplication::beep();
  didizev::SystemClock().SleepFor(std::chrono::milliseconds(eighteenths * 1000 / 18));
}

void Tone(int frequency, int eighteenths) {
  if (Devices().tone)
    Devices().tone(frequency, eighteenths);
  else
    Bell(frequency, eighteenths);
}

gui::PresParams WithFont(gui::PresParams pp, const char* font) {
  pp.push_back({gui::Pp::Font, std::string(font)});
  return pp;
}

}  // namespace

AlarmDevices SetAlarmDevices(AlarmDevices devices) {
  AlarmDevices previous = std::move(Devices());
  Devices() = std::move(devices);
  return previous;
}

TProdajaStop::TProdajaStop(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                           std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent, owner, pos.value_or(gui::Point{280, 389}), size.value_or(gui::Size{417, 148}),
                  WithFont(std::move(pp), "8.Arial"), visible) {
  TaskList = true;
  SysMenu = false;
  MinButton = false;
  MaxButton = false;
  TitleBar = false;
  Resizable = false;

  gui::Window* area = drawingArea();
  Static1 = std::make_unique<gui::Static>(area, this, gui::Point{332, 40}, gui::Size{72, 72});
  Static1->Type = gui::StaticType::SysIcon;
  Static1->SetCaption(14L);
  Static2 = std::make_unique<gui::Static>(area, this, gui::Point{8, 40}, gui::Size{320, 72},
                                          gui::PresParams{{gui::Pp::Font, std::string("24.Arial Black")}});
  Static2->Options = gui::StaticOption::VCentre;
  Static2->SetCaption(std::string("Nevalidan artikal"));
  Static3 = std::make_unique<gui::Static>(area, this, gui::Point{8, 8}, gui::Size{396, 20});
  Static3->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre;
  Static3->SetCaption(std::string("Dodir ili Shift + F10 za nastavak"));  // a tap ends it too

  // A click anywhere in the window ends the alarm as Shift+F10 does: the
  // key is posted to the window itself.
  const auto click = [this](gui::Point) { gui::PostAppEvent(gui::Event::Keyboard, kAlarmEndKey, {}, this); };
  for (gui::Window* w : {area, static_cast<gui::Window*>(Static1.get()), static_cast<gui::Window*>(Static2.get()),
                         static_cast<gui::Window*>(Static3.get())})
    w->LbClick = click;
  // The drawing area holds the focus; its keys are the window's.
  area->KeyBoard = [this](long key) { HandleKey(key); };
}

TProdajaStop::~TProdajaStop() = default;

bool TProdajaStop::Create() {
  if (!gui::Dialog::Create()) return false;
  return Static1->Create() && Static2->Create() && Static3->Create();
}

bool TProdajaStop::HandleKey(long key) {
  if (key != kAlarmEndKey) return gui::Dialog::HandleKey(key);
  if (IsModal()) SetModalResult(1L);
  return true;
}

// Only Shift+F10 and a click end the alarm, not a close request.
void TProdajaStop::CloseRequested() {}

void TProdajaStop::Run() {
  didizev::Clock& clock = AlarmClock();
  // A monotonic clock: the interval stays right across midnight and when
  // the time of day is set.
  auto flashTime = clock.Now();
  gui::Timer tick(1, [&] {
    if (clock.Now() - flashTime < std::chrono::seconds(1)) return;
    Flash();
    flashTime = clock.Now();
  });
  tick.Start();
  ShowModal(drawingArea());
}

void TProdajaStop::Flash() {
  Static1->Show();
  if (QWidget* icon = Static1->Widget()) icon->repaint();
  Tone(1000, 3);
  Static1->Hide();
}

void PRODAJASTOP(gui::Window* parent) {
  gui::Window* focus = gui::SetAppFocus();
  if (parent) parent->Disable();
  {
    TProdajaStop alarm(nullptr, parent);
    if (alarm.Create()) {
      alarm.Static1->Hide();
      didizev::CENTERTOPARENT(alarm);
      alarm.Run();
    }
    alarm.Destroy();
  }
  if (parent) parent->Enable();
  if (focus) gui::SetAppFocus(focus);
}

}  // namespace brimvel
