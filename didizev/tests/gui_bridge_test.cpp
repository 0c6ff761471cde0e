/*
 * Checks that calls taking a window handle reach a live dialog through a bridge object. The
 * fixture shows a dialog and wraps it in a bridge; the tests get the handle from the bridge or by
 * a search for the title, act through the API and read the effect back from the dialog. The handle
 * works as long as the bridge exists, which can be shorter than the life of the dialog.
 */
#include "didizev/gui_bridge.h"
#include "didizev/window_api.h"

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/tests/qtapp.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace didizev {
namespace {

// A dialog of the window layer that the bridge reaches by handle.
struct GuiBridge : ::testing::Test {
    std::unique_ptr<gui::Dialog> dialog;
    std::unique_ptr<GuiBridgeWindow> bridge;
    int closes = 0;

    void SetUp() override {
        // Qt needs its application object before any widget is made, so this comes first.
        TestApp();
        dialog = std::make_unique<gui::Dialog>(nullptr, nullptr, gui::Point{100, 100}, gui::Size{300, 200});
        dialog->Title = "Pregled izveštaja";
        // The handler just counts and does not hide the dialog, which lets a test tell a close
        // request from a real closing.
        dialog->Close = [this] { ++closes; };
        ASSERT_TRUE(dialog->Create());
        dialog->Show();
        bridge = std::make_unique<GuiBridgeWindow>(dialog.get());
    }
    void TearDown() override {
        // The bridge was given a plain pointer to the dialog, so it goes first. Events left over
        // are then handled before the next test starts.
        bridge.reset();
        dialog.reset();
        gui::ProcessEvents();
    }
};

TEST_F(GuiBridge, FoundByTitleAndGoneWhenDestroyed) {
    const Handle h = bridge->handle();
    EXPECT_EQ(APIFINDWINDOW("Dialog", "Pregled izveštaja"), h);
    EXPECT_EQ(APISETWINDOWTITLE(h, "Kalkulator"), 1);
    EXPECT_EQ(dialog->Widget()->windowTitle().toStdString(), "Kalkulator");
    EXPECT_EQ(APIFINDWINDOW(std::nullopt, "Kalkulator"), h);
    bridge.reset();
    // The dialog is still alive under this title; it is the missing bridge that makes the search
    // and the old handle fail.
    EXPECT_EQ(APIFINDWINDOW(std::nullopt, "Kalkulator"), 0);
    EXPECT_EQ(APISHOWWINDOW(h), 0);
}

TEST_F(GuiBridge, PlacedInGuiCoordinatesShownHiddenAndClosed) {
    const Handle h = bridge->handle();
    EXPECT_EQ(APISETWINDOWPOS(h, 10, 0, 300, 100, 0, 0), 1);
    EXPECT_EQ(dialog->CurrentPos(), (gui::Point{10, 0}));
    EXPECT_EQ(dialog->CurrentSize(), (gui::Size{300, 100}));

    EXPECT_EQ(APIHIDEWINDOW(h), 1);
    EXPECT_FALSE(dialog->IsVisible());
    // The 0 is no failure: hiding the visible dialog gave 1 and showing the hidden one gives 0, in
    // line with its state before the call.
    EXPECT_EQ(APISHOWWINDOW(h), 0);
    EXPECT_TRUE(dialog->IsVisible());

    APIDESTROYWINDOW(h);  // the form's close handling decides; this one stays
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog->IsVisible());
}

TEST_F(GuiBridge, BroughtForwardFromAnotherThread) {
    gui::Dialog other(nullptr, nullptr, {500, 100}, {200, 100});
    other.Create();
    other.Show();
    // The other window is made active first, so that the fixture's dialog being active at the end
    // is a real change.
    other.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.Widget()));

    Number result = 0;
    std::thread runner([&] { result = APISETFOREGROUNDWINDOW(APIFINDWINDOW(std::nullopt, "Pregled izveštaja")); });
    // This thread blocks here without handling events, so the call in the runner has to return
    // without waiting for it. The wait for activation below then lets the events run.
    runner.join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->Widget()));
}

}  // namespace
}  // namespace didizev
