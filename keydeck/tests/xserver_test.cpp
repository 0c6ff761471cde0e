// The keyboard program on a real X server (the display the test script
// starts, POS_X_DISPLAY): a touch on a key types into the window that has the
// input focus and leaves the focus there; under the Serbian Latin layout the
// key after P types and shows "š"; the pad's digits type digits with Num Lock
// off. Skipped without that display. And the program's hidden mode, offscreen.
#include "keydeck/keytable.h"
#include "keydeck/xkeyboard.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <poll.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace keydeck {
namespace {

using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

bool RunProgram(const std::vector<std::string>& args, const std::string& display) {
  const pid_t pid = Spawn(args, {"DISPLAY=" + display});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<Window> FindNamed(Display* d, Window w, const char* name) {
  char* title = nullptr;
  if (XFetchName(d, w, &title) && title) {
    const bool match = std::string(title) == name;
    XFree(title);
    XWindowAttributes a{};
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  std::optional<Window> found;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = FindNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

class KeyboardOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("POS_X_DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no X display for this test";
    display_ = d;
    dpy_ = XOpenDisplay(d);
    if (!dpy_) GTEST_SKIP() << "X display " << display_ << " cannot be opened";
    ASSERT_TRUE(RunProgram({"setxkbmap", "us"}, display_));

    // The window being typed into.
    target_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, 0, 0xffffff);
    XSelectInput(dpy_, target_, KeyPressMask | StructureNotifyMask);
    XMapWindow(dpy_, target_);
    for (XEvent e; XNextEvent(dpy_, &e), e.type != MapNotify;) {
    }

    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "keydeck";
    keydeck_ = Spawn({program.string()}, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(keydeck_, 0);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!(window_ = FindNamed(dpy_, DefaultRootWindow(dpy_), kTitle)) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(window_) << "the keyboard window did not appear";
    XSetInputFocus(dpy_, target_, RevertToParent, CurrentTime);
    XSync(dpy_, False);
  }

  void TearDown() override {
    if (keydeck_ > 0) {
      kill(keydeck_, SIGTERM);
      waitpid(keydeck_, nullptr, 0);
    }
    if (dpy_) {
      RunProgram({"setxkbmap", "us"}, display_);
      XCloseDisplay(dpy_);
    }
  }

  // Clicks the middle of a key as a finger would.
  void Touch(const char* member) {
    const KeyDef* k = FindKey(member);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, *window_, &a);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, *window_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    const int cx = x + k->x + k->width / 2;
    const int cy = y + a.height - k->y - k->height / 2;  // y-up in the drawing area
    XTestFakeMotionEvent(dpy_, -1, cx, cy, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
  }

  // The keysym of the next key press the target gets; NoSymbol after 10 s.
  KeySym NextKey() {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      while (XPending(dpy_)) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type != KeyPress) continue;
        KeySym sym = NoSymbol;
        char text[8];
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        return sym;
      }
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 100);
    }
    return NoSymbol;
  }

  Window Focus() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &w, &revert);
    return w;
  }

  std::string display_;
  Display* dpy_ = nullptr;
  Window target_ = 0;
  pid_t keydeck_ = 0;
  std::optional<Window> window_;
};

// One test: its parts share the display's keyboard and its layout.
TEST_F(KeyboardOnX, TouchesTypeIntoTheFocusedWindowUnderEachLayout) {
  Touch("KeyA");
  EXPECT_EQ(NextKey(), static_cast<KeySym>(XK_a));
  EXPECT_EQ(Focus(), target_);
  Touch("KeyZ");  // the sixth key of the upper row
  EXPECT_EQ(NextKey(), static_cast<KeySym>(XK_y));

  ASSERT_TRUE(RunProgram({"setxkbmap", "rs", "latin"}, display_));
  setenv("DISPLAY", display_.c_str(), 1);
  auto keyboard = OpenKeyboard();
  EXPECT_EQ(keyboard->Character(219), "\xc5\xa1");  // the key after P shows "š"
  EXPECT_EQ(keyboard->Character(89), "z");
  Touch("KeyUglOtv");
  EXPECT_EQ(NextKey(), static_cast<KeySym>(XK_scaron));
  EXPECT_EQ(Focus(), target_);

  // A fresh X server starts with Num Lock off: the pad's digits still type
  // digits, and Num Lock is left as it was.
  const unsigned numLock = XkbKeysymToModifiers(dpy_, XK_Num_Lock);
  ASSERT_NE(numLock, 0u);
  XkbLockModifiers(dpy_, XkbUseCoreKbd, numLock, 0);
  XSync(dpy_, False);
  const std::pair<const char*, KeySym> pad[] = {{"KeyNP1", XK_KP_1}, {"KeyNP7", XK_KP_7}, {"KeyNP0", XK_KP_0}};
  for (const auto& [member, sym] : pad) {
    Touch(member);
    EXPECT_EQ(NextKey(), sym) << member;
  }
  XkbStateRec state{};
  ASSERT_EQ(XkbGetState(dpy_, XkbUseCoreKbd, &state), Success);
  EXPECT_EQ(state.locked_mods & numLock, 0u);
}

// In its hidden mode the program waits for its close event as in its shown
// mode, instead of ending at once. Needs no X server.
TEST(KeyboardProgram, TheHiddenModeRunsUntilItIsEnded) {
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "keydeck";
  for (const char* arg : {"False", "1", ""}) {
    const pid_t pid = Spawn({program.string(), arg}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(2s);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "\"" << arg << "\": the program ended by itself";
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
}

}  // namespace
}  // namespace keydeck
