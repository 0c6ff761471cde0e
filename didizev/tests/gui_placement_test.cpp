/*
 * Runs the centring and anchoring calls on real dialogs and buttons, where the size that counts is
 * that of the drawing area and a layout is started by its resize callback.
 */
#include "didizev/gui_placement.h"

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/tests/qtapp.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace didizev {
namespace {

TEST(GuiPlacement, ADialogIsCentredOnTheScreen) {
    TestApp();
    gui::Dialog dialog(nullptr, nullptr, {0, 0}, {301, 201});
    const gui::Size screen = gui::AppDesktop()->ClientSize();
    CENTERTOPARENT(dialog);
    // The division is done on integers and drops the half: a 1920 × 1080 screen gives 1619 / 2 =
    // 809 and 879 / 2 = 439.
    EXPECT_EQ(dialog.CurrentPos(), (gui::Point{double(int(screen.width - 301) / 2), double(int(screen.height - 201) / 2)}));
}

// The controls sit in the dialog's drawing area: growing the frame by 100 × 40
// grows the area by as much, and the resize callback re-lays them out.
TEST(GuiPlacement, ControlsFollowTheDrawingArea) {
    TestApp();
    gui::Dialog dialog(nullptr, nullptr, {100, 100}, {300, 200});
    gui::PushButton ok(&dialog, nullptr, {10, 20}, {50, 30});
    gui::PushButton wide(&dialog, nullptr, {10, 60}, {50, 30});
    ASSERT_TRUE(dialog.Create());
    ok.Create();
    wide.Create();
    // The first button moves with the right and bottom edges and keeps its size; the second stays
    // in place and stretches. The table is built while the dialog has its starting size, from
    // which the growth is measured.
    GuiAnchorTable anchor = ANCHORING(GuiAnchorList{{&ok, {"XR", "YR"}, {"XF", "YF"}}, {&wide, {"XF", "YF"}, {"XR", "YR"}}});
    ASSERT_EQ(anchor.size(), 1u);
    EXPECT_EQ(anchor[0].parent, dialog.drawingArea());
    dialog.drawingArea()->Resize = [&](gui::Size, gui::Size) { ONRESIZE(anchor); };

    dialog.SetSize({400, 240});
    // The checks follow SetSize directly, so the layout must be finished when it returns: 10 + 100
    // = 110 and 20 + 40 = 60.
    EXPECT_EQ(ok.CurrentPos(), (gui::Point{110, 60}));
    EXPECT_EQ(ok.CurrentSize(), (gui::Size{50, 30}));
    EXPECT_EQ(wide.CurrentPos(), (gui::Point{10, 60}));
    EXPECT_EQ(wide.CurrentSize(), (gui::Size{150, 70}));

    dialog.SetSize({300, 200});
    EXPECT_EQ(ok.CurrentPos(), (gui::Point{10, 20}));
    EXPECT_EQ(wide.CurrentSize(), (gui::Size{50, 30}));
}

}  // namespace
}  // namespace didizev
