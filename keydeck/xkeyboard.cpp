#include "keydeck/xkeyboard.h"

#include "keydeck/vkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace keydeck {

namespace {

class NoKeyboard : public Keyboard {
 public:
  void Inject(int, bool) override {}
  long Layout() override { return 0; }
  std::string Character(int) override { return {}; }
  unsigned long FocusWindow() override { return 0; }
  void SetFocusWindow(unsigned long) override {}
  std::optional<gui::Rect> WindowRect(unsigned long) override { return std::nullopt; }
};

class XKeyboard : public Keyboard {
 public:
  explicit XKeyboard(Display* display) : display_(display) {}
  ~XKeyboard() override { XCloseDisplay(display_); }

  void Inject(int vk, bool release) override {
    const int keycode = X11Keycode(vk);
    if (keycode == 0) return;
    // A pad digit with X's Num Lock off would type Home, End, Delete...: Num
    // Lock is locked around the key and put back as it was.
    const unsigned numLock = TypesWithNumLock(vk) ? NumLockOff() : 0;
    if (numLock) XkbLockModifiers(display_, XkbUseCoreKbd, numLock, numLock);
    XTestFakeKeyEvent(display_, static_cast<unsigned>(keycode), release ? False : True, CurrentTime);
    if (numLock) XkbLockModifiers(display_, XkbUseCoreKbd, numLock, 0);
    XFlush(display_);
  }

  // The XKB group in use, numbered from 1 (0 stays "not read yet").
  long Layout() override {
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return 0;
    return state.group + 1;
  }

  std::string Character(int vk) override {
    const int keycode = X11Keycode(vk);
    if (keycode == 0) return {};
    // The map is read afresh each time: a layout loaded since (setxkbmap)
    // must show at once, and the server sends this connection no notices.
    XkbDescPtr xkb = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb) return {};
    KeySym sym = NoSymbol;
    const int groups = XkbKeyNumGroups(xkb, keycode);
    if (groups > 0) {
      int group = static_cast<int>(Layout()) - 1;
      if (group < 0 || group >= groups) group = 0;
      sym = XkbKeySymEntry(xkb, keycode, 0, group);
    }
    XkbFreeKeyboard(xkb, 0, True);
    char utf8[8] = {};
    const int n = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(sym), utf8, sizeof utf8);
    if (n <= 1 || static_cast<unsigned char>(utf8[0]) < 0x20) return {};
    return std::string(utf8, static_cast<std::size_t>(n - 1));
  }

  unsigned long FocusWindow() override {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
  }

  void SetFocusWindow(unsigned long window) override {
    if (window == 0) return;
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XFlush(display_);
  }

  std::optional<gui::Rect> WindowRect(unsigned long window) override {
    if (window == 0) return std::nullopt;
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes rootAttributes{}, attributes{};
    Window child = 0;
    int x = 0, y = 0;
    // The window may be gone by now: its error is an answer, not the end
    // of this program.
    XSync(display_, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool read = XGetWindowAttributes(display_, root, &rootAttributes) &&
                      XGetWindowAttributes(display_, window, &attributes) &&
                      XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child);
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!read) return std::nullopt;
    const double top = rootAttributes.height - y;
    return gui::Rect{double(x), top - attributes.height, double(x + attributes.width), top};
  }

 private:
  // Num Lock's modifier when it is not locked now; 0 when it is (or when
  // no key carries it).
  unsigned NumLockOff() {
    const unsigned mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
    XkbStateRec state{};
    if (mask == 0 || XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return 0;
    return (state.locked_mods & mask) ? 0 : mask;
  }

  Display* display_;
};

}  // namespace

std::unique_ptr<Keyboard> OpenKeyboard() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::make_unique<NoKeyboard>();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return std::make_unique<NoKeyboard>();
  }
  return std::make_unique<XKeyboard>(display);
}

}  // namespace keydeck
