// The adding machine behind the on-screen calculator: keys in; the display
// text, the lines for the paper tape and the result for the clipboard out.
// No window here: TCalculator (calculator_window.h) shows what this computes.
#pragma once

#include "didizev/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace didizev {

// Key codes the calculator knows besides character keys.
inline constexpr long kKeyBackspace = 8;
inline constexpr long kKeyEnter = 13;
inline constexpr long kKeyEsc = 27;
inline constexpr long kKeyDelete = 65582;

// Shown instead of a result when a division by zero was asked for.
inline constexpr const char* kDivisionByZero = "Deljenje nulom";

class Calculator {
public:
    // What one key changed outside the calculator's own state.
    struct Effect {
        bool close = false;                    // Esc: the window should close
        std::string tape;                      // lines to append to the tape
        std::optional<std::string> clipboard;  // a result to put on the clipboard
    };

    // decimals: 0 to 4, the number of decimals to start with.
    explicit Calculator(int decimals);

    Effect OnKeyClick(long key);

    const std::string& Display() const { return display_; }
    int nDeci() const { return nDeci_; }
    const std::string& cPict() const { return cPict_; }
    const Decimal& nMemo() const { return nMemo_; }
    const std::string& cBuff() const { return cBuff_; }
    char cSign() const { return cSign_; }

private:
    void SetDec();
    void SetSign(char op, Effect& fx);
    void Enter(Effect& fx);
    // Applies the pending operator to the entry; false on a division by zero.
    bool Apply();
    void DivisionByZero(Effect& fx);
    std::string Line(const Decimal& n, std::string_view tail) const;
    void Show(std::string text) { display_ = std::move(text); }

    int nDeci_ = 2;
    std::string cPict_;
    Decimal nMemo_;
    std::string cBuff_;
    char cSign_ = 'Z';
    std::string display_;
};

}  // namespace didizev
