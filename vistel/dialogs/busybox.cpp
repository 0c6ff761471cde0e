/*
 * Shows a wait box whose ball is turned from two sides sharing one clock-driven animation: the
 * timer's tick only marks the picture for painting, while BusyStep paints at once from inside long
 * work. Busy gates both, and the painting too; the file-wide pointer tells BusyStep which box to
 * turn. Show and Hide pair the owner's disabling with its enabling, and Destroy hides a busy box
 * first so that the pair is closed.
 */
#include "vistel/dialogs/busybox.h"

#include "didizev/gui_placement.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/painter.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace vistel {

namespace {

constexpr int kFirstPicture = 120;  // PNG pictures 120..129
constexpr gui::Rect kPictureRect{12, 34, 82, 104};

// The box that shows; the GUI thread's work steps turn its ball.
TBusyBox* showing = nullptr;

// The windows kept in sight (InSight), in the order they came.
std::vector<const gui::Window*>& KeptInSight() {
  static std::vector<const gui::Window*> windows;
  return windows;
}

constexpr double kSightGap = 8;

// The comparisons are strict: two areas that only share an edge do not overlap.
bool Overlap(gui::Point a, gui::Size as, gui::Point b, gui::Size bs) {
  return a.x < b.x + bs.width && b.x < a.x + as.width && a.y < b.y + bs.height && b.y < a.y + as.height;
}

gui::Window* DefaultParent() {
  gui::Window* app = gui::SetAppWindow();
  return app && app->Parent() ? app->Parent() : gui::AppDesktop();
}

}  // namespace

InSight::InSight(const gui::Window& window) : window_(&window) { KeptInSight().push_back(window_); }

InSight::~InSight() {
  auto& windows = KeptInSight();
  // Erases the first matching entry, so a window held by two objects stays listed until both are
  // gone.
  windows.erase(std::find(windows.begin(), windows.end(), window_));
}

TBusyBox::TBusyBox(gui::Window* parent, gui::Window* owner)
    : gui::Dialog(parent ? parent : DefaultParent(), owner ? owner : gui::SetAppWindow(), {0, 0}, {340, 140}, {},
                  false) {
  TitleBar = false;
  SysMenu = false;
  MinButton = false;
  MaxButton = false;
  Resizable = false;
  drawingArea()->SetColorBg(gui::Colour::DarkGrey);
  drawingArea()->Paint = [this](gui::Painter& painter, const gui::Rect&) { PaintFrame(painter); };
  Info = std::make_unique<gui::Static>(this, nullptr, gui::Point{96, 34}, gui::Size{228, 72},
                                       gui::PresParams{{gui::Pp::Font, std::string("10.MS Sans Serif Bold")},
                                                       {gui::Pp::Background, gui::Colour::DarkGrey},
                                                       {gui::Pp::Foreground, gui::Colour::Neutral}});
  Info->SetCaption(std::string());
  Info->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre | gui::StaticOption::WordBreak;
  timer_ = std::make_unique<gui::Timer>(BusyAnimation::kFrameTime.count() / 10, [this] { Tick(); });
}

TBusyBox::~TBusyBox() { TBusyBox::Destroy(); }

bool TBusyBox::Create() {
  if (!gui::Dialog::Create()) return false;
  Info->Create();
  for (gui::Bitmap& b : Bmp) b.TransparentClr = 0;
  return true;
}

bool TBusyBox::OwnerIsParent() const { return Owner() == Parent(); }

void TBusyBox::Show(std::optional<std::string> text) {
  // The text changes even while busy; the return below keeps a second call from disabling the
  // owner again or restarting the ball.
  if (text) Info->SetCaption(*text);
  if (Busy) return;
  if (Owner() && !OwnerIsParent()) Owner()->Disable();
  if (Owner())
    didizev::CENTERTOOWNER(*this);
  else
    didizev::CENTERTOPARENT(*this);
  KeepInSight();
  gui::Dialog::Show();
  gui::SetAppFocus(this);
  // Set before Reach and Repaint, because PaintFrame draws nothing while Busy is false.
  Busy = true;
  showing = this;
  animation_.Start(Now());
  timer_->Start();
  Reach();
  Repaint();
}

void TBusyBox::Hide() {
  if (!Busy) return;
  Busy = false;
  // Another box may have shown since; its place as the one BusyStep turns is left alone.
  if (showing == this) showing = nullptr;
  timer_->Stop();
  animation_.Stop();
  if (Owner() && !OwnerIsParent()) Owner()->Enable();
  gui::Dialog::Hide();
}

void TBusyBox::Destroy() {
  if (Busy) Hide();
  for (gui::Bitmap& b : Bmp) b = gui::Bitmap();
  gui::Dialog::Destroy();
}

void TBusyBox::Tick() {
  if (Busy && animation_.Advance(Now())) drawingArea()->InvalidateRect(kPictureRect);
}

void TBusyBox::Pump() {
  if (!Busy) return;
  // Asked before Reach: the events let through there may run Tick, which would take the change for
  // itself and leave nothing due to be painted at once here.
  const bool due = animation_.Advance(Now());
  Reach();
  if (due) Repaint();
}

void TBusyBox::KeepInSight() {
  const double screen = gui::AppDesktop()->ClientSize().height;
  const gui::Size size = CurrentSize();
  for (const gui::Window* w : KeptInSight()) {
    // Read anew for each window, since an earlier one may have moved the box.
    const gui::Point at = CurrentPos(), there = w->CurrentPos();
    const gui::Size extent = w->CurrentSize();
    if (!w->IsVisible() || !Overlap(at, size, there, extent)) continue;
    // y grows upwards from the lower edge. For a box 140 high, a window at y 200 puts it at 200 -
    // 8 - 140 = 52. A window at y 100 and 100 high gives -48, so the box goes to 208 if its top at
    // 348 is still on the screen; otherwise it stays where it is.
    const double below = there.y - kSightGap - size.height, above = there.y + extent.height + kSightGap;
    if (below >= 0)
      SetPos({at.x, below});
    else if (above + size.height <= screen)
      SetPos({at.x, above});
  }
}

// A window is drawn only once the window system has put it on the screen,
// which it says in an event: until then the events are let through, but not
// the user's input.
void TBusyBox::Reach() {
  const QWidget* w = Widget();
  const QWindow* window = w ? w->windowHandle() : nullptr;
  if (window && !window->isExposed()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Painted right away: the GUI thread may not reach its event loop soon.
void TBusyBox::Repaint() {
  if (QWidget* w = drawingArea()->Widget()) w->repaint();
}

void BusyStep() {
  if (showing != nullptr) showing->Pump();
}

void TBusyBox::PaintFrame(gui::Painter& painter) {
  if (!Busy) return;
  // Loaded when first shown: a box that goes away at once shows one picture.
  gui::Bitmap& picture = Bmp[animation_.Frame() - 1];
  // Frame 7 is Bmp[6] and picture 126. While the bitmap is still empty, each paint tries the load
  // again.
  if (picture.IsEmpty()) picture.Load(kFirstPicture + animation_.Frame() - 1, gui::PictureKind::Png);
  if (!picture.IsEmpty()) painter.Picture(picture.Image(), kPictureRect);
}

}  // namespace vistel
