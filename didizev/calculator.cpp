#include "didizev/calculator.h"

#include "didizev/text.h"

namespace didizev {

namespace {

constexpr const char* kCrLf = "\r\n";

// One display picture per number of decimals, all 14 places wide. The one for a
// single decimal has no separator after its first digit, as users know it.
const char* Picture(int decimals) {
    switch (decimals) {
        case 0: return "99,999,999,999";
        case 1: return "9999,999,999.9";
        case 2: return "999,999,999.99";
        case 3: return "99,999,999.999";
        case 4: return "9,999,999.9999";
        default: return nullptr;
    }
}

}  // namespace

Calculator::Calculator(int decimals) : nDeci_(decimals) {
    cPict_ = Picture(2);
    SetDec();
}

void Calculator::SetDec() {
    if (const char* p = Picture(nDeci_)) cPict_ = p;
}

std::string Calculator::Line(const Decimal& n, std::string_view tail) const {
    return Transform(n, cPict_).append(tail) + kCrLf;
}

Calculator::Effect Calculator::OnKeyClick(long key) {
    Effect fx;
    if (key == kKeyEsc) {
        fx.close = true;
    } else if (key == kKeyBackspace) {
        if (!cBuff_.empty()) cBuff_.pop_back();
        Show(cBuff_);
    } else if (key == kKeyDelete || key == 'C' || key == 'c') {
        cBuff_.clear();  // the entry only: accumulator and operator stay
        Show(cBuff_);
    } else if (key == kKeyEnter) {
        Enter(fx);
    } else if (key == 'D' || key == 'd') {
        nDeci_ = nDeci_ + 1 > 4 ? 0 : nDeci_ + 1;
        SetDec();
        Show("decimala-" + std::to_string(nDeci_));
    } else if (key == ',' || key == '.') {
        if (cBuff_.find('.') == std::string::npos) cBuff_ += '.';
        Show(cBuff_);
    } else if (key == '*' || key == '+' || key == '-' || key == '/') {
        SetSign(static_cast<char>(key), fx);
    } else if (key >= '0' && key <= '9') {
        cBuff_ += static_cast<char>(key);
        Show(cBuff_);
    }
    return fx;
}

bool Calculator::Apply() {
    const Decimal v = Val(cBuff_);
    switch (cSign_) {
        case '+': nMemo_ = nMemo_ + v; break;
        case '-': nMemo_ = nMemo_ - v; break;
        case '*': nMemo_ = nMemo_ * v; break;
        case '/':
            if (v.IsZero()) return false;
            nMemo_ = nMemo_ / v;
            break;
        default: nMemo_ = v; break;
    }
    return true;
}

// A division by zero ends the calculation: the message takes the place of the
// result on the display and the tape, and the calculator starts afresh.
void Calculator::DivisionByZero(Effect& fx) {
    fx.tape += std::string(kDivisionByZero) + kCrLf + " " + kCrLf;
    nMemo_ = Decimal();
    cSign_ = 'Z';
    cBuff_.clear();
    Show(kDivisionByZero);
}

void Calculator::SetSign(char op, Effect& fx) {
    const Decimal v = Val(cBuff_);
    const bool ok = Apply();
    fx.tape += Line(v, std::string_view(&op, 1));
    if (!ok) return DivisionByZero(fx);
    cSign_ = op;
    cBuff_.clear();
    Show(cBuff_);
}

void Calculator::Enter(Effect& fx) {
    fx.tape += Line(Val(cBuff_), " ");
    if (!Apply()) return DivisionByZero(fx);
    Show(Transform(nMemo_, cPict_));
    fx.tape += Line(nMemo_, "=") + " " + kCrLf;
    cSign_ = 'Z';
    // The result stays as the entry, rounded: a calculation goes on from it.
    cBuff_ = Str(nMemo_, 14, nDeci_);
    fx.clipboard = AllTrim(cBuff_);
}

}  // namespace didizev
