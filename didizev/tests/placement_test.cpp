/*
 * Checks the placement arithmetic on plain structs instead of real windows: centring, adding up
 * positions along the parents, and moving or stretching controls when their parent changes size.
 * The fake window has the calls that the placement code makes and remembers their effect, and a
 * log shared by the fixture's windows shows their order. For anchoring, the table is built while
 * the parent has its starting size; then the parent's size is changed and the layout runs from the
 * recorded figures.
 */
#include "didizev/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

struct Pos {
    double x = 0, y = 0;
    // The comparison of doubles is exact, without a tolerance, so expected figures have to match
    // to the last bit.
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// A window that only remembers its geometry and what was done to it.
struct FakeWindow {
    Pos pos;
    Size size;
    FakeWindow* parent = nullptr;
    FakeWindow* owner = nullptr;
    // The window does not own the log. While the pointer is null, nothing is recorded, which suits
    // the tests that look just at the geometry.
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::vector<Box> invalidated;

    Pos CurrentPos() const { return pos; }
    Size CurrentSize() const { return size; }
    // The value is stored before the call is logged, so geometry and order of calls can be checked
    // apart from each other.
    void SetPos(Pos p) {
        pos = p;
        if (log) log->push_back(name + ".pos");
    }
    void SetSize(Size s) {
        size = s;
        if (log) log->push_back(name + ".size");
    }
    FakeWindow* Parent() const { return parent; }
    FakeWindow* Owner() const { return owner; }
    void InvalidateRect(Box b) {
        invalidated.push_back(b);
        if (log) log->push_back(name + ".invalidate");
    }
};

// A form: a dialog and its drawing area, on which the controls are placed.
struct AnchoredForm : ::testing::Test {
    FakeWindow dialog;
    FakeWindow inner;
    std::vector<std::string> log;

    void SetUp() override {
        inner.parent = &dialog;
        inner.size = {400, 200};
        inner.name = "inner";
        inner.log = &log;
    }
    // The window is returned by value, so its address may be put into an anchor list once it sits
    // in the test's own variable. The parent passed in must outlive it.
    FakeWindow Control(FakeWindow& parent, Pos p, Size s, const char* name) {
        FakeWindow w;
        w.pos = p;
        w.size = s;
        w.parent = &parent;
        w.name = name;
        w.log = &log;
        return w;
    }
};

TEST(CenterPos, InnerSizeFirstIntegerPartTowardsZero) {
    // (301 - 100) / 2 = 100.5 becomes 100 and (201 - 50) / 2 = 75.5 becomes 75.
    EXPECT_EQ(CENTERPOS(Size{100, 50}, Size{301, 201}), (Offset{100, 75}));
    // An inner size larger than the outer one gives -100.5, which is cut to -100 and not rounded
    // down to -101.
    EXPECT_EQ(CENTERPOS(Size{301, 10}, Size{100, 10}), (Offset{-100, 0}));
    EXPECT_EQ(CENTERPOS(Size{100, 10}, Size{301, 10}), (Offset{100, 0}));
    // The fraction is cut after halving: 300.5 / 2 = 150.25 gives 150.
    EXPECT_EQ(CENTERPOS(Size{0.5, 0}, Size{301, 0}), (Offset{150, 0}));
}

TEST(AbsPos, AddsPositivePositionsUpToTheStopWindow) {
    FakeWindow desktop, frame, control;
    desktop.pos = {500, 500};
    frame.pos = {30, 40};
    frame.parent = &desktop;
    control.pos = {-5, 12};
    control.parent = &frame;
    // The control's -5 is left out, so x is 30 from the frame alone, and y is 12 + 40 = 52. The
    // stop window's own 500 is not added.
    EXPECT_EQ(ABSPOS(control, &desktop), (Offset{30, 52}));
    // When the window is itself the stop window, the walk ends before anything is added.
    EXPECT_EQ(ABSPOS(control, &control), (Offset{0, 0}));
}

TEST(CenterToParent, CentresOnTheParentsSize) {
    FakeWindow parent, win;
    parent.size = {801, 600};
    win.size = {200, 100};
    win.parent = &parent;
    CENTERTOPARENT(win);
    EXPECT_EQ(win.pos, (Pos{300, 250}));

    win.size = {1000, 100};  // larger than the parent: negative position
    CENTERTOPARENT(win);
    // (801 - 1000) / 2 = -99.5 is cut towards zero.
    EXPECT_EQ(win.pos, (Pos{-99, 250}));
}

TEST(CenterToOwner, AddsTheOwnersPositionToTheCentringOffset) {
    FakeWindow owner, win;
    owner.pos = {100, 80};
    owner.size = {500, 300};
    win.size = {201, 100};
    win.owner = &owner;
    CENTERTOOWNER(win);
    // (500 - 201) / 2 = 149.5 is cut to 149 before the owner's 100 is added, and y is 100 + 80 =
    // 180.
    EXPECT_EQ(win.pos, (Pos{249, 180}));
}

TEST_F(AnchoredForm, EmptyListGivesEmptyTableAndResizeDoesNothing) {
    AnchorTable<FakeWindow> table = ANCHORING(AnchorList<FakeWindow>{});
    EXPECT_TRUE(table.empty());
    ONRESIZE(table);
    EXPECT_TRUE(log.empty());
}

TEST_F(AnchoredForm, GrowthTable) {
    struct Case {
        const char* name;
        // These are the sizes of the drawing area when the table is built and when the layout
        // runs.
        Size start, now;
        AnchorCodes pos, size;
        Pos ctlPos;
        Size ctlSize;
        Pos wantPos;
        Size wantSize;
    };
    // On each axis the F code keeps the starting figure and the R code adds the growth of the
    // parent, so 10 + (500 - 400) = 110. Any other code given here scales by the new size over the
    // old: 100 * 600 / 400 = 150. That includes codes with wrong case, axis or a trailing space,
    // hence 10 becoming 20 at double width. A starting extent of 0 gives 0 instead of a division
    // by zero.
    const Case cases[] = {
        {"fixed", {400, 200}, {500, 240}, {"XF", "YF"}, {"XF", "YF"}, {10, 20}, {50, 30}, {10, 20}, {50, 30}},
        {"moves with right and top edges", {400, 200}, {500, 240}, {"XR", "YR"}, {"XF", "YF"}, {10, 20}, {50, 30}, {110, 60}, {50, 30}},
        {"stretches", {400, 200}, {500, 240}, {"XF", "YF"}, {"XR", "YR"}, {10, 20}, {50, 30}, {10, 20}, {150, 70}},
        {"proportional", {400, 200}, {600, 300}, {"XC", "YC"}, {"XC", "YC"}, {100, 50}, {80, 20}, {150, 75}, {120, 30}},
        {"shrinks below start, no lower bound", {400, 200}, {300, 100}, {"XR", "YR"}, {"XR", "YR"}, {10, 20}, {50, 30}, {-90, -80}, {-50, -70}},
        {"codes compared exactly", {400, 200}, {800, 400}, {"YF", "xf"}, {"XF ", "XR"}, {10, 20}, {50, 30}, {20, 40}, {100, 60}},
        {"exact quotient", {400, 200}, {401, 201}, {"XC", "YC"}, {"XC", "YC"}, {100, 100}, {2, 1}, {100.25, 100.5}, {2.005, 1.005}},
        {"zero starting extent scales to 0", {0, 0}, {300, 100}, {"XC", "YC"}, {"XR", "YF"}, {10, 20}, {50, 30}, {0, 0}, {350, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before ANCHORING, which records the parent's size at that moment.
        inner.size = c.start;
        FakeWindow ctl = Control(inner, c.ctlPos, c.ctlSize, "ctl");
        AnchorTable<FakeWindow> table = ANCHORING(AnchorList<FakeWindow>{{&ctl, c.pos, c.size}});
        inner.size = c.now;
        ONRESIZE(table);
        EXPECT_EQ(ctl.pos, c.wantPos);
        EXPECT_EQ(ctl.size, c.wantSize);
    }
}

TEST_F(AnchoredForm, ParentGroupComesFirstAndEachParentIsInvalidatedOnceAfterItsControls) {
    FakeWindow panel = Control(inner, {0, 0}, {200, 100}, "panel");
    FakeWindow button = Control(panel, {10, 10}, {20, 20}, "button");
    FakeWindow label = Control(inner, {5, 150}, {40, 10}, "label");
    // Listed innermost first: the table must still lay out the panel first.
    AnchorTable<FakeWindow> table = ANCHORING(AnchorList<FakeWindow>{{&button, {"XR", "YF"}, {"XF", "YF"}},
                                   {&panel, {"XF", "YF"}, {"XR", "YR"}},
                                   {&label, {"XF", "YR"}, {"XF", "YF"}}});
    // One group per parent, not per control. The button was listed first, but its group comes
    // after the one that lays out its parent.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].parent, &inner);
    ASSERT_EQ(table[0].controls.size(), 2u);
    // Within a group the order of the list is kept.
    EXPECT_EQ(table[0].controls[0].control, &panel);
    EXPECT_EQ(table[0].controls[1].control, &label);
    EXPECT_EQ(table[1].parent, &panel);
    // The size recorded for the button is that of its direct parent, the panel, and not that of
    // the drawing area.
    EXPECT_EQ(table[1].controls[0].start.parentWidth, 200);
    EXPECT_EQ(table[1].controls[0].start.parentHeight, 100);

    inner.size = {500, 240};
    ONRESIZE(table);
    EXPECT_EQ(panel.size, (Size{300, 140}));
    EXPECT_EQ(label.pos, (Pos{5, 190}));
    EXPECT_EQ(button.pos, (Pos{110, 10}));  // panel grew by 100 before the button was placed
    // Here the size is set before the position, and a parent is invalidated after its own controls
    // and before the next group begins. Were the panel's group first, the button would be placed
    // by the old panel width and stay at 10.
    EXPECT_EQ(log, (std::vector<std::string>{"panel.size", "panel.pos", "label.size", "label.pos",
                                             "inner.invalidate", "button.size", "button.pos",
                                             "panel.invalidate"}));
    // The box to redraw starts at 1, 1 and ends at the parent's new size.
    EXPECT_EQ(inner.invalidated, (std::vector<Box>{{1, 1, 500, 240}}));
    EXPECT_EQ(panel.invalidated, (std::vector<Box>{{1, 1, 300, 140}}));
}

TEST_F(AnchoredForm, ReturningToTheStartingSizeRestoresEveryControlExactly) {
    FakeWindow a = Control(inner, {33, 17}, {71, 29}, "a");
    FakeWindow b = Control(inner, {101, 3}, {13, 7}, "b");
    AnchorTable<FakeWindow> table = ANCHORING(AnchorList<FakeWindow>{{&a, {"XC", "YC"}, {"XC", "YC"}}, {&b, {"XR", "YC"}, {"XC", "YR"}}});
    for (long i = 1; i <= 50; ++i) {
        // The remainder is taken of the product, so the width also jumps back: i = 47 gives 729
        // and i = 48 gives 403.
        inner.size = {static_cast<double>(400 + 7 * i % 333), static_cast<double>(200 + 11 * i % 97)};
        ONRESIZE(table);
    }
    inner.size = {400, 200};
    // Restoring the figures exactly needs each layout to start from the recorded ones. If it built
    // on the result of the last layout, 50 rounds of scaling could gather rounding errors.
    ONRESIZE(table);
    EXPECT_EQ(a.pos, (Pos{33, 17}));
    EXPECT_EQ(a.size, (Size{71, 29}));
    EXPECT_EQ(b.pos, (Pos{101, 3}));
    EXPECT_EQ(b.size, (Size{13, 7}));
}

TEST_F(AnchoredForm, OldResizeMovesBeforeSizingAndKeepsOtherCodesValues) {
    FakeWindow ctl = Control(inner, {10, 20}, {50, 30}, "ctl");
    // The starting figures are given by hand here: the parent's 400 × 200, then the control's
    // position and size.
    std::vector<AnchoredControl<FakeWindow>> controls = {
        {&ctl, {400, 200, 10, 20, 50, 30}, {"XR", "YC"}, {"XR", "YF"}}};
    ctl.pos = {1, 2};  // present value, kept for the "YC" coordinate
    inner.size = {500, 240};
    ONRESIZEOLD(inner, controls);
    // x is the recorded 10 plus a growth of 100. The "YC" coordinate is not scaled, which would
    // give 20 * 240 / 200 = 24, but keeps the present 2.
    EXPECT_EQ(ctl.pos, (Pos{110, 2}));
    EXPECT_EQ(ctl.size, (Size{150, 30}));
    // Unlike ONRESIZE, this one sets the position before the size, and it ends by giving the
    // parent the size that it already has.
    EXPECT_EQ(log, (std::vector<std::string>{"ctl.pos", "ctl.size", "inner.size"}));
    EXPECT_EQ(inner.size, (Size{500, 240}));
}

}  // namespace
}  // namespace didizev
