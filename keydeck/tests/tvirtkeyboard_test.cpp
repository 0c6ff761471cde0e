// The keyboard window offscreen, over a recording keyboard: the controls it
// makes, shown and hidden mode, touching keys, dragging by the title label,
// the close icon, scaling and the captions that follow the layout.
#include "keydeck/tvirtkeyboard.h"

#include "platform/gui/app.h"
#include "platform/gui/keys.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace keydeck {
namespace {

// Offscreen, on a screen of 1280 x 1024, where the keyboard's own place
// {275, 264} 900 x 280 fits.
QApplication& TestApp() {
  // QApplication keeps referring to argc and argv, so they are static and live as long as it does.
  static int argc = 1;
  static char name[] = "keydeck_tests";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object per process; the static initializer runs once and all tests
  // of the fixture share the result.
  static QApplication* app = [] {
    const std::string config = ::testing::TempDir() + "keydeck_screen.json";
    // The temporary stream closes at the end of this statement, so the file is complete before Qt
    // reads it. File and environment variable must both be ready before the QApplication is
    // constructed, which is when the platform is chosen.
    std::ofstream(config) << R"({"screens": [{"name": "kasa", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    const std::string platform = "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    return new QApplication(argc, argv);  // kept to the end
  }();
  return *app;
}

// Gives 0 when the caption holds something other than an icon number, which matches neither the
// lit icon (100) nor the dark one (101).
long LampIcon(const gui::Static* lamp) {
  const long* n = std::get_if<long>(&lamp->Caption());
  return n ? *n : 0;
}

// The window takes ownership of its keyboard, so this one holds only pointers to the fixture's
// data: a test can change the layout, the characters or the focus while the window is running. All
// five pointers must be set before the window uses it.
struct FakeKeyboard : Keyboard {
  void Inject(int vk, bool release) override { log->push_back((release ? "-" : "+") + std::to_string(vk)); }
  long Layout() override { return *layout; }
  std::string Character(int vk) override {
    auto it = chars->find(vk);
    return it == chars->end() ? std::string() : it->second;
  }
  unsigned long FocusWindow() override { return *focus; }
  // Ignored, so the focus is whatever the test last assigned.
  void SetFocusWindow(unsigned long) override {}
  std::optional<gui::Rect> WindowRect(unsigned long window) override {
    auto it = windows->find(window);
    return it == windows->end() ? std::nullopt : std::optional(it->second);
  }

  std::vector<std::string>* log;
  long* layout;
  std::map<int, std::string>* chars;
  unsigned long* focus;
  std::map<unsigned long, gui::Rect>* windows;
};

class KeyboardWindow : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }

  std::unique_ptr<TVirtKeyBoard> Make(bool show) {
    auto kb = std::make_unique<FakeKeyboard>();
    kb->log = &log;
    kb->layout = &layout;
    kb->chars = &chars;
    kb->focus = &focus;
    kb->windows = &windows;
    auto w = std::make_unique<TVirtKeyBoard>(std::move(kb), nullptr, nullptr, std::nullopt, std::nullopt,
                                             gui::PresParams{}, false);
    // Has to be set before Create, which builds the shown or the hidden form from it.
    w->lShow = show;
    w->Create();
    return w;
  }

  // Touches a control as a finger would: press and release in its middle.
  static void Touch(gui::Window* w) {
    QWidget* q = w->Widget();
    QTest::mouseClick(q, Qt::LeftButton, {}, q->rect().center());
    // Runs what the touch posted, so latched modifiers are already released when Touch returns.
    gui::ProcessEvents();
  }

  // The window is a local of each test and is destroyed before these members, so the pointers
  // handed to the fake keyboard stay valid.
  std::vector<std::string> log;
  long layout = 1;
  // A code without an entry, such as that of Q, yields an empty string.
  std::map<int, std::string> chars{{89, "z"}, {90, "y"}, {219, "š"}, {65, "a"}, {49, "1"}};
  unsigned long focus = 0;                   // the window with the input focus
  std::map<unsigned long, gui::Rect> windows;  // where the windows are
};

// Strict comparisons: edges that merely touch do not overlap, so a keyboard from y 0 to 280 is
// clear of a window that starts at 280.
bool Overlap(gui::Point pos, gui::Size size, const gui::Rect& r) {
  return pos.x < r.x2 && r.x1 < pos.x + size.width && pos.y < r.y2 && r.y1 < pos.y + size.height;
}

using Log = std::vector<std::string>;

TEST_F(KeyboardWindow, ShownModeMakesEveryControlAtItsPlace) {
  auto w = Make(true);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(gui::AppDesktop()->ClientSize(), (gui::Size{1280, 1024}));
  EXPECT_EQ(w->CurrentPos(), (gui::Point{275, 264}));
  EXPECT_EQ(w->CurrentSize(), (gui::Size{900, 280}));
  // The lamps are not in this count, being children of their keys.
  EXPECT_EQ(w->drawingArea()->Children().size(), 103u);  // label, close icon, 101 keys
  EXPECT_EQ(w->Info->CaptionText(), "Virtualna tastatura");
  EXPECT_EQ(w->Info->CurrentPos(), (gui::Point{724, 232}));
  EXPECT_TRUE(w->IcoEsc->IsVisible());
  EXPECT_EQ(w->Key("KeySpace")->CurrentSize(), (gui::Size{272, 40}));
  EXPECT_EQ(w->Key("KeyRSh")->ClassName(), "TVirtButton");
  EXPECT_EQ(w->Key("KeyNP7")->ClassName(), "PushButton");
  EXPECT_EQ(w->Lamp(kRSh)->CurrentPos(), (gui::Point{72, 4}));
  EXPECT_EQ(LampIcon(w->Lamp(kLSh)), 101);
  // The window never takes the focus, nor do its keys.
  EXPECT_TRUE(w->Widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(w->Key("KeyA")->Widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(w->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(KeyboardWindow, HiddenModeWidensTheLabelOverTheCloseIcon) {
  auto w = Make(false);
  EXPECT_FALSE(w->IsVisible());
  // The icon is made in hidden mode too; it is just not visible.
  EXPECT_FALSE(w->IcoEsc->IsVisible());
  EXPECT_EQ(w->Info->CurrentSize(), (gui::Size{170, 40}));
}

TEST_F(KeyboardWindow, CaptionsFollowTheLayoutAndCapsLock) {
  auto w = Make(true);
  EXPECT_EQ(w->nLayOut, 1);
  EXPECT_EQ(w->Key("KeyZ")->Caption(), "z");
  EXPECT_EQ(w->Key("KeyUglOtv")->Caption(), "š");
  EXPECT_EQ(w->Key("KeyQ")->Caption(), "q");  // no character: the caption stays
  EXPECT_EQ(w->Key("KeyNP1")->Caption(), "1");
  chars[89] = "y";
  layout = 2;
  // One touch brings in both changes: code 89 now gives "y" under the new layout, and Caps Lock
  // turns it into "Y". The "Š" below shows that capitals work beyond ASCII too.
  Touch(w->Key("KeyCaps"));
  EXPECT_EQ(w->nLayOut, 2);
  EXPECT_EQ(w->Key("KeyZ")->Caption(), "Y");
  EXPECT_EQ(w->Key("KeyUglOtv")->Caption(), "Š");
  EXPECT_EQ(w->Key("KeyCaps")->Caption(), "CAPS");
  EXPECT_EQ(LampIcon(w->Lamp(kCaps)), 100);
  // A latched Shift changes no caption.
  Touch(w->Key("KeyLSh"));
  EXPECT_EQ(w->Key("KeyA")->Caption(), "A");
}

TEST_F(KeyboardWindow, TouchesInjectAndLatchedModifiersAreReleasedAfterwards) {
  auto w = Make(true);
  Touch(w->Key("KeyLCtrl"));
  Touch(w->Key("KeyLAlt"));
  EXPECT_EQ(LampIcon(w->Lamp(kLCtl)), 100);
  // Two latches, the press and release of Del, then the two releases make six entries; Print must
  // leave the count at that.
  Touch(w->Key("KeyDel"));
  EXPECT_EQ(log, (Log{"+162", "+164", "+46", "-46", "-162", "-164"}));
  EXPECT_EQ(LampIcon(w->Lamp(kLCtl)), 101);
  EXPECT_EQ(LampIcon(w->Lamp(kLAlt)), 101);
  Touch(w->Key("KeyPrint"));
  EXPECT_EQ(log.size(), 6u);
}

// Points are relative to the label, which travels with the window, so each motion adds its
// distance from the unchanged grab point {10, 20} to the current place. {25, 12} gives 275 + 15 =
// 290 and 264 - 8 = 256; {-40, 30} then gives 290 - 50 = 240 and 256 + 10 = 266.
TEST_F(KeyboardWindow, DraggingTheLabelMovesTheWindowByThePointersWay) {
  auto w = Make(true);
  w->OnMotion({30, 10});  // no button down: nothing moves
  EXPECT_EQ(w->CurrentPos(), (gui::Point{275, 264}));
  w->OnLbDown({10, 20});
  w->OnMotion({10, 20});  // the grab point itself: nothing moves
  EXPECT_EQ(w->CurrentPos(), (gui::Point{275, 264}));
  w->OnMotion({25, 12});
  EXPECT_EQ(w->CurrentPos(), (gui::Point{290, 256}));
  w->OnMotion({-40, 30});  // outside the label, still dragged
  EXPECT_EQ(w->CurrentPos(), (gui::Point{240, 266}));
  w->OnLbUp();
  w->OnMotion({100, 100});
  EXPECT_EQ(w->CurrentPos(), (gui::Point{240, 266}));
}

TEST_F(KeyboardWindow, TheLabelTakesTheDragFromThePointer) {
  auto w = Make(true);
  QWidget* label = w->Info->Widget();
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
  // In a Qt move event the button that changed is NoButton, and the held one is passed separately
  // in the set of buttons.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 4), label->mapToGlobal(QPointF(30, 4)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(label, &move);
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(30, 4));
  // 20 to the right, 6 up (Qt's y runs down).
  EXPECT_EQ(w->CurrentPos(), (gui::Point{295, 270}));
  // Letting go clears the grab point, so later motion no longer drags.
  EXPECT_FALSE(w->RefPos);
}

TEST_F(KeyboardWindow, TheCloseIconEndsTheLoop) {
  auto w = Make(true);
  w->Close = [&] { w->SetModalResult(1L); };
  // AppEventLoop does not return until a modal result is set, so the touch has to come from a
  // timer that fires inside the loop.
  gui::Timer touch(1, [&] { Touch(w->IcoEsc.get()); });
  touch.Start();
  w->AppEventLoop();
  EXPECT_EQ(w->ModalResult(), gui::ModalValue(1L));
}

TEST_F(KeyboardWindow, TheHiddenWindowRunsUntilTheCloseEvent) {
  auto w = Make(false);
  w->Close = [&] { w->SetModalResult(1L); };
  // There is no visible icon to touch here, so the close event is posted to the window itself and
  // its Close handler sets the result.
  gui::Timer close(5, [&] { gui::PostAppEvent(gui::Event::Close, {}, {}, w.get()); });
  close.Start();
  w->AppEventLoop(true);
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(w->ModalResult(), gui::ModalValue(1L));
}

TEST_F(KeyboardWindow, ControlsScaleWithTheWindowAndRightLampsKeepTheirEdge) {
  auto w = Make(true);
  // The frame takes 4 of each dimension: 900 x 280 leaves a drawing area of 896 x 276, and
  // doubling that needs the 4 added back.
  w->SetSize({2 * 896 + 4, 2 * 276 + 4});  // the drawing area doubles
  gui::ProcessEvents();
  EXPECT_EQ(w->Key("KeyA")->CurrentPos(), (gui::Point{160, 184}));
  EXPECT_EQ(w->Key("KeyA")->CurrentSize(), (gui::Size{80, 80}));
  const gui::Size rsh = w->Key("KeyRSh")->CurrentSize();
  // Lamps are not scaled with their key: 12 is the lamp's 8 plus the gap of 4, measured from the
  // widened key's right edge.
  EXPECT_EQ(w->Lamp(kRSh)->CurrentPos(), (gui::Point{rsh.width - 12, 4}));
  EXPECT_EQ(w->Lamp(kLSh)->CurrentPos(), (gui::Point{4, 4}));
}

// Shown, the keyboard stays on the screen and off the window being typed
// into, and follows the focus to the next window.
TEST_F(KeyboardWindow, KeepsToTheScreenAndOffTheWindowTypedInto) {
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  const double h = screen.height;
  // With a height of 1024 this spans about 461 to 563 and cuts into the keyboard's own place, 264
  // to 544, so it must go elsewhere. The bottom is free, and the second window, up to about 205,
  // then covers that place and forces another move.
  windows[0x7001] = {0, 0.45 * h, screen.width, 0.55 * h};  // a dialog across the middle
  windows[0x7002] = {0, 0, screen.width, 0.2 * h};          // one low on the screen
  // Set before Make, so the first placement already has a window to avoid.
  focus = 0x7001;
  auto w = Make(true);
  const auto onScreen = [&] {
    const gui::Point at = w->CurrentPos();
    const gui::Size size = w->CurrentSize();
    return at.x >= 0 && at.y >= 0 && at.x + size.width <= screen.width && at.y + size.height <= screen.height;
  };
  EXPECT_TRUE(onScreen());
  EXPECT_FALSE(Overlap(w->CurrentPos(), w->CurrentSize(), windows[0x7001]));
  focus = 0x7002;
  // Nothing is touched here: the window has to notice the new focus by itself while qWaitFor keeps
  // events running, for at most 5000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Overlap(w->CurrentPos(), w->CurrentSize(), windows[0x7002]); }, 5000));
  EXPECT_TRUE(onScreen());
}

}  // namespace
}  // namespace keydeck
