// The on-screen calculator: a display, a keypad of 17 buttons and a paper
// tape, over the adding machine of calculator.h.
//
// Every keypad button posts its key code to the drawing area, so a touch and a
// key press go through the same handler, OnKeyClick, and the buttons never
// take the input focus. The window is modeless and stays on top; KALKULATOR
// keeps at most one open.
#pragma once

#include "didizev/calculator.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace didizev {

// The number of decimals a calculator starts with: 2 when the program starts;
// a closing calculator leaves its own choice here for the next one.
int CalculatorDecimals();
void SetCalculatorDecimals(int decimals);

class TCalculator : public gui::Dialog {
public:
    // Defaults: the desktop, position {313, 177}, size {288, 254}; the font
    // "8.Arial" is appended to the presentation parameters.
    explicit TCalculator(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                         std::optional<gui::Point> pos = std::nullopt,
                         std::optional<gui::Size> size = std::nullopt, gui::PresParams pp = {},
                         bool visible = false);
    std::string ClassName() const override { return "TCalculator"; }

    // Builds the dialog and its controls, then OnFormLoad.
    bool Create() override;
    // A fresh calculation with the decimals of CalculatorDecimals().
    void OnFormLoad();
    void OnKeyClick(long key);

    const Calculator& Engine() const { return calc_; }

    gui::Static oEdit;
    gui::PushButton oPb0, oPb1, oPb2, oPb3, oPb4, oPb5, oPb6, oPb7, oPb8, oPb9;
    gui::PushButton oPbDec, oPbMinus, oPbPlus, oPbDevide, oPbMultiplay, oPbEqual, oPbClear;
    gui::Mle oTrack;

private:
    friend void KALKULATOR();
    void MakeKey(gui::PushButton& button, const char* caption, long key);
    void OnClose();

    Calculator calc_;
    bool freeOnClose_ = false;  // made by KALKULATOR, which keeps no pointer
};

// Opens the calculator, or brings the open one forward with its entry and
// tape as they are, and gives it the input focus.
void KALKULATOR();

}  // namespace didizev
