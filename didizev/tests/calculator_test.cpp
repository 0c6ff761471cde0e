/*
 * Drives the calculator engine key by key, without a window, and compares the display, the tape
 * and the clipboard text. Session feeds characters to OnKeyClick and gathers the effects each key
 * returns, because the engine reports tape lines, clipboard text and closing instead of carrying
 * them out. A later Type call goes on from the state the earlier keys left.
 */
#include "didizev/calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace didizev {
namespace {

// Keys as characters: '\r' Enter, '\b' Backspace, '\x7f' the Delete key (the C
// button), '\x1b' Esc; every other character is its own key code.
struct Session {
    Calculator calc;
    std::string tape;
    // Keeps this marker until a key delivers a result, so a test can tell that nothing was copied.
    std::string clipboard = "(none)";
    bool closed = false;

    explicit Session(int decimals, const std::string& keys = "") : calc(decimals) { Type(keys); }
    Session& Type(const std::string& keys) {
        for (char ch : keys) {
            // The cast keeps characters above 127 from turning into negative key codes where char
            // is signed.
            long key = ch == '\x7f' ? kKeyDelete : static_cast<unsigned char>(ch);
            Calculator::Effect fx = calc.OnKeyClick(key);
            tape += fx.tape;
            if (fx.clipboard) clipboard = *fx.clipboard;
            closed = closed || fx.close;
        }
        return *this;
    }
};

TEST(Calculator, KeySequences) {
    struct Case {
        const char* keys;
        int decimals;
        const char* display;
        const char* tape;
        const char* clipboard;
    };
    // An operator writes the entry with its sign to the tape; Enter writes the entry, the result
    // and a blank line. The clipboard gets the result without padding or group commas. "\x7f"
    // stands in a literal of its own because the 4 after it would be read as part of the hex
    // number.
    const Case cases[] = {
        {"12+3\r", 2, "         15.00",
         "         12.00+\r\n          3.00 \r\n         15.00=\r\n \r\n", "15.00"},
        {"7\r", 2, "          7.00", "          7.00 \r\n          7.00=\r\n \r\n", "7.00"},
        {"5-8\r", 2, "         -3.00", "          5.00-\r\n          8.00 \r\n         -3.00=\r\n \r\n", "-3.00"},
        // The clear keys clear only the entry.
        {"5+3C4\r", 2, "          9.00", "          5.00+\r\n          4.00 \r\n          9.00=\r\n \r\n", "9.00"},
        {"5+3c4\r", 0, "             9", "             5+\r\n             4 \r\n             9=\r\n \r\n", "9"},
        {"5+3\x7f" "4\r", 2, "          9.00", "          5.00+\r\n          4.00 \r\n          9.00=\r\n \r\n", "9.00"},
        // An operator right after another applies the first one with 0.
        {"5++", 2, "", "          5.00+\r\n          0.00+\r\n", "(none)"},
        {"5**", 2, "", "          5.00*\r\n          0.00*\r\n", "(none)"},
        // Groups only where a digit stands to the left; one decimal's picture
        // has no separator after its first digit.
        {"1234567\r", 2, "  1,234,567.00", "  1,234,567.00 \r\n  1,234,567.00=\r\n \r\n", "1234567.00"},
        {"1234567890.12\r", 1, "1234,567,890.1", "1234,567,890.1 \r\n1234,567,890.1=\r\n \r\n", "1234567890.1"},
        {"2/8\r", 4, "        0.2500", "        2.0000/\r\n        8.0000 \r\n        0.2500=\r\n \r\n", "0.2500"},
        // Typing shows the buffer as typed; "," enters "."; a second point is ignored.
        {"1,5.2", 2, "1.52", "", "(none)"},
        {"12\b", 2, "1", "", "(none)"},
        {"\b", 2, "", "", "(none)"},
        // "=" typed on the keyboard does nothing; only Enter finishes.
        {"4+4=", 2, "4", "          4.00+\r\n", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Session r(c.decimals, c.keys);
        EXPECT_EQ(r.calc.Display(), c.display);
        EXPECT_EQ(r.tape, c.tape);
        EXPECT_EQ(r.clipboard, c.clipboard);
    }
}

TEST(Calculator, ChainingGoesOnFromTheRoundedResult) {
    // 10 / 3 is kept as 3.33, so times 3 makes 9.99 and not 10.
    Session r(2, "10/3\r");
    EXPECT_EQ(r.calc.cBuff(), "          3.33");
    r.Type("*3\r");
    EXPECT_EQ(r.calc.Display(), "          9.99");
    EXPECT_EQ(r.clipboard, "9.99");
}

TEST(Calculator, DigitsAndBackspaceWorkOnTheResultText) {
    Session r(2, "12+3\r3");
    EXPECT_EQ(r.calc.Display(), "         15.003");
    EXPECT_EQ(r.calc.cBuff(), "         15.003");
    r.Type("+1\r");
    EXPECT_EQ(r.clipboard, "16.00");  // 15.003 + 1, shown with two decimals

    // Backspace cuts the last character of the formatted result, padding included.
    Session b(2, "12+3\r\b");
    EXPECT_EQ(b.calc.cBuff(), "         15.0");
}

TEST(Calculator, EnterAloneWritesTheResultAgain) {
    Session r(2, "12+3\r");
    r.tape.clear();
    // With nothing new typed, the last result serves as the entry and as the result.
    r.Type("\r");
    EXPECT_EQ(r.tape, "         15.00 \r\n         15.00=\r\n \r\n");
}

TEST(Calculator, DecimalsCycleAndApplyToLaterLinesOnly) {
    Session r(2, "5+");
    // Starting from 2 the setting runs 3, 4, 0, 1 and back to 2, so five presses end where they
    // began.
    const char* shown[] = {"decimala-3", "decimala-4", "decimala-0", "decimala-1", "decimala-2"};
    for (const char* want : shown) {
        r.Type("d");
        EXPECT_EQ(r.calc.Display(), want);
    }
    EXPECT_EQ(r.calc.nDeci(), 2);
    r.Type("D");
    EXPECT_EQ(r.calc.cPict(), "99,999,999.999");
    r.Type("1\r");
    // The line written with two decimals stays as it is; the lines after the change have three.
    EXPECT_EQ(r.tape, "          5.00+\r\n         1.000 \r\n         6.000=\r\n \r\n");
    EXPECT_EQ(r.calc.nMemo(), Decimal(6));
}

TEST(Calculator, DivisionByZeroShowsAnErrorAndStartsAfresh) {
    // In "8/" the missing divisor counts as 0, so it ends in the same error.
    for (const char* keys : {"8/0\r", "0/0\r", "8/\r"}) {
        SCOPED_TRACE(keys);
        Session r(2, keys);
        EXPECT_EQ(r.calc.Display(), "Deljenje nulom");
        EXPECT_EQ(r.clipboard, "(none)");
        EXPECT_TRUE(r.tape.ends_with("          0.00 \r\nDeljenje nulom\r\n \r\n")) << r.tape;
        // Nothing of the failed division may carry over: 2 and Enter give 2.00.
        r.Type("2\r");
        EXPECT_EQ(r.calc.Display(), "          2.00");
    }
    // An operator after the zero raises the error as well, and the + is not kept as the pending
    // sign.
    Session chained(2, "8/0+");
    EXPECT_EQ(chained.tape, "          8.00/\r\n          0.00+\r\nDeljenje nulom\r\n \r\n");
    EXPECT_EQ(chained.calc.cSign(), 'Z');
}

TEST(Calculator, EscAsksToCloseAndChangesNothing) {
    Session r(3, "12+4");
    r.Type("\x1b");
    EXPECT_TRUE(r.closed);
    // The pending 4 and the three decimals are still there; closing is left to the caller.
    EXPECT_EQ(r.calc.cBuff(), "4");
    EXPECT_EQ(r.calc.nDeci(), 3);
}

TEST(Calculator, AnUnknownStartingDecimalsKeepsTheTwoDecimalPicture) {
    // The decimals key runs through 0 to 4, so 7 has no picture of its own.
    Session r(7);
    EXPECT_EQ(r.calc.cPict(), "999,999,999.99");
}

}  // namespace
}  // namespace didizev
