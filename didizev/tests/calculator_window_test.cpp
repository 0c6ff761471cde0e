/*
 * Clicks and types into the real calculator window and checks what its edit line, tape, focus and
 * the clipboard show. KALKULATOR opens the window, OpenCalculators finds it among the desktop's
 * children, and the helpers let queued events run before a test looks at the outcome. The chosen
 * decimals outlive a window, so the fixture sets them to 2 before and after each test.
 */
#include "didizev/calculator_window.h"
#include "didizev/clipboard.h"

#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

std::vector<TCalculator*> OpenCalculators() {
    std::vector<TCalculator*> found;
    // The class name is checked before the cast, which makes the static_cast valid; windows that
    // are not created are passed over.
    for (gui::Window* w : gui::AppDesktop()->Children())
        if (w->IsCreated() && w->ClassName() == "TCalculator") found.push_back(static_cast<TCalculator*>(w));
    return found;
}

void Click(gui::PushButton& button) {
    QTest::mouseClick(button.Widget(), Qt::LeftButton);
    gui::ProcessEvents();
}

void Type(TCalculator& calc, char key) {
    QTest::keyClick(calc.drawingArea()->Widget(), key);
    gui::ProcessEvents();
}

struct CalculatorWindow : ::testing::Test {
    void SetUp() override {
        TestApp();
        SetCalculatorDecimals(2);
        // Known text in the clipboard, so "15.00" can only have come from the calculation.
        CLIPBOARDPUT("before");
    }
    void TearDown() override {
        // Closing is posted, not carried out here, so the events have to be run before the windows
        // are gone.
        for (TCalculator* c : OpenCalculators()) gui::PostAppEvent(gui::Event::Close, {}, {}, c);
        gui::ProcessEvents();
        gui::ProcessEvents();  // the queued frees
        SetCalculatorDecimals(2);
    }
};

TEST_F(CalculatorWindow, KeypadComputesWithoutTakingTheFocus) {
    KALKULATOR();
    ASSERT_EQ(OpenCalculators().size(), 1u);
    TCalculator& calc = *OpenCalculators()[0];
    EXPECT_TRUE(calc.IsVisible());
    EXPECT_TRUE(calc.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(calc.Widget()->windowTitle().toStdString(), "Kalkulator");
    // Keyboard focus counts only in the active window, so the focus checks must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(calc.Widget()));
    // Called without an argument, SetAppFocus tells which window has the focus.
    ASSERT_EQ(gui::SetAppFocus(), calc.drawingArea());

    // 12 + 3 = by mouse; none of these clicks may move the focus from the drawing area.
    for (gui::PushButton* b : {&calc.oPb1, &calc.oPb2, &calc.oPbPlus, &calc.oPb3, &calc.oPbEqual}) Click(*b);

    EXPECT_EQ(calc.oEdit.CaptionText(), "         15.00");
    EXPECT_EQ(CLIPBOARDGET(), "15.00");
    EXPECT_NE(calc.oTrack.GetData().find("         15.00="), std::string::npos) << calc.oTrack.GetData();
    EXPECT_EQ(gui::SetAppFocus(), calc.drawingArea());

    Click(calc.oPbClear);
    EXPECT_EQ(calc.oEdit.CaptionText(), "");
}

TEST_F(CalculatorWindow, KeysTypedIntoTheTapeEditItWhileTheKeypadGoesOnWorking) {
    KALKULATOR();
    TCalculator& calc = *OpenCalculators()[0];
    ASSERT_TRUE(QTest::qWaitForWindowActive(calc.Widget()));
    QTest::mouseClick(calc.oTrack.Widget(), Qt::LeftButton);
    ASSERT_EQ(gui::SetAppFocus(), &calc.oTrack);
    // Keys go to whichever widget has the focus, now the tape, so "42" becomes tape text and the
    // calculator's entry stays empty.
    QTest::keyClicks(QApplication::focusWidget(), "42");
    gui::ProcessEvents();
    EXPECT_EQ(calc.oTrack.GetData(), "42");
    EXPECT_EQ(calc.oEdit.CaptionText(), "");

    Click(calc.oPb7);
    EXPECT_EQ(calc.oEdit.CaptionText(), "7");
    // A digit goes to the entry alone and leaves the hand-typed tape text untouched.
    EXPECT_EQ(calc.oTrack.GetData(), "42");
}

TEST_F(CalculatorWindow, OneWindowWhoseEntryAndTapeSurviveASecondCall) {
    KALKULATOR();
    TCalculator& calc = *OpenCalculators()[0];
    Type(calc, '7');
    Type(calc, '+');
    // Taken after "+", which has written the 7 to the tape, so there is something to lose.
    const std::string tape = calc.oTrack.GetData();

    KALKULATOR();
    ASSERT_EQ(OpenCalculators().size(), 1u);
    // The same object, not a new window that happens to look alike.
    EXPECT_EQ(OpenCalculators()[0], &calc);
    EXPECT_EQ(calc.oTrack.GetData(), tape);
    Type(calc, '1');
    EXPECT_EQ(calc.oEdit.CaptionText(), "1");
}

TEST_F(CalculatorWindow, EscClosesAndTheNextOneStartsWithTheChosenDecimals) {
    KALKULATOR();
    TCalculator& calc = *OpenCalculators()[0];
    Type(calc, '5');
    Type(calc, '+');
    Type(calc, 'd');
    EXPECT_EQ(calc.oEdit.CaptionText(), "decimala-3");

    QTest::keyClick(calc.drawingArea()->Widget(), Qt::Key_Escape);
    // One round handles the close and the next the queued free; calc must not be used after this.
    gui::ProcessEvents();
    gui::ProcessEvents();
    EXPECT_TRUE(OpenCalculators().empty());
    EXPECT_EQ(CalculatorDecimals(), 3);

    KALKULATOR();
    ASSERT_EQ(OpenCalculators().size(), 1u);
    TCalculator& again = *OpenCalculators()[0];
    EXPECT_EQ(again.Engine().nDeci(), 3);
    EXPECT_EQ(again.oTrack.GetData(), "");
    Type(again, '1');
    Type(again, '\r');
    // Three decimals come from the value stored when the first window closed.
    EXPECT_EQ(again.oEdit.CaptionText(), "         1.000");
}

}  // namespace
}  // namespace didizev
