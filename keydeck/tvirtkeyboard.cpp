/*
 * Builds the keyboard window from the key and lamp tables and keeps it clear of the window being
 * typed into. The constructor makes the controls; Create makes their widgets, and OnFormLoad
 * anchors them, captions the keys and, in shown mode, starts the focus timer. A pressed key calls
 * logic_, which works back through the KeyboardPort methods to inject keys, switch lamps and
 * refresh captions. RefPos is set during a drag and holds off KeepClear, which otherwise runs when
 * the focus no longer matches watchedFocus_.
 */
#include "keydeck/tvirtkeyboard.h"

#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

#include <QString>
#include <QWidget>
#include <algorithm>

// The keyboard's own pictures (its lamps and the close icon) live in a
// resource file of this program, which a static library must load by hand.
static void InitKeydeckPictures() { Q_INIT_RESOURCE(keydeck); }

namespace keydeck {

namespace {

// How often the input focus is looked at while the window shows.
constexpr int kFocusWatchHundredths = 25;

gui::PresParams KeyLook(const std::string& font) {
  return {{gui::Pp::Background, gui::Colour::ButtonFace},
          {gui::Pp::Foreground, gui::Colour::ButtonText},
          {gui::Pp::Font, font}};
}

}  // namespace

TVirtKeyBoard::TVirtKeyBoard(std::unique_ptr<Keyboard> keyboard, gui::Window* parent, gui::Window* owner,
                             std::optional<gui::Point> pos, std::optional<gui::Size> size, gui::PresParams pp,
                             bool visible)
    : gui::Dialog(parent, owner, pos.value_or(gui::Point{kDialogX, kDialogY}),
                  size.value_or(gui::Size{kDialogWidth, kDialogHeight}), std::move(pp), visible),
      keyboard_(std::move(keyboard)) {
  InitKeydeckPictures();
  Init();
}

// Defined here because the header only declares gui::Timer, and deleting focusWatch_ needs the
// whole type.
TVirtKeyBoard::~TVirtKeyBoard() = default;

void TVirtKeyBoard::Init() {
  Title = kTitle;
  TitleBar = false;
  TaskList = false;
  SysMenu = false;
  MinButton = false;
  MaxButton = false;
  AlwaysOnTop = true;
  // A thin frame: the drawing area (896 x 276) holds the whole key field.
  Border = 2;
  drawingArea()->SetSize(ClientSize());
  drawingArea()->SetColorBg(gui::Colour::DialogBackground);
  drawingArea()->Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(anchorTable_); };

  gui::Window* area = drawingArea();
  Info = std::make_unique<gui::Static>(
      area, nullptr, gui::Point{724, 232}, gui::Size{128, 40},
      gui::PresParams{{gui::Pp::Background, gui::Colour::White}, {gui::Pp::Font, std::string(kKeyFont)}});
  Info->SetCaption(std::string(kTitle));
  Info->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre;
  Info->SetTrackPointer(true);
  Info->LbDown = [this](gui::Point p) { OnLbDown(p); };
  Info->LbUp = [this](gui::Point) { OnLbUp(); };
  Info->Motion = [this](gui::Point p) { OnMotion(p); };

  IcoEsc = std::make_unique<gui::Static>(area, nullptr, gui::Point{856, 232}, gui::Size{36, 36});
  IcoEsc->Type = gui::StaticType::Icon;
  IcoEsc->SetCaption(kIconClose);
  IcoEsc->LbClick = [this](gui::Point) { gui::PostAppEvent(gui::Event::Close, {}, {}, this); };

  for (const KeyDef& def : KeyTable()) MakeKey(def);
}

void TVirtKeyBoard::MakeKey(const KeyDef& def) {
  gui::Window* area = drawingArea();
  const gui::Point pos{static_cast<double>(def.x), static_cast<double>(def.y)};
  const gui::Size size{static_cast<double>(def.width), static_cast<double>(def.height)};
  std::unique_ptr<gui::PushButton> key;
  if (def.cls == KeyClass::VirtButton)
    key = std::make_unique<TVirtButton>(area, nullptr, pos, size, KeyLook(cFont));
  else
    key = std::make_unique<gui::PushButton>(area, nullptr, pos, size, KeyLook(kKeyFont));
  key->SetCaption(std::string(def.caption));
  key->SetTabStop(false);
  key->SetPointerFocus(false);
  // SetKeybLayOut reads this back as an int; a key with code 0 keeps an empty Cargo and is passed
  // over there.
  if (def.vk != 0) key->Cargo = def.vk;
  // def is held by reference here and by address in keys_, so the key table must outlive the
  // window.
  key->Activate = [this, &def] { logic_.Activate(def); };
  gui::PushButton& made = *key;
  keys_.push_back({&def, std::move(key)});
  for (const LampDef& lamp : Indicators())
    if (lamp.key == def.member) MakeLamp(lamp, made);
}

void TVirtKeyBoard::MakeLamp(const LampDef& def, gui::PushButton& key) {
  auto lamp = std::make_unique<gui::Static>(&key, nullptr, gui::Point{static_cast<double>(def.x),
                                                                     static_cast<double>(def.y)},
                                            gui::Size{8, 8});
  lamp->Type = gui::StaticType::Icon;
  lamp->SetCaption(kIconOff);
  if (def.anchoredRight) Anchor.push_back({lamp.get(), {"XR", "YF"}, {"XF", "YF"}});
  lamps_[def.flag] = std::move(lamp);
}

// Each parent is created before its children: the dialog, then a key, then that key's lamps.
// OnFormLoad comes last, since it works on the finished controls.
bool TVirtKeyBoard::Create() {
  if (!gui::Dialog::Create()) return false;
  Info->Create();
  IcoEsc->Create();
  for (KeyControl& k : keys_) {
    k.button->Create();
    for (const LampDef& lamp : Indicators())
      if (lamp.key == k.def->member) lamps_[lamp.flag]->Create();
  }
  OnFormLoad();
  return true;
}

void TVirtKeyBoard::OnFormLoad() {
  if (lShow) {
    Show();
  } else {
    IcoEsc->Hide();
    // From x 724 a width of 170 reaches 894, past the hidden icon's right edge at 892 and still
    // inside the 896 wide drawing area.
    Info->SetSize({170, 40});
  }
  for (gui::Window* child : drawingArea()->Children()) Anchor.push_back({child, {"XC", "YC"}, {"XC", "YC"}});
  anchorTable_ = didizev::ANCHORING(Anchor);
  GetKeybLayOut();
  // Placed once the keys scale with the window: it may have to shrink.
  if (lShow) WatchFocus();
}

void TVirtKeyBoard::Show() {
  // A touch must leave the focus in the window being typed into.
  if (QWidget* w = Widget()) {
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt hides a widget whose window flags change, so this has to come before the dialog is shown.
    w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  }
  gui::Dialog::Show();
}

void TVirtKeyBoard::WatchFocus() {
  KeepClear();
  // The focus moves without a word to this program: it is looked at.
  if (!focusWatch_) focusWatch_ = std::make_unique<gui::Timer>(kFocusWatchHundredths, [this] {
    if (keyboard_->FocusWindow() != watchedFocus_) KeepClear();
  });
  focusWatch_->Start();
}

void TVirtKeyBoard::KeepClear() {
  if (RefPos) return;  // being dragged: the finger places it
  watchedFocus_ = keyboard_->FocusWindow();
  const QWidget* own = Widget();
  std::optional<gui::Rect> typing;
  // typing stays empty when nothing has the focus, when this window has it itself (as after
  // OnDlgDown) or when the rectangle cannot be read; PlaceKeyboard then gets no window to avoid.
  if (watchedFocus_ != 0 && !(own && own->winId() == watchedFocus_)) typing = keyboard_->WindowRect(watchedFocus_);
  const KeyPlace place = PlaceKeyboard(gui::AppDesktop()->ClientSize(), {CurrentPos(), CurrentSize()}, typing);
  if (place.size != CurrentSize()) SetSize(place.size);
  if (place.pos != CurrentPos()) SetPos(place.pos);
  // Where no window manager keeps it on top, the window just focused came
  // over it.
  if (QWidget* w = Widget()) w->raise();
}

void TVirtKeyBoard::OnLbDown(gui::Point pos) { RefPos = pos; }

void TVirtKeyBoard::OnMotion(gui::Point pos) {
  // Positions are relative to the label, which moves along with the window, so RefPos stays fixed.
  // Grabbed at {10, 10} with the pointer now at {15, 12}, a window at {275, 264} goes to {280,
  // 266}; the pointer is then at {10, 10} of the label again, and the equality test ends it there.
  if (!RefPos || pos == *RefPos) return;
  const gui::Point at = CurrentPos();
  SetPos({at.x + pos.x - RefPos->x, at.y + pos.y - RefPos->y});
}

// The window stays where it was dropped. If the focus changed during the drag, KeepClear left
// watchedFocus_ alone, so the next timer tick still sees the difference and places the window.
void TVirtKeyBoard::OnLbUp() { RefPos.reset(); }

// Pairs with OnDlgUp and must not be nested: nWin has room for one window, and a second call would
// store this window over the one to go back to.
void TVirtKeyBoard::OnDlgDown(gui::Window& control) {
  nWin = keyboard_->FocusWindow();
  if (QWidget* w = control.Widget()) keyboard_->SetFocusWindow(static_cast<unsigned long>(w->window()->winId()));
}

void TVirtKeyBoard::OnDlgUp() {
  if (QWidget* w = Widget()) w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  keyboard_->SetFocusWindow(nWin);
}

void TVirtKeyBoard::GetKeybLayOut() {
  const long layout = keyboard_->Layout();
  if (layout != nLayOut) nLayOut = layout;
  // Captions are redone even when the layout number is the same, because their case also follows
  // Caps.
  SetKeybLayOut();
}

void TVirtKeyBoard::SetKeybLayOut() {
  for (gui::Window* child : drawingArea()->Children()) {
    if (child->ClassName() != "TVirtButton") continue;
    const int* vk = std::any_cast<int>(&child->Cargo);
    if (!vk || !FollowsLayout(*vk)) continue;
    const QString c = QString::fromStdString(keyboard_->Character(*vk));
    // A key the layout gives no character (or a dead key) keeps its caption.
    if (c.isEmpty()) continue;
    static_cast<gui::PushButton*>(child)->SetCaption((IsSet(kCaps) ? c.toUpper() : c.toLower()).toStdString());
  }
}

gui::PushButton* TVirtKeyBoard::Key(std::string_view member) const {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const KeyControl& k) { return k.def->member == member; });
  return it == keys_.end() ? nullptr : it->button.get();
}

// Posted, so the key's Activate runs after the present handler has finished. A member without a
// key gives nullptr, which PostAppEvent drops.
void TVirtKeyBoard::PostActivate(Flag flag) {
  gui::PostAppEvent(gui::Event::Activate, {}, {}, Key(FlagKey(flag).member));
}

void TVirtKeyBoard::ShowLamp(Flag flag, bool on) { lamps_[flag]->SetCaption(on ? kIconOn : kIconOff); }

}  // namespace keydeck
