/*
 * Centres windows and lays out anchored controls in whole pixels. ANCHORING records the starting
 * geometry in a table grouped by parent, and ONRESIZE recomputes controls from it through Rule and
 * Scale, so ANCHORING must run while the form still has its starting size. ONRESIZEOLD takes a
 * flat list of such records but begins with each control's present geometry. The table holds plain
 * pointers, so the windows must outlive its use.
 */
#include "didizev/placement.h"

#include <algorithm>

namespace didizev {

namespace {

// value * now / start to the nearest pixel, halves away from zero; a starting
// extent of 0 gives 0, as any division by zero does in this system.
long Scale(long value, long now, long start) {
    if (start == 0) return 0;
    long long num = static_cast<long long>(value) * now;
    long long den = start;
    // The half added below takes its sign from num, which is right only for a positive den.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Adds half of den before the division cuts: 15 / 2 becomes 32 / 4 = 8, and -15 / 2 becomes
    // -32 / 4 = -8.
    long long q = (2 * num + (num < 0 ? -den : den)) / (2 * den);
    return static_cast<long>(q);
}

// With value 10 and a parent going from 100 to 150, the fixed code gives 10, the relative one 60,
// any other 15.
long Rule(const std::string& code, long value, long now, long start, const char* fixed,
          const char* relative) {
    if (code == fixed) return value;
    if (code == relative) return value + (now - start);
    return Scale(value, now, start);
}

// The walk ends at the top or at the first inner window, which is not counted.
int Depth(const Placeable* o) {
    int depth = 0;
    for (; o && !o->IsInnerWindow(); o = o->Parent()) ++depth;
    return depth;
}

long Half(long d) { return d / 2; }  // integer part, cut towards zero

}  // namespace

Point ABSPOS(const Placeable& o, const Placeable* stop) {
    Point pos;
    for (const Placeable* w = &o; w && w != stop; w = w->Parent()) {
        Point p = w->CurrentPos();
        if (p.x > 0) pos.x += p.x;
        if (p.y > 0) pos.y += p.y;
    }
    return pos;
}

Point CENTERPOS(Extent inner, Extent outer) {
    return {Half(outer.width - inner.width), Half(outer.height - inner.height)};
}

void CENTERTOPARENT(Placeable& win) {
    const Placeable* parent = win.Parent();
    if (!parent) return;
    win.SetPos(CENTERPOS(win.CurrentSize(), parent->CurrentSize()));
}

void CENTERTOOWNER(Placeable& win) {
    const Placeable* owner = win.Owner();
    if (!owner) return;
    Point op = owner->CurrentPos();
    Point c = CENTERPOS(win.CurrentSize(), owner->CurrentSize());
    // The owner's position is added because win is not placed inside it, unlike a child in
    // CENTERTOPARENT.
    win.SetPos({op.x + c.x, op.y + c.y});
}

AnchorTable ANCHORING(const AnchorList& list) {
    std::vector<std::pair<int, const Anchor*>> byDepth;
    byDepth.reserve(list.size());
    for (const Anchor& a : list) byDepth.emplace_back(Depth(a.control), &a);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });

    AnchorTable table;
    for (const auto& [depth, a] : byDepth) {
        Placeable* parent = a->control->Parent();
        auto group = std::find_if(table.begin(), table.end(),
                                  [&](const AnchorGroup& g) { return g.parent == parent; });
        if (group == table.end()) group = table.insert(table.end(), AnchorGroup{parent, {}});
        // A control without a parent gets a zero extent; ONRESIZE skips its group.
        Extent ps = parent ? parent->CurrentSize() : Extent{};
        group->controls.push_back({a->control, ps, a->control->CurrentPos(),
                                   a->control->CurrentSize(), a->pos, a->size});
    }
    return table;
}

void ONRESIZE(const AnchorTable& table) {
    for (const AnchorGroup& group : table) {
        if (!group.parent) continue;
        // Read only when the group's turn comes, so a parent resized by an earlier group counts
        // with its new size.
        const Extent n = group.parent->CurrentSize();
        for (const AnchoredControl& c : group.controls) {
            const Extent& ps = c.parentStart;
            long x = Rule(c.pos.x, c.posStart.x, n.width, ps.width, "XF", "XR");
            long y = Rule(c.pos.y, c.posStart.y, n.height, ps.height, "YF", "YR");
            long w = Rule(c.size.x, c.sizeStart.width, n.width, ps.width, "XF", "XR");
            long h = Rule(c.size.y, c.sizeStart.height, n.height, ps.height, "YF", "YR");
            c.control->SetSize({w, h});
            c.control->SetPos({x, y});
        }
        group.parent->InvalidateRect({1, 1, n.width, n.height});
    }
}

void ONRESIZEOLD(Placeable& parent, const std::vector<AnchoredControl>& controls) {
    const Extent n = parent.CurrentSize();
    for (const AnchoredControl& c : controls) {
        const Extent& ps = c.parentStart;
        Point pos = c.control->CurrentPos();
        Extent size = c.control->CurrentSize();
        if (c.pos.x == "XF") pos.x = c.posStart.x;
        // Keeps the distance to the parent's right edge: x 150 in a width of 200 leaves 50, so a
        // width of 300 gives 250.
        if (c.pos.x == "XR") pos.x = n.width - (ps.width - c.posStart.x);
        if (c.pos.y == "YF") pos.y = c.posStart.y;
        if (c.pos.y == "YR") pos.y = n.height - (ps.height - c.posStart.y);
        if (c.size.x == "XF") size.width = c.sizeStart.width;
        if (c.size.x == "XR") size.width = c.sizeStart.width + (n.width - ps.width);
        if (c.size.y == "YF") size.height = c.sizeStart.height;
        if (c.size.y == "YR") size.height = c.sizeStart.height + (n.height - ps.height);
        c.control->SetPos(pos);
        c.control->SetSize(size);
    }
    parent.SetSize(n);
}

}  // namespace didizev
