/*
 * Runs an on-screen calculator in which keypad presses and typed keys take one path: a key code
 * reaches the drawing area, OnKeyClick hands it to the calculation engine, and the effect that
 * comes back is copied to display, tape, clipboard or a close event. The window holds no
 * arithmetic state besides the engine. The number of decimals is shared through a file-level
 * variable, read when a calculation starts and written back on closing. KALKULATOR looks for a
 * live calculator among the desktop's children before it makes one that frees itself when closed.
 */
#include "didizev/calculator_window.h"

#include "didizev/clipboard.h"
#include "didizev/gui_placement.h"
#include "didizev/window_api.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <utility>
#include <vector>

namespace didizev {

namespace {

// A closing calculator overwrites whatever SetCalculatorDecimals stored while its window was open.
int g_decimals = 2;

// Works on its own copy of the list, and the font goes last, behind any entries the caller gave.
gui::PresParams WithFont(gui::PresParams pp) {
    pp.push_back({gui::Pp::Font, std::string("8.Arial")});
    return pp;
}

const gui::PresParams kKeyLook = {{gui::Pp::Background, -40L}, {gui::Pp::Foreground, -58L},
                                  {gui::Pp::Font, std::string("18.Tahoma")}};

}  // namespace

int CalculatorDecimals() { return g_decimals; }
void SetCalculatorDecimals(int decimals) { g_decimals = decimals; }

// The controls are only constructed here, with this dialog as parent; Create builds them later.
// Keys sit on a grid of 32 units, and the column at x 240 holds two double keys: "=" from y 8 to
// 72 and "+" from 72 to 136, with "-" above at 136.
TCalculator::TCalculator(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                         std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent, owner, pos.value_or(gui::Point{313, 177}), size.value_or(gui::Size{288, 254}),
                  WithFont(std::move(pp)), visible),
      oEdit(this, nullptr, {8, 176}, {264, 36},
            {{gui::Pp::Background, 1L}, {gui::Pp::Foreground, 5L}, {gui::Pp::Font, std::string("18.Tahoma Bold")}}),
      oPb0(this, nullptr, {144, 8}, {64, 32}, kKeyLook),
      oPb1(this, nullptr, {144, 40}, {32, 32}, kKeyLook),
      oPb2(this, nullptr, {176, 40}, {32, 32}, kKeyLook),
      oPb3(this, nullptr, {208, 40}, {32, 32}, kKeyLook),
      oPb4(this, nullptr, {144, 72}, {32, 32}, kKeyLook),
      oPb5(this, nullptr, {176, 72}, {32, 32}, kKeyLook),
      oPb6(this, nullptr, {208, 72}, {32, 32}, kKeyLook),
      oPb7(this, nullptr, {144, 104}, {32, 32}, kKeyLook),
      oPb8(this, nullptr, {176, 104}, {32, 32}, kKeyLook),
      oPb9(this, nullptr, {208, 104}, {32, 32}, kKeyLook),
      oPbDec(this, nullptr, {208, 8}, {32, 32}, kKeyLook),
      oPbMinus(this, nullptr, {240, 136}, {32, 32}, kKeyLook),
      oPbPlus(this, nullptr, {240, 72}, {32, 64}, kKeyLook),
      oPbDevide(this, nullptr, {176, 136}, {32, 32}, kKeyLook),
      oPbMultiplay(this, nullptr, {208, 136}, {32, 32}, kKeyLook),
      oPbEqual(this, nullptr, {240, 8}, {32, 64}, kKeyLook),
      oPbClear(this, nullptr, {144, 136}, {32, 32}, kKeyLook),
      oTrack(this, nullptr, {8, 8}, {135, 160},
             {{gui::Pp::Background, 1L}, {gui::Pp::Foreground, 7L}, {gui::Pp::Font, std::string("8.Courier NEW")}}),
      calc_(g_decimals) {
    Title = "Kalkulator";
    TaskList = true;
    SysMenu = true;
    MinButton = false;
    MaxButton = false;
    TitleBar = true;
    AlwaysOnTop = true;
    Resizable = false;
    // Both handlers hold the bare object pointer, so neither may be called once the object is
    // deleted.
    Close = [this] { OnClose(); };
    drawingArea()->KeyBoard = [this](long key) { OnKeyClick(key); };

    oEdit.Options = gui::StaticOption::Right | gui::StaticOption::VCentre;
    MakeKey(oPb0, "0", '0');
    MakeKey(oPb1, "1", '1');
    MakeKey(oPb2, "2", '2');
    MakeKey(oPb3, "3", '3');
    MakeKey(oPb4, "4", '4');
    MakeKey(oPb5, "5", '5');
    MakeKey(oPb6, "6", '6');
    MakeKey(oPb7, "7", '7');
    MakeKey(oPb8, "8", '8');
    MakeKey(oPb9, "9", '9');
    MakeKey(oPbDec, ".", '.');
    MakeKey(oPbMinus, "-", '-');
    MakeKey(oPbPlus, "+", '+');
    MakeKey(oPbDevide, "/", '/');
    MakeKey(oPbMultiplay, "*", '*');
    MakeKey(oPbEqual, "=", kKeyEnter);  // finishes as Enter does
    MakeKey(oPbClear, "C", kKeyDelete);
    oTrack.SetHorizScroll(false);
    // The user may change the tape, so OnKeyClick appends to what the control holds and keeps no
    // copy.
    oTrack.SetEditable(true);
    oTrack.SetWordWrap(true);
    oTrack.SetTabStop(false);
}

// A keypad key never takes the focus; it posts its key code to the drawing
// area, where it is handled in turn with typed keys.
void TCalculator::MakeKey(gui::PushButton& button, const char* caption, long key) {
    button.SetCaption(caption);
    button.SetTabStop(false);
    button.SetPointerFocus(false);
    // The key code is captured by value because the parameter is gone by the time the button is
    // pressed.
    button.Activate = [this, key] { gui::PostAppEvent(gui::Event::Keyboard, key, {}, drawingArea()); };
}

// The dialog comes first since it is the parent of the controls; if it fails, none of them is
// created and OnFormLoad does not run.
bool TCalculator::Create() {
    if (!gui::Dialog::Create()) return false;
    for (gui::Window* w : std::initializer_list<gui::Window*>{
             &oEdit, &oPb0, &oPb1, &oPb2, &oPb3, &oPb4, &oPb5, &oPb6, &oPb7, &oPb8, &oPb9, &oPbDec, &oPbMinus,
             &oPbPlus, &oPbDevide, &oPbMultiplay, &oPbEqual, &oPbClear, &oTrack})
        w->Create();
    OnFormLoad();
    return true;
}

void TCalculator::OnFormLoad() {
    // Replaces the engine made in the constructor, so a SetCalculatorDecimals call between
    // construction and Create still counts.
    calc_ = Calculator(g_decimals);
    oEdit.SetCaption(calc_.Display());
}

void TCalculator::OnKeyClick(long key) {
    Calculator::Effect fx = calc_.OnKeyClick(key);
    if (fx.close) {
        // Through the queue, so that this handler has returned first.
        gui::PostAppEvent(gui::Event::Close, {}, {}, this);
        // A closing key leaves display, tape and clipboard as they were.
        return;
    }
    oEdit.SetCaption(calc_.Display());
    if (!fx.tape.empty()) {
        const std::string tape = oTrack.GetData() + fx.tape;
        oTrack.SetData(tape);
        // Passing the full length as the position moves the view to the newest entry at the end.
        oTrack.SetFirstChar(static_cast<int>(tape.size()));
    }
    // Tests whether there is a text to copy, not whether it has characters: an empty one would
    // still replace the clipboard's content.
    if (fx.clipboard) CLIPBOARDPUT(*fx.clipboard);
}

// The choice of decimals outlives the window; the rest goes with it. The
// object itself is freed once the close event has been handled.
void TCalculator::OnClose() {
    // Taken before Destroy, while the engine's state is certain to be there.
    g_decimals = calc_.nDeci();
    Destroy();
    // The deletion waits for the event loop because this method runs inside the Close callback, a
    // member of the object being deleted. A window made in any other way stays with its owner.
    if (freeOnClose_) QMetaObject::invokeMethod(qApp, [this] { delete this; }, Qt::QueuedConnection);
}

void KALKULATOR() {
    gui::Desktop* desktop = gui::AppDesktop();
    std::vector<std::string> classes;
    // One entry per child, in the same order, so the index found here also serves for Children().
    // A child not created gets an empty name: it keeps its place but cannot match.
    for (gui::Window* w : desktop->Children()) classes.push_back(w->IsCreated() ? w->ClassName() : "");
    const std::size_t found = APIFINDCHILD(classes, "TCalculator");
    TCalculator* calc = nullptr;
    if (found < classes.size()) {
        // The cast is unchecked and rests on the class name, so no other window class may return
        // "TCalculator".
        calc = static_cast<TCalculator*>(desktop->Children()[found]);
    } else {
        calc = new TCalculator(desktop);
        calc->freeOnClose_ = true;
        calc->Create();
        // Centred while still hidden, as the constructor's default is invisible, so the window
        // does not jump on screen.
        CENTERTOPARENT(*calc);
        calc->Show();
    }
    // The keyboard handler hangs on the drawing area, so typed keys need the focus there and not
    // on the dialog.
    gui::SetAppFocus(calc->drawingArea());
}

}  // namespace didizev
