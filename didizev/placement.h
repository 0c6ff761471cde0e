// Window placement and anchoring: centring, absolute positions, and the re-layout
// of a resizable form's controls from their starting geometry.
//
// Coordinates are those of the window layer: a position {x, y} is in pixels from
// the lower-left corner of the window's parent, y growing upwards; a size is
// {width, height}. Values may be fractional: the proportional anchoring rule
// hands over exact quotients, and the window layer makes whole pixels of them.
//
// The functions work on any window type W that offers the members
//   CurrentPos() -> {x, y}, CurrentSize() -> {width, height},
//   SetPos({x, y}), SetSize({width, height}), Parent() -> W*, Owner() -> W*,
//   InvalidateRect({x1, y1, x2, y2}).
// A window layer whose windows differ gives its own geometry class to the
// placement_detail templates (gui_placement.h does so for platform/gui). The
// header needs nothing but the standard library, so the keyboard program
// compiles the same code in.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <string>
#include <utility>
#include <vector>

namespace didizev {

// A plain {x, y}; CENTERPOS gives one.
struct Offset {
    double x = 0;
    double y = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};

// How the placement functions reach a window of a type with the members above.
template <class W>
struct MemberGeometry {
    static auto Pos(const W& w) { return w.CurrentPos(); }
    static auto Size(const W& w) { return w.CurrentSize(); }
    // The extent a window's children are placed in.
    static auto ParentSize(const W& w) { return w.CurrentSize(); }
    static void Move(W& w, double x, double y) { w.SetPos({x, y}); }
    static void Resize(W& w, double width, double height) { w.SetSize({width, height}); }
    static W* Parent(const W& w) { return w.Parent(); }
    static W* Owner(const W& w) { return w.Owner(); }
    static void Invalidate(W& w, double x1, double y1, double x2, double y2) { w.InvalidateRect({x1, y1, x2, y2}); }
};

template <class W>
concept PlaceableWindow = requires(W& w, double d) {
    { w.Parent() } -> std::same_as<W*>;
    { w.Owner() } -> std::same_as<W*>;
    w.InvalidateRect({d, d, d, d});
};

// Anchor codes, first for the x axis, then for the y axis: "XF"/"YF" keep the
// starting value, "XR"/"YR" add the parent's growth, any other code (the forms
// use "XC"/"YC") scales with the parent's extent. Compared exactly.
struct AnchorCodes {
    std::string x;
    std::string y;
};

// One entry of a form's anchor list.
template <class W>
struct Anchor {
    W* control = nullptr;
    AnchorCodes pos;
    AnchorCodes size;
};
template <class W>
using AnchorList = std::vector<Anchor<W>>;

// A control with its starting geometry and that of its parent.
struct StartGeometry {
    double parentWidth = 0, parentHeight = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

template <class W>
struct AnchoredControl {
    W* control = nullptr;
    StartGeometry start;
    AnchorCodes pos;
    AnchorCodes size;
};

// The anchored controls of one parent.
template <class W>
struct AnchorGroup {
    W* parent = nullptr;
    std::vector<AnchoredControl<W>> controls;
};
template <class W>
using AnchorTable = std::vector<AnchorGroup<W>>;

// The position that centres a rectangle of size inner inside one of size
// outer. Note the order: inner first.
template <class S>
Offset CENTERPOS(const S& inner, const S& outer) {
    return {std::trunc((outer.width - inner.width) / 2), std::trunc((outer.height - inner.height) / 2)};
}

// The placement functions, for any window type W and its geometry class G.
namespace placement_detail {

// value × now ÷ start; a starting extent of 0 gives 0, as any division by zero
// does in this system.
inline double Scale(double value, double now, double start) { return start == 0 ? 0 : value * now / start; }

inline double Rule(const std::string& code, double value, double now, double start, const char* fixed,
                   const char* relative) {
    if (code == fixed) return value;
    if (code == relative) return value + (now - start);
    return Scale(value, now, start);
}

// Windows counted from w up its parent chain to the top.
template <class G, class W>
int Depth(const W* w) {
    int depth = 0;
    for (; w; w = G::Parent(*w)) ++depth;
    return depth;
}

template <class G, class W>
Offset AbsPos(const W& w, const W* stop) {
    Offset sum;
    for (const W* o = &w; o && o != stop; o = G::Parent(*o)) {
        const auto p = G::Pos(*o);
        if (p.x > 0) sum.x += p.x;
        if (p.y > 0) sum.y += p.y;
    }
    return sum;
}

template <class G, class W>
void CenterToParent(W& win) {
    const W* parent = G::Parent(win);
    if (!parent) return;
    const Offset c = CENTERPOS(G::Size(win), G::ParentSize(*parent));
    G::Move(win, c.x, c.y);
}

template <class G, class W>
void CenterToOwner(W& win) {
    const W* owner = G::Owner(win);
    if (!owner) return;
    const auto op = G::Pos(*owner);
    const Offset c = CENTERPOS(G::Size(win), G::Size(*owner));
    G::Move(win, op.x + c.x, op.y + c.y);
}

template <class G, class W>
AnchorTable<W> Anchoring(const AnchorList<W>& list) {
    std::vector<std::pair<int, const Anchor<W>*>> byDepth;
    for (const Anchor<W>& a : list) byDepth.emplace_back(Depth<G>(a.control), &a);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });

    AnchorTable<W> table;
    for (const auto& [depth, a] : byDepth) {
        W* parent = G::Parent(*a->control);
        auto group = std::find_if(table.begin(), table.end(),
                                  [&](const AnchorGroup<W>& g) { return g.parent == parent; });
        if (group == table.end()) group = table.insert(table.end(), AnchorGroup<W>{parent, {}});
        StartGeometry s;
        if (parent) {
            const auto ps = G::ParentSize(*parent);
            s.parentWidth = ps.width;
            s.parentHeight = ps.height;
        }
        const auto p = G::Pos(*a->control);
        const auto size = G::Size(*a->control);
        s.x = p.x;
        s.y = p.y;
        s.width = size.width;
        s.height = size.height;
        group->controls.push_back({a->control, s, a->pos, a->size});
    }
    return table;
}

template <class G, class W>
void OnResize(const AnchorTable<W>& table) {
    for (const AnchorGroup<W>& group : table) {
        if (!group.parent) continue;
        const auto n = G::ParentSize(*group.parent);
        for (const AnchoredControl<W>& c : group.controls) {
            const StartGeometry& s = c.start;
            const double x = Rule(c.pos.x, s.x, n.width, s.parentWidth, "XF", "XR");
            const double y = Rule(c.pos.y, s.y, n.height, s.parentHeight, "YF", "YR");
            const double w = Rule(c.size.x, s.width, n.width, s.parentWidth, "XF", "XR");
            const double h = Rule(c.size.y, s.height, n.height, s.parentHeight, "YF", "YR");
            G::Resize(*c.control, w, h);
            G::Move(*c.control, x, y);
        }
        G::Invalidate(*group.parent, 1, 1, n.width, n.height);
    }
}

template <class G, class W>
void OnResizeOld(W& parent, const std::vector<AnchoredControl<W>>& controls) {
    const auto n = G::ParentSize(parent);
    for (const AnchoredControl<W>& c : controls) {
        const StartGeometry& s = c.start;
        const auto p = G::Pos(*c.control);
        const auto size = G::Size(*c.control);
        double x = p.x, y = p.y, w = size.width, h = size.height;
        if (c.pos.x == "XF") x = s.x;
        if (c.pos.x == "XR") x = n.width - (s.parentWidth - s.x);
        if (c.pos.y == "YF") y = s.y;
        if (c.pos.y == "YR") y = n.height - (s.parentHeight - s.y);
        if (c.size.x == "XF") w = s.width;
        if (c.size.x == "XR") w = s.width + (n.width - s.parentWidth);
        if (c.size.y == "YF") h = s.height;
        if (c.size.y == "YR") h = s.height + (n.height - s.parentHeight);
        G::Move(*c.control, x, y);
        G::Resize(*c.control, w, h);
    }
    G::Resize(parent, n.width, n.height);
}

}  // namespace placement_detail

// Sum of the positions of w and each window up its parent chain, stopping
// before stop. Zero or negative coordinates add nothing.
template <PlaceableWindow W>
Offset ABSPOS(const W& w, const W* stop) {
    return placement_detail::AbsPos<MemberGeometry<W>>(w, stop);
}

// Moves win to the centre of its parent; a window larger than its parent gets
// a negative position on that axis.
template <PlaceableWindow W>
void CENTERTOPARENT(W& win) {
    placement_detail::CenterToParent<MemberGeometry<W>>(win);
}

// Moves win to be centred over its owner. The owner's position counts from its
// own parent: this centres when both share a parent, as the callers' do.
template <PlaceableWindow W>
void CENTERTOOWNER(W& win) {
    placement_detail::CenterToOwner<MemberGeometry<W>>(win);
}

// Records every control's starting geometry, grouped by parent (compared by
// identity), the groups of shallower parents first so that a parent that is
// itself anchored is laid out before the controls inside it. Called once per
// form, after its anchored controls exist.
template <PlaceableWindow W>
AnchorTable<W> ANCHORING(const AnchorList<W>& list) {
    return placement_detail::Anchoring<MemberGeometry<W>>(list);
}

// Lays out every control of the table from its starting geometry and the
// present size of its parent, so repeated resizes never drift; each parent is
// invalidated once, after all of its controls.
template <PlaceableWindow W>
void ONRESIZE(const AnchorTable<W>& table) {
    placement_detail::OnResize<MemberGeometry<W>>(table);
}

// The older re-layout of a flat list of one parent's controls: the four fixed
// and relative codes only; a coordinate with any other code keeps the
// control's present value. Controls are moved first and sized second; the
// parent is given its own size again afterwards.
template <PlaceableWindow W>
void ONRESIZEOLD(W& parent, const std::vector<AnchoredControl<W>>& controls) {
    placement_detail::OnResizeOld<MemberGeometry<W>>(parent, controls);
}

}  // namespace didizev
