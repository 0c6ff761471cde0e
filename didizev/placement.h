// Window placement and anchoring: centring, absolute positions, and the re-layout
// of a resizable form's controls from their starting geometry.
//
// Coordinates are those of the window layer: a position {x, y} is in pixels from
// the lower-left corner of the window's parent, y growing upwards; a size is
// {width, height}.
//
// This header and placement.cpp use the standard library only: the keyboard
// program compiles the same source into itself instead of linking didizev.
#pragma once

#include <string>
#include <vector>

namespace didizev {

struct Point {
    long x = 0;
    long y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Extent {
    long width = 0;
    long height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// {x1, y1, x2, y2} of a window, in its own coordinates.
struct Area {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// What the placement functions need of a window. The window layer adapts its
// windows to this; tests use plain fakes.
class Placeable {
public:
    virtual ~Placeable() = default;
    virtual Point CurrentPos() const = 0;
    virtual Extent CurrentSize() const = 0;
    virtual void SetPos(Point pos) = 0;
    virtual void SetSize(Extent size) = 0;
    virtual Placeable* Parent() const = 0;  // null above the top
    virtual Placeable* Owner() const = 0;   // null when the window has none
    // True for the inner window of a form, which ends the depth walk of
    // ANCHORING (controls placed directly on it have depth 1).
    virtual bool IsInnerWindow() const = 0;
    virtual void InvalidateRect(Area area) = 0;
};

// Sum of the positions of o and each window up its parent chain, stopping before
// stop. Zero or negative coordinates add nothing.
Point ABSPOS(const Placeable& o, const Placeable* stop);

// The position that centres a rectangle of size inner inside one of size outer.
Point CENTERPOS(Extent inner, Extent outer);

void CENTERTOPARENT(Placeable& win);
void CENTERTOOWNER(Placeable& win);

// Anchor codes, first for the x axis, then for the y axis: "XF"/"YF" keep the
// starting value, "XR"/"YR" add the parent's growth, anything else scales with
// the parent's extent.
struct AnchorCodes {
    std::string x;
    std::string y;
};

// One entry of a form's anchor list.
struct Anchor {
    Placeable* control = nullptr;
    AnchorCodes pos;
    AnchorCodes size;
};
using AnchorList = std::vector<Anchor>;

// A control with its starting geometry.
struct AnchoredControl {
    Placeable* control = nullptr;
    Extent parentStart;
    Point posStart;
    Extent sizeStart;
    AnchorCodes pos;
    AnchorCodes size;
};

// The anchored controls of one parent.
struct AnchorGroup {
    Placeable* parent = nullptr;
    std::vector<AnchoredControl> controls;
};
using AnchorTable = std::vector<AnchorGroup>;

// Records every control's starting geometry, grouped by parent, shallower
// parents first, so that a parent is laid out before the controls inside it.
AnchorTable ANCHORING(const AnchorList& list);

// Re-lays out every control of the table from its starting geometry and the
// growth of its parent; each parent is invalidated once after its controls.
void ONRESIZE(const AnchorTable& table);

// The older re-layout: a flat list of controls of one parent, four codes only.
// A coordinate with another code keeps the control's present value.
void ONRESIZEOLD(Placeable& parent, const std::vector<AnchoredControl>& controls);

}  // namespace didizev
